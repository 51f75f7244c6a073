// The main window's menu bar.
#include "shell/FrameMenus.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <algorithm>

#include "app/Application.h"
#include "display/CommandIds.h"
#include "display/qt/QtConvert.h"
#include "shell/DocumentArea.h"
#include "shell/MainFrame.h"
#include "shell/ToolbarLayout.h"
#include "shell/commands/CommandRouter.h"

namespace orvane {
namespace {

// Only '&' is ignored, so "&Edit" matches "E&dit" and "Edit". Case and every other character still
// count.
bool SameMenu(const QString& a, const QString& b) {
    QString plainA = a, plainB = b;
    plainA.remove(u'&');
    plainB.remove(u'&');
    return plainA == plainB;
}

// The window's own menus; a table's commands placed in one of them are merged into it.
const char* const kFrameMenus[] = {"&File", "&Edit", "&View", "&Measure", "&Window", "&Help"};

bool IsFrameMenu(const QString& title) {
    return std::any_of(std::begin(kFrameMenus), std::end(kFrameMenus),
                       [&title](const char* m) { return SameMenu(title, QString::fromLatin1(m)); });
}

// A recent file as the File menu shows it: long paths keep their start and their file name.
QString RecentText(int index, const std::string& path) {
    QString shown = ToQString(path);
    if (shown.size() > 60) {
        const QString name = QFileInfo(shown).fileName();
        shown =
            shown.left(std::max<qsizetype>(8, 56 - name.size())) + QStringLiteral(".../") + name;
    }
    shown.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

// A separator between groups of items: never first, never two in a row.
void SeparateGroup(QMenu* menu) {
    const QList<QAction*> items = menu->actions();
    if (!items.isEmpty() && !items.back()->isSeparator()) menu->addSeparator();
}

}  // namespace

// The menus are children of the frame. File, Edit, View and Window are rebuilt on each aboutToShow
// so recent files, windows and the status-bar check are current. Measure and Help are filled once
// here. Every menu first calls UpdateUi, which refreshes enabled and checked states. The look menu
// takes the router's action for each id from kFirstLook to kLastLook, skipping any id that has no
// action.
CFrameMenus::CFrameMenus(CMainFrame& frame, CCommandRouter& router)
    : QObject(&frame), frame_(frame), router_(router) {
    fileMenu_ = new QMenu(tr("&File"), &frame);
    editMenu_ = new QMenu(tr("&Edit"), &frame);
    viewMenu_ = new QMenu(tr("&View"), &frame);
    measureMenu_ = new QMenu(tr("&Measure"), &frame);
    windowMenu_ = new QMenu(tr("&Window"), &frame);
    helpMenu_ = new QMenu(tr("&Help"), &frame);
    connect(fileMenu_, &QMenu::aboutToShow, this, &CFrameMenus::FillFileMenu);
    connect(editMenu_, &QMenu::aboutToShow, this, &CFrameMenus::FillEditMenu);
    connect(viewMenu_, &QMenu::aboutToShow, this, &CFrameMenus::FillViewMenu);
    connect(windowMenu_, &QMenu::aboutToShow, this, &CFrameMenus::FillWindowMenu);
    for (QMenu* menu : {fileMenu_, editMenu_, viewMenu_, measureMenu_, windowMenu_, helpMenu_})
        connect(menu, &QMenu::aboutToShow, &frame_, &CMainFrame::UpdateUi);

    lookMenu_ = new QMenu(tr("Application &Look"), &frame);
    for (int id = ids::kFirstLook; id <= ids::kLastLook; ++id)
        if (QAction* look = router_.Action(id)) lookMenu_->addAction(look);
    toolbarsMenu_ = new QMenu(tr("&Toolbars and Docking Windows"), &frame);
    connect(toolbarsMenu_, &QMenu::aboutToShow, this, [this] {
        frame_.ToolbarLayout().FillMenu(toolbarsMenu_, router_.Action(ids::kToolbarCustomize));
    });

    // The acquisition commands, in their menu order.
    for (int id : {ids::kPrimaryVideo, ids::kAuxiliaryVideo, ids::kMotion, 0, ids::kAcquireSurface,
                   ids::kAcquireImage, ids::kAcquireSurfaceList, ids::kAcquireImageList, 0,
                   ids::kAcquisitionOptions, ids::kConfigureHardware}) {
        // A 0 in the id list stands for a separator.
        if (id == 0)
            measureMenu_->addSeparator();
        else
            measureMenu_->addAction(router_.Action(id));
    }

    helpMenu_->addAction(router_.Action(ids::kHelpSearch));
    helpMenu_->addAction(router_.Action(ids::kTipOfTheDay));
    helpMenu_->addSeparator();
    helpMenu_->addAction(router_.Action(ids::kAppAbout));
}

// Menus are kept per owner and matched by exact title, '&' included, so a scope's menu is reused
// across Rebuilds. Entries whose menu was deleted read as null and are skipped.
QMenu* CFrameMenus::ScopeMenu(const void* owner, const QString& title) {
    std::vector<QPointer<QMenu>>& menus = scopeMenus_[owner];
    for (QMenu* menu : menus)
        if (menu && menu->title() == title) return menu;
    auto* menu = new QMenu(title, &frame_);
    connect(menu, &QMenu::aboutToShow, &frame_, &CMainFrame::UpdateUi);
    menus.emplace_back(menu);
    return menu;
}

// The owner is only a pointer key, so its menus are deleted and its entry erased when the caller
// forgets it.
void CFrameMenus::Forget(const void* owner) {
    auto it = scopeMenus_.find(owner);
    if (it == scopeMenus_.end()) return;
    for (QMenu* menu : it->second) delete menu;
    scopeMenus_.erase(it);
}

// view_ and document_ are stored for AddScopeItems, which the Fill methods use on every later
// show. The bar order is File, Edit, View, the scope menus, then Measure, Window and Help.
void CFrameMenus::Rebuild(const void* view, const void* document) {
    view_ = view;
    document_ = document;
    QMenuBar* bar = frame_.menuBar();
    bar->clear();
    FillFileMenu();
    FillEditMenu();
    FillViewMenu();
    for (QMenu* menu : {fileMenu_, editMenu_, viewMenu_}) bar->addMenu(menu);

    // The scopes' own menus, in the order their tables first name them, the document's first.
    std::vector<QMenu*> order;
    // The document is scanned before the view. Each scope menu is cleared the first time it is
    // seen, so it is refilled from scratch. Items placed in a window menu are merged by the Fill
    // methods instead.
    for (const void* owner : {document, view}) {
        if (!owner) continue;
        for (auto& [entry, action] : router_.ScopeItems(owner)) {
            if (entry->menu.isEmpty() || IsFrameMenu(entry->menu)) continue;
            QMenu* menu = ScopeMenu(owner, entry->menu);
            if (std::find(order.begin(), order.end(), menu) == order.end()) {
                menu->clear();
                order.push_back(menu);
            }
        }
    }
    for (QMenu* menu : order) {
        AddScopeItems(menu, menu->title());
        bar->addMenu(menu);
    }
    for (QMenu* menu : {measureMenu_, windowMenu_, helpMenu_}) bar->addMenu(menu);
}

// Here the view's items come before the document's, so in a shared menu the view's group is first.
// A separator opens each owner's group. Submenus are made on first use within one call, keyed by
// their exact text.
void CFrameMenus::AddScopeItems(QMenu* menu, const QString& title) {
    std::map<QString, QMenu*> submenus;
    for (const void* owner : {view_, document_}) {
        if (!owner) continue;
        bool first = true;
        for (auto& [entry, action] : router_.ScopeItems(owner)) {
            if (entry->menu.isEmpty() || !SameMenu(entry->menu, title)) continue;
            if (first) SeparateGroup(menu);
            first = false;
            QMenu* target = menu;
            if (!entry->submenu.isEmpty()) {
                QMenu*& sub = submenus[entry->submenu];
                if (!sub) sub = menu->addMenu(entry->submenu);
                target = sub;
            }
            // A command two tables place in the same menu shows once.
            if (target->actions().contains(action)) continue;
            if (entry->separatorBefore) SeparateGroup(target);
            target->addAction(action);
        }
    }
}

// The scope's File items go between Save As and the print commands. Each recent file carries its
// index as "recentIndex" and opens through OpenRecentFile with the index captured at fill time.
void CFrameMenus::FillFileMenu() {
    QMenu* m = fileMenu_;
    m->clear();
    for (int id :
         {ids::kFileNew, ids::kFileOpen, ids::kFileClose, ids::kFileSave, ids::kFileSaveAs})
        m->addAction(router_.Action(id));
    AddScopeItems(m, QStringLiteral("&File"));
    m->addSeparator();
    for (int id : {ids::kFilePrint, ids::kFilePrintPreview, ids::kFilePrintSetup})
        m->addAction(router_.Action(id));
    const std::vector<std::string>& recent = frame_.App().RecentFiles().Entries();
    if (!recent.empty()) {
        m->addSeparator();
        for (int i = 0; i < static_cast<int>(recent.size()); ++i) {
            QAction* action = m->addAction(RecentText(i, recent[static_cast<size_t>(i)]));
            action->setStatusTip(tr("Open this document"));
            action->setProperty("recentIndex", i);
            connect(action, &QAction::triggered, &frame_, [this, i] { frame_.OpenRecentFile(i); });
        }
    }
    m->addSeparator();
    m->addAction(router_.Action(ids::kAppExit));
}

void CFrameMenus::FillEditMenu() {
    editMenu_->clear();
    editMenu_->addAction(router_.Action(ids::kEditUndo));
    editMenu_->addAction(router_.Action(ids::kEditRedo));
    AddScopeItems(editMenu_, QStringLiteral("&Edit"));
}

// The Status Bar action is recreated on each show and checked from the bar's current visibility.
// Toggling it shows or hides the bar.
void CFrameMenus::FillViewMenu() {
    QMenu* m = viewMenu_;
    m->clear();
    m->addMenu(toolbarsMenu_);
    QAction* statusBarShown = m->addAction(tr("&Status Bar"));
    statusBarShown->setCheckable(true);
    statusBarShown->setChecked(!frame_.statusBar()->isHidden());
    connect(statusBarShown, &QAction::toggled, frame_.statusBar(), &QWidget::setVisible);
    m->addMenu(lookMenu_);
    m->addAction(router_.Action(ids::kDisplayFont));
    AddScopeItems(m, QStringLiteral("&View"));
}

// At most 9 windows are listed, numbered &1 to &9, with a check on the active one. The rest are
// reached through "&Windows...". A window closed before its entry is chosen is ignored through the
// QPointer.
void CFrameMenus::FillWindowMenu() {
    QMenu* m = windowMenu_;
    m->clear();
    m->addAction(router_.Action(ids::kWindowList));
    const std::vector<CChildFrame*> frames = frame_.Windows();
    if (!frames.empty()) m->addSeparator();
    CChildFrame* active = frame_.ActiveFrame();
    for (size_t i = 0; i < frames.size() && i < 9; ++i) {
        CChildFrame* frame = frames[i];
        QString title = frame->Title();
        title.replace(u'&', QStringLiteral("&&"));
        QAction* action = m->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
        action->setCheckable(true);
        action->setChecked(frame == active);
        connect(action, &QAction::triggered, &frame_, [this, f = QPointer<CChildFrame>(frame)] {
            if (f) frame_.ActivateWindow(f);
        });
    }
}

}  // namespace orvane
