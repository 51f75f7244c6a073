// The "Windows" dialog: every view window of the main window, to activate, save or close.
#pragma once

#include <QDialog>
#include <QPointer>

#include <vector>

class QListWidget;
class QPushButton;

namespace orvane {

class CChildFrame;
class CMainFrame;

class CWindowListDialog : public QDialog {
    Q_OBJECT
public:
    CWindowListDialog(CMainFrame& frame, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }

    // The buttons' work on the selected windows.
    void ActivateSelected();
    void SaveSelected();
    void CloseSelected();

private:
    void Fill();
    std::vector<CChildFrame*> Selected() const;
    void UpdateButtons();

    CMainFrame& frame_;
    QListWidget* list_;
    QPushButton* activate_;
    QPushButton* save_;
    QPushButton* close_;
    std::vector<QPointer<CChildFrame>> frames_;
};

}  // namespace orvane
