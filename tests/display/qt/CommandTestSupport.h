// Running and reading a view's or document's command table in tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "display/qt/CommandTable.h"

namespace orvane::test {

// The table's entry of `id`; a failure when there is none.
inline const CommandEntry& CommandOf(const CommandList& table, int id) {
    const CommandEntry* entry = FindCommand(table, id);
    EXPECT_NE(entry, nullptr) << "no command " << id;
    static const CommandEntry none;
    return entry ? *entry : none;
}

// As the main window shows the command now.
inline bool IsEnabled(const CommandList& table, int id) {
    return CommandOf(table, id).IsEnabled();
}
inline bool IsChecked(const CommandList& table, int id) {
    const CommandEntry& c = CommandOf(table, id);
    return c.checked && c.checked();
}
// Runs the command as the main window does: only when it is enabled.
inline void Run(const CommandList& table, int id) {
    if (IsEnabled(table, id)) CommandOf(table, id).run();
}

inline std::vector<int> IdsOf(const CommandList& table) {
    std::vector<int> ids;
    for (const CommandEntry& c : table) ids.push_back(c.id);
    return ids;
}

}  // namespace orvane::test
