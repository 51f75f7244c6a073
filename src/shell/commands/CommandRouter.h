// The actions of the command tables and the routing of commands by id: the main window's
// commands go through the active view's table, then the active document's, then the main
// window's own handler.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "display/qt/CommandTable.h"

class QAction;
class QWidget;

namespace orvane {

class CCommandRouter : public QObject {
    Q_OBJECT
public:
    // How every command's work is run (the main window shows what it throws and brings the
    // states up to date afterwards).
    using Runner = std::function<void(const std::function<void()>&)>;

    // The main window's actions go to `window`, so that their shortcuts work anywhere in it.
    CCommandRouter(QWidget* window, Runner run);
    ~CCommandRouter() override;

    // The main window's own table: one action per entry, made once.
    void SetFrameCommands(CommandList commands);
    const CommandList& FrameCommands() const { return frame_.commands; }
    // The main window's action of `id`; nullptr when its table has none.
    QAction* Action(int id) const;

    // The table of a document or a view, known by `owner` until RemoveScope. Its own commands get
    // actions of their own (their shortcuts working in `shortcuts` and its children when given,
    // else through the menus only); its handlers of the main window's commands show the main
    // window's actions.
    void AddScope(const void* owner, CommandList commands, QWidget* shortcuts = nullptr);
    void RemoveScope(const void* owner);
    bool HasScope(const void* owner) const { return scopes_.count(owner) != 0; }
    // A scope's entries with the action each shows, in table order; empty for an unknown owner.
    std::vector<std::pair<const CommandEntry*, QAction*>> ScopeItems(const void* owner) const;
    // The action a scope shows for `id`; nullptr when its table has no such entry.
    QAction* ScopeAction(const void* owner, int id) const;

    // The scopes the main window's commands go through, the view's first; either may be null.
    void SetActive(const void* view, const void* document);

    // The entry that runs command `id` now: the active view's, else the active document's, else
    // the main window's own; nullptr when none has a handler.
    const CommandEntry* Handler(int id) const;

    // Enables and checks the main window's actions and the active scopes' own actions as their
    // handlers say now.
    void UpdateStates();

private:
    struct Scope {
        CommandList commands;
        std::vector<QAction*> actions;   // one per entry: its own or the main window's
        std::unique_ptr<QObject> owner;  // parent of the scope's own actions
    };

    QAction* MakeAction(const CommandEntry& entry, QObject* parent);
    const Scope* Find(const void* owner) const;
    void UpdateOwnActions(const Scope& scope);

    QWidget* window_;
    Runner run_;
    Scope frame_;
    std::map<const void*, Scope> scopes_;
    const void* activeView_ = nullptr;
    const void* activeDocument_ = nullptr;
};

}  // namespace orvane
