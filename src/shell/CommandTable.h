// One table of commands per document kind: what the menus, toolbars and tests see of a command
// (its id, menu, text and prompt) and what it does. The main window builds its menus and
// toolbar buttons from the table of the active document.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace orvane {

struct CommandEntry {
    // The command's resource id: toolbar buttons and tests find a command by it. 0 for a
    // command that no toolbar shows.
    int id = 0;
    // The top-level menu it sits in ("&Edit", "&Surface", "&Image", "&List", ...) and, where it
    // has one, the submenu within it.
    QString menu;
    QString submenu;
    // The menu text with its mnemonic and a "\t" shortcut ("&Copy\tCtrl+C").
    QString text;
    // The status-bar text, then "\n" and the tooltip.
    QString prompt;
    std::function<void()> run;
    // Empty: always enabled; not checkable.
    std::function<bool()> enabled;
    std::function<bool()> checked;
    bool separatorBefore = false;
};

using CommandList = std::vector<CommandEntry>;

}  // namespace orvane
