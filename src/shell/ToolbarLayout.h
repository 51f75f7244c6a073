// The main window's toolbars: six built-in ones and the user's own, each a list of command ids,
// their customisation and their place in the window, kept in the settings.
#pragma once

#include <QObject>
#include <QString>

#include <vector>

#include "shell/ToolbarArrangement.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace orvane {

class CCommandRouter;
class ISettings;

// Names of the built-in toolbars, in the order they are created.
inline constexpr const char* kToolbarNames[] = {"Standard", "Mask", "Acquire",
                                                "Modify",   "Path", "Analysis"};

// The buttons are the main window's actions of their ids (CCommandRouter::Action): a toolbar
// shows a command whichever table handles it.
class CToolbarLayout : public QObject {
    Q_OBJECT
public:
    // Makes the toolbars as the settings ("Toolbars") arrange them and lays them out in the
    // default rows.
    CToolbarLayout(QMainWindow& window, CCommandRouter& router);

    // The built-in toolbars, then the user's own ones.
    const std::vector<QToolBar*>& Toolbars() const { return toolbars_; }
    QToolBar* Toolbar(const QString& name) const;
    // What toolbars may show: every command of the built-in toolbars with its tooltip name and
    // icon.
    std::vector<ToolbarCommand> Commands() const;
    const std::vector<ToolbarEntry>& Arrangement() const { return arrangement_; }
    static std::vector<ToolbarEntry> Defaults();

    // The customisation with `toolbar` chosen first: OK rebuilds the toolbars and keeps their
    // arrangement in the settings, Cancel changes nothing.
    void Customize(const QString& toolbar = QString());
    // One item per toolbar to show or hide it, then `customize`.
    void FillMenu(QMenu* menu, QAction* customize) const;

    // Puts the toolbars where the stored window state says; a state that cannot be read or that
    // does not place every built-in toolbar gives the default rows. The state itself is the
    // window's (QMainWindow::saveState), stored by the caller.
    void RestoreState(const QByteArray& state, int version);

private:
    // Fills the toolbars as `arrangement` says: user toolbars it no longer names are removed,
    // new ones start a row of their own.
    void Apply(const std::vector<ToolbarEntry>& arrangement);
    // "Standard", "Modify", "Analysis" above "Acquire", "Mask", "Path"; user toolbars below.
    void LayOut();

    QMainWindow& window_;
    CCommandRouter& router_;
    std::vector<QToolBar*> toolbars_;
    std::vector<ToolbarEntry> arrangement_;
};

}  // namespace orvane
