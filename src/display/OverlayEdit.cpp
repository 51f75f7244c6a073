// Tools, drags, hit tests and edits of the mask and path overlays.
#include "display/OverlayEdit.h"

#include <cmath>

#include "display/CommandIds.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "geometry/PathPoints.h"
#include "operations/ImageCropOperations.h"
#include "operations/SurfaceCropOperations.h"

namespace orvane {
namespace {

// Half the side of the square within which the mouse grabs a handle or an outline.
constexpr double kReach = 3.0;

// Each tool command maps to its tool and include flag. OverlayToolOf scans the table in order, so
// if an id appeared twice, its first entry would win. Path tools carry include true, but Choose
// never reads the flag for them.
constexpr OverlayToolCommand kToolCommands[] = {
    {ids::kCircleMask, PlotTool::Circle, true},
    {ids::kCircleObscuration, PlotTool::Circle, false},
    {ids::kEllipseMask, PlotTool::Ellipse, true},
    {ids::kEllipseObscuration, PlotTool::Ellipse, false},
    {ids::kPolygonMask, PlotTool::Polygon, true},
    {ids::kPolygonObscuration, PlotTool::Polygon, false},
    {ids::kFreeformPath, PlotTool::FreeformPath, true},
    {ids::kEccentricPath, PlotTool::EccentricPath, true},
    {ids::kArcPath, PlotTool::ArcPath, true},
};

}  // namespace

// A linear scan of the table. An id that is not in it gives nullopt, which lets the caller tell a
// tool command from any other command.
std::optional<OverlayToolCommand> OverlayToolOf(int commandId) {
    for (const OverlayToolCommand& command : kToolCommands)
        if (command.id == commandId) return command;
    return std::nullopt;
}

bool IsMaskTool(PlotTool tool) {
    return tool == PlotTool::Circle || tool == PlotTool::Polygon || tool == PlotTool::Ellipse;
}

bool IsPathTool(PlotTool tool) {
    return tool == PlotTool::FreeformPath || tool == PlotTool::EccentricPath ||
           tool == PlotTool::ArcPath;
}

// Choosing the active button again returns to Zoom and leaves include as it was. Example: the tool
// is Circle with include true, and Choose(Circle, false) arrives. That pair is not active because
// the flag differs, so the tool stays Circle and include becomes false. The choice switches from
// aperture to obscuration without passing through zoom.
void OverlayToolState::Choose(PlotTool chosen, bool chosenInclude) {
    if (IsActive(chosen, chosenInclude)) {
        tool = PlotTool::Zoom;
        return;
    }
    tool = chosen;
    // Path tools leave include untouched, so the mask tools keep their last flag.
    if (IsMaskTool(chosen)) include = chosenInclude;
}

bool OverlayToolState::IsActive(PlotTool which, bool whichInclude) const {
    if (tool != which) return false;
    // The flag only matters for the three mask tools. A path button shows pressed whatever include
    // holds.
    return !IsMaskTool(which) || include == whichInclude;
}

// The comparison is strict: with a tolerance of 3, a move of exactly 3 pixels in either direction
// already counts as a drag.
bool IsClick(XYPoint pressScreen, XYPoint releaseScreen, double tolerance) {
    return std::fabs(releaseScreen.x - pressScreen.x) < tolerance &&
           std::fabs(releaseScreen.y - pressScreen.y) < tolerance;
}

std::unique_ptr<CMaskPrimitive> MaskPrimitiveFromDrag(PlotTool tool, XYPoint p0, XYPoint p1,
                                                      bool include) {
    std::unique_ptr<CMaskPrimitive> primitive;
    switch (tool) {
        case PlotTool::Circle:
            primitive = std::make_unique<CMaskCircle>(CMaskCircle::FromDrag(p0, p1));
            break;
        case PlotTool::Polygon:
            primitive = std::make_unique<CMaskRectangle>(CMaskRectangle::FromDrag(p0, p1));
            break;
        case PlotTool::Ellipse:
            primitive = std::make_unique<CMaskEllipse>(CMaskEllipse::FromDrag(p0, p1));
            break;
        // Any tool other than the three mask tools returns before `primitive` is touched, so the
        // assignments below only run on an element that was made.
        default:
            return nullptr;
    }
    // Include (aperture) stores inside 0 and obscuration stores 1. Every new element is then set
    // to kOverlayAdd, whatever FromDrag gave it.
    primitive->inside = include ? 0 : 1;
    primitive->overlay_mode = kOverlayAdd;
    return primitive;
}

std::unique_ptr<CPath> PathFromDrag(PlotTool tool, XYPoint p0, XYPoint p1) {
    // FreeformPath falls to the default case like the mask tools, so no freeform path is made from
    // a drag here.
    switch (tool) {
        case PlotTool::EccentricPath:
            return std::make_unique<CPathEccentric>(CPathEccentric::FromDrag(p0, p1));
        case PlotTool::ArcPath:
            return std::make_unique<CPathArc>(CPathArc::FromDrag(p0, p1));
        default:
            return nullptr;
    }
}

int MaskPrimitiveHitTest(const CMaskPrimitive& primitive, XYPoint screen, const PointMap& toScreen,
                         const PointMap& toIntrinsic) {
    // Handles come before the outline. The first handle within kReach on both screen axes wins,
    // even when a later handle is nearer.
    for (size_t i = 0; i < primitive.handles.size(); ++i) {
        const XYPoint h = toScreen(primitive.handles[i]);
        if (std::fabs(h.x - screen.x) <= kReach && std::fabs(h.y - screen.y) <= kReach)
            return static_cast<int>(i);
    }
    // The outline is found by sampling Contains at the four corners of the square. If any corner
    // disagrees with the first, the outline passes through the square and the result is −1. If all
    // four agree (all inside or all outside), the result is −2. Example: a point at the centre of
    // a circle 50 pixels wide has all corners inside and misses.
    const bool first = primitive.Contains(toIntrinsic({screen.x - kReach, screen.y - kReach}));
    const XYPoint others[] = {{screen.x + kReach, screen.y - kReach},
                              {screen.x - kReach, screen.y + kReach},
                              {screen.x + kReach, screen.y + kReach}};
    for (const XYPoint& corner : others)
        if (primitive.Contains(toIntrinsic(corner)) != first) return -1;
    return -2;
}

OverlayHit HitTestOverlays(const CMask* mask, const CPathList* paths, XYPoint screen,
                           const PointMap& toScreen, const PointMap& toIntrinsic) {
    if (mask) {
        for (size_t i = 0; i < mask->Count(); ++i) {
            const int result = MaskPrimitiveHitTest(mask->At(i), screen, toScreen, toIntrinsic);
            // −2 is the only miss; a handle index or −1 is a hit. The first hit element in mask
            // order wins, so mask elements are tested before any path over them.
            if (result != -2) return {OverlayKind::MaskElement, static_cast<int>(i), result};
        }
    }
    if (paths) {
        const PathHit hit = paths->HitTest(screen, toScreen, toIntrinsic);
        if (hit.path >= 0) return {OverlayKind::Path, hit.path, hit.result};
    }
    // A miss returns the default: kind None, element and handle −1.
    return {};
}

bool MoveHit(CMask& mask, CPathList& paths, const OverlayHit& hit, XYPoint from, XYPoint to) {
    // The difference is used only for whole-element moves. A handle goes to the absolute point
    // `to`.
    const XYPoint delta{to.x - from.x, to.y - from.y};
    // The index is checked against the current count, so a hit that no longer names an element
    // gives false instead of reaching At.
    if (hit.kind == OverlayKind::MaskElement && hit.element >= 0 &&
        static_cast<size_t>(hit.element) < mask.Count()) {
        CMaskPrimitive& primitive = mask.At(static_cast<size_t>(hit.element));
        if (hit.handle < 0)
            primitive.Offset(delta);
        else
            primitive.MoveHandle(hit.handle, to);
        return true;
    }
    if (hit.kind == OverlayKind::Path && hit.element >= 0 &&
        static_cast<size_t>(hit.element) < paths.Count()) {
        CPath& path = paths.At(static_cast<size_t>(hit.element));
        if (hit.handle < 0)
            path.Offset(delta);
        else
            path.MoveHandle(hit.handle, to);
        return true;
    }
    return false;
}

ElementMenuState ElementMenuOf(const CMask& mask, const CPathList& paths, const OverlayHit& hit) {
    ElementMenuState state;
    // Only a CMaskRectangle or a CPathPoints gets vertex entries. Other kinds, a miss or an index
    // out of range leave all three flags false.
    if (hit.kind == OverlayKind::MaskElement && hit.element >= 0 &&
        static_cast<size_t>(hit.element) < mask.Count())
        state.vertexEdits = dynamic_cast<const CMaskRectangle*>(
                                &mask.At(static_cast<size_t>(hit.element))) != nullptr;
    else if (hit.kind == OverlayKind::Path && hit.element >= 0 &&
             static_cast<size_t>(hit.element) < paths.Count())
        state.vertexEdits = dynamic_cast<const CPathPoints*>(
                                &paths.At(static_cast<size_t>(hit.element))) != nullptr;
    if (state.vertexEdits) {
        // Add and remove are exclusive: add when over the element as a whole (handle −1), remove
        // when over a vertex.
        state.add = hit.handle < 0;
        state.remove = hit.handle >= 0;
    }
    return state;
}

bool ApplyMaskToSurface(Surface& surface, const IMask& mask, ILongOperation& op) {
    // The empty check comes first, so an empty mask never starts the crop operation. Otherwise the
    // result is whatever ApplyMask returns.
    if (mask.IsEmpty()) return false;
    return SurfaceCropOperations(surface).ApplyMask(op, mask);
}

bool ApplyMaskToImage(Image& image, const IMask& mask, ILongOperation& op) {
    if (mask.IsEmpty()) return false;
    return ImageCropOperations(image).ApplyMask(op, mask);
}

void TranslateOrigin(Transform2D& transform, XYPoint intrinsic) {
    // The point is subtracted from the transform's two offset terms. Example: offsets (0, 0) and
    // the point (10, 4) give (−10, −4). UpdateInverse follows, so the inverse used by later
    // mappings matches the new offsets.
    transform.a[2] -= intrinsic.x;
    transform.a[5] -= intrinsic.y;
    transform.UpdateInverse();
}

}  // namespace orvane
