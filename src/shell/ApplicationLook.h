// The application looks of the "Application &Look" menu: ids 224 … 234, each a Fusion style
// with a palette of its own, stored as "ApplicationLook" in the "Workspace" section.
#pragma once

#include <QPalette>
#include <QString>

#include <vector>

#include "platform/Settings.h"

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
// The look stored in `settings` ("ApplicationLook" in "Workspace"); a stored value that names no
// look gives the default look, which is written back in its place.
int StoredLook(ISettings& settings);
// The palette of a look (the default look's for an unknown id). Every text colour reads at
// kMinimumTextContrast or more on the grounds it is drawn on (LookTextPairs), in every colour
// group: where a look's own colour would not, it is moved towards black or white until it does,
// and a selection colour is moved until its text reads on it.
QPalette LookPalette(int id);
// A text role and the roles of the grounds Qt's widgets draw it on.
struct LookTextPair {
    QPalette::ColorRole text;
    std::vector<QPalette::ColorRole> grounds;
};
const std::vector<LookTextPair>& LookTextPairs();
// Whether a look draws light text on dark ground.
bool IsDarkLook(int id);
// Gives the whole application the look: the Fusion style (set once) and the look's palette.
void ApplyLook(int id);

}  // namespace orvane
