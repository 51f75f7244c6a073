// The profile options sheets in the program's default dark look: every page reads whole (pictures
// written to ORVANE_DIALOG_SNAPSHOTS when it names a folder).
#include <gtest/gtest.h>

#include <QTabWidget>

#include "core/CoordinateData.h"
#include "display/qt/DialogTestSupport.h"
#include "shell/ApplicationLook.h"
#include "views/profiles/qt/LineProfileOptionsSheet.h"
#include "views/profiles/qt/PathProfileOptionsSheet.h"

namespace orvane {
namespace {

// Shows each page of the sheet's tabs in turn.
void ExpectEveryPageReadable(QDialog& sheet, const QString& name) {
    auto* tabs = sheet.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        test::ExpectReadableLayout(&sheet,
                                   name + "-" + tabs->tabText(i).toLower().replace(' ', '-'));
    }
}

TEST(ProfileSheetsLook, EveryPageReadsWholeInTheDarkLook) {
    ApplyLook(kDefaultLook);
    CCoordinateData data;
    Transform2D& t = data.GetTransform2D();
    t.intrinsicUnits = "mm";
    t.SetXInterpretation(1000, "micron");
    t.SetYInterpretation(1000, "micron");
    ProfileOptions options;
    options.start = {-1.25, 0.5};
    options.end = {3.5, 2.75};
    options.sampling = {ProfileInterpolation::Bilinear, 21};
    LineProfileOptionsSheet line(options, data, nullptr);
    ExpectEveryPageReadable(line, "dark-line-profile-options");
    options.selectedPath = 1;
    PathProfileOptionsSheet path(options, {"Circular Arc", "Eccentric", "Freeform"});
    ExpectEveryPageReadable(path, "dark-path-profile-options");
}

}  // namespace
}  // namespace orvane
