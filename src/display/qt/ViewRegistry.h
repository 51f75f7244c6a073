// The kinds of document view: one descriptor each, and the small interfaces through which the
// main window reaches what a view can do.
#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "app/DocTemplate.h"
#include "app/FrameHost.h"
#include "display/qt/CommandTable.h"

class QPrinter;
class QWidget;

namespace orvane {

class CDocument;

// What a view hands the main window: its command table, asked once when its window is made.
// The handlers may open dialogs over the view.
class ICommandSource {
public:
    virtual ~ICommandSource() = default;
    virtual CommandList Commands() = 0;
    // `changed` is called whenever a command's state may have changed outside a command (a
    // drawing tool finished); by default never.
    virtual void OnCommandStatesChanged(std::function<void()> changed) {}
};

// A view that prints ("&Print...", "Print Pre&view").
class IPrintableView {
public:
    virtual ~IPrintableView() = default;
    // False when the printer could not be started.
    virtual bool PrintTo(QPrinter& printer) = 0;
};

// A view whose texts are drawn in the display font ("&Font...").
class IDisplayFontView {
public:
    virtual ~IDisplayFontView() = default;
    // The application's display font changed: take it and redraw.
    virtual void DisplayFontChanged() = 0;
};

// What a kind of view can do. A view of a kind implements IPrintableView when it prints,
// IDisplayFontView when it takes the font, and keeps a view-state copy for undo (its
// IView::OnViewState answers true) when it copies its state.
enum ViewAbility : unsigned {
    kViewPrints = 1u << 0,
    kViewTakesFont = 1u << 1,
    kViewCopiesState = 1u << 2,
};

struct ViewDescriptor {
    ViewKind kind{};
    // The document kind whose windows open with this view; none for a further view.
    std::optional<DocumentKind> firstViewOf;
    // The view's name in window titles ("Zernike/Seidel Fit"): the title is the name, " - " and
    // the document's title (ViewWindowTitle); an empty name gives the document's title alone.
    const char* name = "";
    // The settings section the view keeps its options under (empty: none).
    const char* section = "";
    unsigned abilities = 0;
    // Makes a view of `document` (of the kind the view shows); nullptr for a document it does
    // not show. The caller owns the widget.
    std::function<QWidget*(CDocument& document, QWidget* parent)> create;

    bool Can(ViewAbility ability) const { return (abilities & ability) != 0; }
};

// Every kind of view the program has, each registered once at start. Descriptors stay where they
// are while more are added, so that windows can keep pointers to them.
class ViewRegistry {
public:
    // Registers `descriptor`, replacing an earlier one of the same kind in its place.
    void Add(ViewDescriptor descriptor);
    // Forgets a kind; no window of it may be open.
    void Remove(ViewKind kind);
    const ViewDescriptor* Find(ViewKind kind) const;
    // The first view of a document kind's windows; nullptr when none is registered.
    const ViewDescriptor* FirstViewOf(DocumentKind kind) const;
    const std::deque<ViewDescriptor>& All() const { return kinds_; }

private:
    std::deque<ViewDescriptor> kinds_;
};

// A descriptor whose factory makes a `View` of a `Doc`, as `View(Doc&, QWidget* parent)`.
template <class View, class Doc>
std::function<QWidget*(CDocument&, QWidget*)> ViewFactory() {
    return [](CDocument& document, QWidget* parent) -> QWidget* {
        auto* doc = dynamic_cast<Doc*>(&document);
        return doc ? new View(*doc, parent) : nullptr;
    };
}

}  // namespace orvane
