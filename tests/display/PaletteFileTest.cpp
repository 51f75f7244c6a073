// False Color Palette files: round trip, exact bytes, damaged files and failed saves.
#include "display/PaletteFile.h"

#include <gtest/gtest.h>

#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::PutI32;
using test::PutU32;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The four special pegs get colours 1 to 4. The two added pegs are given out of position order,
// which shows that saving sorts them.
CGradient SampleGradient() {
    CGradient g;
    g.UpdatePeg(kOutOfRangePeg, 1, 0);
    g.UpdatePeg(kBackgroundPeg, 2, 0);
    g.UpdatePeg(kStartPeg, 3, 0);
    g.UpdatePeg(kEndPeg, 4, 0);
    g.AddPeg(MakeColor(10, 20, 30), 40000);
    g.AddPeg(MakeColor(0, 255, 0), 123);
    return g;
}

TEST(PaletteFile, SavesTheBinaryFormAndLoadsItBack) {
    TempDir dir;
    RecordingMessageSink sink;
    const std::string path = dir.File("Untitled.fcp");

    // A default gradient writes 20 bytes: four special colours and a zero peg count, four bytes
    // each.
    ASSERT_TRUE(SavePaletteFile(path, CGradient()));
    EXPECT_EQ(ReadFileBytes(path).size(), 20u);

    const CGradient source = SampleGradient();
    ASSERT_TRUE(SavePaletteFile(path, source));
    std::string expected;
    // The layout is the four special colours, then the peg count 2, then each peg as its colour
    // and position. Position 123 comes before 40000.
    for (uint32_t v : {1u, 2u, 3u, 4u, 2u}) PutU32(expected, v);
    PutU32(expected, MakeColor(0, 255, 0));
    PutI32(expected, 123);
    PutU32(expected, MakeColor(10, 20, 30));
    PutI32(expected, 40000);
    EXPECT_EQ(ReadFileBytes(path), expected);

    CGradient loaded;
    ASSERT_TRUE(LoadPaletteFile(path, loaded));
    // Reloading and writing again gives the same bytes.
    EXPECT_EQ(loaded.WriteBinary(), expected);
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(PaletteFile, DamagedFilesAreRefusedAndLeaveTheGradientAsItWas) {
    TempDir dir;
    std::string header;
    for (uint32_t v : {1u, 2u, 3u, 4u}) PutU32(header, v);
    std::string onePeg;
    PutU32(onePeg, 5);
    PutI32(onePeg, 6);
    // This builds the header followed by a chosen peg count, so each case can mismatch the count
    // against the peg bytes that follow.
    auto withCount = [&](int32_t n) {
        std::string bytes = header;
        PutI32(bytes, n);
        return bytes;
    };
    // Each file is named after its fault; every one must give the message and change nothing.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.fcp", ""},
        {"truncated-header.fcp", header + std::string("\x01\x00", 2)},
        {"negative-peg-count.fcp", withCount(-2) + onePeg},
        {"huge-peg-count.fcp", withCount(0x7FFFFFFF) + onePeg},
        {"more-pegs-than-bytes.fcp", withCount(2) + onePeg},
        {"truncated-peg.fcp", withCount(1) + onePeg.substr(0, 5)},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        WriteFileBytes(path, c.bytes);
        RecordingMessageSink sink;
        // Starting from the sample gradient makes any partial load show up as changed bytes.
        CGradient g = SampleGradient();
        const std::string before = g.WriteBinary();
        EXPECT_FALSE(LoadPaletteFile(path, g)) << c.name;
        EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"Error loading palette."})) << c.name;
        EXPECT_EQ(g.WriteBinary(), before) << c.name;
    }

    RecordingMessageSink sink;
    CGradient g;
    EXPECT_FALSE(LoadPaletteFile(dir.File("missing.fcp"), g));
    // A folder path fails like a missing file, with the same message.
    EXPECT_FALSE(LoadPaletteFile(dir.Path().string(), g));  // a folder
    EXPECT_EQ(sink.Messages(),
              (std::vector<std::string>{"Error loading palette.", "Error loading palette."}));
}

TEST(PaletteFile, AFailedSaveSaysSoAndWritesNothing) {
    TempDir dir;
    RecordingMessageSink sink;
    // The parent folder does not exist, so the save cannot create the file. The temporary
    // directory stays empty.
    const std::string path = dir.File("no-such-folder/palette.fcp");
    EXPECT_FALSE(SavePaletteFile(path, SampleGradient()));
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"Error saving palette."}));
    EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace orvane
