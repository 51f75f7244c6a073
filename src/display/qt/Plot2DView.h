// What the 2D surface view and the image view share: one plot filling the client area inset by
// 5 %, the view's command table, the plot's notifications turned into document commands, the
// calculation-options commands, the view-state undo and redo, the window title and the plot's
// settings.
#pragma once

#include <QPointF>
#include <QScrollArea>

#include <string>

#include "app/DataDoc.h"
#include "app/FrameHost.h"
#include "app/View.h"
#include "display/CalcOptions.h"
#include "display/ViewBase.h"
#include "display/qt/ViewRegistry.h"

namespace orvane {

class CCoordinateDataCtrl;

// A document view (IView) hosting one 2D plot. The plot's notifications become document
// commands: pixelAboutToChange → RecordUndo; pixelChanged → modified and the other views
// updated (ModifiedHint); lineDrawn → the line stored in the document and a line-profile view
// opened. The document's updates attach the data again: hint 0 repaints, 1 resets the XY
// window, 2 the Z limits (and renders the picture again), 3 both. The view-state snapshot is the
// plot's properties document, so that undoing a change of the data brings back the window and
// limits shown before it.
//
// Commands ("&View"): "&Zoom In\tCtrl++" (the plot's "200%"), "Zoom Out\tCtrl+ -" ("50%"),
// "Autoscale", the surface view's "Set Ma&x Display Limit" and "Set M&in Display Limit" (checked
// while their tool is in use), "&Line Profile" (toggles the line tool, checked in use), the
// surface view's "&Path Profile" (needs a path) and "&Masked Fit" (needs a mask), "To &Display
// Limits...", the mask and path tools of the toolbars (pressed while in use), "M&ask" ▸
// "&Load...", "&Save...", "&Mask", "&Clear" and "Pat&hs" ▸ "&Load...", "&Save...", "&Clear",
// and "Calculation &Options..." ▸ "&Edit..." (the plot's properties sheet), "&Save...",
// "&Load...", "Restore".
class CPlot2DView : public QScrollArea,
                    public IView,
                    public CalcOptionsHost,
                    public ICommandSource,
                    public IPrintableView,
                    public IDisplayFontView {
    Q_OBJECT
public:
    ~CPlot2DView() override;

    CCoordinateDataDoc& Document() const { return doc_; }
    CCoordinateDataCtrl& Plot() const { return *plot_; }

    std::string ViewName() const { return kView2DName; }
    const std::string& Section() const { return section_; }
    // The title of the frame: "2D View - " and the document's title.
    const std::string& TitleText() const { return windowText_; }

    // The main frame's zoom pane and slider: the plot's level in percent, and zoom to a level
    // (without `snapshot` while the slider's button is held).
    double ZoomLevel() const;
    void SetZoomLevel(double level, bool snapshot = true);

    // The window title when it changed.
    void UpdateTitle();

    // --- IView ---
    void OnUpdate(IView* sender, int hint) override;
    bool OnViewState(ViewStateNotice notice) override;
    // The plot's title is the document's title without the modified mark.
    void OnTitleChanged() override;

    // --- CalcOptionsHost: Load and Restore update the view as for hint 3 ---
    void OptionsChanged() override;

    // --- What the main window reaches ---
    CommandList Commands() override;
    void OnCommandStatesChanged(std::function<void()> changed) override;
    bool PrintTo(QPrinter& printer) override;
    // The plot takes the display font when it uses the system font.
    void DisplayFontChanged() override;

signals:
    void zoomLevelChanged(double level);
    // A command's state may have changed outside a command (the plot's tool, paths or mask).
    void commandStatesChanged();

protected:
    CPlot2DView(CCoordinateDataDoc& doc, QWidget* parent);
    // Called by the derived constructor once its plot exists: places the plot, loads its
    // settings from `section`, makes the actions and connects the notifications.
    void Attach(CCoordinateDataCtrl* plot, const std::string& section);
    // Attaches the data again after a change of kind `hint`.
    virtual void Refresh(int hint) = 0;
    // The line-profile view the line tool opens.
    virtual ViewKind LineProfileKind() const = 0;
    // The hint the other views get after the plot changed a pixel.
    virtual int ModifiedHint() const = 0;
    // The derived view's commands: the display limits after "Autoscale", then those after
    // "&Line Profile".
    virtual void AddLimitCommands(CommandTableBuilder& table) {}
    virtual void AddProfileCommands(CommandTableBuilder& table) {}

private:
    // The "Mask" and "Path" toolbars' tools and the mask and path commands.
    void AddOverlayCommands(CommandTableBuilder& table);
    void PixelAboutToChange();
    void PixelChanged();
    void LineDrawn(QPointF start, QPointF end);

    CCoordinateDataDoc& doc_;
    CCoordinateDataCtrl* plot_ = nullptr;
    QWidget* form_ = nullptr;
    std::string section_;
    std::string windowText_;
    std::string viewState_;  // the plot's properties, as the history keeps them
    ViewStateHistory<std::string> history_;
};

}  // namespace orvane
