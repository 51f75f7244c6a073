// The arrangement of the main window's toolbars (buttons in order, user-defined toolbars) and
// how it is kept in the settings.
#pragma once

#include <QIcon>
#include <QString>

#include <vector>

namespace orvane {

class ISettings;

// A command that may stand on a toolbar: its id, its tooltip name and its icon.
struct ToolbarCommand {
    int id = 0;
    QString name;
    QIcon icon;
};

// One toolbar: its name and its command ids in order, 0 for a separator. Built-in toolbars
// can be reset to their defaults but not deleted; user toolbars the other way round.
struct ToolbarEntry {
    QString name;
    std::vector<int> ids;
    bool builtIn = false;

    bool operator==(const ToolbarEntry&) const = default;
};

inline constexpr char kToolbarsSection[] = "Toolbars";
inline constexpr char kUserToolbarsKey[] = "User Toolbars";
// Limits past which a stored arrangement is taken as damaged.
inline constexpr int kMaxToolbarButtons = 200;
inline constexpr int kMaxUserToolbars = 32;
inline constexpr int kMaxToolbarNameLength = 64;

// The arrangement kept in the settings: the built-in toolbars (`defaults`, in order) and then
// the user toolbars. A built-in toolbar whose value is missing, unreadable or too long gets its
// default; ids that no toolbar knows (not in `known`) and repeated ids are dropped, separators
// kept. User toolbar names that are empty, too long, repeated or a built-in name are dropped
// with their buttons; an unreadable button list leaves the user toolbar empty.
std::vector<ToolbarEntry> ReadToolbarArrangement(const ISettings& settings,
                                                 const std::vector<ToolbarEntry>& defaults,
                                                 const std::vector<int>& known);
// Writes `toolbars` back; a built-in toolbar equal to its default leaves no value behind.
void WriteToolbarArrangement(ISettings& settings, const std::vector<ToolbarEntry>& toolbars,
                             const std::vector<ToolbarEntry>& defaults);

}  // namespace orvane
