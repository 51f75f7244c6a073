// The kinds of document view, one line each.
#include "shell/ViewKinds.h"

#include "app/ImageDoc.h"
#include "app/ImageListDoc.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "display/ViewBase.h"
#include "display/qt/ImageView.h"
#include "display/qt/Surface2DView.h"
#include "display/qt/ViewRegistry.h"
#include "shell/lists/ListView.h"
#include "views/zernike/ZernikeFitOptions.h"
#include "views/zernike/qt/ZernikeFitView.h"

namespace orvane {
namespace {

// A Zernike fit view of a surface, over its whole surface or inside the mask its 2D view handed
// over.
template <bool masked>
QWidget* MakeZernikeFitView(CDocument& document, QWidget* parent) {
    auto* surface = dynamic_cast<CSurfaceDoc*>(&document);
    return surface ? new CZernikeFitView(*surface, masked, parent) : nullptr;
}

constexpr unsigned kPlotAbilities = kViewPrints | kViewTakesFont | kViewCopiesState;

}  // namespace

void RegisterViewKinds(ViewRegistry& r) {
    using K = ViewKind;
    using D = DocumentKind;
    // clang-format off
    r.Add({K::Surface2D, D::Surface, kView2DName, kSurface2DSection, kPlotAbilities, ViewFactory<CSurface2DView, CSurfaceDoc>()});
    r.Add({K::Image2D, D::Image, kView2DName, kImageViewSection, kPlotAbilities, ViewFactory<CImageView, CImageDoc>()});
    r.Add({K::SurfaceList, D::SurfaceList, "", "", 0, ViewFactory<CListView, CListDoc>()});
    r.Add({K::ImageList, D::ImageList, "", "", 0, ViewFactory<CListView, CListDoc>()});
    r.Add({K::ZernikeFit, {}, kZernikeFitName, kZernikeFitSection, kPlotAbilities, MakeZernikeFitView<false>});
    r.Add({K::MaskedZernikeFit, {}, kMaskedZernikeFitName, kZernikeFitSection, kPlotAbilities, MakeZernikeFitView<true>});
    // clang-format on
}

}  // namespace orvane
