// The 2D surface view.
#include "display/qt/Surface2DView.h"

#include "app/SurfaceDoc.h"
#include "display/CommandIds.h"
#include "display/qt/Plot2DSurfaceCtrl.h"

namespace orvane {

// The plot is attached under its settings section, then given the document's surface with both the
// display window and the limits reset, and takes the document's plain title before UpdateTitle
// runs.
CSurface2DView::CSurface2DView(CSurfaceDoc& doc, QWidget* parent)
    : CPlot2DView(doc, parent), surfaceDoc_(doc), surfacePlot_(new C2DSurfaceCtrl) {
    Attach(surfacePlot_, kSurface2DSection);
    surfacePlot_->SetSurface(&surfaceDoc_.GetSurface(), kResetBoth);
    surfacePlot_->Model().title = surfaceDoc_.PlainTitle();
    UpdateTitle();
}

CSurface2DView::~CSurface2DView() = default;

// Both limit tools are enabled only while the plot holds data. `tool` builds a fresh check-state
// lambda for each tool, so a command shows checked exactly while its tool is the one selected.
void CSurface2DView::AddLimitCommands(CommandTableBuilder& t) {
    C2DSurfaceCtrl* p = surfacePlot_;
    auto tool = [p](PlotTool which) { return [p, which] { return p->Tool() == which; }; };
    auto shown = [p] { return p->HasData(); };
    t.Handle(
         ids::kMaxDisplayLimit, [p] { p->SelectTool(PlotTool::MaxLimit); }, shown)
        .checked = tool(PlotTool::MaxLimit);
    t.Handle(
         ids::kMinDisplayLimit, [p] { p->SelectTool(PlotTool::MinLimit); }, shown)
        .checked = tool(PlotTool::MinLimit);
}

// Each command is enabled only when the plot has data and a non-empty path set or mask. It is
// available only when the document can open that kind of view.
void CSurface2DView::AddProfileCommands(CommandTableBuilder& t) {
    C2DSurfaceCtrl* p = surfacePlot_;
    t.Handle(
         ids::kPathProfile, [this] { OpenPathProfile(); },
         [p] { return p->HasData() && !p->Paths().IsEmpty(); })
        .available = [this] { return surfaceDoc_.CanOpenView(ViewKind::PathProfile); };
    t.Add(
         ids::kMaskedFit, "&Masked Fit", "Fit Zernike polynomials inside the mask\nMasked Fit",
         [this] { OpenMaskedFit(); }, [p] { return p->HasData() && !p->Mask().IsEmpty(); })
        .available = [this] { return surfaceDoc_.CanOpenView(ViewKind::MaskedZernikeFit); };
}

// Every hint refreshes the title first. The hint then chooses how much is reset: notes only
// relayout; a new coordinate system resets the window without a rebuild; new heights reset the
// limits and rebuild; any other hint resets both and rebuilds.
void CSurface2DView::Refresh(int hint) {
    surfacePlot_->Model().title = surfaceDoc_.PlainTitle();
    Surface* surface = &surfaceDoc_.GetSurface();
    switch (hint) {
        case kHintNotes:
            surfacePlot_->Relayout();
            break;
        case kHintCoordinateSystem:
            surfacePlot_->SetSurface(surface, kResetWindow);
            break;
        case kHintHeights:
            surfacePlot_->SetSurface(surface, kResetLimits);
            surfacePlot_->Rebuild();
            break;
        default:
            surfacePlot_->SetSurface(surface, kResetBoth);
            surfacePlot_->Rebuild();
            break;
    }
}

// The guard repeats the command's enable condition. The paths are copied into the document before
// OpenView, so the new view finds them there.
bool CSurface2DView::OpenPathProfile() {
    if (!surfacePlot_->HasData() || surfacePlot_->Paths().IsEmpty()) return false;
    surfaceDoc_.GetPaths().CopyFrom(surfacePlot_->Paths());
    surfaceDoc_.OpenView(ViewKind::PathProfile);
    return true;
}

// Same order as OpenPathProfile: the mask is copied into the document before the masked-fit view
// opens.
bool CSurface2DView::OpenMaskedFit() {
    if (!surfacePlot_->HasData() || surfacePlot_->Mask().IsEmpty()) return false;
    surfaceDoc_.GetMask().CopyFrom(surfacePlot_->Mask());
    surfaceDoc_.OpenView(ViewKind::MaskedZernikeFit);
    return true;
}

}  // namespace orvane
