// The number side of editing the overlays of a 2D plot: which tool a command chooses, what a
// drag makes, what the mouse hits, how a selection moves, and applying the mask to the data.
// Points are intrinsic coordinates of the data's Transform2D unless named screen points
// (client pixels of the plot widget).
#pragma once

#include <memory>
#include <optional>

#include "core/Image.h"
#include "core/Surface.h"
#include "display/PlotModel.h"
#include "geometry/Mask.h"
#include "geometry/Path.h"
#include "geometry/PathList.h"
#include "platform/LongOperation.h"

namespace orvane {

// A tool command of the mask and path toolbars: the tool it chooses and, for the mask tools,
// whether it makes apertures (the "mask" variants, include true: `inside` 0) or obscurations
// (include false: `inside` 1).
struct OverlayToolCommand {
    int id = 0;
    PlotTool tool = PlotTool::Zoom;
    bool include = true;
};
// 4001 … 4006 and 5001 … 5003; nothing for another id.
std::optional<OverlayToolCommand> OverlayToolOf(int commandId);
bool IsMaskTool(PlotTool tool);
bool IsPathTool(PlotTool tool);

// The tool in use and the include flag of the mask tools.
struct OverlayToolState {
    PlotTool tool = PlotTool::Zoom;
    bool include = true;

    // Choosing the tool in use again (with the same include flag, for mask tools) returns to
    // the zoom tool; otherwise the tool and flag are taken.
    void Choose(PlotTool chosen, bool chosenInclude);
    // Whether the button of (`which`, `whichInclude`) shows pressed.
    bool IsActive(PlotTool which, bool whichInclude) const;
};

// A press and release closer than `tolerance` screen pixels in both directions is a click,
// which draws no primitive.
bool IsClick(XYPoint pressScreen, XYPoint releaseScreen, double tolerance);

// The primitive a drag from `p0` to `p1` draws with tool 4 (circle), 5 (polygon: the
// axis-parallel rectangle) or 6 (ellipse along the drag, minor half-axis √0.5 of the major);
// `inside` 0 for include, 1 otherwise. Nothing for another tool.
std::unique_ptr<CMaskPrimitive> MaskPrimitiveFromDrag(PlotTool tool, XYPoint p0, XYPoint p1,
                                                      bool include);
// The path a drag draws with tool 8 (eccentric) or 9 (arc). Nothing for another tool.
std::unique_ptr<CPath> PathFromDrag(PlotTool tool, XYPoint p0, XYPoint p1);

// The hit test of one mask primitive at a screen point: the first handle whose screen position
// lies within ±3 pixels; else −1 when the outline crosses the 6 × 6 pixel square about the
// point (Contains at a corner differs from Contains at the corner (−3, −3)); else −2.
int MaskPrimitiveHitTest(const CMaskPrimitive& primitive, XYPoint screen, const PointMap& toScreen,
                         const PointMap& toIntrinsic);

// What the mouse is over.
enum class OverlayKind { None, MaskElement, Path };
struct OverlayHit {
    OverlayKind kind = OverlayKind::None;
    int element = -1;  // list position in the mask or the paths
    int handle = -1;   // the handle or vertex, −1 for the element as a whole
    bool Hit() const { return kind != OverlayKind::None; }
    friend bool operator==(const OverlayHit&, const OverlayHit&) = default;
};
// The mask first (when given), then the paths (when given), each in list order.
OverlayHit HitTestOverlays(const CMask* mask, const CPathList* paths, XYPoint screen,
                           const PointMap& toScreen, const PointMap& toIntrinsic);

// Drags the hit element from `from` to `to`: the whole element by the difference, or its
// handle to `to`. False when the hit names nothing there.
bool MoveHit(CMask& mask, CPathList& paths, const OverlayHit& hit, XYPoint from, XYPoint to);

// Which of the vertex (point) entries of an element's context menu are offered and enabled.
struct ElementMenuState {
    bool vertexEdits = false;  // a polygon or a freeform path
    bool add = false;          // "&Add vertex" / "&Add point": the menu is not over a vertex
    bool remove = false;       // "&Delete vertex" / "&Move vertex...": over a vertex
};
ElementMenuState ElementMenuOf(const CMask& mask, const CPathList& paths, const OverlayHit& hit);

// "&Mask": the mask applied to a surface (masked pixels invalid, statistics rebuilt) or an image
// (masked pixels black). The one code the plot's command and `orvane-cli crop --mask` run.
// False, with nothing changed, for an empty mask.
bool ApplyMaskToSurface(Surface& surface, const IMask& mask, ILongOperation& op);
bool ApplyMaskToImage(Image& image, const IMask& mask, ILongOperation& op);

// "&Translate Center Here": the intrinsic origin moves to `intrinsic` (the transform's offsets
// decrease by it), so that the point becomes (0, 0). Fiducials keep their pixel positions.
void TranslateOrigin(Transform2D& transform, XYPoint intrinsic);

}  // namespace orvane
