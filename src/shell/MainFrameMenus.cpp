// The main window's menu bar: the frame's menus with the active document's and view's commands
// merged in.
#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <map>

#include "app/Application.h"
#include "app/Document.h"
#include "display/qt/Plot2DView.h"
#include "display/qt/QtConvert.h"
#include "shell/ApplicationLook.h"
#include "shell/CommandIds.h"
#include "shell/DocumentArea.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameEntry.h"

namespace orvane {
namespace {

// Compares a menu title with a plain name while ignoring mnemonic ampersands, so a table that
// writes "&File" and one that writes "File" both match "File".
bool SameMenu(const QString& a, const char* b) {
    QString plain = a;
    plain.remove(u'&');
    return plain == QLatin1String(b);
}

// A recent file as the File menu shows it: long paths keep their start and their file name.
QString RecentText(int index, const std::string& path) {
    // Paths over 60 characters are cut. For an 80-character path ending in "data.sur" (8
    // characters), the first max(8, 56 - 8) = 48 characters are kept, then ".../" and the name, 60
    // characters in all. A very long name still keeps at least 8 leading characters.
    QString shown = ToQString(path);
    if (shown.size() > 60) {
        const QString name = QFileInfo(shown).fileName();
        shown =
            shown.left(std::max<qsizetype>(8, 56 - name.size())) + QStringLiteral("...\\") + name;
        shown.replace(QStringLiteral("...\\"), QStringLiteral(".../"));
    }
    // Ampersands are doubled so they show as themselves. The leading "&N" makes the digit the
    // mnemonic, so index 0 shows as "&1 path".
    shown.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

// A separator between groups of items: never first, never two in a row.
void SeparateGroup(QMenu* menu) {
    const QList<QAction*> items = menu->actions();
    if (!items.isEmpty() && !items.back()->isSeparator()) menu->addSeparator();
}

}  // namespace

void CMainFrame::CreateMenus() {
    fileMenu_ = new QMenu(tr("&File"), this);
    editMenu_ = new QMenu(tr("&Edit"), this);
    viewMenu_ = new QMenu(tr("&View"), this);
    measureMenu_ = new QMenu(tr("&Measure"), this);
    windowMenu_ = new QMenu(tr("&Window"), this);
    helpMenu_ = new QMenu(tr("&Help"), this);
    // The fill slots are connected before UpdateUi below. Qt calls slots in connection order, so
    // each menu is rebuilt before its states are brought up to date.
    connect(fileMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillFileMenu);
    connect(editMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillEditMenu);
    connect(viewMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillViewMenu);
    connect(windowMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillWindowMenu);
    for (QMenu* menu : {fileMenu_, editMenu_, viewMenu_, measureMenu_, windowMenu_, helpMenu_})
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateUi);

    lookMenu_ = new QMenu(tr("Application &Look"), this);
    lookMenu_->addActions(lookGroup_->actions());
    toolbarsMenu_ = new QMenu(tr("&Toolbars and Docking Windows"), this);
    connect(toolbarsMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillToolbarsMenu);
    // Filled once now, so the submenu already holds its items before it is first shown.
    FillToolbarsMenu();

    // The acquisition commands, in their menu order; they act on the hardware, which this
    // window does not load yet, so they stay disabled.
    for (int id : {ids::kPrimaryVideo, ids::kAuxiliaryVideo, ids::kMotion})
        measureMenu_->addAction(routed_.at(id));
    measureMenu_->addSeparator();
    for (int id : {ids::kAcquireSurface, ids::kAcquireImage, ids::kAcquireSurfaceList,
                   ids::kAcquireImageList})
        measureMenu_->addAction(routed_.at(id));
    measureMenu_->addSeparator();
    for (int id : {ids::kAcquisitionOptions, ids::kConfigureHardware})
        measureMenu_->addAction(routed_.at(id));

    // at() throws std::out_of_range for an id that is not registered, so every id used here and in
    // routed_ above must exist before CreateMenus runs.
    helpMenu_->addAction(frameActions_.at(ids::kHelpSearch));
    helpMenu_->addAction(frameActions_.at(ids::kTipOfTheDay));
    helpMenu_->addSeparator();
    helpMenu_->addAction(frameActions_.at(ids::kAppAbout));

    // Shortcuts of the frame's commands work whether or not their menu was ever opened.
    for (auto& [id, action] : frameActions_) addAction(action);
}

// Looks a menu up by its exact title, ampersands included, so "&Tools" and "Tools" would give two
// menus. A new one is parented to the frame, kept in entry.menus, reused on every rebuild and
// deleted by the entry's destructor.
QMenu* CMainFrame::DocumentMenu(DocumentEntry& entry, const QString& title) {
    for (QMenu* menu : entry.menus)
        if (menu->title() == title) return menu;
    auto* menu = new QMenu(title, this);
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateUi);
    entry.menus.push_back(menu);
    return menu;
}

void CMainFrame::RebuildMenuBar() {
    QMenuBar* bar = menuBar();
    bar->clear();
    // The three frame menus are refilled first, so the active document's merged commands are
    // already in them when the bar shows them.
    FillFileMenu();
    FillEditMenu();
    FillViewMenu();
    bar->addMenu(fileMenu_);
    bar->addMenu(editMenu_);
    bar->addMenu(viewMenu_);

    // The document's own menus, in the order its table first names them; commands of the
    // frame's menus were merged into those above.
    CDocument* document = ActiveDocument();
    DocumentEntry* entry = document ? FindEntry(*document) : nullptr;
    if (entry) {
        // The document's menus are reused, so they are emptied and then refilled from the table on
        // each rebuild.
        for (QMenu* menu : entry->menus) menu->clear();
        std::vector<QMenu*> order;
        // Submenus are kept by owning menu and title, so commands that name the same submenu share
        // one submenu per rebuild.
        std::map<QMenu*, std::map<QString, QMenu*>> submenus;
        for (size_t i = 0; i < entry->commands.size(); ++i) {
            const CommandEntry& command = entry->commands[i];
            // Frame-standard commands are skipped because the frame's own actions for them already
            // sit in File, Edit and Help.
            if (IsFrameStandardId(command.id)) continue;
            // Commands for File, Edit and View are placed by AddMergedCommands when those menus
            // fill. Those naming Window or Help are not placed by this method.
            if (SameMenu(command.menu, "File") || SameMenu(command.menu, "Edit") ||
                SameMenu(command.menu, "View") || SameMenu(command.menu, "Window") ||
                SameMenu(command.menu, "Help"))
                continue;
            QMenu* menu = DocumentMenu(*entry, command.menu);
            if (std::find(order.begin(), order.end(), menu) == order.end()) order.push_back(menu);
            QMenu* target = menu;
            if (!command.submenu.isEmpty()) {
                QMenu*& sub = submenus[menu][command.submenu];
                if (!sub) sub = menu->addMenu(command.submenu);
                target = sub;
            }
            if (command.separatorBefore) SeparateGroup(target);
            // entry->actions runs parallel to commands, one action per command in the same order,
            // so index i picks this command's action.
            target->addAction(entry->actions[i]);
        }
        // order keeps each menu's first appearance: a table naming "Analyse", "Tools", "Analyse"
        // gives Analyse, then Tools.
        for (QMenu* menu : order) bar->addMenu(menu);
    }
    // Measure, Window and Help always close the bar, after any document menus.
    bar->addMenu(measureMenu_);
    bar->addMenu(windowMenu_);
    bar->addMenu(helpMenu_);
}

// These are the twelve ids that the frame shows through its own actions in File, Edit and Help,
// whichever document is active.
bool CMainFrame::IsFrameStandardId(int id) {
    switch (id) {
        case ids::kFileNew:
        case ids::kFileOpen:
        case ids::kFileClose:
        case ids::kFileSave:
        case ids::kFileSaveAs:
        case ids::kFilePrint:
        case ids::kFilePrintPreview:
        case ids::kFilePrintSetup:
        case ids::kEditUndo:
        case ids::kEditRedo:
        case ids::kAppAbout:
        case ids::kAppExit:
            return true;
        default:
            return false;
    }
}

// Commands of the active document's table that belong in one of the frame's menus.
void CMainFrame::AddMergedCommands(QMenu* menu, const char* name) {
    // When there is no active document, or no entry for it, nothing is added.
    CDocument* document = ActiveDocument();
    DocumentEntry* entry = document ? FindEntry(*document) : nullptr;
    if (!entry) return;
    std::map<QString, QMenu*> submenus;
    bool first = true;
    for (size_t i = 0; i < entry->commands.size(); ++i) {
        const CommandEntry& command = entry->commands[i];
        if (!SameMenu(command.menu, name) || IsFrameStandardId(command.id)) continue;
        // Only the first merged command asks for a group separator. SeparateGroup adds it only
        // when the menu has items and does not already end in a separator.
        if (first) SeparateGroup(menu);
        first = false;
        QMenu* target = menu;
        if (!command.submenu.isEmpty()) {
            // The submenu map is local and the menu was just cleared by its fill method, so
            // submenus are made anew on each fill.
            QMenu*& sub = submenus[command.submenu];
            if (!sub) sub = menu->addMenu(command.submenu);
            target = sub;
        }
        if (command.separatorBefore) SeparateGroup(target);
        target->addAction(entry->actions[i]);
    }
}

void CMainFrame::FillFileMenu() {
    QMenu* m = fileMenu_;
    // The menu is rebuilt on every aboutToShow; clearing it first keeps items from doubling.
    m->clear();
    for (int id :
         {ids::kFileNew, ids::kFileOpen, ids::kFileClose, ids::kFileSave, ids::kFileSaveAs})
        m->addAction(frameActions_.at(id));
    AddMergedCommands(m, "File");
    m->addSeparator();
    for (int id : {ids::kFilePrint, ids::kFilePrintPreview, ids::kFilePrintSetup})
        m->addAction(frameActions_.at(id));
    // Recent files are numbered from &1 in list order. Each action keeps its index in
    // "recentIndex".
    const std::vector<std::string>& recent = app_.RecentFiles().Entries();
    if (!recent.empty()) {
        m->addSeparator();
        for (int i = 0; i < static_cast<int>(recent.size()); ++i) {
            QAction* action = m->addAction(RecentText(i, recent[static_cast<size_t>(i)]));
            action->setStatusTip(tr("Open this document"));
            action->setProperty("recentIndex", i);
            // The position is captured by value, so OpenRecentFile receives the index, not the
            // path.
            connect(action, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
        }
    }
    m->addSeparator();
    m->addAction(frameActions_.at(ids::kAppExit));
}

void CMainFrame::FillEditMenu() {
    editMenu_->clear();
    editMenu_->addAction(frameActions_.at(ids::kEditUndo));
    editMenu_->addAction(frameActions_.at(ids::kEditRedo));
    AddMergedCommands(editMenu_, "Edit");
}

void CMainFrame::FillViewMenu() {
    QMenu* m = viewMenu_;
    m->clear();
    m->addMenu(toolbarsMenu_);
    // The Status Bar item is made anew on each fill. Its check comes from the bar's visibility at
    // that moment, and toggling it shows or hides the bar.
    QAction* statusBarShown = m->addAction(tr("&Status Bar"));
    statusBarShown->setCheckable(true);
    statusBarShown->setChecked(!statusBar()->isHidden());
    connect(statusBarShown, &QAction::toggled, statusBar(), &QWidget::setVisible);
    m->addMenu(lookMenu_);
    m->addAction(frameActions_.at(ids::kDisplayFont));

    // The active view's commands: a 2D plot view's own table, any other view's actions.
    if (optionsMenu_) delete optionsMenu_.data();
    QWidget* view = ActiveView();
    if (auto* plot = qobject_cast<CPlot2DView*>(view)) {
        m->addSeparator();
        const Plot2DViewActions& a = plot->Actions();
        for (QAction* action : plot->Commands()) {
            // The four options actions are left out of the flat list; the menu that
            // CreateOptionsMenu builds is added after it.
            if (action == a.optionsEdit || action == a.optionsSave || action == a.optionsLoad ||
                action == a.optionsRestore)
                continue;
            m->addAction(action);
        }
        optionsMenu_ = plot->CreateOptionsMenu(m);
        m->addMenu(optionsMenu_);
    } else if (view && !view->actions().isEmpty()) {
        m->addSeparator();
        m->addActions(view->actions());
    }
    AddMergedCommands(m, "View");
}

// One item per toolbar, the user's own ones too, and the customisation.
void CMainFrame::FillToolbarsMenu() {
    toolbarsMenu_->clear();
    // Each toolbar's toggle action both shows or hides the bar and carries its check state.
    for (QToolBar* bar : toolbars_) toolbarsMenu_->addAction(bar->toggleViewAction());
    toolbarsMenu_->addSeparator();
    toolbarsMenu_->addAction(frameActions_.at(ids::kToolbarCustomize));
}

QMenu* CMainFrame::createPopupMenu() {
    // QMainWindow can return no menu when there is nothing to list, so an empty one is made.
    // Either way the Customize item is appended and the menu goes to the caller.
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu) menu = new QMenu(this);
    menu->addSeparator();
    menu->addAction(frameActions_.at(ids::kToolbarCustomize));
    return menu;
}

void CMainFrame::FillWindowMenu() {
    QMenu* m = windowMenu_;
    m->clear();
    m->addAction(frameActions_.at(ids::kWindowList));
    const std::vector<CChildFrame*> frames = area_->Frames();
    if (!frames.empty()) m->addSeparator();
    CChildFrame* active = area_->ActiveFrame();
    // Only the first nine frames get items, numbered "&1" to "&9".
    for (size_t i = 0; i < frames.size() && i < 9; ++i) {
        CChildFrame* frame = frames[i];
        QString title = frame->Title();
        title.replace(u'&', QStringLiteral("&&"));
        QAction* action = m->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
        action->setCheckable(true);
        // With three frames and the second active, the items read "&1 A", "&2 B" (checked), "&3
        // C".
        action->setChecked(frame == active);
        // The frame is held through a QPointer, so an item triggered after its window has closed
        // does nothing.
        connect(action, &QAction::triggered, this, [this, f = QPointer<CChildFrame>(frame)] {
            if (f) area_->Activate(f);
        });
    }
}

}  // namespace orvane
