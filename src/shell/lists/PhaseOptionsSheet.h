// "Calculation Options": the sheet of the image list's phase commands, with the pages "Phase",
// "OPD Scale" and "Calculation Mask".
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

#include "app/UiRequests.h"
#include "core/Image.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace orvane {

class C2DImageCtrl;

// The pages shown are those the request asks for ("Phase" always). The mask page shows the
// list's modulation image with the mask over it (masked pixels dimmed), the mask tools of the
// plot (circle, polygon and ellipse masks and obscurations, drawn with the mouse; the elements'
// context menus with "Cu&t" and "&Copy"), and takes a mask from a ".msk" file ("&Load...", asking
// "Discard current mask?" when one is there) or a mask element from the clipboard ("Paste &Mask
// Element"); "&Clear" empties it.
//
// OK refuses, with "Please enter a number between %g and %g.", a threshold outside 0 … 1, a
// wavelength outside 1 … 100000 nm and a wedge factor outside 0.01 … 100: a wavelength or wedge
// of 0 would make every height infinite.
class CPhaseOptionsSheet : public QDialog {
    Q_OBJECT
public:
    explicit CPhaseOptionsSheet(const PhaseOptionsRequest& request, QWidget* parent = nullptr);
    ~CPhaseOptionsSheet() override;

    void accept() override;
    // The answers (thresholds, wavelength, wedge and a copy of the mask) into `request`.
    void TakeAnswers(PhaseOptionsRequest& request) const;

    QTabWidget* Tabs() const { return tabs_; }
    C2DImageCtrl* MaskPlot() const { return plot_; }
    const CMask& Mask() const;

    // The mask page's buttons.
    bool LoadMask();
    bool PasteMask();
    void ClearMask();

    // The mask tool buttons above the plot.
    const std::vector<QToolButton*>& ToolButtons() const { return toolButtons_; }

private:
    void MaskChanged();
    void ShowMaskCount();
    void SyncToolButtons();

    QTabWidget* tabs_;
    QLineEdit* intensity_;
    QLineEdit* modulation_;
    QComboBox* wavelength_ = nullptr;
    QComboBox* wedge_ = nullptr;
    C2DImageCtrl* plot_ = nullptr;
    QLabel* maskCount_ = nullptr;
    std::vector<QToolButton*> toolButtons_;
    std::unique_ptr<Image> picture_;
    double answers_[4] = {};
};

// Shows the sheet modally; OK fills `request` and returns true, Cancel leaves it as it was.
bool AskPhaseOptions(PhaseOptionsRequest& request, QWidget* parent = nullptr);

}  // namespace orvane
