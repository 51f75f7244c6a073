// The sheets through which the user chooses Zernike terms: the aberration sheet of stitching and
// aberration removal ("Adjust Aberration", "Remove Aberration") and the Zernike fit view's
// "Zernike Fit Options".
#pragma once

#include <QDialog>

#include "app/UiRequests.h"
#include "views/zernike/ZernikeFitSheets.h"

class QCheckBox;

namespace orvane {

class AberrationPage;
class FitPreferencesPage;

// Pages "Aberration" and "Fit Preferences", titled with the request's title. Terms listed in
// the request above its highest term raise the highest term, so that no preset tick is lost.
class AberrationSheet : public QDialog {
    Q_OBJECT
public:
    explicit AberrationSheet(const AberrationRequest& request, QWidget* parent = nullptr);

    // The answers: the request with the ticked terms (ascending), the highest term, the radius
    // and the points to sample. Meaningful after the sheet was accepted.
    const AberrationRequest& Answers() const { return answers_; }
    AberrationPage* Aberration() const { return aberration_; }
    FitPreferencesPage* Preferences() const { return preferences_; }

    // OK: refused (the sheet stays open) while the radius is not a number ≥ 0.
    void accept() override;

private:
    AberrationRequest answers_;
    AberrationPage* aberration_;
    FitPreferencesPage* preferences_;
};

// Shows the sheet modally; on OK fills `request` and returns true; on Cancel leaves it as it was.
bool AskAberration(AberrationRequest& request, QWidget* parent = nullptr);

// "Zernike Fit Options": the two pages above and "Layout" with "Normalization Radius", "Fit
// Summary", "Zernike Transform" and "Zernike Coefficients".
class ZernikeFitOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ZernikeFitOptionsDialog(const ZernikeFitOptionsSheet& preset,
                                     QWidget* parent = nullptr);

    const ZernikeFitOptionsSheet& Answers() const { return answers_; }
    AberrationPage* Aberration() const { return aberration_; }
    FitPreferencesPage* Preferences() const { return preferences_; }

    void accept() override;

private:
    ZernikeFitOptionsSheet answers_;
    AberrationPage* aberration_;
    FitPreferencesPage* preferences_;
    QCheckBox* drawNormalization_;
    QCheckBox* drawSummary_;
    QCheckBox* drawTransform_;
    QCheckBox* drawCoefficients_;
};

bool AskZernikeFitOptions(ZernikeFitOptionsSheet& sheet, QWidget* parent = nullptr);

}  // namespace orvane
