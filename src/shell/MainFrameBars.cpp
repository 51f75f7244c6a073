// The main window's toolbars, status bar, routed buttons and saved layout.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "app/DataDoc.h"
#include "app/SurfaceDoc.h"
#include "display/PlotModel.h"
#include "display/qt/CoordinateDataCtrl.h"
#include "display/qt/Plot2DView.h"
#include "display/qt/QtConvert.h"
#include "display/qt/ZoomDialog.h"
#include "platform/Settings.h"
#include "shell/ApplicationLook.h"
#include "shell/CommandIds.h"
#include "shell/DocumentArea.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameEntry.h"
#include "shell/ToolbarCustomizeDialog.h"

namespace orvane {
namespace {

// Settings keys in the workspace section: SaveLayout writes the bytes of saveGeometry and
// saveState under them, and RestoreLayout reads them back.
constexpr char kGeometryKey[] = "MainFrameGeometry";
constexpr char kStateKey[] = "MainFrameState";
// Passed to both saveState and restoreState. Qt's restoreState rejects a state saved with a
// different version, so changing this number makes every stored toolbar state fall back to
// LayOutToolbars.
constexpr int kStateVersion = 1;

// Builds a resource path from an icon name; for example "mask-circle" gives
// ":/resources/icons/mask-circle.svg".
QIcon OwnIcon(const QString& name) {
    return QIcon(QStringLiteral(":/resources/icons/") + name + QStringLiteral(".svg"));
}

// A theme icon, else one of the style's pictures or one drawn for this program.
QIcon ThemeIcon(const char* theme, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QString::fromLatin1(theme),
                            QApplication::style()->standardIcon(fallback));
}
// The fallback is this program's own svg of the given name, so ThemeIcon("edit-cut", "edit-cut")
// uses the theme's icon when there is one and the bundled file otherwise.
QIcon ThemeIcon(const char* theme, const QString& own) {
    return QIcon::fromTheme(QString::fromLatin1(theme), OwnIcon(own));
}

// One slot of a toolbar table. DefaultToolbars copies every id, separators (0) included.
// CreateToolbars makes actions only for entries with a nonzero id and a tooltip.
struct Button {
    int id;  // 0: separator
    const char* tooltip;
    // Name handed to OwnIcon; the ".svg" suffix and resource folder are added there.
    const char* icon;
    const char* menuText;  // for commands the frame also shows in a menu
};

// The toolbar buttons of the documents' and views' commands (the standard toolbar's frame
// commands are made with the frame's menus).
const Button kMask[] = {
    {ids::kCircleMask, "Circle Mask", "mask-circle", nullptr},
    {ids::kCircleObscuration, "Circle Obs", "obscuration-circle", nullptr},
    {ids::kPolygonMask, "Polygon Mask", "mask-polygon", nullptr},
    {ids::kPolygonObscuration, "Polygon Obs", "obscuration-polygon", nullptr},
    {ids::kEllipseMask, "Ellipse Mask", "mask-ellipse", nullptr},
    {ids::kEllipseObscuration, "Ellipse Obs", "obscuration-ellipse", nullptr},
    {0, nullptr, nullptr, nullptr},
    {ids::kLoadMask, "Load Mask", "mask-load", nullptr},
    {ids::kSaveMask, "Save Mask", "mask-save", nullptr},
    {ids::kApplyMask, "Apply Mask", "mask-apply", nullptr},
    {ids::kClearMask, "Clear Mask", "mask-clear", nullptr},
};
// Every entry with a real command here has a menuText. That text replaces the action's text, while
// the tooltip set by MakeRoutedAction stays. Menus and buttons therefore share one action but show
// different words.
const Button kAcquire[] = {
    {ids::kAcquireImage, "Acquire Image", "acquire-image", "&Image"},
    {ids::kAcquireImageList, "Acquire Image List", "acquire-image-list", "I&mage List"},
    {ids::kAcquireSurface, "Acquire Surface", "acquire-surface", "&Surface"},
    {ids::kAcquireSurfaceList, "Acquire Surface List", "acquire-surface-list", "S&urface List"},
    {0, nullptr, nullptr, nullptr},
    {ids::kMotion, "Motion", "motion", "M&otion..."},
    {0, nullptr, nullptr, nullptr},
    {ids::kConfigureHardware, "Configure Hardware", "hardware", "&Hardware..."},
    {ids::kAcquisitionOptions, "Acq Options", "acquisition-options", "Ac&quisition Options..."},
    {0, nullptr, nullptr, nullptr},
    {ids::kPrimaryVideo, "Primary Video", "video-primary", "Primary &Video"},
    {ids::kAuxiliaryVideo, "Auxillary Video", "video-auxiliary", "&Auxiliary Video"},
};
const Button kModify[] = {
    {ids::kAddFile, "Add File", "list-add-file", nullptr},
    {ids::kRemoveFile, "Remove File", "list-remove-file", nullptr},
    {0, nullptr, nullptr, nullptr},
    {ids::kSubtract, "Subtract", "subtract", nullptr},
    {ids::kCropToDisplayLimits, "Crop To Display Limits", "crop", nullptr},
    {ids::kRemoveAberration, "Remove Aberration", "aberration", nullptr},
    {ids::kToCentroid, "To Centroid", "centroid", nullptr},
    {ids::kScaleDistance, "Scale Distance", "scale-distance", nullptr},
    {ids::kUnits, "Units", "units", nullptr},
    {ids::kEditNotes, "Edit Notes", "notes", nullptr},
    {ids::kEditFiducials, "Edit Fiducials", "fiducials", nullptr},
};
const Button kPath[] = {
    {ids::kFreeformPath, "Freeform Path", "path-freeform", nullptr},
    {ids::kEccentricPath, "Eccentric Path", "path-eccentric", nullptr},
    {ids::kArcPath, "Arc Path", "path-arc", nullptr},
    {0, nullptr, nullptr, nullptr},
    {ids::kLoadPaths, "Load Paths", "path-load", nullptr},
    {ids::kSavePaths, "Save Paths", "path-save", nullptr},
    {ids::kClearPaths, "Clear Paths", "path-clear", nullptr},
};
// The kDisplayFont entry has no tooltip, so CreateToolbars makes no routed action for it.
// ToolbarCommandAction then falls through to the frame's own font action, which is how that button
// appears on this toolbar.
const Button kAnalysis[] = {
    {ids::kCalcOptions, "Calc Options", "calc-options", nullptr},
    {0, nullptr, nullptr, nullptr},
    {ids::kZernikeFitting, "Zernike Fitting", "zernike", nullptr},
    {ids::kLineProfile, "Line Profile", "line-profile", nullptr},
    {ids::kAverageProfiles, "Average Profiles", "average-profiles", nullptr},
    {ids::kPathProfile, "Path Profile", "path-profile", nullptr},
    {ids::kHistogram, "Histogram", "histogram", nullptr},
    {ids::kStructureFunction, "Structure Function", "structure-function", nullptr},
    {ids::kInterferenceFringes, "Interference Fringes", "fringes", nullptr},
    {ids::k3D, "3D", "3d", nullptr},
    {ids::kAnimate, "Animate", "animate", nullptr},
    {0, nullptr, nullptr, nullptr},
    {ids::kZoomAutoscale, "Zoom Autoscale", "zoom-autoscale", nullptr},
    {ids::kZoomIn, "Zoom In", "zoom-in", nullptr},
    {ids::kZoomOut, "Zoom Out", "zoom-out", nullptr},
    {ids::kDisplayFont, nullptr, nullptr, nullptr},  // the frame's own "&Font..."
    {ids::kMaxDisplayLimit, "Max Display Limit", "limit-max", nullptr},
    {ids::kMinDisplayLimit, "Min Display Limit", "limit-min", nullptr},
};

// The 2D plot view's actions by the ids of their toolbar buttons.
QAction* PlotViewAction(const CPlot2DView& view, int id) {
    // Ids not listed return null, so RouteTarget goes on to look in the active view's actions and
    // then the document's.
    const Plot2DViewActions& a = view.Actions();
    switch (id) {
        case ids::kZoomAutoscale:
            return a.autoscale;
        case ids::kZoomIn:
            return a.zoomIn;
        case ids::kZoomOut:
            return a.zoomOut;
        case ids::kLineProfile:
            return a.lineProfile;
        case ids::kPathProfile:
            return a.pathProfile;
        case ids::kCalcOptions:
            return a.optionsEdit;
        case ids::kSaveOptions:
            return a.optionsSave;
        case ids::kLoadOptions:
            return a.optionsLoad;
        case ids::kRestoreOptions:
            return a.optionsRestore;
        case ids::kMaxDisplayLimit:
            return a.maxLimit;
        case ids::kMinDisplayLimit:
            return a.minLimit;
        case ids::kCropToDisplayLimits:
            return a.toDisplayLimits;
        default:
            return nullptr;
    }
}

// The "Customize..." button at the end of a toolbar. It is no action of the toolbar (its
// actions are its buttons), so room for it is kept free by the toolbar layout's margin at that
// end; the style resets those margins, so they are set again whenever the layout is redone.
class CustomizeCorner : public QObject {
public:
    // Parented to the toolbar, so the filter and its button are destroyed with it. The button is a
    // child widget rather than a toolbar action, so clearing or refilling the toolbar's actions
    // leaves it in place. Connecting with this as context ends the call of run when this object
    // goes.
    CustomizeCorner(QToolBar* bar, std::function<void()> run) : QObject(bar), bar_(bar) {
        button_ = new QToolButton(bar);
        button_->setObjectName(QStringLiteral("Customize"));
        button_->setAutoRaise(true);
        button_->setArrowType(Qt::DownArrow);
        button_->setToolTip(QCoreApplication::translate("CMainFrame", "Customize..."));
        button_->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button_, &QToolButton::clicked, this, std::move(run));
        // Every event the toolbar gets passes through eventFilter first, so a resize or relayout
        // can move the button again.
        bar->installEventFilter(this);
        Place();
    }

    // Returns false for every event, so the toolbar still handles all of them; the filter only
    // observes.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::LayoutRequest:
            case QEvent::StyleChange:
                Place();
                break;
            default:
                break;
        }
        return false;
    }

private:
    // Size in pixels of the strip kept for the button along the toolbar's length. It is added to
    // the far margin, right or bottom.
    static constexpr int kExtent = 14;

    // Sums the style's item margin and frame width into one margin. For example, a margin of 1
    // plus a frame of 1 gives 2, and a horizontal bar then gets layout margins (2, 2, 16, 2): the
    // extra 14 at the right is the button's strip.
    void Place() {
        QLayout* layout = bar_->layout();
        if (!layout) return;
        QStyleOptionToolBar option;
        option.initFrom(bar_);
        const int margin = bar_->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, &option, bar_) +
                           bar_->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, &option, bar_);
        const bool across = bar_->orientation() == Qt::Horizontal;
        const QMargins wanted = across ? QMargins(margin, margin, margin + kExtent, margin)
                                       : QMargins(margin, margin, margin, margin + kExtent);
        // Compared first, so Place does not reset identical margins each time it runs. Place runs
        // on every LayoutRequest, and setting margins redoes the layout.
        if (layout->contentsMargins() != wanted) layout->setContentsMargins(wanted);
        // Only the uniform margin is removed, not kExtent, so the far edge of inner lies inside
        // the reserved strip. For a horizontal bar 300 wide with margin 2, inner.right() is 297.
        // The default end is then 298 - 14 = 284, so the button covers 284..297.
        const QRect inner = bar_->rect().marginsRemoved(QMargins(margin, margin, margin, margin));
        // Right after the last button; when the toolbar overflows into its extension menu, in
        // the room kept before that menu's button (which the layout puts at the very end).
        int end = across ? inner.right() + 1 - kExtent : inner.bottom() + 1 - kExtent;
        // The object name Qt gives the toolbar's overflow button. When it is visible, some buttons
        // have moved into its menu.
        const auto* extension = bar_->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
        if (extension && !extension->isHidden()) {
            // Placed just before the overflow button's leading edge, in the room kept ahead of it.
            end = (across ? extension->geometry().left() : extension->geometry().top()) - kExtent;
        } else {
            // Without overflow, the button follows the last visible button. The result is capped
            // by the default end, so it never leaves the reserved strip. For example, a last
            // button whose right edge is 179 and a spacing of 3 give min(284, 183) = 183.
            int last = across ? inner.left() : inner.top();
            for (QAction* action : bar_->actions()) {
                const QWidget* shown = bar_->widgetForAction(action);
                if (!shown || shown->isHidden()) continue;
                const QRect at = shown->geometry();
                last = std::max(last, (across ? at.right() : at.bottom()) + 1);
            }
            // A negative spacing counts as 0 here.
            end = std::min(end, last + std::max(0, layout->spacing()));
        }
        button_->setGeometry(across ? QRect(end, inner.top(), kExtent, inner.height())
                                    : QRect(inner.left(), end, inner.width(), kExtent));
        // Raised so it is drawn above any toolbar button that overlaps it.
        button_->raise();
    }

    // Not owned: the toolbar is this object's parent.
    QToolBar* bar_;
    // Owned by the toolbar as its child widget.
    QToolButton* button_;
};

QString PercentText(double level) {
    return QString::number(std::lround(level)) + u'%';
}

// Tooltips keep their line breaks; the carriage returns of the surface texts show as nothing.
QString TooltipText(const std::string& text) {
    QString tip = ToQString(text);
    tip.remove(u'\r');
    return tip;
}

}  // namespace

// Makes a frame-owned button action that stands for a command of whatever view or document is
// active. It starts disabled until UpdateUi finds an enabled target. It is stored in routed_ under
// its id, replacing any earlier one with that id. An empty icon name leaves it without an icon.
QAction* CMainFrame::MakeRoutedAction(int id, const QString& tooltip, const QString& icon) {
    auto* action = new QAction(tooltip, this);
    action->setToolTip(tooltip);
    if (!icon.isEmpty()) action->setIcon(OwnIcon(icon));
    action->setProperty("commandId", id);
    action->setEnabled(false);
    // The target is looked up again at click time, so the button always acts on the view or
    // document active at that moment. With no target, the check state that Qt toggled on the click
    // is undone. ScheduleUpdate then re-mirrors enabled and checked states from the target.
    connect(action, &QAction::triggered, this, [this, id, action] {
        if (QAction* target = RouteTarget(id)) {
            target->trigger();
        } else {
            action->setChecked(false);
        }
        ScheduleUpdate();
    });
    routed_[id] = action;
    return action;
}

// Each text may carry a shortcut after a tab. Each prompt holds the status tip, a newline, then
// the tooltip. The loop splits these apart.
void CMainFrame::CreateStandardActions() {
    struct Standard {
        int id;
        const char* text;
        const char* prompt;
        std::function<void()> run;
    };
    const Standard standard[] = {
        {ids::kFileNew, "&New\tCtrl+N", "Create a new document\nNew", [this] { FileNew(); }},
        {ids::kFileOpen, "&Open...\tCtrl+O", "Open an existing document\nOpen",
         [this] { FileOpen(); }},
        {ids::kFileClose, "&Close", "Close the active document\nClose", [this] { FileClose(); }},
        {ids::kFileSave, "&Save\tCtrl+S", "Save the active document\nSave", [this] { FileSave(); }},
        {ids::kFileSaveAs, "Save &As...", "Save the active document with a new name\nSave As",
         [this] { FileSaveAs(); }},
        {ids::kFilePrint, "&Print...\tCtrl+P", "Print the active document\nPrint",
         [this] { FilePrint(); }},
        {ids::kFilePrintPreview, "Print Pre&view", "Display full pages\nPrint Preview",
         [this] { FilePrintPreview(); }},
        {ids::kFilePrintSetup, "P&rint Setup...",
         "Change the printer and printing options\nPrint Setup", [this] { FilePrintSetup(); }},
        {ids::kAppExit, "E&xit", "Quit the application; prompts to save documents\nExit",
         [this] { close(); }},
        {ids::kEditUndo, "&Undo\tCtrl+Z", "Undo the last action\nUndo", [this] { EditUndo(); }},
        {ids::kEditRedo, "&Redo\tCtrl+Y", "Redo the previously undone action\nRedo",
         [this] { EditRedo(); }},
        {ids::kAppAbout, "&About Orvane...",
         "Display program information, version number and copyright\nAbout",
         [this] { ShowAbout(); }},
        {ids::kContextHelp, "&Help", "Display help for clicked on buttons, menus and windows\nHelp",
         [] { QWhatsThis::enterWhatsThisMode(); }},
        {ids::kHelpSearch, "&Search...", "Search the help\nSearch", nullptr},
        {ids::kTipOfTheDay, "Ti&p of the Day...", "Display a tip of the day\nTip of the Day",
         [this] { ShowTipOfTheDay(); }},
        {ids::kWindowList, "&Windows...", "Manage the open windows\nWindows",
         [this] { ShowWindowList(); }},
        {ids::kDisplayFont, "&Font...", "Specify display font\nFont",
         [this] { ChooseDisplayFont(); }},
        {ids::kToolbarCustomize, "&Customize...", "Customize the toolbars\nCustomize",
         [this] { CustomizeToolbars(); }},
    };
    for (const Standard& s : standard) {
        const QString text = QString::fromLatin1(s.text);
        auto* action = new QAction(text, this);
        // "&Open...\tCtrl+O" gives "Ctrl+O". A text without a tab gives an empty string and no
        // shortcut. The action's text keeps the whole string.
        const QString shortcut = text.section(u'\t', 1);
        if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
        const QString prompt = QString::fromLatin1(s.prompt);
        // "Save the active document\nSave" gives the status tip "Save the active document" and the
        // tooltip "Save".
        action->setStatusTip(prompt.section(u'\n', 0, 0));
        action->setToolTip(prompt.section(u'\n', 1));
        action->setProperty("commandId", s.id);
        if (s.run)
            connect(action, &QAction::triggered, this, s.run);
        else
            action->setEnabled(false);  // no help files on this platform
        // FrameAction, ToolbarCommandAction and UpdateUi's enableFrame all look up frame commands
        // here by id.
        frameActions_[s.id] = action;
    }
    // Icons are set after the loop, by id, on actions the loop has just stored.
    frameActions_[ids::kFileNew]->setIcon(ThemeIcon("document-new", QStyle::SP_FileIcon));
    frameActions_[ids::kFileOpen]->setIcon(ThemeIcon("document-open", QStyle::SP_DialogOpenButton));
    frameActions_[ids::kFileSave]->setIcon(ThemeIcon("document-save", QStyle::SP_DialogSaveButton));
    frameActions_[ids::kEditUndo]->setIcon(ThemeIcon("edit-undo", QStyle::SP_ArrowBack));
    frameActions_[ids::kEditRedo]->setIcon(ThemeIcon("edit-redo", QStyle::SP_ArrowForward));
    // Theme icon if present, otherwise the bundled svg of the same name.
    frameActions_[ids::kFilePrint]->setIcon(ThemeIcon("document-print", "document-print"));
    frameActions_[ids::kAppAbout]->setIcon(
        ThemeIcon("help-about", QStyle::SP_MessageBoxInformation));
    frameActions_[ids::kContextHelp]->setIcon(ThemeIcon("help-contextual", "help-contextual"));
    frameActions_[ids::kDisplayFont]->setIcon(OwnIcon("font"));

    // The group is exclusive, so checking one look unchecks the rest. The entry matching look_
    // starts checked. Each look is also stored in frameActions_ so FrameAction can find it by id.
    lookGroup_ = new QActionGroup(this);
    lookGroup_->setExclusive(true);
    for (const LookEntry& look : ApplicationLooks()) {
        auto* action = new QAction(look.menuText, lookGroup_);
        action->setCheckable(true);
        action->setChecked(look.id == look_);
        action->setProperty("commandId", look.id);
        connect(action, &QAction::triggered, this,
                [this, id = look.id] { SetApplicationLook(id); });
        frameActions_[look.id] = action;
    }
}

void CMainFrame::CreateToolbars() {
    // Every command a toolbar may show has its button action whether or not a toolbar shows it
    // now: menus and the status bar use the same actions.
    QAction* cut = MakeRoutedAction(ids::kEditCut, tr("Cut"), QString());
    // Cut, Copy and Paste are routed like the table commands, but take a theme icon with a bundled
    // fallback instead of an own icon name.
    cut->setIcon(ThemeIcon("edit-cut", "edit-cut"));
    QAction* copy = MakeRoutedAction(ids::kEditCopy, tr("Copy"), QString());
    copy->setIcon(ThemeIcon("edit-copy", "edit-copy"));
    QAction* paste = MakeRoutedAction(ids::kEditPaste, tr("Paste"), QString());
    paste->setIcon(ThemeIcon("edit-paste", "edit-paste"));
    // Generic, so it takes each table as an array by reference. It skips separators and entries
    // without a tooltip, such as kDisplayFont.
    auto make = [this](const auto& buttons) {
        for (const Button& b : buttons) {
            if (b.id == 0 || !b.tooltip) continue;
            QAction* action =
                MakeRoutedAction(b.id, QString::fromLatin1(b.tooltip), QString::fromLatin1(b.icon));
            // Only the text changes; the tooltip set by MakeRoutedAction stays as the short button
            // label.
            if (b.menuText) action->setText(QString::fromLatin1(b.menuText));
        }
    };
    make(kMask);
    make(kAcquire);
    make(kModify);
    make(kPath);
    make(kAnalysis);

    // Must follow the actions made above: ToolbarCommands skips ids with no action. It also needs
    // the frame actions from CreateStandardActions, for the standard toolbar.
    std::vector<int> known;
    for (const ToolbarCommand& command : ToolbarCommands()) known.push_back(command.id);
    ApplyToolbarArrangement(ReadToolbarArrangement(CurrentSettings(), DefaultToolbars(), known));
}

// The i-th name in kToolbarNames is paired with lists[i]. The list order (standard, mask, acquire,
// modify, path, analysis) must match that name order. Separators stay in the lists as 0, and every
// default toolbar is built with the flag true.
std::vector<ToolbarEntry> CMainFrame::DefaultToolbars() {
    auto idsOf = [](const auto& buttons) {
        std::vector<int> list;
        for (const Button& b : buttons) list.push_back(b.id);
        return list;
    };
    // Frame actions, apart from Cut, Copy and Paste, which are routed.
    const std::vector<int> standard = {
        ids::kFileNew,    ids::kFileOpen, ids::kFileSave,  0, ids::kEditUndo,  ids::kEditRedo,
        ids::kEditCut,    ids::kEditCopy, ids::kEditPaste, 0, ids::kFilePrint, ids::kAppAbout,
        ids::kContextHelp};
    const std::vector<int> lists[] = {standard,       idsOf(kMask), idsOf(kAcquire),
                                      idsOf(kModify), idsOf(kPath), idsOf(kAnalysis)};
    std::vector<ToolbarEntry> toolbars;
    for (size_t i = 0; i < std::size(kToolbarNames); ++i)
        toolbars.push_back({QString::fromLatin1(kToolbarNames[i]), lists[i], true});
    return toolbars;
}

// Routed actions win, so an id present in both maps resolves to the routed one.
QAction* CMainFrame::ToolbarCommandAction(int id) const {
    if (auto routed = routed_.find(id); routed != routed_.end()) return routed->second;
    return FrameAction(id);
}

// Builds the list of commands a toolbar can hold, in first-seen order over the default toolbars.
// Separators, ids with no action and repeated ids are skipped. Tooltip and icon are taken from the
// action at call time.
std::vector<ToolbarCommand> CMainFrame::ToolbarCommands() const {
    std::vector<ToolbarCommand> commands;
    for (const ToolbarEntry& bar : DefaultToolbars())
        for (int id : bar.ids) {
            QAction* action = id ? ToolbarCommandAction(id) : nullptr;
            if (!action || std::any_of(commands.begin(), commands.end(),
                                       [id](const ToolbarCommand& c) { return c.id == id; }))
                continue;
            commands.push_back({id, action->toolTip(), action->icon()});
        }
    return commands;
}

std::vector<ToolbarEntry> CMainFrame::ToolbarArrangement() const {
    return arrangement_;
}

// Toolbars are matched by name. An existing one is emptied and refilled; a new one is made with
// its own Customize corner and its own row. Toolbars absent from the new arrangement are taken out
// of the window and deleted.
void CMainFrame::ApplyToolbarArrangement(const std::vector<ToolbarEntry>& arrangement) {
    std::vector<QToolBar*> bars;
    for (const ToolbarEntry& item : arrangement) {
        QToolBar* bar = Toolbar(item.name);
        if (!bar) {
            bar = new QToolBar(item.name, this);
            bar->setObjectName(item.name);
            bar->setIconSize(QSize(16, 16));
            // Lives and dies with the toolbar. Clicking it opens the dialog with this toolbar's
            // name, which is passed as the dialog's toolbar argument.
            new CustomizeCorner(bar, [this, name = item.name] { CustomizeToolbars(name); });
            // A new toolbar starts a row of its own below the others.
            addToolBarBreak(Qt::TopToolBarArea);
            addToolBar(Qt::TopToolBarArea, bar);
        }
        // Separators belong to the toolbar that made them; the buttons to the frame.
        const QList<QAction*> old = bar->actions();
        bar->clear();
        for (QAction* action : old)
            if (action->parent() == bar) delete action;
        for (int id : item.ids) {
            if (id == 0) {
                bar->addSeparator();
            } else if (QAction* action = ToolbarCommandAction(id)) {
                bar->addAction(action);
            }
        }
        bars.push_back(bar);
    }
    // The row break is removed first, so the departed toolbar leaves no empty row behind.
    for (QToolBar* bar : toolbars_) {
        if (std::find(bars.begin(), bars.end(), bar) != bars.end()) continue;
        if (toolBarBreak(bar)) removeToolBarBreak(bar);
        removeToolBar(bar);
        // Later: the toolbar's own Customize button may be what is running this.
        bar->deleteLater();
    }
    // toolbars_ now follows the arrangement's order. LayOutToolbars and RestoreLayout treat
    // positions past std::size(kToolbarNames) as user toolbars.
    toolbars_ = std::move(bars);
    arrangement_ = arrangement;
}

// Nothing changes unless the dialog is accepted. Then the arrangement is applied and saved as
// applied, against the defaults, and a UI update is scheduled so the new buttons pick up their
// states.
void CMainFrame::CustomizeToolbars(const QString& toolbar) {
    CToolbarCustomizeDialog dialog(ToolbarCommands(), arrangement_, DefaultToolbars(), toolbar,
                                   this);
    if (dialog.exec() != QDialog::Accepted) return;
    ApplyToolbarArrangement(dialog.Toolbars());
    WriteToolbarArrangement(CurrentSettings(), arrangement_, DefaultToolbars());
    ScheduleUpdate();
}

// Takes every toolbar out of the window and puts it back in a fixed order. This is used when no
// usable saved state exists.
void CMainFrame::LayOutToolbars() {
    for (QToolBar* bar : toolbars_) {
        if (toolBarBreak(bar)) removeToolBarBreak(bar);
        removeToolBar(bar);
    }
    // "Standard", "Modify", "Analysis" above "Acquire", "Mask", "Path"; the user's own
    // toolbars in a row below.
    for (const char* name : {"Standard", "Modify", "Analysis"}) {
        addToolBar(Qt::TopToolBarArea, Toolbar(QString::fromLatin1(name)));
    }
    addToolBarBreak(Qt::TopToolBarArea);
    for (const char* name : {"Acquire", "Mask", "Path"}) {
        addToolBar(Qt::TopToolBarArea, Toolbar(QString::fromLatin1(name)));
    }
    bool first = true;
    // User toolbars are those after the built-in count. All of them share one third row, with a
    // single break before the first.
    for (size_t i = std::size(kToolbarNames); i < toolbars_.size(); ++i) {
        if (first) addToolBarBreak(Qt::TopToolBarArea);
        first = false;
        addToolBar(Qt::TopToolBarArea, toolbars_[i]);
    }
    // Needed because QMainWindow::removeToolBar hides the toolbar it removes.
    for (QToolBar* bar : toolbars_) bar->show();
}

// Linear search by objectName, which ApplyToolbarArrangement sets to the entry's name. Returns
// null when no toolbar has that name.
QToolBar* CMainFrame::Toolbar(const QString& name) const {
    for (QToolBar* bar : toolbars_)
        if (bar->objectName() == name) return bar;
    return nullptr;
}

// Routed actions first. Otherwise the first action on any toolbar whose commandId property equals
// id.
QAction* CMainFrame::ToolbarAction(int id) const {
    auto routed = routed_.find(id);
    if (routed != routed_.end()) return routed->second;
    for (QToolBar* bar : toolbars_)
        for (QAction* action : bar->actions())
            if (action->property("commandId").toInt() == id) return action;
    return nullptr;
}

QAction* CMainFrame::FrameAction(int id) const {
    auto it = frameActions_.find(id);
    return it == frameActions_.end() ? nullptr : it->second;
}

// The status text has stretch 1 and takes all leftover width. Permanent widgets line up on the
// right in the order they are added.
void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    statusText_ = new QLabel(QString::fromLatin1(kIdleStatusText), bar);
    statusText_->setObjectName(QStringLiteral("Status"));
    statusText_->setMinimumWidth(120);
    bar->addWidget(statusText_, 1);

    auto buttonOf = [bar](QAction* action, const char* name) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        return button;
    };
    // "Pixel Info": the pixel report and the histogram.
    QAction* pixelInfo = MakeRoutedAction(ids::kPixelInfo, tr("Pixel Info"), "pixel-info");
    pixelInfo->setStatusTip(tr("Report size and number of pixels"));
    bar->addPermanentWidget(buttonOf(pixelInfo, "Pixel Info"));
    // routed_.at needs CreateToolbars to have run first; at throws std::out_of_range for a missing
    // id. The same holds for kZoomAutoscale further down.
    bar->addPermanentWidget(buttonOf(routed_.at(ids::kHistogram), "Histogram"));

    // Minimum width is the sample text's width plus 16, so the widest expected text fits without
    // the pane growing and shifting the others.
    auto paneOf = [bar](const QString& sample, const char* name) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QString::fromLatin1(name));
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(sample) + 16);
        pane->setFrameShape(QFrame::StyledPanel);
        pane->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(pane);
        return pane;
    };
    // The sample strings only size the panes; UpdatePanes sets the shown text.
    pixelPane_ = paneOf(QStringLiteral("9999 H X 9999 W"), "Pixel Array Size");
    rmsPane_ = paneOf(QStringLiteral("RMS: 0.000 micron"), "Pixel Statistics");

    // Shows the current zoom percent. Clicking it opens the zoom dialog through ZoomPaneClicked.
    zoomPane_ = new QToolButton(bar);
    zoomPane_->setObjectName(QStringLiteral("Zoom"));
    zoomPane_->setAutoRaise(true);
    zoomPane_->setText(QStringLiteral("100%"));
    zoomPane_->setToolTip(tr("Zoom"));
    zoomPane_->setMinimumWidth(zoomPane_->fontMetrics().horizontalAdvance(QStringLiteral("1000%")) +
                               16);
    connect(zoomPane_, &QToolButton::clicked, this, &CMainFrame::ZoomPaneClicked);
    bar->addPermanentWidget(zoomPane_);

    // "Zoom Slider" with its zoom buttons.
    auto* sliderBox = new QWidget(bar);
    sliderBox->setObjectName(QStringLiteral("Zoom Slider"));
    auto* row = new QHBoxLayout(sliderBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* less = new QToolButton(sliderBox);
    less->setText(QStringLiteral("-"));
    less->setAutoRaise(true);
    less->setToolTip(tr("Zoom Out"));
    zoomSlider_ = new QSlider(Qt::Horizontal, sliderBox);
    // Zoom in percent, from 1 to 200. The - and + buttons move by the page step, and setValue
    // clamps to the range: at 195, + gives 205, which becomes 200.
    zoomSlider_->setRange(1, 200);
    zoomSlider_->setValue(100);
    zoomSlider_->setPageStep(10);
    zoomSlider_->setFixedWidth(120);
    zoomSlider_->setToolTip(tr("Zoom"));
    auto* more = new QToolButton(sliderBox);
    more->setText(QStringLiteral("+"));
    more->setAutoRaise(true);
    more->setToolTip(tr("Zoom In"));
    row->addWidget(less);
    row->addWidget(zoomSlider_);
    row->addWidget(more);
    connect(less, &QToolButton::clicked, this,
            [this] { zoomSlider_->setValue(zoomSlider_->value() - zoomSlider_->pageStep()); });
    connect(more, &QToolButton::clicked, this,
            [this] { zoomSlider_->setValue(zoomSlider_->value() + zoomSlider_->pageStep()); });
    // Set at press, so ShowZoomLevel does not move the slider under the user's drag while the view
    // reports intermediate levels.
    connect(zoomSlider_, &QSlider::sliderPressed, this, [this] { zoomBusy_ = true; });
    connect(zoomSlider_, &QSlider::sliderMoved, this, &CMainFrame::ZoomSliderMoved);
    connect(zoomSlider_, &QSlider::sliderReleased, this, &CMainFrame::ZoomSliderReleased);
    // Non-drag changes are applied with true, as on release, while drag moves send false.
    connect(zoomSlider_, &QSlider::valueChanged, this, [this](int value) {
        // Dragging is handled by sliderMoved; this is a click on the groove, a key or a button.
        if (zoomSlider_->isSliderDown()) return;
        zoomPane_->setText(PercentText(value));
        if (CPlot2DView* view = ActivePlotView()) view->SetZoomLevel(value, true);
    });
    bar->addPermanentWidget(sliderBox);

    bar->addPermanentWidget(buttonOf(routed_.at(ids::kZoomAutoscale), "Autoscale"));
    // Fills the panes for whatever document is active before the hook runs.
    UpdatePanes();
    // Called last, so the hook sees the status bar with all standard panes and buttons in place.
    if (statusBarHook_) statusBarHook_(*bar, *statusText_);
}

// Runs on each drag step. It updates the percent text and sends the level with false; the release
// sends the final value with true.
void CMainFrame::ZoomSliderMoved(int value) {
    zoomBusy_ = true;
    zoomPane_->setText(PercentText(value));
    if (CPlot2DView* view = ActivePlotView()) view->SetZoomLevel(value, false);
}

// Clears the drag flag, so later view reports move the slider again. It then applies the slider's
// final value with true.
void CMainFrame::ZoomSliderReleased() {
    zoomBusy_ = false;
    const int value = zoomSlider_->value();
    zoomPane_->setText(PercentText(value));
    if (CPlot2DView* view = ActivePlotView()) view->SetZoomLevel(value, true);
}

// The text always follows the level, but the slider only does when no drag is under way. Signals
// are blocked so this setValue does not reach valueChanged and send the level back to the view.
// The slider value is clamped: 350.4 shows "350%" with the slider at 200, and 0.3 shows "0%" with
// the slider at 1.
void CMainFrame::ShowZoomLevel(double level) {
    zoomPane_->setText(PercentText(level));
    if (zoomBusy_) return;
    const QSignalBlocker block(zoomSlider_);
    zoomSlider_->setValue(std::clamp(static_cast<int>(std::lround(level)), 1, 200));
}

// The dialog starts from the pane's text without the percent sign, so "125%" gives 125.0. After
// the modal dialog, the code returns if no plot view is active any more.
void CMainFrame::ZoomPaneClicked() {
    CPlot2DView* view = ActivePlotView();
    if (!view) return;
    const std::optional<ZoomChoice> choice =
        AskZoomLevel(zoomPane_->text().remove(u'%').toDouble(), this);
    if (!choice || !ActivePlotView()) return;
    if (choice->autoscale) {
        // Autoscale goes through the view's own action, as the toolbar button does.
        view->Actions().autoscale->trigger();
    } else {
        // Pane and slider are updated first (with slider signals blocked), then the view gets the
        // level with true.
        ShowZoomLevel(choice->level);
        view->SetZoomLevel(choice->level, true);
    }
}

// Looks for the handler of a routed id in this order: the active plot view's mapped actions, the
// active view's actions by commandId, the active document's actions, and finally the document's
// Edit menu entries matched by text. It returns null when nothing matches or no document is
// active.
QAction* CMainFrame::RouteTarget(int id) const {
    if (CPlot2DView* plot = ActivePlotView())
        if (QAction* action = PlotViewAction(*plot, id)) return action;
    if (QWidget* view = ActiveView())
        for (QAction* action : view->actions())
            if (action->property("commandId").toInt() == id) return action;
    CDocument* document = ActiveDocument();
    if (!document) return nullptr;
    if (QAction* action = DocumentAction(*document, id)) return action;
    // Tables that leave the standard clipboard commands without ids are matched by their text.
    const char* standard = id == ids::kEditCut     ? "Cut"
                           : id == ids::kEditCopy  ? "Copy"
                           : id == ids::kEditPaste ? "Paste"
                                                   : nullptr;
    DocumentEntry* entry = FindEntry(*document);
    if (!standard || !entry) return nullptr;
    // commands and actions are parallel vectors with the same index. For example, an item with
    // menu "&Edit", no submenu and text "Cu&t\tCtrl+X" becomes "Cut" after dropping the tab part
    // and the ampersand, and matches kEditCut.
    for (size_t i = 0; i < entry->commands.size(); ++i) {
        const CommandEntry& item = entry->commands[i];
        QString plain = item.text.section(u'\t', 0, 0);
        plain.remove(u'&');
        QString menu = item.menu;
        menu.remove(u'&');
        if (menu == QLatin1String("Edit") && item.submenu.isEmpty() &&
            plain.trimmed() == QLatin1String(standard))
            return entry->actions[i];
    }
    return nullptr;
}

// Panes fall back to "H X W" and "N/A" when the document is not of the matching type, or when
// there is none. A document of both types fills both panes. Texts are set only when they change;
// tooltips are always set.
void CMainFrame::UpdatePanes() {
    CDocument* document = ActiveDocument();
    QString pixelText = QStringLiteral("H X W");
    QString pixelTip = tr("Pixel Array Size");
    QString rmsText = QStringLiteral("N/A");
    QString rmsTip = QStringLiteral("RMS");
    if (auto* dataDoc = dynamic_cast<CCoordinateDataDoc*>(document)) {
        pixelText = ToQString(dataDoc->PixelPaneText());
        pixelTip = TooltipText(dataDoc->PixelPaneTooltip());
    }
    if (auto* surface = dynamic_cast<CSurfaceDoc*>(document)) {
        rmsText = ToQString(surface->RmsPaneText());
        rmsTip = TooltipText(surface->RmsPaneTooltip());
    }
    if (pixelPane_->text() != pixelText) pixelPane_->setText(pixelText);
    pixelPane_->setToolTip(pixelTip);
    if (rmsPane_->text() != rmsText) rmsPane_->setText(rmsText);
    rmsPane_->setToolTip(rmsTip);
}

// Brings the title, the document's table commands, the frame commands and the routed buttons into
// line with the active window. Called through ScheduleUpdate after routed and customize actions.
void CMainFrame::UpdateUi() {
    CDocument* document = ActiveDocument();
    const QString title = document ? QStringLiteral("Orvane - ") + ToQString(document->GetTitle())
                                   : QStringLiteral("Orvane");
    if (windowTitle() != title) setWindowTitle(title);
    area_->UpdateTitles();

    DocumentEntry* entry = document ? FindEntry(*document) : nullptr;
    if (entry) {
        for (size_t i = 0; i < entry->commands.size(); ++i) {
            const CommandEntry& item = entry->commands[i];
            QAction* action = entry->actions[i];
            // An item without an enabled callback is always enabled. The check state is only set
            // when a checked callback exists.
            action->setEnabled(!item.enabled || item.enabled());
            if (item.checked) action->setChecked(item.checked());
        }
    }
    CPlot2DView* plot = ActivePlotView();
    // Done before the routed loop below, so the mirrored states read the plot view's fresh ones.
    if (plot) plot->UpdateCommandStates();

    auto* dataDoc = dynamic_cast<CCoordinateDataDoc*>(document);
    auto enableFrame = [this](int id, bool on) { frameActions_.at(id)->setEnabled(on); };
    enableFrame(ids::kFileClose, ActiveFrame() != nullptr);
    enableFrame(ids::kFileSave, document != nullptr);
    enableFrame(ids::kFileSaveAs, document != nullptr);
    const bool printable = static_cast<bool>(ActivePrintJob());
    enableFrame(ids::kFilePrint, printable);
    enableFrame(ids::kFilePrintPreview, printable);
    // Undo and Redo follow the document's own undo or redo action when it has one. Otherwise they
    // follow the data document's CanUndo and CanRedo, and any other document leaves them disabled.
    QAction* ownUndo = document ? DocumentAction(*document, ids::kEditUndo) : nullptr;
    QAction* ownRedo = document ? DocumentAction(*document, ids::kEditRedo) : nullptr;
    enableFrame(ids::kEditUndo, ownUndo ? ownUndo->isEnabled() : dataDoc && dataDoc->CanUndo());
    enableFrame(ids::kEditRedo, ownRedo ? ownRedo->isEnabled() : dataDoc && dataDoc->CanRedo());

    // Each routed button copies its target's enabled, checkable, checked state and status tip.
    // With no target it is disabled and not checkable, and its status tip keeps its last value.
    for (auto& [id, action] : routed_) {
        QAction* target = RouteTarget(id);
        action->setEnabled(target && target->isEnabled());
        action->setCheckable(target && target->isCheckable());
        if (target && target->isCheckable()) action->setChecked(target->isChecked());
        if (target) action->setStatusTip(target->statusTip());
    }

    // Zoom controls work only on a 2D plot view. Disabling the slider's parent box also disables
    // its - and + buttons.
    zoomPane_->setEnabled(plot != nullptr);
    zoomSlider_->parentWidget()->setEnabled(plot != nullptr);
    UpdatePanes();
}

// --- Saved layout ---

void CMainFrame::RestoreLayout() {
    const ISettings& settings = CurrentSettings();
    std::string placement;
    // The window counts as placed only if stored geometry exists and restoreGeometry accepts it.
    bool placed =
        settings.GetBinary(kWorkspaceSection, kGeometryKey, placement) &&
        restoreGeometry(QByteArray(placement.data(), static_cast<qsizetype>(placement.size())));
    if (placed) {
        // A window that lies on no screen now (a monitor was removed) comes back where it can
        // be seen.
        const QRect frame = frameGeometry().isValid() ? frameGeometry() : geometry();
        placed = false;
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect seen = screen->availableGeometry().intersected(frame);
            // The window is visible if at least 100 by 50 pixels of it fall on some screen's
            // available area. A window at x = 3000 with screens reaching only to 1920 overlaps
            // none, so it is recentred.
            if (seen.width() >= 100 && seen.height() >= 50) placed = true;
        }
    }
    if (!placed) {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen, the code assumes a 1280 by 800 area at the origin.
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
        // Nine tenths of the available area, capped at 1280 by 800. 1920x1040 gives 1280x800;
        // 1366x728 gives 1229x655. The window state is cleared so a restored maximized state does
        // not override this size, and the window is centred.
        const QSize size(std::min(1280, available.width() * 9 / 10),
                         std::min(800, available.height() * 9 / 10));
        setWindowState(Qt::WindowNoState);
        resize(size);
        move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    }

    std::string stored;
    if (settings.GetBinary(kWorkspaceSection, kStateKey, stored)) {
        // Built with an explicit size, so zero bytes in the stored data are kept.
        const QByteArray state(stored.data(), static_cast<qsizetype>(stored.size()));
        // A state written by another window (or an older set of toolbars) would leave ours
        // wherever Qt puts unknown ones: only a state that places all six is taken.
        bool ours = true;
        // Only the built-in toolbars are checked. Each name is encoded high byte then low byte per
        // character and searched for in the raw state bytes, and every one must be found.
        const size_t builtIn = std::size(kToolbarNames);
        for (size_t i = 0; i < builtIn && i < toolbars_.size(); ++i) {
            const QString name = toolbars_[i]->objectName();
            QByteArray encoded;  // as QDataStream writes a QString: UTF-16, big-endian
            for (QChar c : name) {
                encoded.append(static_cast<char>(c.unicode() >> 8));
                encoded.append(static_cast<char>(c.unicode() & 0xff));
            }
            if (!state.contains(encoded)) ours = false;
        }
        // restoreState also fails on a version mismatch or unreadable data.
        if (ours) ours = restoreState(state, kStateVersion);
        // Even after a successful restore, a built-in toolbar left in no area counts as failure.
        for (size_t i = 0; i < builtIn && i < toolbars_.size(); ++i)
            if (toolBarArea(toolbars_[i]) == Qt::NoToolBarArea) ours = false;
        if (!ours) {
            // With no stored state at all, this block is skipped. The toolbars then keep the rows
            // ApplyToolbarArrangement gave them, one row each.
            LayOutToolbars();
        } else {
            // A user toolbar the state does not know (made after it was written) gets a row.
            for (size_t i = builtIn; i < toolbars_.size(); ++i)
                if (toolBarArea(toolbars_[i]) == Qt::NoToolBarArea) {
                    // Unlike LayOutToolbars, each such toolbar gets its own row.
                    addToolBarBreak(Qt::TopToolBarArea);
                    addToolBar(Qt::TopToolBarArea, toolbars_[i]);
                    toolbars_[i]->show();
                }
        }
    }
}

// Uses the same keys and state version as RestoreLayout. The bytes are copied into std::string
// with an explicit size, so zero bytes inside them are kept.
void CMainFrame::SaveLayout() const {
    ISettings& settings = CurrentSettings();
    const QByteArray placement = saveGeometry();
    settings.SetBinary(kWorkspaceSection, kGeometryKey,
                       std::string(placement.constData(), static_cast<size_t>(placement.size())));
    const QByteArray state = saveState(kStateVersion);
    settings.SetBinary(kWorkspaceSection, kStateKey,
                       std::string(state.constData(), static_cast<size_t>(state.size())));
}

}  // namespace orvane
