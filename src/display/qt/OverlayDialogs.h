// The dialogs of the overlays drawn on the 2D plots: the properties of a mask element or a path,
// a polygon's vertex and a freeform path's point, and the fiducial picker their "Fiducial"
// buttons (and the profile options) open.
//
// Every dialog works on a copy of the data's coordinate data: lengths and x values are shown in
// the data's displayed units (× xScale), y values × yScale; on OK the values are divided back
// into intrinsic coordinates, the element is changed and the copy of the coordinate data is
// written back to `data` (the fiducial picker may have changed it). Cancel changes nothing.
#pragma once

#include <optional>
#include <string>

#include "core/XYPoint.h"

class QWidget;

namespace orvane {

class ICoordinateData;
class CMaskPrimitive;
class CPath;

// "Mask &Properties...": the circle, ellipse or polygon dialog of `element`. True on OK.
bool EditMaskElementProperties(CMaskPrimitive& element, ICoordinateData& data,
                               QWidget* parent = nullptr);
// "&Move vertex...": vertex `vertex` of a polygon. True on OK.
bool EditMaskVertex(CMaskPrimitive& polygon, int vertex, ICoordinateData& data,
                    QWidget* parent = nullptr);
// "Path &Properties...": the arc, eccentric or freeform dialog of `path`. True on OK.
bool EditPathProperties(CPath& path, ICoordinateData& data, QWidget* parent = nullptr);
// "&Move point...": point `point` of a freeform path. True on OK.
bool EditPathPoint(CPath& path, int point, ICoordinateData& data, QWidget* parent = nullptr);

// A fiducial point picked in the "Select Fiducial" picker.
struct FiducialPick {
    std::string groupName;  // the group's label
    int index = 0;          // the point's index within its group, from 0
    XYPoint intrinsic;      // the point in intrinsic coordinates (its pixel point through the
                            // data's Transform2D)
    // The text of the label beside a "Fiducial" button: "%s %i" with the group's name and
    // index + 1.
    std::string Label() const;
};

// Opens "Select Fiducial" on `data` (the dialog's copy of the coordinate data, which the picker
// may change); the picked point, or nothing when the user picked none or cancelled.
std::optional<FiducialPick> PickFiducial(ICoordinateData& data, QWidget* parent = nullptr);

}  // namespace orvane
