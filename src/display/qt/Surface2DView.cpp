// The 2D surface view.
#include "display/qt/Surface2DView.h"

#include <QAction>

#include "app/Application.h"
#include "app/SurfaceDoc.h"
#include "display/qt/2DSurfaceCtrl.h"

namespace orvane {

CSurface2DView::CSurface2DView(CSurfaceDoc& doc, QWidget* parent)
    : CPlot2DView(doc, parent), surfaceDoc_(doc), surfacePlot_(new C2DSurfaceCtrl) {
    Attach(surfacePlot_, kSurface2DSection);
    Plot2DViewActions& a = actions_;
    a.maxLimit = MakeAction(tr("Set Ma&x Display Limit"), tr("Set the maximum display limit"),
                            tr("Max Display Limit"));
    a.minLimit = MakeAction(tr("Set M&in Display Limit"), tr("Set the minimum display limit"),
                            tr("Min Display Limit"));
    a.maxLimit->setCheckable(true);
    a.minLimit->setCheckable(true);
    a.pathProfile =
        MakeAction(tr("&Path Profile"), tr("Generate a profile along a path"), tr("Path Profile"));
    a.maskedFit = MakeAction(tr("&Masked Fit"), tr("Fit Zernike polynomials inside the mask"),
                             tr("Masked Fit"));
    C2DSurfaceCtrl* p = surfacePlot_;
    connect(a.maxLimit, &QAction::triggered, p, [p] { p->SelectTool(1); });
    connect(a.minLimit, &QAction::triggered, p, [p] { p->SelectTool(2); });
    connect(a.pathProfile, &QAction::triggered, this, [this] { OpenPathProfile(); });
    connect(a.maskedFit, &QAction::triggered, this, [this] { OpenMaskedFit(); });

    surfacePlot_->SetSurface(&surfaceDoc_.GetSurface(), kResetBoth);
    surfacePlot_->Model().title = surfaceDoc_.PlainTitle();
    UpdateTitle();
    UpdateCommandStates();
}

CSurface2DView::~CSurface2DView() = default;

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

bool CSurface2DView::OpenPathProfile() {
    if (!surfacePlot_->HasData() || surfacePlot_->Paths().IsEmpty()) return false;
    surfaceDoc_.GetPaths().CopyFrom(surfacePlot_->Paths());
    if (COrvaneApp* app = COrvaneApp::Instance()) app->OpenView(surfaceDoc_, ViewKind::PathProfile);
    return true;
}

bool CSurface2DView::OpenMaskedFit() {
    if (!surfacePlot_->HasData() || surfacePlot_->Mask().IsEmpty()) return false;
    surfaceDoc_.GetMask().CopyFrom(surfacePlot_->Mask());
    if (COrvaneApp* app = COrvaneApp::Instance())
        app->OpenView(surfaceDoc_, ViewKind::MaskedZernikeFit);
    return true;
}

}  // namespace orvane
