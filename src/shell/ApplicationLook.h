// The application looks of the "Application &Look" menu: ids 224 … 234, each a Fusion style
// with a palette of its own, stored as "ApplicationLook" in the "Workspace" section.
#pragma once

#include <QPalette>
#include <QString>

#include <vector>

namespace orvane {

inline constexpr int kDefaultLook = 231;  // "B&lack Style"
inline constexpr char kWorkspaceSection[] = "Workspace";
inline constexpr char kLookKey[] = "ApplicationLook";

struct LookEntry {
    int id;
    QString menuText;
};

// The looks in menu order.
const std::vector<LookEntry>& ApplicationLooks();
// `id` when it names a look, else the default look.
int ValidLook(int id);
// The palette of a look (the default look's for an unknown id).
QPalette LookPalette(int id);
// Whether a look draws light text on dark ground.
bool IsDarkLook(int id);
// Gives the whole application the look: the Fusion style (set once) and the look's palette.
void ApplyLook(int id);

}  // namespace orvane
