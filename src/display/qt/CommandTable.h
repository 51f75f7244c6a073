// One table of commands per scope: the main window, each kind of document and each kind of view.
// Menus, toolbars, the toolbar customisation, tooltips and status prompts all read the tables;
// commands are found and routed by id alone.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace orvane {

// A command is written once. The main window's table declares the commands that several scopes
// share and those a toolbar may show (with their text, prompt and icon); a document's or a
// view's table declares the commands only it has, and handles a main-window command by an entry
// with the same id and no text. The main window runs such a command through the active view's
// handler, else the active document's, else its own.
struct CommandEntry {
    // The command's id: unique within its table; toolbars, routing and tests know it by it.
    int id = 0;
    // The top-level menu it sits in ("&Edit", "&Surface", "&List", ...) and, where it has one,
    // the submenu within it. An entry without a menu is reached from toolbars, shortcuts or the
    // main window's own menus only.
    QString menu;
    QString submenu;
    // The menu text with its mnemonic and, after a "\t", its shortcut ("&Copy\tCtrl+C"). Empty:
    // this entry handles the main window's command of the same id and shows that one's texts.
    QString text;
    // The status-bar prompt, then "\n" and the tooltip.
    QString prompt;
    // The toolbar picture: a name from the program's own icons, or a theme icon name with the
    // program's own icon of the same name as its fallback.
    QString icon;
    std::function<void()> run;
    // Empty: always enabled; not checkable.
    std::function<bool()> enabled;
    std::function<bool()> checked;
    // Empty: the command exists in this program. False (a view it opens is not part of the
    // program yet): disabled, and the status prompt says so (UnavailablePrompt).
    std::function<bool()> available;
    bool separatorBefore = false;

    // The parts of `text` and `prompt`.
    QString MenuText() const { return text.section(u'\t', 0, 0); }
    QString Shortcut() const { return text.section(u'\t', 1); }
    QString StatusPrompt() const { return prompt.section(u'\n', 0, 0); }
    // The tooltip; the menu text without mnemonic, dots and shortcut when the prompt has none.
    QString Tooltip() const;
    // Whether the command runs now: it has a handler, is available and enabled.
    bool IsEnabled() const;
    bool IsAvailable() const { return !available || available(); }
};

using CommandList = std::vector<CommandEntry>;

// The status prompt of a command that is not available yet: `prompt` (its status part) and why.
QString UnavailablePrompt(const QString& prompt);

// The entry of `id` in `list`; nullptr when there is none.
const CommandEntry* FindCommand(const CommandList& list, int id);

// A table under construction: entries take the menu and submenu last set, and a separator
// before them when one was asked for since the last entry.
class CommandTableBuilder {
public:
    // With `showFailures`, a command's exception becomes the message it carries.
    explicit CommandTableBuilder(bool showFailures = false);
    void Menu(const QString& menu, const QString& submenu = {});
    void Separator() { separator_ = true; }
    // A command of this table's own.
    CommandEntry& Add(int id, const char* text, const char* prompt, std::function<void()> run,
                      std::function<bool()> enabled = {});
    // This table's handler of a main-window command: placed in the current menu (if any).
    CommandEntry& Handle(int id, std::function<void()> run, std::function<bool()> enabled = {});
    CommandList Take() { return std::move(list_); }

private:
    CommandEntry& Push(CommandEntry entry);

    CommandList list_;
    QString menu_;
    QString submenu_;
    bool separator_ = false;
    bool showFailures_ = false;
};

}  // namespace orvane
