// The tip of the day.
#include "shell/TipDialog.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Settings.h"

namespace orvane {

// The tips in the order they are shown, built once on the first call; the stored position indexes
// this list.
const std::vector<std::string>& Tips() {
    static const std::vector<std::string> tips = {
        "Drop surface, image and list files on the main window to open them.",
        "Right-click a document's tab to split the window into tab groups and compare two "
        "measurements side by side.",
        "Drag the zoom slider in the status bar to zoom the active plot; click the zoom level "
        "to type one.",
        "Hover over the RMS pane of the status bar for the valid pixel count and the P-V.",
        "Undo and Redo keep one step of each document, including the view's limits and window.",
        "A list file (.sls, .ils) names measurements one per line; double-click a line to open "
        "it.",
        "Choose View > Application Look for a light or a dark window style.",
        "Use View > Font... to choose the face that plots draw their texts in.",
    };
    return tips;
}

bool ShowTipsAtStartUp() {
    // A missing key counts as 1, so tips show until the user turns them off; any non-zero value
    // means on.
    return CurrentSettings().GetInt(kTipSection, kTipStartUpKey, 1) != 0;
}

CTipDialog::CTipDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Tip of the Day"));
    const int stored = CurrentSettings().GetInt(kTipSection, kTipPositionKey, 0);
    // A negative stored position starts at the first tip; any other wraps: with 8 tips, 10 gives
    // 2.
    index_ = stored >= 0 ? static_cast<size_t>(stored) % Tips().size() : 0;

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setBackgroundRole(QPalette::Base);
    panel->setAutoFillBackground(true);
    auto* heading = new QLabel(tr("Did you know..."), panel);
    QFont big = heading->font();
    big.setBold(true);
    // The heading is bold and 1.3 times the label's point size.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    heading->setFont(big);
    text_ = new QLabel(panel);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    text_->setMinimumSize(340, 90);
    auto* inner = new QVBoxLayout(panel);
    inner->addWidget(heading);
    inner->addWidget(text_, 1);

    startUp_ = new QCheckBox(tr("&Show tips on startup"), this);
    startUp_->setChecked(ShowTipsAtStartUp());
    auto* next = new QPushButton(tr("&Next Tip"), this);
    auto* close = new QPushButton(tr("&Close"), this);
    close->setDefault(true);
    connect(next, &QPushButton::clicked, this, &CTipDialog::NextTip);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(startUp_);
    row->addStretch(1);
    row->addWidget(next);
    row->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(row);
    ShowTip();
}

CTipDialog::~CTipDialog() {
    ISettings& settings = CurrentSettings();
    // Saves both keys on destruction, however the dialog was closed; the stored position is the
    // one after the tip last shown, so index 7 of 8 stores 0 and the next start opens at the first
    // tip.
    settings.SetInt(kTipSection, kTipStartUpKey, startUp_->isChecked() ? 1 : 0);
    settings.SetInt(kTipSection, kTipPositionKey, static_cast<int>((index_ + 1) % Tips().size()));
}

void CTipDialog::ShowTip() {
    text_->setText(QString::fromStdString(Tips()[index_]));
}

void CTipDialog::NextTip() {
    // Wraps to the first tip after the last.
    index_ = (index_ + 1) % Tips().size();
    ShowTip();
}

// Returns the label's current text, the tip on display.
QString CTipDialog::TipText() const {
    return text_->text();
}

}  // namespace orvane
