// The shared part of the 2D surface and image views.
#include "display/qt/Plot2DView.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QResizeEvent>
#include <cmath>

#include "app/Application.h"
#include "display/qt/CoordinateDataCtrl.h"

namespace orvane {
namespace {

// The form the plot sits on: the plot fills it inset by 5 % of its width and height. Below its
// minimum size the scroll area scrolls it.
class PlotForm : public QWidget {
public:
    explicit PlotForm(QWidget* parent) : QWidget(parent) { setMinimumSize(200, 150); }
    void SetPlot(QWidget* plot) {
        plot_ = plot;
        Place();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        Place();
    }

private:
    void Place() {
        if (!plot_) return;
        const PixelRect r = Plot2DViewRect(width(), height());
        const int left = static_cast<int>(std::lround(r.left));
        const int top = static_cast<int>(std::lround(r.top));
        plot_->setGeometry(left, top, static_cast<int>(std::lround(r.Right())) - left,
                           static_cast<int>(std::lround(r.Bottom())) - top);
    }

    QWidget* plot_ = nullptr;
};

}  // namespace

CPlot2DView::CPlot2DView(CCoordinateDataDoc& doc, QWidget* parent)
    : QScrollArea(parent), doc_(doc) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    form_ = new PlotForm(this);
    setWidget(form_);
    doc_.AddView(this);
}

CPlot2DView::~CPlot2DView() {
    doc_.RemoveView(this);
    if (plot_) plot_->SaveSettings(section_);
}

QAction* CPlot2DView::MakeAction(const QString& text, const QString& statusTip,
                                 const QString& toolTip) {
    auto* action = new QAction(text, this);
    action->setStatusTip(statusTip);
    if (!toolTip.isEmpty()) action->setToolTip(toolTip);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    return action;
}

void CPlot2DView::Attach(CCoordinateDataCtrl* plot, const std::string& section) {
    plot_ = plot;
    section_ = section;
    plot_->setParent(form_);
    static_cast<PlotForm*>(form_)->SetPlot(plot_);
    plot_->SetMaskOverlay(true);
    plot_->SetLineToolAvailable(true);
    plot_->LoadSettings(section_);

    Plot2DViewActions& a = actions_;
    a.zoomIn = MakeAction(tr("&Zoom In\tCtrl++"), tr("Zoom in 200%"), tr("Zoom In"));
    a.zoomIn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    a.zoomOut = MakeAction(tr("Zoom Out\tCtrl+ -"), tr("Zoom out 50%"), tr("Zoom Out"));
    a.zoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    a.autoscale = MakeAction(tr("Autoscale"), tr("Zoom to extents"), tr("Zoom Autoscale"));
    a.lineProfile =
        MakeAction(tr("&Line Profile"), tr("Generate a line profile"), tr("Line Profile"));
    a.lineProfile->setCheckable(true);
    a.optionsEdit = MakeAction(tr("&Edit..."), tr("Change plot properties"), tr("Calc Options"));
    a.optionsSave = MakeAction(tr("&Save..."), tr("Save Calculation Options"), tr("Save Options"));
    a.optionsLoad = MakeAction(tr("&Load..."), tr("Load Calculation Options"), tr("Load Options"));
    a.optionsRestore =
        MakeAction(tr("Restore"), tr("Restore Previous Options"), tr("Restore Options"));
    a.toDisplayLimits = MakeAction(tr("To &Display Limits..."),
                                   tr("Crop and resample the data to the display limits"), {});
    // Cropping to the window goes through the overlay editing's resample step, which this plot
    // does not offer yet.
    a.toDisplayLimits->setEnabled(false);

    CCoordinateDataCtrl* p = plot_;
    connect(a.zoomIn, &QAction::triggered, p, [p] { p->ZoomIn200(); });
    connect(a.zoomOut, &QAction::triggered, p, [p] { p->ZoomOut50(); });
    connect(a.autoscale, &QAction::triggered, p, [p] { p->ZoomAutoscale(); });
    connect(a.lineProfile, &QAction::triggered, p, [p] { p->SelectTool(3); });
    connect(a.optionsEdit, &QAction::triggered, p, [p] { p->EditProperties(); });
    connect(a.optionsSave, &QAction::triggered, this, [this] { SaveOptionsCommand(); });
    connect(a.optionsLoad, &QAction::triggered, this, [this] { LoadOptionsCommand(); });
    connect(a.optionsRestore, &QAction::triggered, this, [this] { RestorePreviousOptions(); });

    connect(p, &CCoordinateDataCtrl::pixelAboutToChange, this, &CPlot2DView::PixelAboutToChange);
    connect(p, &CCoordinateDataCtrl::pixelChanged, this, &CPlot2DView::PixelChanged);
    connect(p, &CCoordinateDataCtrl::lineDrawn, this, &CPlot2DView::LineDrawn);
    connect(p, &CCoordinateDataCtrl::toolChanged, this, &CPlot2DView::UpdateCommandStates);
    connect(p, &CCoordinateDataCtrl::pathsChanged, this, &CPlot2DView::UpdateCommandStates);
    connect(p, &CCoordinateDataCtrl::maskChanged, this, &CPlot2DView::UpdateCommandStates);
    connect(p, &CCoordinateDataCtrl::zoomLevelChanged, this, &CPlot2DView::zoomLevelChanged);
}

QList<QAction*> CPlot2DView::Commands() const {
    QList<QAction*> all;
    const Plot2DViewActions& a = actions_;
    for (QAction* action : {a.zoomIn, a.zoomOut, a.autoscale, a.maxLimit, a.minLimit, a.lineProfile,
                            a.pathProfile, a.maskedFit, a.optionsEdit, a.optionsSave, a.optionsLoad,
                            a.optionsRestore, a.toDisplayLimits})
        if (action) all.append(action);
    return all;
}

QMenu* CPlot2DView::CreateOptionsMenu(QWidget* parent) const {
    auto* menu = new QMenu(tr("Calculation &Options..."), parent);
    menu->addActions({actions_.optionsEdit, actions_.optionsSave, actions_.optionsLoad,
                      actions_.optionsRestore});
    return menu;
}

void CPlot2DView::UpdateCommandStates() {
    if (!plot_) return;
    const Plot2DViewActions& a = actions_;
    const bool shown = plot_->HasData();
    const int tool = plot_->Tool();
    for (QAction* zoom : {a.zoomIn, a.zoomOut, a.autoscale})
        zoom->setEnabled(shown && plot_->Model().zoomable);
    a.optionsEdit->setEnabled(shown);
    a.lineProfile->setEnabled(shown && plot_->LineToolAvailable());
    a.lineProfile->setChecked(tool == 3);
    if (a.maxLimit) {
        a.maxLimit->setEnabled(shown);
        a.maxLimit->setChecked(tool == 1);
        a.minLimit->setEnabled(shown);
        a.minLimit->setChecked(tool == 2);
    }
    if (a.pathProfile) a.pathProfile->setEnabled(shown && !plot_->Paths().IsEmpty());
    if (a.maskedFit) a.maskedFit->setEnabled(shown && !plot_->Mask().IsEmpty());
}

void CPlot2DView::UpdateTitle() {
    if (UpdateWindowTitle(windowText_, ViewName(), doc_.GetTitle()))
        setWindowTitle(QString::fromStdString(windowText_));
}

void CPlot2DView::DisplayFontChanged() {
    if (plot_) plot_->DisplayFontChanged();
}

double CPlot2DView::ZoomLevel() const {
    return plot_ ? plot_->ZoomLevel() : 100.0;
}

void CPlot2DView::SetZoomLevel(double level, bool snapshot) {
    if (plot_) plot_->ZoomToLevel(level, snapshot);
}

// --- Notifications of the plot ---

void CPlot2DView::PixelAboutToChange() {
    doc_.RecordUndo();
}

void CPlot2DView::PixelChanged() {
    doc_.SetModifiedFlag(true);
    doc_.UpdateAllViews(this, ModifiedHint());
    UpdateTitle();
}

void CPlot2DView::LineDrawn(QPointF start, QPointF end) {
    doc_.SetProfileSegment({start.x(), start.y()}, {end.x(), end.y()});
    if (COrvaneApp* app = COrvaneApp::Instance()) app->OpenView(doc_, LineProfileKind());
}

// --- Document updates ---

void CPlot2DView::OnUpdate(IView*, int hint) {
    Refresh(hint);
    UpdateTitle();
    UpdateCommandStates();
}

bool CPlot2DView::OnViewState(ViewStateNotice notice) {
    const bool restoring = (notice == ViewStateNotice::Undo && history_.UndoCopy()) ||
                           (notice == ViewStateNotice::Redo && history_.RedoCopy());
    viewState_ = plot_->Model().PropertiesText();
    if (history_.Apply(notice, viewState_)) {
        OnUpdate(nullptr, kHintEverything);
        if (restoring) {
            plot_->Model().ReadPropertiesText(viewState_);
            plot_->Relayout();
        }
    }
    return true;
}

void CPlot2DView::OptionsChanged() {
    OnUpdate(nullptr, kHintEverything);
}

}  // namespace orvane
