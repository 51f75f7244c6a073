// Tab groups of view windows in a splitter.
#include "shell/DocumentArea.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "app/Document.h"
#include "display/ViewBase.h"
#include "display/qt/QtConvert.h"

namespace orvane {
namespace {

// Tabs shrink as documents are added, but never below a width that shows the start and end of a
// name (elided in the middle, where file names differ least); past that the bar scrolls.
class DocumentTabBar : public QTabBar {
public:
    // Middle elision, scroll buttons and tabs that do not stretch let minimumTabSizeHint alone
    // decide how narrow a tab may get before the bar starts to scroll.
    explicit DocumentTabBar(QWidget* parent) : QTabBar(parent) {
        setElideMode(Qt::ElideMiddle);
        setUsesScrollButtons(true);
        setExpanding(false);
    }

protected:
    // The minimum is Qt's own minimum raised to kReadableCharacters average characters, but never
    // above the tab's preferred width, so a short title is not padded. Example: an average
    // character width of 7 gives 126; with a Qt minimum of 40 and a preferred width of 90, the
    // result is min(max(40,126),90) = 90; with a preferred width of 200 it is 126.
    QSize minimumTabSizeHint(int index) const override {
        QSize size = QTabBar::minimumTabSizeHint(index);
        const int readable = fontMetrics().averageCharWidth() * kReadableCharacters;
        size.setWidth(std::min(std::max(size.width(), readable), tabSizeHint(index).width()));
        return size;
    }

private:
    static constexpr int kReadableCharacters = 18;
};

// A tab group whose bar is a DocumentTabBar.
class DocumentTabs : public QTabWidget {
public:
    // The bar is replaced in the constructor, before any tab exists, so every tab of a group and
    // every tabBar() call in AddGroup uses a DocumentTabBar.
    explicit DocumentTabs(QWidget* parent) : QTabWidget(parent) {
        setTabBar(new DocumentTabBar(this));
    }
};

}  // namespace

// The view is reparented into a margin-free layout so it fills the tab. The focus proxy passes
// focus given to the frame, as Activate gives it, on to the view.
CChildFrame::CChildFrame(CDocument& document, const ViewDescriptor* descriptor, QWidget* view)
    : document_(&document), descriptor_(descriptor), view_(view) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view->setParent(this);
    layout->addWidget(view);
    setFocusProxy(view);
}

// A null descriptor marks the plain-text window of a document kind without a view, so it has no
// kind.
std::optional<ViewKind> CChildFrame::Kind() const {
    if (!descriptor_) return std::nullopt;
    return descriptor_->kind;
}

// Without a descriptor, ViewWindowTitle gets an empty view name and the title rests on the
// document's title alone.
QString CChildFrame::Title() const {
    return ToQString(ViewWindowTitle(descriptor_ ? descriptor_->name : "", document_->GetTitle()));
}

// Groups cannot be collapsed to zero size by dragging the splitter. The area starts with one
// group, and DropEmptyGroups never removes the last one. The focus handler walks up the parent
// chain of the newly focused widget to the first QTabWidget that is one of groups_, so clicking or
// tabbing into a view makes its group active. Any other tab widget nested inside a view is
// skipped.
CDocumentArea::CDocumentArea(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setChildrenCollapsible(false);
    layout->addWidget(splitter_);
    activeGroup_ = AddGroup();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (QWidget* w = now; w; w = w->parentWidget()) {
            if (auto* group = qobject_cast<QTabWidget*>(w);
                group && std::find(groups_.begin(), groups_.end(), group) != groups_.end()) {
                SetActiveGroup(group);
                return;
            }
        }
    });
}

// The group is appended to both the splitter and groups_. NewGroup moves it afterwards when it
// must stand elsewhere. The event filter on the tab bar feeds eventFilter.
QTabWidget* CDocumentArea::AddGroup() {
    QTabWidget* group = new DocumentTabs(splitter_);
    group->setDocumentMode(true);
    group->setTabsClosable(true);
    group->setMovable(true);
    group->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    group->tabBar()->installEventFilter(this);
    splitter_->addWidget(group);
    groups_.push_back(group);
    // A tab change inside an inactive group leaves the active frame alone. It counts only once
    // that group becomes active.
    connect(group, &QTabWidget::currentChanged, this, [this, group](int) {
        if (group == activeGroup_) NotifyActive();
    });
    // The tab is not removed here; the receiver of closeRequested decides, and then calls
    // RemoveFrame.
    connect(group, &QTabWidget::tabCloseRequested, this, [this, group](int index) {
        if (auto* frame = qobject_cast<CChildFrame*>(group->widget(index)))
            emit closeRequested(frame);
    });
    connect(group->tabBar(), &QTabBar::customContextMenuRequested, this,
            [this, group](const QPoint& at) { ShowTabMenu(group, at); });
    return group;
}

bool CDocumentArea::eventFilter(QObject* watched, QEvent* event) {
    // A click on a tab of another group makes that group the active one even when the click
    // does not change its current tab.
    if (event->type() == QEvent::MouseButtonPress) {
        for (QTabWidget* group : groups_)
            if (group->tabBar() == watched) SetActiveGroup(group);
    }
    // The press is only observed, so the tab bar still handles it.
    return QWidget::eventFilter(watched, event);
}

// activeGroup_ is a QPointer and reads null once its group is deleted, so the first group stands
// in. The result is null only with no groups at all.
QTabWidget* CDocumentArea::ActiveGroup() const {
    if (activeGroup_) return activeGroup_;
    return groups_.empty() ? nullptr : groups_.front();
}

void CDocumentArea::SetActiveGroup(QTabWidget* group) {
    if (activeGroup_ == group) return;
    activeGroup_ = group;
    NotifyActive();
}

// lastActive_ makes activeFrameChanged fire only on a real change, including a change to null when
// the last tab goes.
void CDocumentArea::NotifyActive() {
    CChildFrame* now = ActiveFrame();
    if (now == lastActive_) return;
    lastActive_ = now;
    emit activeFrameChanged(now);
}

// Adding to an empty group makes the tab current even without `activate`, and currentChanged then
// reports it if the group is active. The tooltip is the raw path here; UpdateTitles later replaces
// an empty path with the title.
void CDocumentArea::AddFrame(CChildFrame* frame, bool activate) {
    QTabWidget* group = ActiveGroup();
    const int index = group->addTab(frame, frame->Title());
    group->setTabToolTip(index, ToQString(frame->Document().GetPathName()));
    if (activate) {
        group->setCurrentIndex(index);
        Activate(frame);
    }
}

// Detaching the frame from its parent keeps it alive when its emptied group is deleted, which
// leaves it to the caller.
void CDocumentArea::RemoveFrame(CChildFrame* frame) {
    for (QTabWidget* group : groups_) {
        const int index = group->indexOf(frame);
        if (index >= 0) group->removeTab(index);
    }
    frame->setParent(nullptr);
    DropEmptyGroups();
    NotifyActive();
}

// A frame found in no group is ignored. A hidden frame cannot take focus, so focus is only given
// when the frame is visible. The focus change that follows reaches SetActiveGroup with the same
// group and does nothing.
void CDocumentArea::Activate(CChildFrame* frame) {
    for (QTabWidget* group : groups_) {
        if (group->indexOf(frame) < 0) continue;
        group->setCurrentWidget(frame);
        activeGroup_ = group;
        if (frame->isVisible()) frame->setFocus();
        NotifyActive();
        return;
    }
}

CChildFrame* CDocumentArea::ActiveFrame() const {
    QTabWidget* group = ActiveGroup();
    return group ? qobject_cast<CChildFrame*>(group->currentWidget()) : nullptr;
}

// Frames come group by group, each in tab order.
std::vector<CChildFrame*> CDocumentArea::Frames() const {
    std::vector<CChildFrame*> all;
    for (int g = 0; g < GroupCount(); ++g)
        for (CChildFrame* f : GroupFrames(g)) all.push_back(f);
    return all;
}

std::vector<CChildFrame*> CDocumentArea::GroupFrames(int index) const {
    std::vector<CChildFrame*> frames;
    if (index < 0 || index >= GroupCount()) return frames;
    QTabWidget* group = groups_[static_cast<size_t>(index)];
    for (int i = 0; i < group->count(); ++i)
        if (auto* f = qobject_cast<CChildFrame*>(group->widget(i))) frames.push_back(f);
    return frames;
}

// indexOf takes a non-const widget, hence the cast. The result is -1 for a frame in no group.
int CDocumentArea::GroupOf(const CChildFrame* frame) const {
    for (size_t g = 0; g < groups_.size(); ++g)
        if (groups_[g]->indexOf(const_cast<CChildFrame*>(frame)) >= 0) return static_cast<int>(g);
    return -1;
}

Qt::Orientation CDocumentArea::GroupOrientation() const {
    return splitter_->orientation();
}

// Text and tooltip are set only when they differ, so repeated calls leave unchanged tabs
// untouched.
void CDocumentArea::UpdateTitles() {
    for (QTabWidget* group : groups_) {
        for (int i = 0; i < group->count(); ++i) {
            auto* frame = qobject_cast<CChildFrame*>(group->widget(i));
            if (!frame) continue;
            const QString title = frame->Title();
            if (group->tabText(i) != title) group->setTabText(i, title);
            // The full path; a document never saved has only its title.
            const std::string& path = frame->Document().GetPathName();
            const QString tip = path.empty() ? title : ToQString(path);
            if (group->tabToolTip(i) != tip) group->setTabToolTip(i, tip);
        }
    }
}

// At least two tabs are needed so the source group keeps one. With a single group either
// orientation is allowed, because the splitter can still turn. With more groups only the current
// orientation is allowed. Example: with two groups side by side (Horizontal),
// CanNewGroup(Qt::Vertical) is false.
bool CDocumentArea::CanNewGroup(Qt::Orientation orientation) const {
    QTabWidget* group = ActiveGroup();
    if (!group || group->count() < 2) return false;
    return GroupCount() == 1 || splitter_->orientation() == orientation;
}

// Example: a frame in group 1 of 3 gives 1 + 1 < 3, so the move is possible.
bool CDocumentArea::CanMoveToNextGroup() const {
    const CChildFrame* frame = ActiveFrame();
    return frame && GroupOf(frame) + 1 < GroupCount();
}

bool CDocumentArea::CanMoveToPreviousGroup() const {
    const CChildFrame* frame = ActiveFrame();
    return frame && GroupOf(frame) > 0;
}

// activeGroup_ points at the target before DropEmptyGroups runs, so dropping the emptied source
// group does not move the active group to a neighbour. Activate then focuses the frame and
// notifies.
void CDocumentArea::MoveFrame(CChildFrame* frame, QTabWidget* to) {
    for (QTabWidget* group : groups_) {
        const int index = group->indexOf(frame);
        if (index >= 0) group->removeTab(index);
    }
    const int index = to->addTab(frame, frame->Title());
    to->setTabToolTip(index, ToQString(frame->Document().GetPathName()));
    to->setCurrentIndex(index);
    frame->show();
    activeGroup_ = to;
    DropEmptyGroups();
    Activate(frame);
}

// The orientation is set before AddGroup adds the new group. Qt::Vertical stacks groups, as "New
// &Horizontal Tab Group" does.
bool CDocumentArea::NewGroup(Qt::Orientation orientation) {
    if (!CanNewGroup(orientation)) return false;
    CChildFrame* frame = ActiveFrame();
    QTabWidget* from = ActiveGroup();
    splitter_->setOrientation(orientation);
    QTabWidget* group = AddGroup();
    // The new group stands right after the one the frame came from.
    const auto at = std::find(groups_.begin(), groups_.end(), from) - groups_.begin() + 1;
    groups_.pop_back();
    groups_.insert(groups_.begin() + at, group);
    splitter_->insertWidget(static_cast<int>(at), group);
    MoveFrame(frame, group);
    QList<int> sizes;
    const int extent = orientation == Qt::Horizontal ? splitter_->width() : splitter_->height();
    // Every group gets an equal share, at least 1. Example: a 900-pixel-wide splitter with 3
    // groups gives 300 each.
    for (int i = 0; i < GroupCount(); ++i) sizes << std::max(1, extent / GroupCount());
    splitter_->setSizes(sizes);
    return true;
}

bool CDocumentArea::MoveToNextGroup() {
    if (!CanMoveToNextGroup()) return false;
    CChildFrame* frame = ActiveFrame();
    // CanMoveToNextGroup has checked that GroupOf(frame) + 1 is a valid index.
    MoveFrame(frame, groups_[static_cast<size_t>(GroupOf(frame) + 1)]);
    return true;
}

bool CDocumentArea::MoveToPreviousGroup() {
    if (!CanMoveToPreviousGroup()) return false;
    CChildFrame* frame = ActiveFrame();
    MoveFrame(frame, groups_[static_cast<size_t>(GroupOf(frame) - 1)]);
    return true;
}

void CDocumentArea::DropEmptyGroups() {
    // The area always keeps one group, empty or not.
    for (size_t g = 0; g < groups_.size() && groups_.size() > 1;) {
        QTabWidget* group = groups_[g];
        if (group->count() > 0) {
            ++g;
            continue;
        }
        groups_.erase(groups_.begin() + static_cast<long>(g));
        // The group now at g, which is the one after the dropped group, becomes active. Example:
        // for A, B (empty, active), C, the active group becomes C. If the dropped group was last,
        // the new last group becomes active.
        if (activeGroup_ == group) activeGroup_ = groups_[std::min(g, groups_.size() - 1)];
        group->hide();
        // The group may be the sender of the signal being handled (its close button).
        group->setParent(nullptr);
        group->deleteLater();
    }
}

// The frame is activated first because every group command works on the active frame. Which
// commands are possible is decided now, when the menu is built, not when an entry is chosen.
QMenu* CDocumentArea::CreateTabMenu(CChildFrame* frame, QWidget* parent) {
    Activate(frame);
    auto* menu = new QMenu(parent);
    QAction* close = menu->addAction(tr("&Close"));
    // The QPointer turns a frame deleted while the menu is open into a no-op.
    connect(close, &QAction::triggered, this, [this, f = QPointer<CChildFrame>(frame)] {
        if (f) emit closeRequested(f);
    });
    struct Entry {
        QString text;
        bool possible;
        std::function<void()> run;
    };
    const Entry entries[] = {
        {tr("New &Horizontal Tab Group"), CanNewGroup(Qt::Vertical),
         [this] { NewGroup(Qt::Vertical); }},
        {tr("New &Vertical Tab Group"), CanNewGroup(Qt::Horizontal),
         [this] { NewGroup(Qt::Horizontal); }},
        {tr("Move to Ne&xt Tab Group"), CanMoveToNextGroup(), [this] { MoveToNextGroup(); }},
        {tr("Move to P&revious Tab Group"), CanMoveToPreviousGroup(),
         [this] { MoveToPreviousGroup(); }},
    };
    // A single separator goes before the first possible group command, and none if no group
    // command is possible.
    bool separated = false;
    for (const Entry& e : entries) {
        if (!e.possible) continue;
        if (!separated) menu->addSeparator();
        separated = true;
        connect(menu->addAction(e.text), &QAction::triggered, this, e.run);
    }
    return menu;
}

// tabAt gives -1 away from a tab, and widget(-1) is null, so nothing is shown. WA_DeleteOnClose
// takes the ownership CreateTabMenu leaves to its caller.
void CDocumentArea::ShowTabMenu(QTabWidget* group, const QPoint& at) {
    const int index = group->tabBar()->tabAt(at);
    auto* frame = qobject_cast<CChildFrame*>(group->widget(index));
    if (!frame) return;
    QMenu* menu = CreateTabMenu(frame, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(group->tabBar()->mapToGlobal(at));
}

}  // namespace orvane
