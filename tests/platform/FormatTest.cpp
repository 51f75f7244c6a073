// Number formatting and parsing stay in the C locale whatever the process locale says.
#include <gtest/gtest.h>

#include <clocale>

#include "platform/Format.h"

namespace orvane {
namespace {

// Switches the process to a locale with a decimal comma when the machine has one.
class CommaLocale {
public:
    CommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"}) {
            if (std::setlocale(LC_ALL, name)) break;
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
};

TEST(FormatTest, WritesPrintfStyleWithADecimalPoint) {
    CommaLocale locale;
    EXPECT_EQ(Format("%.15g", 0.1), "0.1");
    EXPECT_EQ(Format("%.15G %s", 1.5e-20, "nm"), "1.5E-20 nm");
    EXPECT_EQ(Format("%i|%f", -3, 2.25), "-3|2.250000");
}

TEST(FormatTest, LongTextsAreNotCut) {
    std::string long_text(1000, 'x');
    EXPECT_EQ(Format("[%s]", long_text.c_str()), "[" + long_text + "]");
    std::string out = "a";
    AppendFormat(out, "%s%d", long_text.c_str(), 7);
    EXPECT_EQ(out, "a" + long_text + "7");
}

TEST(FormatTest, ParsesNumbersByTheStandardRules) {
    CommaLocale locale;
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"  2.5e3xyz", 2500.0}, {"abc", 0.0}, {"-0.125", -0.125}, {"", 0.0}};
    for (const Case& c : cases) EXPECT_EQ(ParseDouble(c.text), c.value) << c.text;
    double v = 1.0;
    EXPECT_FALSE(TryParseDouble("x1", v));
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(ParseInt(" 42abc"), 42);
    EXPECT_EQ(ParseInt("99999999999"), 2147483647);
    EXPECT_EQ(ParseInt("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(ParseInt("x"), 0);
}

}  // namespace
}  // namespace orvane
