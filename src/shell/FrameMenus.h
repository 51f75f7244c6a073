// The main window's menu bar: "&File", "&Edit", "&View", the active document's own menus,
// "&Measure", "&Window" and "&Help", with the commands of the active document and view merged into
// the window's menus where their tables place them.
#pragma once

#include <QObject>
#include <QPointer>

#include <map>
#include <vector>

class QMenu;

namespace orvane {

class CCommandRouter;
class CMainFrame;

class CFrameMenus : public QObject {
    Q_OBJECT
public:
    CFrameMenus(CMainFrame& frame, CCommandRouter& router);

    // Makes the menu bar again for the scopes now active (either may be null).
    void Rebuild(const void* view, const void* document);
    // A scope's menus go with it.
    void Forget(const void* owner);
    QMenu* FileMenu() const { return fileMenu_; }

private:
    // The items of the active scopes' tables placed in menu `title` (the view's first), after
    // the window's own items.
    void AddScopeItems(QMenu* menu, const QString& title);
    QMenu* ScopeMenu(const void* owner, const QString& title);
    void FillFileMenu();
    void FillEditMenu();
    void FillViewMenu();
    void FillWindowMenu();

    CMainFrame& frame_;
    CCommandRouter& router_;
    const void* view_ = nullptr;
    const void* document_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* measureMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* lookMenu_ = nullptr;
    QMenu* toolbarsMenu_ = nullptr;
    // The scopes' own top-level menus ("&Surface", "&Analysis", ...), kept per scope.
    std::map<const void*, std::vector<QPointer<QMenu>>> scopeMenus_;
};

}  // namespace orvane
