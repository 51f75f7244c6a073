// The overlay dialogs: the dialog of a mask element's or a path's kind, run on a copy of the
// coordinate data; the element and the data change only on OK.
#include "display/qt/OverlayDialogs.h"

#include "display/qt/FiducialPicker.h"
#include "display/qt/MaskDialogs.h"
#include "display/qt/PathDialogs.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "geometry/PathPoints.h"
#include "platform/Format.h"

namespace orvane {
namespace {

// Runs `dialog`; on OK applies it to `element` and gives the coordinate-data copy back.
template <class Dialog, class Element>
bool RunAndApply(Dialog& dialog, Element& element) {
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Apply(element);
    dialog.WriteBack();
    return true;
}

}  // namespace

bool EditMaskElementProperties(CMaskPrimitive& element, ICoordinateData& data, QWidget* parent) {
    if (auto* circle = dynamic_cast<CMaskCircle*>(&element)) {
        CircleMaskDialog dialog(*circle, data, parent);
        return RunAndApply(dialog, *circle);
    }
    if (auto* ellipse = dynamic_cast<CMaskEllipse*>(&element)) {
        EllipseMaskDialog dialog(*ellipse, data, parent);
        return RunAndApply(dialog, *ellipse);
    }
    if (auto* polygon = dynamic_cast<CMaskRectangle*>(&element)) {
        PolygonMaskDialog dialog(*polygon, data, parent);
        return RunAndApply(dialog, *polygon);
    }
    return false;
}

bool EditMaskVertex(CMaskPrimitive& polygon, int vertex, ICoordinateData& data, QWidget* parent) {
    // Circles and ellipses have derived handles, not vertices.
    if (!dynamic_cast<CMaskRectangle*>(&polygon)) return false;
    if (vertex < 0 || vertex >= static_cast<int>(polygon.handles.size())) return false;
    PolygonVertexDialog dialog(polygon.handles[vertex], data, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    polygon.MoveHandle(vertex, dialog.Intrinsic());
    dialog.WriteBack();
    return true;
}

bool EditPathProperties(CPath& path, ICoordinateData& data, QWidget* parent) {
    if (auto* arc = dynamic_cast<CPathArc*>(&path)) {
        ArcPathDialog dialog(*arc, data, parent);
        return RunAndApply(dialog, *arc);
    }
    if (auto* eccentric = dynamic_cast<CPathEccentric*>(&path)) {
        EccentricPathDialog dialog(*eccentric, data, parent);
        return RunAndApply(dialog, *eccentric);
    }
    if (auto* points = dynamic_cast<CPathPoints*>(&path)) {
        FreeformPathDialog dialog(*points, data, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    return false;
}

bool EditPathPoint(CPath& path, int point, ICoordinateData& data, QWidget* parent) {
    // Arcs and eccentric paths have derived handles, not points.
    if (!dynamic_cast<CPathPoints*>(&path)) return false;
    if (point < 0 || point >= static_cast<int>(path.handles.size())) return false;
    FreeformPointDialog dialog(path.handles[point], data, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    path.MoveHandle(point, dialog.Intrinsic());
    dialog.WriteBack();
    return true;
}

std::string FiducialPick::Label() const {
    return Format("%s %i", groupName.c_str(), index + 1);
}

std::optional<FiducialPick> PickFiducial(ICoordinateData& data, QWidget* parent) {
    FiducialPickerDialog dialog(data, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Picked();
}

}  // namespace orvane
