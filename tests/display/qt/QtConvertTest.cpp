// Texts, colours and fonts between plain and Qt types.
#include <gtest/gtest.h>

#include "display/qt/QtConvert.h"

namespace orvane {
namespace {

TEST(QtConvert, TextsAreUtf8WhenValidElseLatin1) {
    EXPECT_EQ(ToQString("micron \xC2\xB5m"), QString::fromUtf8("micron µm"));
    // "é" written by an older program in Latin-1: not valid UTF-8.
    EXPECT_EQ(ToQString("caf\xE9"), QString::fromUtf8("café"));
    EXPECT_EQ(FromQString(QString::fromUtf8("µ")), "\xC2\xB5");
}

TEST(QtConvert, ColoursKeepTheirChannels) {
    const ColorValue c = MakeColor(1, 2, 3);
    EXPECT_EQ(ToQColor(c), QColor(1, 2, 3));
    EXPECT_EQ(FromQColor(QColor(96, 0, 0)), kDarkRed);
}

TEST(QtConvert, FontSizesArePixelHeights) {
    DisplayFont font;
    font.size = -13;
    font.weight = 700;
    font.italic = true;
    const QFont f = ToQFont(font);
    EXPECT_EQ(f.pixelSize(), 13);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_TRUE(f.italic());
}

}  // namespace
}  // namespace orvane
