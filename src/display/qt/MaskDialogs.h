// The properties dialogs of the mask elements ("Circular Mask Properties", "Ellipse Mask
// Properties", "Polygon Mask") and the polygon's "Polygon Mask Vertex". Each shows the element
// in the data's displayed units and changes it only through Apply, after OK.
#pragma once

#include "display/OverlayDialogModels.h"
#include "display/qt/OverlayDialogParts.h"

class QCheckBox;
class QComboBox;

namespace orvane {

class CMaskCircle;
class CMaskEllipse;
class CMaskPrimitive;
class CMaskRectangle;

// "Mask Inside" and "Mode:" ("Add", "Multiply", "Subtract", "Invert") in one row.
class MaskModeRow : public QWidget {
    Q_OBJECT
public:
    MaskModeRow(const CMaskPrimitive& element, QWidget* parent);
    QCheckBox* Inside() const { return inside_; }
    QComboBox* Mode() const { return mode_; }
    // The two as shown (mode −1 when the list shows none: the element keeps its own).
    MaskForm Form() const;

private:
    QCheckBox* inside_;
    QComboBox* mode_;
};

class CircleMaskDialog : public OverlayDialog {
    Q_OBJECT
public:
    CircleMaskDialog(const CMaskCircle& circle, ICoordinateData& coordinates,
                     QWidget* parent = nullptr);
    MaskModeRow* ModeRow() const { return mode_; }
    NumberEdit* Radius() const { return radius_; }
    PointGroup* Center() const { return center_; }
    QLabel* AreaLabel() const { return area_; }
    void Apply(CMaskCircle& circle) const;

private:
    void Refresh();

    MaskModeRow* mode_;
    NumberEdit* radius_;
    QLabel* area_;
    PointGroup* center_;
};

class EllipseMaskDialog : public OverlayDialog {
    Q_OBJECT
public:
    EllipseMaskDialog(const CMaskEllipse& ellipse, ICoordinateData& coordinates,
                      QWidget* parent = nullptr);
    MaskModeRow* ModeRow() const { return mode_; }
    NumberEdit* SemiMajor() const { return semiMajor_; }
    NumberEdit* Angle() const { return angle_; }
    NumberEdit* Minor() const { return minor_; }
    PointGroup* Center() const { return center_; }
    QLabel* AspectLabel() const { return aspect_; }
    QLabel* AreaLabel() const { return area_; }
    void Apply(CMaskEllipse& ellipse) const;

private:
    void Refresh();

    MaskModeRow* mode_;
    NumberEdit* semiMajor_;
    NumberEdit* angle_;
    NumberEdit* minor_;
    QLabel* aspect_;
    QLabel* area_;
    PointGroup* center_;
};

class PolygonMaskDialog : public OverlayDialog {
    Q_OBJECT
public:
    PolygonMaskDialog(const CMaskRectangle& polygon, ICoordinateData& coordinates,
                      QWidget* parent = nullptr);
    MaskModeRow* ModeRow() const { return mode_; }
    QLabel* AreaLabel() const { return area_; }
    void Apply(CMaskRectangle& polygon) const;

private:
    MaskModeRow* mode_;
    QLabel* area_;
};

// "Polygon Mask Vertex": the vertex in group "Vertex".
class PolygonVertexDialog : public OverlayDialog {
    Q_OBJECT
public:
    PolygonVertexDialog(XYPoint vertex, ICoordinateData& coordinates, QWidget* parent = nullptr);
    PointGroup* Vertex() const { return vertex_; }
    // The entered vertex in intrinsic coordinates.
    XYPoint Intrinsic() const;

private:
    PointGroup* vertex_;
};

}  // namespace orvane
