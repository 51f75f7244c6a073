// Toolbar customisation: the stored arrangement of the toolbars and the dialog that edits it.
#include "shell/ToolbarCustomizeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "display/qt/QtConvert.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

namespace orvane {
namespace {

// No stored value at all, as opposed to an empty toolbar.
constexpr char kMissing[] = "\x01missing";
// 8 * (200 + 1) = 1608 characters; a longer value is refused before any parsing.
constexpr size_t kMaxValueLength = 8 * (kMaxToolbarButtons + 1);
// Each list item keeps its command id, 0 for a separator, under this role.
constexpr int kIdRole = Qt::UserRole;

// Keys count from 1: index 0 gives "User Toolbar 1".
std::string UserToolbarKey(size_t index) {
    return Format("User Toolbar %zu", index + 1);
}

// "57600,57601,0,57603": ids of known commands and 0 for separators. nullopt when the text is
// not such a list or is longer than any toolbar can be; unknown and repeated ids are dropped.
std::optional<std::vector<int>> ParseIds(const std::string& text, const std::set<int>& known) {
    if (text.size() > kMaxValueLength) return std::nullopt;
    std::vector<int> ids;
    // An empty text is an empty toolbar, not an error.
    if (text.empty()) return ids;
    std::set<int> seen;
    size_t start = 0;
    int count = 0;
    // Splits on commas; the <= lets a trailing comma yield an empty last token, which refuses the
    // whole text, as "1,,2" does.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string token = text.substr(start, end - start);
        // Digits only and at most nine of them, so std::stoi cannot overflow an int, and signs or
        // spaces are refused.
        if (token.empty() || token.size() > 9 ||
            !std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        // The count includes ids dropped below, so a list of more than 200 entries is refused even
        // when most of them are unknown.
        if (++count > kMaxToolbarButtons) return std::nullopt;
        const int id = std::stoi(token);
        // Example with known {57600}: "57600,0,57600,99" gives {57600, 0}; separators are all
        // kept, while the repeat and the unknown 99 are dropped.
        if (id == 0) {
            ids.push_back(0);
        } else if (known.count(id) && seen.insert(id).second) {
            ids.push_back(id);
        }
        start = end + 1;
    }
    return ids;
}

// The inverse of ParseIds: {57600, 0, 57603} gives "57600,0,57603", and an empty list gives an
// empty text, which reads back as an empty toolbar.
std::string JoinIds(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids) {
        if (!text.empty()) text += ',';
        text += std::to_string(id);
    }
    return text;
}

// Rejects empty names, names over 64 characters, leading or trailing white space and control
// characters; the last keeps out a line break, which would split the newline-separated name list.
bool UsableName(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxToolbarNameLength || name.trimmed() != name)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Names compare without regard to case, so "view" clashes with a toolbar named "View".
bool NameTaken(const std::vector<ToolbarEntry>& toolbars, const QString& name) {
    return std::any_of(toolbars.begin(), toolbars.end(), [&](const ToolbarEntry& t) {
        return t.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

}  // namespace

std::vector<ToolbarEntry> ReadToolbarArrangement(const ISettings& settings,
                                                 const std::vector<ToolbarEntry>& defaults,
                                                 const std::vector<int>& known) {
    // A set for the lookups in ParseIds.
    const std::set<int> knownIds(known.begin(), known.end());
    std::vector<ToolbarEntry> toolbars;
    for (const ToolbarEntry& builtIn : defaults) {
        ToolbarEntry bar = builtIn;
        bar.builtIn = true;
        const std::string text =
            settings.GetString(kToolbarsSection, FromQString(builtIn.name), kMissing);
        // An absent key keeps the default ids, as does a value ParseIds refuses; a stored empty
        // text gives an empty toolbar instead.
        if (text != kMissing)
            if (std::optional<std::vector<int>> ids = ParseIds(text, knownIds)) bar.ids = *ids;
        toolbars.push_back(std::move(bar));
    }

    const std::string names = settings.GetString(kToolbarsSection, kUserToolbarsKey, "");
    // Four bytes for each of 64 characters plus a separator, for 32 names: 32 * 257 = 8224 bytes;
    // a longer list is ignored and only the built-in toolbars come back.
    if (names.size() > static_cast<size_t>(kMaxUserToolbars) * (kMaxToolbarNameLength * 4 + 1))
        return toolbars;
    const QStringList list = ToQString(names).split(u'\n', Qt::SkipEmptyParts);
    size_t added = 0;
    // At most 32 user toolbars are kept; skipped names do not count toward them.
    for (qsizetype i = 0; i < list.size() && added < static_cast<size_t>(kMaxUserToolbars); ++i) {
        const QString& name = list[i];
        // NameTaken checks the toolbars read so far, so a user name equal to a built-in name or an
        // earlier user name, ignoring case, is dropped.
        if (!UsableName(name) || NameTaken(toolbars, name)) continue;
        ToolbarEntry bar;
        bar.name = name;
        // The button list's key comes from the name's position i in the stored list, even when
        // earlier names were skipped.
        const std::string text =
            settings.GetString(kToolbarsSection, UserToolbarKey(static_cast<size_t>(i)), "");
        // A missing or refused list leaves this user toolbar empty.
        if (std::optional<std::vector<int>> ids = ParseIds(text, knownIds)) bar.ids = *ids;
        toolbars.push_back(std::move(bar));
        ++added;
    }
    return toolbars;
}

void WriteToolbarArrangement(ISettings& settings, const std::vector<ToolbarEntry>& toolbars,
                             const std::vector<ToolbarEntry>& defaults) {
    // The previous name list tells how many numbered keys may be left over from an earlier, longer
    // arrangement.
    const QStringList before = ToQString(settings.GetString(kToolbarsSection, kUserToolbarsKey, ""))
                                   .split(u'\n', Qt::SkipEmptyParts);
    QStringList names;
    for (const ToolbarEntry& bar : toolbars) {
        if (bar.builtIn) {
            auto def = std::find_if(defaults.begin(), defaults.end(),
                                    [&](const ToolbarEntry& d) { return d.name == bar.name; });
            // A built-in toolbar equal to its default has its value removed, so reading gives the
            // default again; a name with no default entry is always written.
            if (def != defaults.end() && def->ids == bar.ids)
                settings.Remove(kToolbarsSection, FromQString(bar.name));
            else
                settings.SetString(kToolbarsSection, FromQString(bar.name), JoinIds(bar.ids));
        } else {
            // User toolbars get consecutive keys in their order here, "User Toolbar 1" for the
            // first, in step with the name list written below.
            settings.SetString(kToolbarsSection, UserToolbarKey(static_cast<size_t>(names.size())),
                               JoinIds(bar.ids));
            names << bar.name;
        }
    }
    // Removes keys past the new count up to the old one, capped at 4 * 32 = 128; e.g. going from 5
    // user toolbars to 3 removes keys 4 and 5.
    const qsizetype stale = std::min<qsizetype>(before.size(), kMaxUserToolbars * 4);
    for (qsizetype i = names.size(); i < stale; ++i)
        settings.Remove(kToolbarsSection, UserToolbarKey(static_cast<size_t>(i)));
    // With no user toolbars, the name list key itself is removed.
    if (names.isEmpty())
        settings.Remove(kToolbarsSection, kUserToolbarsKey);
    else
        settings.SetString(kToolbarsSection, kUserToolbarsKey, FromQString(names.join(u'\n')));
}

// --- The dialog ---

CToolbarCustomizeDialog::CToolbarCustomizeDialog(std::vector<ToolbarCommand> commands,
                                                 std::vector<ToolbarEntry> toolbars,
                                                 std::vector<ToolbarEntry> defaults,
                                                 const QString& current, QWidget* parent)
    : QDialog(parent), catalogue_(std::move(commands)), toolbars_(std::move(toolbars)) {
    setWindowTitle(tr("Customize"));
    // Default ids by toolbar name, for Reset and for deciding when to enable it.
    for (ToolbarEntry& d : defaults) defaults_[d.name] = std::move(d.ids);

    choice_ = new QComboBox(this);
    choice_->setObjectName(QStringLiteral("Toolbar"));
    choice_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    choice_->setMinimumContentsLength(16);
    newBar_ = new QPushButton(tr("&New..."), this);
    delete_ = new QPushButton(tr("&Delete"), this);
    reset_ = new QPushButton(tr("R&eset"), this);
    auto* toolbarLabel = new QLabel(tr("&Toolbar:"), this);
    toolbarLabel->setBuddy(choice_);

    commands_ = new QListWidget(this);
    commands_->setObjectName(QStringLiteral("Commands"));
    commands_->setIconSize(QSize(16, 16));
    for (const ToolbarCommand& c : catalogue_) {
        auto* item = new QListWidgetItem(c.icon, c.name, commands_);
        item->setData(kIdRole, c.id);
    }
    auto* commandsLabel = new QLabel(tr("&Commands:"), this);
    commandsLabel->setBuddy(commands_);

    buttons_ = new QListWidget(this);
    buttons_->setObjectName(QStringLiteral("Buttons"));
    buttons_->setIconSize(QSize(16, 16));
    auto* buttonsLabel = new QLabel(tr("&Buttons on the toolbar:"), this);
    buttonsLabel->setBuddy(buttons_);

    add_ = new QPushButton(tr("&Add >>"), this);
    remove_ = new QPushButton(tr("<< Re&move"), this);
    up_ = new QPushButton(tr("Move &Up"), this);
    down_ = new QPushButton(tr("Move Do&wn"), this);
    separator_ = new QPushButton(tr("Insert &Separator"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(toolbarLabel);
    top->addWidget(choice_, 1);
    top->addWidget(newBar_);
    top->addWidget(delete_);
    top->addWidget(reset_);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add_);
    middle->addWidget(remove_);
    middle->addStretch();

    auto* side = new QVBoxLayout;
    side->addWidget(up_);
    side->addWidget(down_);
    side->addSpacing(12);
    side->addWidget(separator_);
    side->addStretch();

    auto* lists = new QGridLayout;
    lists->addWidget(commandsLabel, 0, 0);
    lists->addWidget(commands_, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(buttonsLabel, 0, 2);
    lists->addWidget(buttons_, 1, 2);
    lists->addLayout(side, 1, 3);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(lists, 1);
    layout->addWidget(box);
    resize(620, 440);

    connect(choice_, &QComboBox::currentIndexChanged, this, [this] { FillButtons(0); });
    connect(commands_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(buttons_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(commands_, &QListWidget::itemDoubleClicked, this, [this] { AddSelectedCommand(); });
    connect(add_, &QPushButton::clicked, this, &CToolbarCustomizeDialog::AddSelectedCommand);
    connect(remove_, &QPushButton::clicked, this, &CToolbarCustomizeDialog::RemoveSelectedButton);
    connect(up_, &QPushButton::clicked, this, [this] { MoveSelectedButton(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveSelectedButton(1); });
    connect(separator_, &QPushButton::clicked, this, &CToolbarCustomizeDialog::InsertSeparator);
    connect(reset_, &QPushButton::clicked, this, &CToolbarCustomizeDialog::ResetToolbar);
    connect(newBar_, &QPushButton::clicked, this, &CToolbarCustomizeDialog::NewToolbar);
    connect(delete_, &QPushButton::clicked, this, &CToolbarCustomizeDialog::DeleteToolbar);

    // Opens on the toolbar named `current`, the last one of that name if several match, otherwise
    // the first.
    int select = 0;
    for (size_t i = 0; i < toolbars_.size(); ++i)
        if (toolbars_[i].name == current) select = static_cast<int>(i);
    // Selects the first command so that Add can work at once.
    commands_->setCurrentRow(0);
    FillChoice(select);
}

ToolbarEntry& CToolbarCustomizeDialog::Current() {
    // A combo box with no current item (-1) maps to the first toolbar; callers check toolbars_ for
    // emptiness first, since at() throws on an empty vector.
    return toolbars_.at(static_cast<size_t>(std::max(0, choice_->currentIndex())));
}

const ToolbarCommand* CToolbarCustomizeDialog::CommandOf(int id) const {
    for (const ToolbarCommand& c : catalogue_)
        if (c.id == id) return &c;
    return nullptr;
}

void CToolbarCustomizeDialog::FillChoice(int select) {
    {
        // Signals are blocked while the combo box is rebuilt, so it does not refill the button
        // list for each item; FillButtons runs once afterwards.
        const QSignalBlocker block(choice_);
        choice_->clear();
        for (const ToolbarEntry& bar : toolbars_) choice_->addItem(bar.name);
        choice_->setCurrentIndex(std::clamp(select, 0, static_cast<int>(toolbars_.size()) - 1));
    }
    FillButtons(0);
}

void CToolbarCustomizeDialog::FillButtons(int select) {
    // Signals are blocked during the rebuild, so UpdateButtons is called explicitly at the end.
    const QSignalBlocker block(buttons_);
    buttons_->clear();
    if (toolbars_.empty()) {
        UpdateButtons();
        return;
    }
    for (int id : Current().ids) {
        QListWidgetItem* item;
        if (id == 0) {
            item = new QListWidgetItem(tr("------ Separator ------"), buttons_);
            // Separators show in the disabled text colour; an id missing from the catalogue shows
            // as its number.
            item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        } else {
            const ToolbarCommand* c = CommandOf(id);
            item = c ? new QListWidgetItem(c->icon, c->name, buttons_)
                     : new QListWidgetItem(QString::number(id), buttons_);
        }
        item->setData(kIdRole, id);
    }
    if (buttons_->count() > 0)
        buttons_->setCurrentRow(std::clamp(select, 0, buttons_->count() - 1));
    UpdateButtons();
}

void CToolbarCustomizeDialog::UpdateButtons() {
    const bool any = !toolbars_.empty();
    const int row = buttons_->currentRow();
    const int count = buttons_->count();
    const QListWidgetItem* command = commands_->currentItem();
    // A command may stand only once on a toolbar, as ParseIds keeps it; Add is off when the chosen
    // command is already there or the toolbar has 200 buttons.
    const bool onBar =
        any && command &&
        std::count(Current().ids.begin(), Current().ids.end(), command->data(kIdRole).toInt()) > 0;
    add_->setEnabled(any && command && !onBar && count < kMaxToolbarButtons);
    remove_->setEnabled(row >= 0);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < count);
    separator_->setEnabled(any && count < kMaxToolbarButtons);
    // Reset is enabled only for a built-in toolbar that differs from its default, Delete only for
    // user toolbars, and New while fewer than 32 user toolbars exist.
    reset_->setEnabled(any && Current().builtIn && defaults_.count(Current().name) &&
                       defaults_.at(Current().name) != Current().ids);
    delete_->setEnabled(any && !Current().builtIn);
    newBar_->setEnabled(static_cast<int>(std::count_if(
                            toolbars_.begin(), toolbars_.end(),
                            [](const ToolbarEntry& t) { return !t.builtIn; })) < kMaxUserToolbars);
}

void CToolbarCustomizeDialog::AddSelectedCommand() {
    // Checks the button's state, because a double-click on a command reaches here without the
    // button.
    if (!add_->isEnabled()) return;
    const int id = commands_->currentItem()->data(kIdRole).toInt();
    std::vector<int>& ids = Current().ids;
    // After the chosen button, as a user reads the list; at the end when none is chosen.
    const int row = buttons_->currentRow();
    // Inserted after the chosen button: row 2 gives position 3, and the new button becomes the
    // chosen one.
    const size_t at = row < 0 ? ids.size() : static_cast<size_t>(row) + 1;
    ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), id);
    FillButtons(static_cast<int>(at));
}

void CToolbarCustomizeDialog::RemoveSelectedButton() {
    const int row = buttons_->currentRow();
    if (row < 0 || toolbars_.empty()) return;
    std::vector<int>& ids = Current().ids;
    ids.erase(ids.begin() + row);
    // Keeps the selection on the same row, which now holds the next button.
    FillButtons(row);
}

void CToolbarCustomizeDialog::MoveSelectedButton(int step) {
    const int row = buttons_->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= buttons_->count()) return;
    std::vector<int>& ids = Current().ids;
    // The selection follows the moved button.
    std::swap(ids[static_cast<size_t>(row)], ids[static_cast<size_t>(to)]);
    FillButtons(to);
}

void CToolbarCustomizeDialog::InsertSeparator() {
    // Keeps the same 200-button limit and the same insert position as AddSelectedCommand.
    if (!separator_->isEnabled()) return;
    std::vector<int>& ids = Current().ids;
    const int row = buttons_->currentRow();
    const size_t at = row < 0 ? ids.size() : static_cast<size_t>(row) + 1;
    ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), 0);
    FillButtons(static_cast<int>(at));
}

void CToolbarCustomizeDialog::ResetToolbar() {
    if (toolbars_.empty() || !Current().builtIn) return;
    auto def = defaults_.find(Current().name);
    if (def == defaults_.end()) return;
    Current().ids = def->second;
    FillButtons(0);
}

void CToolbarCustomizeDialog::NewToolbar() {
    if (!newBar_->isEnabled()) return;
    QInputDialog ask(this);
    ask.setWindowTitle(tr("New Toolbar"));
    ask.setLabelText(tr("Toolbar &name:"));
    ask.setInputMode(QInputDialog::TextInput);
    // The line edit takes at most 64 characters; the text is trimmed, and an empty name is ignored
    // without a message.
    if (auto* edit = ask.findChild<QLineEdit*>()) edit->setMaxLength(kMaxToolbarNameLength);
    if (ask.exec() != QDialog::Accepted) return;
    const QString name = ask.textValue().trimmed();
    if (!name.isEmpty()) AddUserToolbar(name);
}

bool CToolbarCustomizeDialog::AddUserToolbar(const QString& name) {
    // Uses the same checks as ReadToolbarArrangement, so the name is not dropped when read back.
    if (!UsableName(name)) {
        ShowMessage(FromQString(
            tr("A toolbar name must be 1 to %1 characters long.").arg(kMaxToolbarNameLength)));
        return false;
    }
    if (NameTaken(toolbars_, name)) {
        ShowMessage(Format("A toolbar named \"%s\" already exists.", FromQString(name).c_str()));
        return false;
    }
    ToolbarEntry bar;
    bar.name = name;
    toolbars_.push_back(std::move(bar));
    // The new, empty toolbar becomes the chosen one.
    FillChoice(static_cast<int>(toolbars_.size()) - 1);
    return true;
}

void CToolbarCustomizeDialog::DeleteToolbar() {
    if (toolbars_.empty() || Current().builtIn) return;
    const int index = choice_->currentIndex();
    toolbars_.erase(toolbars_.begin() + index);
    // Shows the toolbar before the deleted one; deleting the first gives -1, which FillChoice
    // clamps to 0.
    FillChoice(index - 1);
}

}  // namespace orvane
