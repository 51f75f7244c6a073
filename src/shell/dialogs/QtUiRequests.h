// The dialogs the documents ask for in the middle of their work, as Qt dialogs: file choices
// through QFileDialog, the "Resample" dialog, the aberration sheet, "Calculate Overlay
// Statistics" and, once plugged in, the phase "Calculation Options" sheet.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>

#include "app/UiRequests.h"

namespace orvane {

// The name filters of a "desc (*.x)|*.x|...||" filter in Qt's form ("desc (*.x)"), one per
// description-pattern pair; the patterns of a pair ("*.a;*.b") are what the entry shows in its
// parentheses ("desc (*.a *.b)"), whatever the description wrote there.
QStringList ToQtFilters(const std::string& filter);

class QtUiRequests : public IUiRequests {
public:
    using PhaseOptionsDialog = std::function<bool(PhaseOptionsRequest&, QWidget*)>;

    explicit QtUiRequests(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    // The save dialog asks the overwrite question itself (ConfirmOverwrite) and shows the
    // dialog again when the answer is No.
    std::optional<std::string> SaveFileName(const SaveFileRequest& request) override;
    std::vector<std::string> OpenFileNames(const OpenFileRequest& request) override;
    bool Resample(ResampleRequest& request) override;
    bool AdjustAberration(AberrationRequest& request) override;
    bool OverlayStatistics(OverlayStatisticsRequest& request) override;
    // The dialog set with SetPhaseOptionsDialog; without one the preset is accepted.
    bool PhaseOptions(PhaseOptionsRequest& request) override;

    void SetPhaseOptionsDialog(PhaseOptionsDialog dialog) { phaseOptions_ = std::move(dialog); }

private:
    QPointer<QWidget> parent_;
    PhaseOptionsDialog phaseOptions_;
};

}  // namespace orvane
