// "Tip of the Day": a short hint on the program, shown at start unless switched off.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;

namespace orvane {

// Settings section "Tip": "StartUp" (1: show at start, the default) and "FilePos" (the next
// tip to show).
inline constexpr char kTipSection[] = "Tip";
inline constexpr char kTipStartUpKey[] = "StartUp";
inline constexpr char kTipPositionKey[] = "FilePos";

const std::vector<std::string>& Tips();
bool ShowTipsAtStartUp();

// Shows the stored next tip; "&Next Tip" moves on. The check box and the next position are
// stored when the dialog closes.
class CTipDialog : public QDialog {
    Q_OBJECT
public:
    explicit CTipDialog(QWidget* parent = nullptr);
    ~CTipDialog() override;

    void NextTip();
    QString TipText() const;
    QCheckBox* ShowAtStartUp() const { return startUp_; }

private:
    void ShowTip();

    size_t index_ = 0;
    QLabel* text_;
    QCheckBox* startUp_;
};

}  // namespace orvane
