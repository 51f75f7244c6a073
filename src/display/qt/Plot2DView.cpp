// The shared part of the 2D surface and image views.
#include "display/qt/Plot2DView.h"

#include <QResizeEvent>

#include <cmath>

#include "display/CommandIds.h"
#include "display/qt/CoordinateDataCtrl.h"

namespace orvane {
namespace {

// The form the plot sits on: the plot fills it inset by 5 % of its width and height. Below its
// minimum size the scroll area scrolls it.
class PlotForm : public QWidget {
public:
    // With widget resizing on, the scroll area stretches the form to its viewport but never below
    // 200 × 150; below that size, scroll bars appear.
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
        // Both edges are rounded and the size is taken from them, so each edge lands on its
        // nearest pixel. For example, a left edge of 10.4 and a right edge of 110.7 give x 10 and
        // width 101.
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
    // The view registers with the document here and unregisters in the destructor.
    doc_.AddView(this);
}

CPlot2DView::~CPlot2DView() {
    doc_.RemoveView(this);
    // The plot's settings are saved under the section Attach was given, and only when a plot was
    // attached.
    if (plot_) plot_->SaveSettings(section_);
}

void CPlot2DView::Attach(CCoordinateDataCtrl* plot, const std::string& section) {
    plot_ = plot;
    section_ = section;
    // Reparenting puts the plot on the form, and SetPlot places it at once instead of waiting for
    // the next resize.
    plot_->setParent(form_);
    static_cast<PlotForm*>(form_)->SetPlot(plot_);
    plot_->SetMaskOverlay(true);
    plot_->SetLineToolAvailable(true);
    plot_->SetDocumentPath([this] { return doc_.GetPathName(); });
    plot_->LoadSettings(section_);

    CCoordinateDataCtrl* p = plot_;
    connect(p, &CCoordinateDataCtrl::pixelAboutToChange, this, &CPlot2DView::PixelAboutToChange);
    connect(p, &CCoordinateDataCtrl::pixelChanged, this, &CPlot2DView::PixelChanged);
    connect(p, &CCoordinateDataCtrl::lineDrawn, this, &CPlot2DView::LineDrawn);
    // Changes to the tool, the paths and the mask are all relayed as commandStatesChanged, so the
    // command states are queried again.
    connect(p, &CCoordinateDataCtrl::toolChanged, this, &CPlot2DView::commandStatesChanged);
    connect(p, &CCoordinateDataCtrl::pathsChanged, this, &CPlot2DView::commandStatesChanged);
    connect(p, &CCoordinateDataCtrl::maskChanged, this, &CPlot2DView::commandStatesChanged);
    connect(p, &CCoordinateDataCtrl::zoomLevelChanged, this, &CPlot2DView::zoomLevelChanged);
}

CommandList CPlot2DView::Commands() {
    // The lambdas keep the raw plot pointer, so Attach must have run before Commands, and the
    // table must not be used after the plot is gone.
    CCoordinateDataCtrl* p = plot_;
    auto shown = [p] { return p->HasData(); };
    // The zoom commands need data and a model that allows zooming.
    auto zoomable = [p] { return p->HasData() && p->Model().zoomable; };
    CommandTableBuilder t;
    t.Menu(QStringLiteral("&View"));
    t.Handle(
        ids::kZoomIn, [p] { p->ZoomIn200(); }, zoomable);
    t.Handle(
        ids::kZoomOut, [p] { p->ZoomOut50(); }, zoomable);
    t.Handle(
        ids::kZoomAutoscale, [p] { p->ZoomAutoscale(); }, zoomable);
    AddLimitCommands(t);
    CommandEntry& line = t.Handle(
        ids::kLineProfile, [p] { p->SelectTool(PlotTool::Line); },
        [p] { return p->HasData() && p->LineToolAvailable(); });
    // "&Line Profile" is checked while the line tool is in use and is offered only when the
    // document can open the line-profile view.
    line.checked = [p] { return p->Tool() == PlotTool::Line; };
    line.available = [this] { return doc_.CanOpenView(LineProfileKind()); };
    AddProfileCommands(t);
    t.Handle(
        ids::kCropToDisplayLimits, [p] { p->CropToDisplayLimits(); }, shown);
    AddOverlayCommands(t);
    t.Menu(QStringLiteral("&View"), QStringLiteral("Calculation &Options..."));
    t.Handle(
        ids::kCalcOptions, [p] { p->EditProperties(); }, shown);
    t.Handle(ids::kSaveOptions, [this] { SaveOptionsCommand(); });
    t.Handle(ids::kLoadOptions, [this] { LoadOptionsCommand(); });
    t.Handle(ids::kRestoreOptions, [this] { RestorePreviousOptions(); });
    return t.Take();
}

void CPlot2DView::AddOverlayCommands(CommandTableBuilder& t) {
    CCoordinateDataCtrl* p = plot_;
    // The tool buttons of the "Mask" and "Path" toolbars, pressed while their tool is in use.
    t.Menu(QString());
    for (int id : {ids::kCircleMask, ids::kCircleObscuration, ids::kEllipseMask,
                   ids::kEllipseObscuration, ids::kPolygonMask, ids::kPolygonObscuration,
                   ids::kFreeformPath, ids::kEccentricPath, ids::kArcPath}) {
        // Each tool's lambdas capture its own id, so one handler, one enable test and one check
        // test serve all nine tools.
        t.Handle(
             id, [p, id] { p->ChooseOverlayTool(id); },
             [p, id] { return p->OverlayToolEnabled(id); })
            .checked = [p, id] { return p->OverlayToolChecked(id); };
    }
    auto mask = [p] { return p->HasData() && p->MaskOverlay(); };
    auto paths = [p] { return p->HasData() && p->PathOverlay(); };
    t.Menu(QStringLiteral("&View"), QStringLiteral("M&ask"));
    t.Handle(
        ids::kLoadMask, [p] { p->LoadMask(); }, mask);
    // Saving and clearing need only an overlay, while loading also needs data.
    t.Handle(
        ids::kSaveMask, [p] { p->SaveMask(); }, [p] { return p->MaskOverlay(); });
    t.Handle(
        ids::kApplyMask, [p] { p->ApplyMask(); }, [p] { return p->CanApplyMask(); });
    t.Handle(
        ids::kClearMask, [p] { p->ClearMask(); }, [p] { return p->MaskOverlay(); });
    t.Menu(QStringLiteral("&View"), QStringLiteral("Pat&hs"));
    t.Handle(
        ids::kLoadPaths, [p] { p->LoadPaths(); }, paths);
    t.Handle(
        ids::kSavePaths, [p] { p->SavePaths(); }, [p] { return p->PathOverlay(); });
    t.Handle(
        ids::kClearPaths, [p] { p->ClearPaths(); }, [p] { return p->PathOverlay(); });
}

void CPlot2DView::OnCommandStatesChanged(std::function<void()> changed) {
    // Each call adds another connection; callbacks connected earlier stay connected and run too.
    connect(this, &CPlot2DView::commandStatesChanged, this, std::move(changed));
}

bool CPlot2DView::PrintTo(QPrinter& printer) {
    // This returns false when no plot is attached.
    return plot_ && plot_->PrintTo(printer);
}

void CPlot2DView::UpdateTitle() {
    // The window title is set only when UpdateWindowTitle reports a change to windowText_.
    if (UpdateWindowTitle(windowText_, ViewName(), doc_.GetTitle()))
        setWindowTitle(QString::fromStdString(windowText_));
}

void CPlot2DView::DisplayFontChanged() {
    if (plot_) plot_->DisplayFontChanged();
}

double CPlot2DView::ZoomLevel() const {
    // Without a plot, the level reads as 100 %.
    return plot_ ? plot_->ZoomLevel() : 100.0;
}

void CPlot2DView::SetZoomLevel(double level, bool snapshot) {
    if (plot_) plot_->ZoomToLevel(level, snapshot);
}

// --- Notifications of the plot ---

void CPlot2DView::PixelAboutToChange() {
    // The undo record is taken before the plot changes the pixel, because pixelAboutToChange is
    // sent first.
    doc_.RecordUndo();
}

void CPlot2DView::PixelChanged() {
    doc_.SetModifiedFlag(true);
    // This view is passed as the sender, with the derived view's hint, so the other views take in
    // the change.
    doc_.UpdateAllViews(this, ModifiedHint());
    UpdateTitle();
}

void CPlot2DView::LineDrawn(QPointF start, QPointF end) {
    // The segment is stored in the document before the line-profile view is opened.
    doc_.SetProfileSegment({start.x(), start.y()}, {end.x(), end.y()});
    doc_.OpenView(LineProfileKind());
}

// --- Document updates ---

void CPlot2DView::OnUpdate(IView*, int hint) {
    Refresh(hint);
    UpdateTitle();
}

bool CPlot2DView::OnViewState(ViewStateNotice notice) {
    // Whether a stored copy exists is checked before Apply, which may move through the history.
    const bool restoring = (notice == ViewStateNotice::Undo && history_.UndoCopy()) ||
                           (notice == ViewStateNotice::Redo && history_.RedoCopy());
    // The current properties go in as the snapshot, and Apply may replace them with the restored
    // ones.
    viewState_ = plot_->Model().PropertiesText();
    if (history_.Apply(notice, viewState_)) {
        // The full refresh comes first, and the restored properties are read afterwards, so they
        // override whatever the refresh reset.
        OnUpdate(nullptr, kHintEverything);
        if (restoring) {
            plot_->Model().ReadPropertiesText(viewState_);
            plot_->Relayout();
        }
    }
    // The notice counts as handled in every case.
    return true;
}

void CPlot2DView::OnTitleChanged() {
    UpdateTitle();
    // Nothing is laid out again when the plot already shows the plain title.
    if (!plot_ || plot_->Model().title == doc_.PlainTitle()) return;
    plot_->Model().title = doc_.PlainTitle();
    plot_->Relayout();
}

void CPlot2DView::OptionsChanged() {
    OnUpdate(nullptr, kHintEverything);
}

}  // namespace orvane
