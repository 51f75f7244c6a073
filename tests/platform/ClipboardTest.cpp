// The in-memory clipboard and the replaceable current clipboard.
#include "platform/Clipboard.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ClipboardTest, SettingDataReplacesEveryFormatAndKeepsBytesExactly) {
    MemoryClipboard clipboard;
    const std::string binary("\x00\xFF\x01\x00", 4);
    // Two formats are set together in one call.
    ASSERT_TRUE(clipboard.SetData({{kClipboardText, "a"}, {kClipboardCsv, "b"}}));
    // A second SetData drops every earlier format, not just the one it names. The four bytes
    // include NUL and 0xFF, and must come back at full length.
    ASSERT_TRUE(clipboard.SetData({{kClipboardMaskElement, binary}}));
    EXPECT_FALSE(clipboard.HasFormat(kClipboardText));
    EXPECT_FALSE(clipboard.HasFormat(kClipboardCsv));
    std::string bytes;
    ASSERT_TRUE(clipboard.GetData(kClipboardMaskElement, bytes));
    EXPECT_EQ(bytes, binary);
}

TEST(ClipboardTest, AbsentFormatLeavesTheBufferAlone) {
    MemoryClipboard clipboard;
    std::string bytes = "unchanged";
    // A missing format returns false and leaves the caller's buffer as it was.
    EXPECT_FALSE(clipboard.GetData(kClipboardPath, bytes));
    EXPECT_EQ(bytes, "unchanged");
    clipboard.SetData({{kClipboardPath, "p"}});
    // Clear removes every format.
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasFormat(kClipboardPath));
}

TEST(ClipboardTest, ScopedClipboardRoutesTheShorthandsAndRestoresThePreviousOne) {
    MemoryClipboard outer;
    // The scope makes `outer` the current clipboard until it ends.
    ScopedClipboard outerScope(outer);
    {
        MemoryClipboard inner;
        // The nested scope overrides the outer one. Its destruction at the closing brace must
        // reinstate `outer`.
        ScopedClipboard innerScope(inner);
        EXPECT_EQ(&CurrentClipboard(), &inner);
        // The free shorthand functions act on whichever clipboard is current.
        ASSERT_TRUE(SetClipboardData(kClipboardText, "inner"));
        EXPECT_TRUE(inner.HasFormat(kClipboardText));
        EXPECT_FALSE(outer.HasFormat(kClipboardText));
    }
    EXPECT_EQ(&CurrentClipboard(), &outer);
    EXPECT_FALSE(ClipboardHasFormat(kClipboardText));
    SetClipboardData(kClipboardText, "outer");
    std::string text;
    ASSERT_TRUE(GetClipboardData(kClipboardText, text));
    EXPECT_EQ(text, "outer");
}

}  // namespace
}  // namespace orvane
