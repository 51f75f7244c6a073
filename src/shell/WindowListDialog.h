// The "Windows" dialog: every view window of the main window, to activate, save or close.
#pragma once

#include <QDialog>
#include <QPointer>

#include <vector>

class QListWidget;
class QPushButton;

namespace orvane {

class CChildFrame;

// What the dialog sees of the main window: its view windows, and what it can do to them.
class IWindowList {
public:
    virtual ~IWindowList() = default;
    virtual std::vector<CChildFrame*> Windows() const = 0;
    virtual CChildFrame* ActiveWindow() const = 0;
    virtual void ActivateWindow(CChildFrame* window) = 0;
    // Saves the window's document ("&Save"); false when it was not saved.
    virtual bool SaveWindow(CChildFrame* window) = 0;
    // Closes the window; the last window of a document closes the document (save question
    // first). False when the user cancelled.
    virtual bool CloseWindow(CChildFrame* window) = 0;
};

class CWindowListDialog : public QDialog {
    Q_OBJECT
public:
    CWindowListDialog(IWindowList& windows, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }

    // The buttons' work on the selected windows.
    void ActivateSelected();
    void SaveSelected();
    void CloseSelected();

private:
    void Fill();
    std::vector<CChildFrame*> Selected() const;
    void UpdateButtons();

    IWindowList& windows_;
    QListWidget* list_;
    QPushButton* activate_;
    QPushButton* save_;
    QPushButton* close_;
    std::vector<QPointer<CChildFrame>> frames_;
};

}  // namespace orvane
