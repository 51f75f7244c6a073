// Text form of the transforms and the line reader it uses.
#include "filetypes/TransformText.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

TEST(TransformTextTest, WritesFourAndThreeLinesWithTheBlankAfterEachCoefficient) {
    Transform2D t("mm", 1000, "micron", 0.5, "in");
    // The values -3 and 1e-7 show the number format: short decimals stay plain, while 1e-7 is
    // written as 1e-07.
    t.a = {0.25, 0, -3, 0, -0.25, 1e-7};
    // The 2-D text is four lines: the units, the six coefficients each followed by a blank, then
    // the two scale and unit pairs given to the constructor.
    EXPECT_EQ(Transform2DText(t), "mm\r\n0.25 0 -3 0 -0.25 1e-07 \r\n1000 micron\r\n0.5 in\r\n");
    Transform1D h{"nm", 632.8, "wave @ 633 nm", 0.0015802781289506954};
    // 15 significant digits, trailing zeros dropped.
    EXPECT_EQ(Transform1DText(h), "632.8 nm\r\n0.0015802781289507 wave @ 633 nm\r\n\r\n");
}

TEST(TransformTextTest, ReadsBackWhatItWrites) {
    Transform2D t("mm", 1000, "micron", 25.4, "in");
    t.a = {0.1, 0.02, -3.25, -0.02, 0.1, 7};
    // Reading sets the inverse as well, as the identity test shows, so t needs its own inverse
    // before the two are compared.
    t.UpdateInverse();
    Transform1D h{"nm", 2, "micron", 0.001};
    // The trailing "rest" checks that the two readers stop exactly at the end of the 1-D text.
    std::string text = Transform2DText(t) + Transform1DText(h) + "rest";
    TextReader in(text);
    Transform2D t2;
    Transform1D h2;
    RecordingMessageSink sink;
    ASSERT_TRUE(ReadTransform2DText(in, t2));
    // ReadTransform1DText returns nothing, so success is judged by the comparison and the empty
    // sink.
    ReadTransform1DText(in, h2);
    EXPECT_EQ(t2, t);
    EXPECT_EQ(h2, h);
    EXPECT_TRUE(sink.Messages().empty());
    std::string line;
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "");  // the empty line after the height units is left for the caller
}

TEST(TransformTextTest, CoefficientLineOfIdentityWithTrailingBlanksIsTheIdentity) {
    // Leading spaces, a tab and a blank before the CR all act as separators, and a bare LF ends
    // the other lines.
    TextReader in("pixel width\n  1 0 0\t0 1 0 \r\n1 pixels\n1 pixels\n");
    Transform2D t;
    // Scaling by 3 first means the reader has to replace both the coefficients and the inverse,
    // not leave them.
    t.Scale(3, 3);
    ASSERT_TRUE(ReadTransform2DText(in, t));
    EXPECT_EQ(t.a, (std::array<double, 6>{1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(t.inverse, (std::array<double, 6>{1, 0, 0, 0, 1, 0}));
}

TEST(TransformTextTest, ShortCoefficientLineAbandonsTheLoad) {
    RecordingMessageSink sink;
    // Only five coefficients: the reader returns false with its single message.
    TextReader in("mm\n1 0 0 0 1\n1 mm\n1 mm\n");
    Transform2D t;
    EXPECT_FALSE(ReadTransform2DText(in, t));
    EXPECT_EQ(sink.Messages(),
              (std::vector<std::string>{"Error parsing 2D [scale] coefficients."}));
}

TEST(TransformTextTest, BadFieldsReadZeroAndBadScalesAreRefused) {
    RecordingMessageSink sink;
    // The input has "x" where a coefficient belongs, an x scale of 0, and a y line holding a
    // number ended by LF.
    TextReader in("mm\n1 x 0 0 1 0\n0 nm\n2\n");
    Transform2D t;
    ASSERT_TRUE(ReadTransform2DText(in, t));
    EXPECT_EQ(t.a[1], 0);
    EXPECT_EQ(t.xScale, 1);  // 0 refused
    EXPECT_EQ(t.xUnits, "pixels");
    EXPECT_EQ(t.yScale, 2);  // number ended by LF: empty unit
    EXPECT_EQ(t.yUnits, "");
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"Error: Scale factor must be > 0."}));
}

TEST(TransformTextTest, InputEndingInsideTheScalesUsesWhatWasReadAndSaysSoOnce) {
    RecordingMessageSink sink;
    // The input ends after "25", with no unit and no 1-D lines, so both readers reach the end. The
    // message still appears only once, because the reader records that it was reported.
    TextReader in("mm\n1 0 0 0 1 0\n1000 micron\n25");
    Transform2D t;
    Transform1D h;
    ASSERT_TRUE(ReadTransform2DText(in, t));
    ReadTransform1DText(in, h);
    EXPECT_EQ(t.yScale, 25);
    EXPECT_EQ(t.yUnits, "");
    EXPECT_TRUE(in.EndReported());
    std::vector<std::string> messages = sink.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Error: Unexpected end of file"), 1);
}

TEST(TextReaderTest, LinesEndAtLineFeedAndDropOneCarriageReturn) {
    // The third line "\r\r" loses only its last CR, so one CR stays. The final line needs no LF to
    // count.
    TextReader in("a\r\nb\n\r\r\nlast");
    std::string line;
    std::vector<std::string> lines;
    while (in.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "\r", "last"}));
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(TextReaderTest, ReadsAFileAcrossBufferBoundaries) {
    test::TempDir dir;
    std::string text;
    // The numbers 0 to 29999 with CR LF make 198,890 bytes, so lines are spread across many reads
    // of the file.
    for (int i = 0; i < 30000; ++i) text += std::to_string(i) + "\r\n";
    test::WriteFileBytes(dir.File("t.txt"), text);
    std::FILE* f = std::fopen(dir.File("t.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The reader is given the open file and the number of bytes to take from it.
    TextReader in(f, text.size());
    std::string line;
    int expected = 0;
    bool ok = true;
    while (in.ReadLine(line)) ok = ok && line == std::to_string(expected++);
    std::fclose(f);
    EXPECT_TRUE(ok);
    EXPECT_EQ(expected, 30000);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_FALSE(in.Failed());
}

}  // namespace
}  // namespace orvane
