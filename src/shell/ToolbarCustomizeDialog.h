// Toolbar customisation: the dialog that edits the arrangement of the main window's toolbars.
#pragma once

#include <QDialog>
#include <QString>

#include <map>
#include <vector>

#include "shell/ToolbarArrangement.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace orvane {

// The "Customize" dialog: pick a toolbar, add commands from the list of all toolbar commands,
// remove, move, insert separators, reset a built-in toolbar, make or delete user toolbars. The
// caller takes Toolbars() after the dialog was accepted; nothing is applied before.
class CToolbarCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    CToolbarCustomizeDialog(std::vector<ToolbarCommand> commands,
                            std::vector<ToolbarEntry> toolbars, std::vector<ToolbarEntry> defaults,
                            const QString& current, QWidget* parent = nullptr);

    const std::vector<ToolbarEntry>& Toolbars() const { return toolbars_; }

    // The dialog's controls, for tests.
    QComboBox* ToolbarChoice() const { return choice_; }
    QListWidget* CommandList() const { return commands_; }
    QListWidget* ButtonList() const { return buttons_; }

    // The buttons' work on the chosen toolbar.
    void AddSelectedCommand();
    void RemoveSelectedButton();
    void MoveSelectedButton(int step);
    void InsertSeparator();
    void ResetToolbar();
    // Asks for a name; an empty or taken name makes no toolbar (a taken one is reported).
    void NewToolbar();
    // Makes a user toolbar named `name`; false (and the message) when the name is not usable.
    bool AddUserToolbar(const QString& name);
    void DeleteToolbar();

private:
    ToolbarEntry& Current();
    const ToolbarCommand* CommandOf(int id) const;
    void FillChoice(int select);
    void FillButtons(int select);
    void UpdateButtons();

    std::vector<ToolbarCommand> catalogue_;
    std::vector<ToolbarEntry> toolbars_;
    std::map<QString, std::vector<int>> defaults_;

    QComboBox* choice_;
    QListWidget* commands_;
    QListWidget* buttons_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* up_;
    QPushButton* down_;
    QPushButton* separator_;
    QPushButton* reset_;
    QPushButton* newBar_;
    QPushButton* delete_;
};

}  // namespace orvane
