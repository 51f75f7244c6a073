// The main window's toolbars.
#include "shell/ToolbarLayout.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <iterator>

#include "display/CommandIds.h"
#include "platform/Settings.h"
#include "shell/ToolbarCustomizeDialog.h"
#include "shell/commands/CommandRouter.h"

namespace orvane {
namespace {

// The "Customize..." button at the end of a toolbar. It is no action of the toolbar (its
// actions are its buttons), so room for it is kept free by the toolbar layout's margin at that
// end; the style resets those margins, so they are set again whenever the layout is redone.
class CustomizeCorner : public QObject {
public:
    // The object is parented to the toolbar, so it and its button go away with the toolbar; `run`
    // is called on each click. Placing at once reserves the end margin before the toolbar is first
    // laid out.
    CustomizeCorner(QToolBar* bar, std::function<void()> run) : QObject(bar), bar_(bar) {
        button_ = new QToolButton(bar);
        button_->setObjectName(QStringLiteral("Customize"));
        button_->setAutoRaise(true);
        button_->setArrowType(Qt::DownArrow);
        button_->setToolTip(QCoreApplication::translate("CToolbarLayout", "Customize..."));
        button_->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button_, &QToolButton::clicked, this, std::move(run));
        bar->installEventFilter(this);
        Place();
    }

    // Every event listed can move the buttons or reset the layout margins, so the button is placed
    // again after each; returning false leaves every event to the toolbar as usual.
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
    // Thickness in pixels of the button along the toolbar, and the extra margin kept free for it
    // at the trailing end.
    static constexpr int kExtent = 14;

    void Place() {
        QLayout* layout = bar_->layout();
        if (!layout) return;
        QStyleOptionToolBar option;
        option.initFrom(bar_);
        // The inset kept on every side; with an item margin of 1 and a frame width of 1, a
        // horizontal toolbar wants margins (2, 2, 16, 2): the usual 2 plus 14 on the right.
        const int margin = bar_->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, &option, bar_) +
                           bar_->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, &option, bar_);
        const bool across = bar_->orientation() == Qt::Horizontal;
        const QMargins wanted = across ? QMargins(margin, margin, margin + kExtent, margin)
                                       : QMargins(margin, margin, margin, margin + kExtent);
        // Setting the margins invalidates the layout and brings another LayoutRequest, which calls
        // Place again; comparing first ends that round once the margins already match.
        if (layout->contentsMargins() != wanted) layout->setContentsMargins(wanted);
        // Only the plain margin is removed, so `inner` still holds the reserved strip at the end;
        // the default `end` below is the start of that strip.
        const QRect inner = bar_->rect().marginsRemoved(QMargins(margin, margin, margin, margin));
        // Right after the last button; when the toolbar overflows into its extension menu, in
        // the room kept before that menu's button (which the layout puts at the very end).
        int end = across ? inner.right() + 1 - kExtent : inner.bottom() + 1 - kExtent;
        // Qt's extension button is found by its object name; it is only visible while not all
        // buttons fit.
        const auto* extension = bar_->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
        // When the toolbar overflows, the button sits in the room just before the extension
        // button.
        if (extension && !extension->isHidden()) {
            end = (across ? extension->geometry().left() : extension->geometry().top()) - kExtent;
        } else {
            // Otherwise the end of the last visible button; actions without a widget, or with a
            // hidden one, are skipped, and an empty toolbar keeps the start of `inner`.
            int last = across ? inner.left() : inner.top();
            for (QAction* action : bar_->actions()) {
                const QWidget* shown = bar_->widgetForAction(action);
                if (!shown || shown->isHidden()) continue;
                const QRect at = shown->geometry();
                last = std::max(last, (across ? at.right() : at.bottom()) + 1);
            }
            // The button follows the last button plus one spacing, a negative spacing counting as
            // 0, but never past the reserved strip. With inner.right() 199 the strip starts at
            // 186; a last button ending at 120 with spacing 2 puts the button at 122.
            end = std::min(end, last + std::max(0, layout->spacing()));
        }
        button_->setGeometry(across ? QRect(end, inner.top(), kExtent, inner.height())
                                    : QRect(inner.left(), end, inner.width(), kExtent));
        // Raised so it is drawn above any toolbar widget that overlaps it.
        button_->raise();
    }

    QToolBar* bar_;
    QToolButton* button_;
};

}  // namespace

// The arrangement is read from the settings against the built-in defaults and the ids of the
// commands that currently have an action; Apply then makes the toolbars and LayOut puts them in
// their default rows.
CToolbarLayout::CToolbarLayout(QMainWindow& window, CCommandRouter& router)
    : QObject(&window), window_(window), router_(router) {
    std::vector<int> known;
    for (const ToolbarCommand& command : Commands()) known.push_back(command.id);
    Apply(ReadToolbarArrangement(CurrentSettings(), Defaults(), known));
    LayOut();
}

std::vector<ToolbarEntry> CToolbarLayout::Defaults() {
    using namespace ids;
    // One list per entry of kToolbarNames, in the same order, because the loop below indexes both
    // by the same i; an id of 0 stands for a separator.
    const std::vector<int> lists[] = {
        {kFileNew, kFileOpen, kFileSave, 0, kEditUndo, kEditRedo, kEditCut, kEditCopy, kEditPaste,
         0, kFilePrint, kAppAbout, kContextHelp},
        {kCircleMask, kCircleObscuration, kPolygonMask, kPolygonObscuration, kEllipseMask,
         kEllipseObscuration, 0, kLoadMask, kSaveMask, kApplyMask, kClearMask},
        {kAcquireImage, kAcquireImageList, kAcquireSurface, kAcquireSurfaceList, 0, kMotion, 0,
         kConfigureHardware, kAcquisitionOptions, 0, kPrimaryVideo, kAuxiliaryVideo},
        {kAddFile, kRemoveFile, 0, kSubtract, kCropToDisplayLimits, kRemoveAberration, kToCentroid,
         kScaleDistance, kUnits, kEditNotes, kEditFiducials},
        {kFreeformPath, kEccentricPath, kArcPath, 0, kLoadPaths, kSavePaths, kClearPaths},
        {kCalcOptions, 0, kZernikeFitting, kLineProfile, kAverageProfiles, kPathProfile, kHistogram,
         kStructureFunction, kInterferenceFringes, k3D, kAnimate, 0, kZoomAutoscale, kZoomIn,
         kZoomOut, kDisplayFont, kMaxDisplayLimit, kMinDisplayLimit},
    };
    std::vector<ToolbarEntry> toolbars;
    for (size_t i = 0; i < std::size(kToolbarNames); ++i)
        toolbars.push_back({QString::fromLatin1(kToolbarNames[i]), lists[i], true});
    return toolbars;
}

// Goes over the default lists in order: separators and ids the router has no action for are
// skipped, and an id found in several lists is listed once, at its first place.
std::vector<ToolbarCommand> CToolbarLayout::Commands() const {
    std::vector<ToolbarCommand> commands;
    for (const ToolbarEntry& bar : Defaults())
        for (int id : bar.ids) {
            QAction* action = id ? router_.Action(id) : nullptr;
            if (!action || std::any_of(commands.begin(), commands.end(),
                                       [id](const ToolbarCommand& c) { return c.id == id; }))
                continue;
            commands.push_back({id, action->toolTip(), action->icon()});
        }
    return commands;
}

// Linear search by object name, which Apply sets to the entry's name; nullptr when no toolbar has
// it.
QToolBar* CToolbarLayout::Toolbar(const QString& name) const {
    for (QToolBar* bar : toolbars_)
        if (bar->objectName() == name) return bar;
    return nullptr;
}

// A toolbar that already exists under the entry's name is refilled in place, so it keeps its
// position in the window; only unknown names make new toolbars.
void CToolbarLayout::Apply(const std::vector<ToolbarEntry>& arrangement) {
    std::vector<QToolBar*> bars;
    for (const ToolbarEntry& item : arrangement) {
        QToolBar* bar = Toolbar(item.name);
        if (!bar) {
            bar = new QToolBar(item.name, &window_);
            bar->setObjectName(item.name);
            bar->setIconSize(QSize(16, 16));
            // The lambda captures the name, not the toolbar, so Customize opens with this toolbar
            // chosen.
            new CustomizeCorner(bar, [this, name = item.name] { Customize(name); });
            // A new toolbar starts a row of its own below the others.
            window_.addToolBarBreak(Qt::TopToolBarArea);
            window_.addToolBar(Qt::TopToolBarArea, bar);
        }
        // Separators belong to the toolbar that made them; the buttons to the window.
        const QList<QAction*> old = bar->actions();
        // clear() only takes the actions off the toolbar; the ones parented to it are separators
        // from an earlier fill, deleted here so that refills do not pile them up.
        bar->clear();
        for (QAction* action : old)
            if (action->parent() == bar) delete action;
        for (int id : item.ids) {
            if (id == 0) {
                bar->addSeparator();
            } else if (QAction* action = router_.Action(id)) {
                bar->addAction(action);
            }
        }
        bars.push_back(bar);
    }
    for (QToolBar* bar : toolbars_) {
        // Toolbars in `bars` are kept; the rest are taken off the window, with their break first
        // so no empty row is left.
        if (std::find(bars.begin(), bars.end(), bar) != bars.end()) continue;
        if (window_.toolBarBreak(bar)) window_.removeToolBarBreak(bar);
        window_.removeToolBar(bar);
        // Later: the toolbar's own Customize button may be what is running this.
        bar->deleteLater();
    }
    // toolbars_ now follows the arrangement's order, which LayOut and RestoreState index by
    // position.
    toolbars_ = std::move(bars);
    arrangement_ = arrangement;
}

// The dialog works on a copy of arrangement_ and is modal; Apply runs before the write so the
// settings get the arrangement as it now stands.
void CToolbarLayout::Customize(const QString& toolbar) {
    CToolbarCustomizeDialog dialog(Commands(), arrangement_, Defaults(), toolbar, &window_);
    if (dialog.exec() != QDialog::Accepted) return;
    Apply(dialog.Toolbars());
    WriteToolbarArrangement(CurrentSettings(), arrangement_, Defaults());
}

// Every toolbar is taken off and added again in fixed rows; the built-in ones are found by name,
// the user's as the entries past the count of kToolbarNames.
void CToolbarLayout::LayOut() {
    for (QToolBar* bar : toolbars_) {
        if (window_.toolBarBreak(bar)) window_.removeToolBarBreak(bar);
        window_.removeToolBar(bar);
    }
    for (const char* name : {"Standard", "Modify", "Analysis"})
        window_.addToolBar(Qt::TopToolBarArea, Toolbar(QString::fromLatin1(name)));
    window_.addToolBarBreak(Qt::TopToolBarArea);
    for (const char* name : {"Acquire", "Mask", "Path"})
        window_.addToolBar(Qt::TopToolBarArea, Toolbar(QString::fromLatin1(name)));
    // Only one break goes before the first user toolbar, so all user toolbars share one row.
    bool first = true;
    for (size_t i = std::size(kToolbarNames); i < toolbars_.size(); ++i) {
        if (first) window_.addToolBarBreak(Qt::TopToolBarArea);
        first = false;
        window_.addToolBar(Qt::TopToolBarArea, toolbars_[i]);
    }
    // QMainWindow::removeToolBar hides a toolbar, so each is shown again after being re-added.
    for (QToolBar* bar : toolbars_) bar->show();
}

void CToolbarLayout::FillMenu(QMenu* menu, QAction* customize) const {
    // Cleared first so that filling the same menu again does not add the items twice.
    menu->clear();
    for (QToolBar* bar : toolbars_) menu->addAction(bar->toggleViewAction());
    menu->addSeparator();
    menu->addAction(customize);
}

void CToolbarLayout::RestoreState(const QByteArray& state, int version) {
    // A state written by another window (or an older set of toolbars) would leave ours wherever
    // Qt puts unknown ones: only a state that places all six is taken.
    bool ours = true;
    const size_t builtIn = std::size(kToolbarNames);
    // QMainWindow::saveState writes each toolbar's object name as a QDataStream string, so each
    // built-in name is looked for as its raw bytes: "Mask" becomes 00 4D 00 61 00 73 00 6B.
    for (size_t i = 0; i < builtIn && i < toolbars_.size(); ++i) {
        const QString name = toolbars_[i]->objectName();
        QByteArray encoded;  // as QDataStream writes a QString: UTF-16, big-endian
        for (QChar c : name) {
            encoded.append(static_cast<char>(c.unicode() >> 8));
            encoded.append(static_cast<char>(c.unicode() & 0xff));
        }
        if (!state.contains(encoded)) ours = false;
    }
    // restoreState fails on a state it cannot read or whose version differs from `version`.
    if (ours) ours = window_.restoreState(state, version);
    // Even a restored state may leave a built-in toolbar in no area; that too falls back to the
    // default rows.
    for (size_t i = 0; i < builtIn && i < toolbars_.size(); ++i)
        if (window_.toolBarArea(toolbars_[i]) == Qt::NoToolBarArea) ours = false;
    if (!ours) {
        LayOut();
        return;
    }
    // A user toolbar the state does not know (made after it was written) gets a row.
    for (size_t i = builtIn; i < toolbars_.size(); ++i)
        if (window_.toolBarArea(toolbars_[i]) == Qt::NoToolBarArea) {
            // Unlike in LayOut, each unplaced user toolbar gets a break, and so a row, of its own,
            // and is shown because it may be hidden.
            window_.addToolBarBreak(Qt::TopToolBarArea);
            window_.addToolBar(Qt::TopToolBarArea, toolbars_[i]);
            toolbars_[i]->show();
        }
}

}  // namespace orvane
