// What the 2D surface view and the image view share: one plot filling the client area inset by
// 5 %, the view's command table as actions, the plot's notifications turned into document
// commands, the calculation-options commands, the view-state undo and redo, the window title and
// the plot's settings.
#pragma once

#include <QList>
#include <QPointF>
#include <QScrollArea>

#include <string>

#include "app/DataDoc.h"
#include "app/FrameHost.h"
#include "app/View.h"
#include "display/CalcOptions.h"
#include "display/ViewBase.h"

class QAction;
class QMenu;

namespace orvane {

class CCoordinateDataCtrl;

// The view's commands; null for those a view does not have.
struct Plot2DViewActions {
    QAction* zoomIn = nullptr;       // "&Zoom In\tCtrl++": the plot's "200%"
    QAction* zoomOut = nullptr;      // "Zoom Out\tCtrl+ -": the plot's "50%"
    QAction* autoscale = nullptr;    // "Autoscale"
    QAction* maxLimit = nullptr;     // "Set Ma&x Display Limit" (surface view), checked in use
    QAction* minLimit = nullptr;     // "Set M&in Display Limit" (surface view)
    QAction* lineProfile = nullptr;  // "&Line Profile": toggles the line tool, checked in use
    QAction* pathProfile = nullptr;  // "&Path Profile" (surface view): needs a path
    QAction* maskedFit = nullptr;    // "&Masked Fit" (surface view): needs a non-empty mask
    // "Calculation &Options..." ▸ "&Edit..." (the plot's properties sheet), "&Save...",
    // "&Load...", "Restore".
    QAction* optionsEdit = nullptr;
    QAction* optionsSave = nullptr;
    QAction* optionsLoad = nullptr;
    QAction* optionsRestore = nullptr;
    QAction* toDisplayLimits = nullptr;  // "To &Display Limits..."
};

// A document view (IView) hosting one 2D plot. The plot's notifications become document
// commands: pixelAboutToChange → RecordUndo; pixelChanged → modified and the other views
// updated (ModifiedHint); lineDrawn → the line stored in the document and a line-profile view
// opened. The document's updates attach the data again: hint 0 repaints, 1 resets the XY
// window, 2 the Z limits (and renders the picture again), 3 both. The view-state snapshot is the
// plot's properties document, so that undoing a change of the data brings back the window and
// limits shown before it.
class CPlot2DView : public QScrollArea, public IView, public CalcOptionsHost {
    Q_OBJECT
public:
    ~CPlot2DView() override;

    CCoordinateDataDoc& Document() const { return doc_; }
    CCoordinateDataCtrl& Plot() const { return *plot_; }
    const Plot2DViewActions& Actions() const { return actions_; }
    // Every command of the table, in menu order.
    QList<QAction*> Commands() const;
    // "Calculation &Options..." with "&Edit...", "&Save...", "&Load...", "Restore". The caller
    // owns the menu.
    QMenu* CreateOptionsMenu(QWidget* parent = nullptr) const;

    std::string ViewName() const { return kView2DName; }
    const std::string& Section() const { return section_; }
    // The title of the frame: "2D View - " and the document's title.
    const std::string& TitleText() const { return windowText_; }

    // The main frame's zoom pane and slider: the plot's level in percent, and zoom to a level
    // (without `snapshot` while the slider's button is held).
    double ZoomLevel() const;
    void SetZoomLevel(double level, bool snapshot = true);

    // Enables and checks the commands as the plot stands.
    void UpdateCommandStates();
    // The window title when it changed.
    void UpdateTitle();

    // --- IView ---
    void OnUpdate(IView* sender, int hint) override;
    bool OnViewState(ViewStateNotice notice) override;

    // --- CalcOptionsHost: Load and Restore update the view as for hint 3 ---
    void OptionsChanged() override;

public slots:
    // The display font changed ("&Font..."): the plot takes it when it uses the system font.
    void DisplayFontChanged();

signals:
    void zoomLevelChanged(double level);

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
    // An action of the view's command table, its shortcut active while the view has the focus.
    QAction* MakeAction(const QString& text, const QString& statusTip, const QString& toolTip);

    Plot2DViewActions actions_;

private:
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
