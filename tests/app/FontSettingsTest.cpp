// The display font read from the settings: a size or weight no window can use falls back to
// the default, and the application writes the sane value back.
#include <gtest/gtest.h>

#include "app/AppTestSupport.h"

namespace orvane {
namespace {

TEST(FontSettings, UnusableSizesAndWeightsFallBackAndAreWrittenBackSane) {
    struct Case {
        int size, weight;
        int readSize, readWeight;
    } cases[] = {
        {-15, 700, -15, 700},      // a usable font stays as stored
        {-400, 1000, -400, 1000},  // the largest that stay
        {-1333, 400, -13, 400},    // a 1000-point font
        {1001, 400, -13, 400},    {0, 400, -13, 400},  {-20, 0, -20, 400},
        {-20, 99999, -20, 400},   {-20, -5, -20, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.weight);
        test::AppFixture f;
        f.settings.SetInt("Main Options", "Font size", c.size);
        f.settings.SetInt("Main Options", "Font weight", c.weight);
        f.settings.SetString("Main Options", "Font name", "Courier");
        f.app.ReadFontSettings();
        EXPECT_EQ(f.app.Font().size, c.readSize);
        EXPECT_EQ(f.app.Font().weight, c.readWeight);
        EXPECT_EQ(f.app.Font().name, "Courier");
        EXPECT_EQ(f.settings.GetInt("Main Options", "Font size", 0), c.readSize);
        EXPECT_EQ(f.settings.GetInt("Main Options", "Font weight", 0), c.readWeight);
        // The plots read the same keys of their own sections.
        EXPECT_EQ(ReadFontKeys(f.settings, "Main Options", 0).size, c.readSize);
    }
    // Keys that are not there are not written.
    test::AppFixture f;
    f.app.ReadFontSettings();
    EXPECT_EQ(f.settings.GetInt("Main Options", "Font size", 12345), 12345);
}

}  // namespace
}  // namespace orvane
