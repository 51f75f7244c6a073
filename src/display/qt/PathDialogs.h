// The properties dialogs of the paths ("Circular Arc Path Properties", "Eccentric Path
// Properties", the information box "Freeform Path") and the freeform path's "Freeform Path
// Point". Each shows the path in the data's displayed units, angles in degrees, and changes it
// only through Apply, after OK.
#pragma once

#include "display/qt/OverlayDialogParts.h"

namespace orvane {

class CPathArc;
class CPathEccentric;
class CPathPoints;

// "Begin:" and "Span:" in degrees and "Complete Revolutions:" (a whole number from 0).
class AngleGroup : public QGroupBox {
    Q_OBJECT
public:
    AngleGroup(OverlayDialog& dialog, double begin, double span, unsigned fullTurns);
    NumberEdit* Begin() const { return begin_; }
    NumberEdit* Span() const { return span_; }
    NumberEdit* FullTurns() const { return fullTurns_; }

private:
    NumberEdit* begin_;
    NumberEdit* span_;
    NumberEdit* fullTurns_;
};

class ArcPathDialog : public OverlayDialog {
    Q_OBJECT
public:
    ArcPathDialog(const CPathArc& arc, ICoordinateData& coordinates, QWidget* parent = nullptr);
    NumberEdit* Radius() const { return radius_; }
    PointGroup* Center() const { return center_; }
    AngleGroup* Angles() const { return angles_; }
    void Apply(CPathArc& arc) const;

private:
    NumberEdit* radius_;
    PointGroup* center_;
    AngleGroup* angles_;
};

class EccentricPathDialog : public OverlayDialog {
    Q_OBJECT
public:
    EccentricPathDialog(const CPathEccentric& path, ICoordinateData& coordinates,
                        QWidget* parent = nullptr);
    NumberEdit* PivotLength() const { return pivotLength_; }
    NumberEdit* ArmRatio() const { return armRatio_; }
    PointGroup* Center() const { return center_; }
    NumberEdit* Ratio() const { return ratio_; }
    NumberEdit* Amplitude() const { return amplitude_; }
    NumberEdit* Offset() const { return offset_; }
    AngleGroup* Angles() const { return angles_; }
    void Apply(CPathEccentric& path) const;

private:
    NumberEdit* pivotLength_;
    NumberEdit* armRatio_;
    PointGroup* center_;
    NumberEdit* ratio_;
    NumberEdit* amplitude_;
    NumberEdit* offset_;
    AngleGroup* angles_;
};

// "Freeform Path": the point count and the length; nothing to change.
class FreeformPathDialog : public OverlayDialog {
    Q_OBJECT
public:
    FreeformPathDialog(const CPathPoints& path, ICoordinateData& coordinates,
                       QWidget* parent = nullptr);
    QLabel* PointsLabel() const { return points_; }
    QLabel* LengthLabel() const { return length_; }

private:
    QLabel* points_;
    QLabel* length_;
};

// "Freeform Path Point": the point in group "Point".
class FreeformPointDialog : public OverlayDialog {
    Q_OBJECT
public:
    FreeformPointDialog(XYPoint point, ICoordinateData& coordinates, QWidget* parent = nullptr);
    PointGroup* Point() const { return point_; }
    // The entered point in intrinsic coordinates.
    XYPoint Intrinsic() const;

private:
    PointGroup* point_;
};

}  // namespace orvane
