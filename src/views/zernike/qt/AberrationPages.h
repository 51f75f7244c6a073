// The pages shared by the aberration sheets ("Adjust Aberration", "Remove Aberration") and the
// "Zernike Fit Options" sheet: "Aberration" (which Zernike terms, the normalization radius) and
// "Fit Preferences" (how many points to sample).
#pragma once

#include <QWidget>

#include <string>

#include "views/zernike/ZernikeFitSheets.h"

class QCheckBox;
class QLineEdit;
class QListView;
class QSpinBox;
class QTableView;

namespace orvane {

class ZernikeTermGridModel;
class ZernikeTermListModel;

// "Aberration": the Seidel boxes, the "Zernike Polynomials" check list and the "Zernike
// Transform" check grid (all three showing one selection), "Select All", "Clear All",
// "Radial", "Angular", "Highest Order Term:" and "Normalization Radius:" with its unit.
// Child object names for tests: "highestTerm", "radius", "termList", "termGrid".
class AberrationPage : public QWidget {
    Q_OBJECT
public:
    // `radius` in the unit shown beside it; 0 stands for the automatic radius.
    AberrationPage(const ZernikeTermSelection& terms, double radius, const std::string& radiusUnits,
                   QWidget* parent = nullptr);
    ~AberrationPage() override;

    const ZernikeTermSelection& Selection() const { return selection_; }
    QCheckBox* SeidelCheckBox(SeidelBox box) const;

    // The radius entered: the preset value itself while its text is untouched (so that an
    // unchanged field loses no digits to the "%g" it is shown with). False, with a message and
    // the field focused, for a text that is not a finite number ≥ 0.
    bool ReadRadius(double& radius);
    // Takes a "Highest Order Term:" still being typed, as leaving the field would.
    void FinishEditing();

private:
    void SetHighestTerm(int highest);
    void SelectionChanged();  // after a bulk change: every view and box
    void UpdateSeidelBoxes();

    ZernikeTermSelection selection_;
    double presetRadius_;
    QString presetRadiusText_;
    ZernikeTermListModel* listModel_;
    ZernikeTermGridModel* gridModel_;
    QListView* list_;
    QTableView* grid_;
    QSpinBox* highest_;
    QLineEdit* radius_;
    QCheckBox* seidel_[kSeidelBoxes.size()];
};

// "Fit Preferences": "Number of Points to Sample:" (0 … 128000000). Object name of the spin
// box: "pointsToSample".
class FitPreferencesPage : public QWidget {
    Q_OBJECT
public:
    explicit FitPreferencesPage(int pointsToSample, QWidget* parent = nullptr);
    int PointsToSample() const;

private:
    QSpinBox* points_;
};

}  // namespace orvane
