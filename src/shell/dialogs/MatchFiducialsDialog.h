// "Match Fiducials": pairs a fiducial group of the document with a target group whose points
// are given in a unit of the user's choice, and fits the document's transform to it.
#pragma once

#include <QDialog>

#include <string>

#include "core/CoordinateData.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace orvane {

class CFiducialGrid;

class CMatchFiducialsDialog : public QDialog {
    Q_OBJECT
public:
    // `existing` is the caller's copy of the document's coordinate data; "<< Match >>" changes
    // its transform. The target starts as a copy of it.
    explicit CMatchFiducialsDialog(ICoordinateData& existing, QWidget* parent = nullptr);

    QListWidget* ExistingGroups() const { return existingList_; }
    CFiducialGrid* TargetGrid() const { return targetGrid_; }
    QComboBox* MatchUnits() const { return units_; }
    QPushButton* MatchButton() const { return match_; }
    QString PairingText() const;
    CCoordinateData& Target() { return target_; }

    // The existing and target groups chosen, -1 when none.
    int ExistingGroup() const;
    int TargetGroup() const;
    // "<< Match >>".
    void Match();
    // "Load...": asks for a surface or image file and takes its groups and transform as the
    // target. False when nothing was loaded.
    bool Load();
    // "Load..." with the file chosen.
    bool LoadFile(const std::string& path);
    // "Match Units:" changed to `unit`.
    void UnitsChosen(const QString& unit);

private:
    void FillExisting();
    void FillUnits();
    void UpdatePairing();

    ICoordinateData& existing_;
    CCoordinateData target_;
    std::string addedUnit_;
    double addedScale_ = 1.0;
    std::string addedIntrinsic_;
    QListWidget* existingList_;
    CFiducialGrid* targetGrid_;
    QComboBox* units_;
    QPushButton* match_;
    QLabel* pairing_;
};

// Shows "Match Fiducials" on `existing` (the caller's copy); true on OK.
bool MatchFiducials(ICoordinateData& existing, QWidget* parent = nullptr);

// The open filter of the surface and image files ("Surface Files", "Image Files").
std::string SurfaceAndImageFilter();

}  // namespace orvane
