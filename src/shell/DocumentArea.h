// The tabbed document area of the main window: one tab per view window, in tab groups that
// stand side by side or one above the other in a splitter.
#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

#include "app/FrameHost.h"
#include "display/qt/ViewRegistry.h"

class QSplitter;
class QTabWidget;
class QMenu;

namespace orvane {

class CDocument;

// The window of one view: the view widget, the document it shows and the view's kind (none for
// the plain text shown for a document kind without a view).
class CChildFrame : public QWidget {
    Q_OBJECT
public:
    CChildFrame(CDocument& document, const ViewDescriptor* descriptor, QWidget* view);
    CDocument& Document() const { return *document_; }
    const ViewDescriptor* Descriptor() const { return descriptor_; }
    std::optional<ViewKind> Kind() const;
    QWidget* View() const { return view_; }
    // The tab text: the view's name and the document's title (ViewWindowTitle).
    QString Title() const;

private:
    CDocument* document_;
    const ViewDescriptor* descriptor_;
    QPointer<QWidget> view_;
};

// The tab-group commands work on the active frame: a new group takes it out of its group (which
// must keep at least one tab), moving takes it to the group after or before its own. Groups are
// all side by side ("New &Vertical Tab Group") or all one above the other ("New &Horizontal Tab
// Group"); a group left empty disappears.
class CDocumentArea : public QWidget {
    Q_OBJECT
public:
    explicit CDocumentArea(QWidget* parent = nullptr);

    // Adds a frame to the active group; with `activate` it becomes the active frame.
    void AddFrame(CChildFrame* frame, bool activate = true);
    // Takes a frame out of its group (the caller deletes it).
    void RemoveFrame(CChildFrame* frame);
    void Activate(CChildFrame* frame);
    CChildFrame* ActiveFrame() const;
    std::vector<CChildFrame*> Frames() const;
    void UpdateTitles();

    int GroupCount() const { return static_cast<int>(groups_.size()); }
    // The frames of group `index`, in tab order.
    std::vector<CChildFrame*> GroupFrames(int index) const;
    int GroupOf(const CChildFrame* frame) const;
    // Qt::Horizontal: groups side by side; Qt::Vertical: one above the other.
    Qt::Orientation GroupOrientation() const;

    bool CanNewGroup(Qt::Orientation orientation) const;
    bool CanMoveToNextGroup() const;
    bool CanMoveToPreviousGroup() const;
    bool NewGroup(Qt::Orientation orientation);
    bool MoveToNextGroup();
    bool MoveToPreviousGroup();

    // The tab context menu of `frame`: "&Close" and the tab-group commands that are possible.
    // The caller owns the menu.
    QMenu* CreateTabMenu(CChildFrame* frame, QWidget* parent);

signals:
    void activeFrameChanged(CChildFrame* frame);
    // The user asked to close the frame (tab close button or the tab menu).
    void closeRequested(CChildFrame* frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* AddGroup();
    QTabWidget* ActiveGroup() const;
    void SetActiveGroup(QTabWidget* group);
    void MoveFrame(CChildFrame* frame, QTabWidget* to);
    void DropEmptyGroups();
    void ShowTabMenu(QTabWidget* group, const QPoint& at);
    void NotifyActive();

    QSplitter* splitter_;
    std::vector<QTabWidget*> groups_;
    QPointer<QTabWidget> activeGroup_;
    QPointer<CChildFrame> lastActive_;
};

}  // namespace orvane
