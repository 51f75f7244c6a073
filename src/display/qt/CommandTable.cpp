// Command tables: the parts of an entry's texts and the table builder.
#include "display/qt/CommandTable.h"

#include <exception>
#include <utility>

#include "platform/Messages.h"

namespace orvane {

QString CommandEntry::Tooltip() const {
    // section(u'\n', 1) keeps everything after the first newline. "Copy\nCopy selection" gives
    // "Copy selection". A prompt without a newline gives an empty string, which falls through to
    // the menu text.
    const QString tip = prompt.section(u'\n', 1);
    if (!tip.isEmpty()) return tip;
    // For example, "&Save As...\tCtrl+S" becomes "&Save As..." here, then "Save As..." once the
    // ampersands are removed, and finally "Save As".
    QString plain = MenuText();
    plain.remove(u'&');
    if (plain.endsWith(QLatin1String("..."))) plain.chop(3);
    return plain.trimmed();
}

bool CommandEntry::IsEnabled() const {
    // An entry with no handler is disabled even when its enabled test would pass. An empty enabled
    // function counts as enabled.
    return run && IsAvailable() && (!enabled || enabled());
}

QString UnavailablePrompt(const QString& prompt) {
    return prompt + QStringLiteral(" (not available in this version yet)");
}

const CommandEntry* FindCommand(const CommandList& list, int id) {
    // The search is linear, and the first entry with the id wins when ids repeat.
    for (const CommandEntry& entry : list)
        if (entry.id == id) return &entry;
    return nullptr;
}

CommandTableBuilder::CommandTableBuilder(bool showFailures) : showFailures_(showFailures) {}

void CommandTableBuilder::Menu(const QString& menu, const QString& submenu) {
    menu_ = menu;
    submenu_ = submenu;
    // Starting a new menu also drops a pending separator, so a separator requested under the
    // previous menu does not carry over to the next one.
    separator_ = false;
}

CommandEntry& CommandTableBuilder::Add(int id, const char* text, const char* prompt,
                                       std::function<void()> run, std::function<bool()> enabled) {
    CommandEntry entry;
    entry.id = id;
    entry.text = QString::fromUtf8(text);
    entry.prompt = QString::fromUtf8(prompt);
    entry.run = std::move(run);
    entry.enabled = std::move(enabled);
    return Push(std::move(entry));
}

CommandEntry& CommandTableBuilder::Handle(int id, std::function<void()> run,
                                          std::function<bool()> enabled) {
    // The text and prompt stay empty, which marks this entry as a handler that shows the
    // main-window command's texts.
    CommandEntry entry;
    entry.id = id;
    entry.run = std::move(run);
    entry.enabled = std::move(enabled);
    return Push(std::move(entry));
}

CommandEntry& CommandTableBuilder::Push(CommandEntry entry) {
    entry.menu = menu_;
    entry.submenu = submenu_;
    entry.separatorBefore = separator_;
    // One separator request applies only to the next entry pushed.
    separator_ = false;
    // Only an entry that has a handler is wrapped. Wrapping an empty run would make it non-empty,
    // and IsEnabled would then report the command as runnable.
    if (showFailures_ && entry.run) {
        // Messages that travel as exceptions end here, as the framework shows them.
        entry.run = [work = std::move(entry.run)] {
            try {
                work();
            } catch (const std::exception& e) {
                ShowMessage(e.what());
            }
        };
    }
    list_.push_back(std::move(entry));
    // The returned reference is valid only until the next entry is pushed, because push_back may
    // reallocate list_.
    return list_.back();
}

}  // namespace orvane
