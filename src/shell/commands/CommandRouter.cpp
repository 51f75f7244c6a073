// Actions of the command tables, and routing by id.
#include "shell/commands/CommandRouter.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QStyle>
#include <QWidget>

namespace orvane {
namespace {

// The standard commands' icons (the freedesktop action names) come from the icon theme, with the
// program's own picture or the style's as the fallback; every other command has its own picture.
QIcon IconNamed(const QString& name) {
    // Path of the program's own picture for `name`; commands outside the three standard prefixes
    // use it directly, with no theme lookup.
    const QString own = QStringLiteral(":/resources/icons/") + name + QStringLiteral(".svg");
    const bool standard = name.startsWith(QLatin1String("document-")) ||
                          name.startsWith(QLatin1String("edit-")) ||
                          name.startsWith(QLatin1String("help-"));
    if (!standard) return QIcon(own);
    // A standard name that has its own picture gets the theme's icon when the theme has that name,
    // and the own picture otherwise.
    if (QFile::exists(own)) return QIcon::fromTheme(name, QIcon(own));
    // Standard names without their own picture fall back to a style icon from this table. A name
    // not listed here, such as "edit-copy", gets a null fallback, so it shows an icon only when
    // the theme has one.
    static const std::map<QString, QStyle::StandardPixmap> kStyleFallback = {
        {QStringLiteral("document-new"), QStyle::SP_FileIcon},
        {QStringLiteral("document-open"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("document-save"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("edit-undo"), QStyle::SP_ArrowBack},
        {QStringLiteral("edit-redo"), QStyle::SP_ArrowForward},
        {QStringLiteral("help-about"), QStyle::SP_MessageBoxInformation},
    };
    auto fallback = kStyleFallback.find(name);
    return QIcon::fromTheme(name, fallback == kStyleFallback.end()
                                      ? QIcon()
                                      : QApplication::style()->standardIcon(fallback->second));
}

}  // namespace

// The window is the QObject parent, so the router and the actions parented to it are deleted with
// the window.
CCommandRouter::CCommandRouter(QWidget* window, Runner run)
    : QObject(window), window_(window), run_(std::move(run)) {}

CCommandRouter::~CCommandRouter() = default;

QAction* CCommandRouter::MakeAction(const CommandEntry& entry, QObject* parent) {
    auto* action = new QAction(entry.text, parent);
    const QString shortcut = entry.Shortcut();
    if (!shortcut.isEmpty()) {
        // "Ctrl+ -" is how the menu shows Ctrl and the minus key.
        const QKeySequence keys(shortcut.simplified().remove(u' '));
        if (!keys.isEmpty()) action->setShortcut(keys);
    }
    action->setStatusTip(entry.StatusPrompt());
    action->setToolTip(entry.Tooltip());
    if (!entry.icon.isEmpty()) action->setIcon(IconNamed(entry.icon));
    // Checkable only when the entry has a `checked` callback. For the main window's actions,
    // UpdateStates sets this again from whichever handler is current.
    action->setCheckable(static_cast<bool>(entry.checked));
    // The entry's id is kept on the action as the "commandId" property.
    action->setProperty("commandId", entry.id);
    return action;
}

// Each call appends more actions. `frame_.actions` stays index-parallel to `frame_.commands`, and
// Action relies on that.
void CCommandRouter::SetFrameCommands(CommandList commands) {
    frame_.commands = std::move(commands);
    for (const CommandEntry& entry : frame_.commands) {
        QAction* action = MakeAction(entry, this);
        // Only the id is captured, so Handler picks the view's, the document's or the main
        // window's run each time the action fires. When there is no handler, triggering does
        // nothing.
        connect(action, &QAction::triggered, this, [this, id = entry.id] {
            const CommandEntry* handler = Handler(id);
            if (handler && handler->run) run_(handler->run);
        });
        window_->addAction(action);
        frame_.actions.push_back(action);
    }
}

QAction* CCommandRouter::Action(int id) const {
    for (size_t i = 0; i < frame_.commands.size(); ++i)
        if (frame_.commands[i].id == id) return frame_.actions[i];
    return nullptr;
}

void CCommandRouter::AddScope(const void* owner, CommandList commands, QWidget* shortcuts) {
    // Adding an owner that already exists replaces its scope. Assigning a new `owner` QObject
    // deletes the old one, and with it that scope's own actions.
    Scope& scope = scopes_[owner];
    scope.commands = std::move(commands);
    scope.actions.clear();
    scope.owner = std::make_unique<QObject>();
    for (const CommandEntry& entry : scope.commands) {
        if (entry.text.isEmpty()) {
            // A text-less entry handles a main window command, so it reuses the main window's
            // action. That is nullptr when the main window's table has no such id.
            scope.actions.push_back(Action(entry.id));
            continue;
        }
        QAction* action = MakeAction(entry, scope.owner.get());
        // The scope's own `run` is captured rather than the id, so this action always runs this
        // scope's work, even when another scope is active.
        connect(action, &QAction::triggered, this, [this, run = entry.run] {
            if (run) run_(run);
        });
        if (shortcuts && !action->shortcut().isEmpty()) {
            // The shortcut then fires only while focus is in `shortcuts` or one of its children,
            // so two views whose tables share a shortcut do not clash. Without `shortcuts` the
            // action joins no widget and is reached through the menus only.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            shortcuts->addAction(action);
        }
        scope.actions.push_back(action);
    }
}

void CCommandRouter::RemoveScope(const void* owner) {
    // Clearing the active pointers before erasing keeps Handler and UpdateStates from routing to a
    // removed owner. Erasing the scope also destroys its owner QObject and the scope's own
    // actions.
    if (owner == activeView_) activeView_ = nullptr;
    if (owner == activeDocument_) activeDocument_ = nullptr;
    scopes_.erase(owner);
}

const CCommandRouter::Scope* CCommandRouter::Find(const void* owner) const {
    // A null owner, such as a null view passed to SetActive, matches no scope.
    if (!owner) return nullptr;
    auto it = scopes_.find(owner);
    return it == scopes_.end() ? nullptr : &it->second;
}

std::vector<std::pair<const CommandEntry*, QAction*>> CCommandRouter::ScopeItems(
    const void* owner) const {
    std::vector<std::pair<const CommandEntry*, QAction*>> items;
    if (const Scope* scope = Find(owner))
        for (size_t i = 0; i < scope->commands.size(); ++i)
            if (scope->actions[i]) items.emplace_back(&scope->commands[i], scope->actions[i]);
    return items;
}

QAction* CCommandRouter::ScopeAction(const void* owner, int id) const {
    if (const Scope* scope = Find(owner))
        for (size_t i = 0; i < scope->commands.size(); ++i)
            if (scope->commands[i].id == id) return scope->actions[i];
    return nullptr;
}

void CCommandRouter::SetActive(const void* view, const void* document) {
    activeView_ = view;
    activeDocument_ = document;
}

const CommandEntry* CCommandRouter::Handler(int id) const {
    for (const void* owner : {activeView_, activeDocument_})
        if (const Scope* scope = Find(owner))
            for (const CommandEntry& entry : scope->commands)
                if (entry.id == id && entry.text.isEmpty()) return &entry;
    const CommandEntry* own = FindCommand(frame_.commands, id);
    // The main window's own entry counts only when it has work to run.
    return own && own->run ? own : nullptr;
}

void CCommandRouter::UpdateOwnActions(const Scope& scope) {
    for (size_t i = 0; i < scope.commands.size(); ++i) {
        const CommandEntry& entry = scope.commands[i];
        // Entries without text use the main window's actions, which UpdateStates has already set.
        if (entry.text.isEmpty()) continue;
        QAction* action = scope.actions[i];
        action->setEnabled(entry.IsEnabled());
        if (entry.checked) action->setChecked(entry.checked());
        const QString prompt =
            entry.IsAvailable() ? entry.StatusPrompt() : UnavailablePrompt(entry.StatusPrompt());
        if (action->statusTip() != prompt) action->setStatusTip(prompt);
    }
}

void CCommandRouter::UpdateStates() {
    for (size_t i = 0; i < frame_.commands.size(); ++i) {
        const CommandEntry& command = frame_.commands[i];
        const CommandEntry* handler = Handler(command.id);
        QAction* action = frame_.actions[i];
        // A main window action is enabled only when some handler exists and that handler enables
        // it. The prompt text stays the main window's, but availability comes from the handler.
        action->setEnabled(handler && handler->IsEnabled());
        const QString prompt = !handler || handler->IsAvailable()
                                   ? command.StatusPrompt()
                                   : UnavailablePrompt(command.StatusPrompt());
        if (action->statusTip() != prompt) action->setStatusTip(prompt);
        const bool checkable = handler && handler->checked;
        // When the current handler has no `checked` callback, the action is unchecked and made
        // non-checkable.
        action->setChecked(checkable && handler->checked());
        action->setCheckable(checkable);
    }
    // After that, the own actions of the active view and then of the active document are updated.
    for (const void* owner : {activeView_, activeDocument_})
        if (const Scope* scope = Find(owner)) UpdateOwnActions(*scope);
}

}  // namespace orvane
