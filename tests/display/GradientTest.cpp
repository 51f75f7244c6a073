// The custom gradient: evaluation, peg maintenance, the binary and XML forms, the editor's bar.
#include "display/Gradient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::PutI32;
using test::PutU32;

// Start (200, 0, 0), peg (0, 100, 0) at 10, peg (0, 0, 250) at 20, end (50, 50, 50). Every
// channel differs from its neighbours, so each one shows the interpolation on its own.
CGradient ThreePartGradient() {
    // The end and start colours are set through their special indices, whose position argument is
    // not stored. The peg at 20 is added before the one at 10, so the list only reaches the order
    // 10, 20 through AddPeg's sorting.
    CGradient g;
    g.UpdatePeg(kStartPeg, MakeColor(200, 0, 0), 0);
    g.UpdatePeg(kEndPeg, MakeColor(50, 50, 50), 0);
    g.AddPeg(MakeColor(0, 0, 250), 20);
    g.AddPeg(MakeColor(0, 100, 0), 10);
    return g;
}

// Collects the positions in list order, so a comparison with a literal vector checks both the
// values and the order the gradient keeps.
std::vector<int32_t> Positions(const CGradient& g) {
    std::vector<int32_t> positions;
    for (const CPeg& peg : g.Pegs()) positions.push_back(peg.position);
    return positions;
}

// A default gradient has no user pegs, so its one segment runs from the start colour (white) at 1
// to the end colour (black) at the range, 65534.
TEST(Gradient, DefaultRunsFromWhiteAtOneToBlackAtRangeAndIsBlackOutside) {
    CGradient g;
    EXPECT_EQ(g.Range(), 65534);
    EXPECT_EQ(g.PegCount(), 0);
    EXPECT_EQ(g.ColorAt(1), kWhite);
    EXPECT_EQ(g.ColorAt(65534), kBlack);
    // (65534 − 32767)·255 / 65533 = 127.5…
    EXPECT_EQ(g.ColorAt(32767), GreyColor(127));

    g.UpdatePeg(kEndPeg, kRed, 0);  // so that "black outside" is not the end colour itself
    EXPECT_EQ(g.ColorAt(65534), kRed);
    // One past the range and one below zero fall outside the gradient. Position 0 does not fall
    // outside: the tests below show it takes the start colour.
    EXPECT_EQ(g.ColorAt(65535), kBlack);
    EXPECT_EQ(g.ColorAt(-1), kBlack);
}

// Each user peg moves the end of the segment before it one position up. So with pegs at 10 and 20,
// the segments are 1..11, 10..21 and 20..65534.
TEST(Gradient, ColorAtInterpolatesEachSegmentWithItsShiftedEnds) {
    const CGradient g = ThreePartGradient();
    // Expected values by hand: first segment Lerp(start, peg 0, p, 1, 11), middle
    // Lerp(peg 0, peg 1, p, 10, 21), last Lerp(peg 1, end, p, 20, 65534).
    struct Case {
        int32_t position;
        ColorValue color;
    } cases[] = {
        {5, MakeColor(120, 40, 0)},      // 6·200/10, 4·100/10
        {10, MakeColor(20, 90, 0)},      // not the peg's own colour: the segment ends at 11
        {15, MakeColor(0, 54, 113)},     // 6·100/11, 5·250/11
        {20, MakeColor(0, 9, 227)},      // 100/11, 10·250/11
        {30, MakeColor(0, 0, 249)},      // (65504·250 + 10·50)/65514
        {65534, MakeColor(50, 50, 50)},  // the end colour
        {65535, kBlack},
        {-1, kBlack},
    };
    // The streamed position names the failing case.
    for (const Case& c : cases) EXPECT_EQ(g.ColorAt(c.position), c.color) << c.position;
    // FindSegment numbers the segments between user pegs. It gives 0 for 15 and for 20, which lie
    // between peg 0 and peg 1. It gives -1 for 5, which is before the first peg, and for 21, which
    // is past the last.
    EXPECT_EQ(g.FindSegment(15), 0);
    EXPECT_EQ(g.FindSegment(20), 0);
    EXPECT_EQ(g.FindSegment(5), -1);
    EXPECT_EQ(g.FindSegment(21), -1);
}

TEST(Gradient, PositionZeroGivesTheStartColourInsteadOfWrappingRound) {
    // The first segment starts at 1, so position 0 lies outside it: the formula gives
    // (11·255 − 0)/10 = 280 for red and −10 for green, which kept to their low byte would
    // be 24 and 246. The upper display limit maps to position 0, so this is a visible pixel.
    CGradient g;
    g.UpdatePeg(kStartPeg, MakeColor(255, 0, 0), 0);
    g.AddPeg(MakeColor(0, 100, 0), 10);
    EXPECT_EQ(g.ColorAt(0), MakeColor(255, 0, 0));
    // The blue channel is 7 at both ends and stays 7, while red and green come out as the start
    // colour even though position 0 is outside the segment 1..11.
    EXPECT_EQ(LerpColor(MakeColor(255, 0, 7), MakeColor(0, 100, 7), 0, 1, 11),
              MakeColor(255, 0, 7));
    // Equal end colours stay that colour wherever they are evaluated.
    for (int64_t p : {-100000, 0, 5, 11, 2000000000})
        EXPECT_EQ(LerpColor(1234567, 1234567, p, 1, 11), 1234567u) << p;
    // Equal end positions give the second colour.
    EXPECT_EQ(LerpColor(kWhite, kRed, 7, 3, 3), kRed);
}

// A peg at 300 puts table entry 1 inside the first segment, where FillTable and ColorAt use
// different starting positions.
TEST(Gradient, FillTableStartsTheFirstSegmentAtZeroAndWritesBlueGreenRed) {
    CGradient g;
    g.UpdatePeg(kStartPeg, MakeColor(255, 0, 0), 0);
    g.AddPeg(MakeColor(0, 0, 200), 300);
    const std::vector<uint8_t> table = g.FillTable(256);
    // Three bytes per entry: 256 · 3 = 768.
    ASSERT_EQ(table.size(), 768u);
    // Entry 0 at 0: the start colour.
    EXPECT_EQ((std::vector<uint8_t>(table.begin(), table.begin() + 3)),
              (std::vector<uint8_t>{0, 0, 255}));
    // Entry 1 at trunc(65534/256) = 255: Lerp(start, peg, 255, 0, 301) = 46·255/301 = 38 red,
    // 255·200/301 = 169.4 → 169 blue; ColorAt starts at 1 and gives 39 and 169.
    EXPECT_EQ((std::vector<uint8_t>(table.begin() + 3, table.begin() + 6)),
              (std::vector<uint8_t>{169, 0, 38}));
    // With the segment from 1 to 301: red (301 − 255)·255/300 = 39.1 → 39, blue (255 − 1)·200/300
    // = 169.3 → 169. So the two evaluations differ by one in red.
    EXPECT_EQ(g.ColorAt(255), MakeColor(39, 0, 169));
    // A count of zero or below gives no table at all.
    EXPECT_TRUE(g.FillTable(0).empty());
    EXPECT_TRUE(g.FillTable(-3).empty());
}

TEST(Gradient, FillTableOfTheThreePartGradientMatchesHandValues) {
    const std::vector<uint8_t> table = ThreePartGradient().FillTable(256);
    ASSERT_EQ(table.size(), 768u);
    // Entry 255 at trunc(255/256 · 65534) = 65278 on the last segment:
    // red and green (65258·50)/65514 = 49, blue (256·250 + 65258·50)/65514 = 50.
    EXPECT_EQ(table[765], 50);
    // Bytes 765, 766 and 767 are entry 255's blue, green and red. Green and red agree because peg
    // 1 has neither, so both are interpolated from 0 towards the end colour's 50.
    EXPECT_EQ(table[766], 49);
    EXPECT_EQ(table[767], 49);
}

// Each return value is the index the new peg landed on after sorting, not the count of pegs.
TEST(Gradient, AddPegClampsSortsAndReturnsTheNewIndex) {
    CGradient g;
    EXPECT_EQ(g.AddPeg(1, 500), 0);
    EXPECT_EQ(g.AddPeg(2, 100), 0);
    EXPECT_EQ(g.AddPeg(3, -5), 0);     // clamped to 0
    EXPECT_EQ(g.AddPeg(4, 70000), 3);  // clamped to 65535, one beyond the range
    EXPECT_EQ(g.AddPeg(5, 100), 2);    // after the peg already at 100
    EXPECT_EQ(Positions(g), (std::vector<int32_t>{0, 100, 100, 500, 65535}));
    // Of the two pegs at 100, the one added first (colour 2) stays ahead of the one added later
    // (colour 5), so equal positions keep their insertion order.
    EXPECT_EQ(g.PegAt(1).color, 2u);
    EXPECT_EQ(g.PegAt(2).color, 5u);
}

TEST(Gradient, UpdatePegClampsToTheRangeAndFollowsThePegById) {
    CGradient g;
    g.AddPeg(10, 100);
    g.AddPeg(20, 200);
    g.AddPeg(30, 300);
    const int32_t id = g.PegAt(0).id;

    // The peg at 100 moves to 250, between 200 and 300, so it comes back at index 1. Its colour
    // and id travel with it.
    EXPECT_EQ(g.UpdatePeg(0, 11, 250), 1);
    EXPECT_EQ(g.FindPegById(id), 1);
    EXPECT_EQ(g.PegAt(1).color, 11u);
    EXPECT_EQ(g.PegAt(1).id, id);

    struct Case {
        int32_t asked;
        int32_t stored;
    } cases[] = {{-1, 0}, {65534, 65534}, {65535, 65534}, {65536, 65535}, {2000000000, 65535}};
    // Each move looks the peg up again by its id, because the previous move may have left it at a
    // different index. After each move, the list must still be sorted by position.
    for (const Case& c : cases) {
        const int index = g.UpdatePeg(g.FindPegById(id), 11, c.asked);
        EXPECT_EQ(g.PegAt(index).position, c.stored) << c.asked;
        EXPECT_TRUE(
            std::is_sorted(g.Pegs().begin(), g.Pegs().end(),
                           [](const CPeg& a, const CPeg& b) { return a.position < b.position; }));
    }
}

// The four special indices read and write the fixed colours through PegAt and UpdatePeg, but they
// are not entries of the peg list.
TEST(Gradient, SpecialIndicesAddressTheFourFixedColours) {
    CGradient g;
    g.AddPeg(kRed, 100);
    struct Case {
        int index;
        ColorValue before;
        // A pointer to the matching getter, so one loop can check every special index against its
        // own accessor.
        ColorValue (CGradient::*getter)() const;
    } cases[] = {
        {kEndPeg, kBlack, &CGradient::EndColor},
        {kStartPeg, kWhite, &CGradient::StartColor},
        {kBackgroundPeg, 6291456, &CGradient::BackgroundColor},
        {kOutOfRangePeg, 96, &CGradient::OutOfRangeColor},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g.PegAt(c.index).color, c.before) << c.index;
        // UpdatePeg on a special index returns that index. The position 77 is dropped, as the -1
        // below shows.
        EXPECT_EQ(g.UpdatePeg(c.index, 4242, 77), c.index);
        EXPECT_EQ((g.*c.getter)(), 4242u);
        const CPeg peg = g.PegAt(c.index);
        EXPECT_EQ(peg.color, 4242u);
        EXPECT_EQ(peg.position, -1);
    }
    // The user peg was not touched by any of them.
    EXPECT_EQ(Positions(g), (std::vector<int32_t>{100}));
    EXPECT_EQ(g.PegAt(0).color, kRed);
}

TEST(Gradient, IndicesOutsideTheListAreRefusedWithoutChange) {
    CGradient g = ThreePartGradient();
    const std::string before = g.WriteBinary();
    // Index 2 is one past the two user pegs. kNoPeg, -6 and 1000 are also outside the list. Each
    // one must be refused by all three calls.
    for (int index : {kNoPeg, -6, 2, 1000}) {
        EXPECT_EQ(g.UpdatePeg(index, kRed, 5), kNoPeg) << index;
        EXPECT_FALSE(g.DeletePeg(index)) << index;
        EXPECT_EQ(g.PegAt(index).position, -1);
        EXPECT_EQ(g.PegAt(index).id, -1);
    }
    // Identical binary output shows that none of the refused calls changed a colour or a peg.
    EXPECT_EQ(g.WriteBinary(), before);
    EXPECT_EQ(g.FindPegById(-12345), kNoPeg);

    // Deleting index 0 removes the peg at 10 and leaves the one at 20 as the only user peg.
    EXPECT_TRUE(g.DeletePeg(0));
    EXPECT_EQ(Positions(g), (std::vector<int32_t>{20}));
}

TEST(Gradient, SortingManyPegsOrdersThemAndKeepsEveryId) {
    CGradient g;
    std::set<int32_t> ids;
    // Enough pegs for the quicksort path, in a scrambled order with repeats.
    for (int i = 0; i < 200; ++i) {
        // Positions come from (i·7919) % 331, which stays within 0..330 and is in no particular
        // order. The id is read at the returned index, so it belongs to the peg just added.
        const int index = g.AddPeg(static_cast<ColorValue>(i), (i * 7919) % 331);
        ids.insert(g.PegAt(index).id);
    }
    ASSERT_EQ(g.PegCount(), 200);
    // 200 distinct ids from 200 additions: no two pegs share an id.
    EXPECT_EQ(ids.size(), 200u);
    const std::vector<int32_t> positions = Positions(g);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    for (int32_t id : ids) EXPECT_NE(g.FindPegById(id), kNoPeg);

    // A peg moved from one end to the other is found again under its id.
    const int32_t id = g.PegAt(0).id;
    // 60000 lies above every position from the loop, so the peg moves from the front to the last
    // index, 199.
    const int index = g.UpdatePeg(0, 7, 60000);
    EXPECT_EQ(index, 199);
    EXPECT_EQ(g.PegAt(index).id, id);
}

TEST(Gradient, PegIdsAreUniqueAcrossThreads) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 20000;
    std::vector<std::vector<int32_t>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&got, t] {
            for (int i = 0; i < kPerThread; ++i) got[t].push_back(CPeg().id);
        });
    for (std::thread& thread : threads) thread.join();
    std::set<int32_t> all;
    for (const auto& list : got) all.insert(list.begin(), list.end());
    // The test expects all 80000 ids to differ, so id assignment must not hand out a value twice
    // when pegs are made on several threads at once.
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kPerThread));
}

// ---- binary form ----

std::string BinaryHeader(uint32_t outOfRange, uint32_t background, uint32_t start, uint32_t end,
                         int32_t count) {
    // Five 4-byte fields, 20 bytes in all: the out-of-range, background, start and end colours in
    // that order, then the peg count.
    std::string bytes;
    PutU32(bytes, outOfRange);
    PutU32(bytes, background);
    PutU32(bytes, start);
    PutU32(bytes, end);
    PutI32(bytes, count);
    return bytes;
}

TEST(GradientBinary, DefaultIsTwentyBytesOfTheFourColoursAndNoPegs) {
    // The default gradient writes its four fixed colours, a count of 0 and nothing after them.
    EXPECT_EQ(CGradient().WriteBinary(), BinaryHeader(96, 6291456, 16777215, 0, 0));
}

TEST(GradientBinary, WritesPegsInListOrderAndReadsThemBackUnsortedWithNewIds) {
    std::string expected =
        BinaryHeader(96, 6291456, MakeColor(200, 0, 0), MakeColor(50, 50, 50), 2);
    // Each peg takes 8 bytes: its colour, then its position. They are written in list order, 10
    // before 20.
    PutU32(expected, MakeColor(0, 100, 0));
    PutI32(expected, 10);
    PutU32(expected, MakeColor(0, 0, 250));
    PutI32(expected, 20);
    const CGradient source = ThreePartGradient();
    EXPECT_EQ(source.WriteBinary(), expected);

    std::string unsorted = BinaryHeader(1, 2, 3, 4, 3);
    for (int32_t position : {300, -7, 70000}) {
        // Each colour is its position plus 1000, so a colour tells which peg it belongs to. The
        // peg at -7 gets 993.
        PutU32(unsorted, static_cast<uint32_t>(position) + 1000);
        PutI32(unsorted, position);
    }
    unsorted += "trailing bytes are ignored";
    CGradient g = ThreePartGradient();
    const int32_t oldId = g.PegAt(0).id;
    ASSERT_TRUE(g.ReadBinary(unsorted));
    // ReadBinary keeps the pegs in file order and stores -7 and 70000 as given, without sorting or
    // clamping.
    EXPECT_EQ(Positions(g), (std::vector<int32_t>{300, -7, 70000}));
    EXPECT_EQ(g.PegAt(1).color, static_cast<ColorValue>(-7 + 1000));
    EXPECT_EQ(g.OutOfRangeColor(), 1u);
    EXPECT_EQ(g.BackgroundColor(), 2u);
    EXPECT_EQ(g.StartColor(), 3u);
    EXPECT_EQ(g.EndColor(), 4u);
    EXPECT_EQ(g.Range(), 65534);
    // The pegs read in are new objects with new ids, so the id of a replaced peg no longer
    // resolves.
    EXPECT_EQ(g.FindPegById(oldId), kNoPeg);
    EXPECT_NE(g.PegAt(0).id, g.PegAt(1).id);
    // Positions far outside the range evaluate without overflow.
    g.ColorAt(0);
    g.ColorAt(65534);
    g.FillTable(256);
}

TEST(GradientBinary, DamagedFormsAreRefusedAndLeaveTheGradientWhole) {
    // A header announcing one peg, followed by that peg's 8 bytes. substr(20) takes just the peg
    // bytes for the "count beyond the pegs" case.
    std::string onePeg = BinaryHeader(1, 2, 3, 4, 1);
    PutU32(onePeg, 5);
    PutI32(onePeg, 6);
    struct Case {
        const char* fault;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated header", BinaryHeader(1, 2, 3, 4, 0).substr(0, 19)},
        {"negative count", BinaryHeader(1, 2, 3, 4, -1)},
        {"most negative count", BinaryHeader(1, 2, 3, 4, INT32_MIN)},
        {"huge count", BinaryHeader(1, 2, 3, 4, INT32_MAX)},
        {"count beyond the pegs", BinaryHeader(1, 2, 3, 4, 2) + onePeg.substr(20)},
        {"truncated peg", onePeg.substr(0, onePeg.size() - 1)},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh gradient, so a refusal that changed something would show
        // up in the comparisons below.
        CGradient g = ThreePartGradient();
        const std::string before = g.WriteBinary();
        // Peg 1 must keep its id, and not just its values. That shows the old pegs were not
        // swapped for equal new ones.
        const int32_t id = g.PegAt(1).id;
        EXPECT_FALSE(g.ReadBinary(c.bytes)) << c.fault;
        EXPECT_EQ(g.WriteBinary(), before) << c.fault;
        EXPECT_EQ(g.FindPegById(id), 1) << c.fault;
    }
}

// ---- XML element ----

std::string WrittenXml(const CGradient& g) {
    // The gradient writes its own Gradient element inside a Z_Axis element, and the serialised
    // text uses CRLF line endings.
    XmlDocument doc;
    g.WriteXml(doc.append_child("Z_Axis"));
    return WriteXml(doc);
}

// The gradient is taken by value, so the caller's gradient stays as it was. The returned copy
// shows exactly what the XML changed.
CGradient ReadFromXml(CGradient g, const std::string& inner) {
    XmlDocument doc;
    EXPECT_TRUE(ParseXml("<Z_Axis>" + inner + "</Z_Axis>", doc));
    g.ReadXml(doc.child("Z_Axis"));
    return g;
}

TEST(GradientXml, WritesTheColoursThePegCountAndThePegsAsSiblings) {
    CGradient g = ThreePartGradient();
    // The out-of-range colour is changed from its default so the output shows it is written from
    // the current value.
    g.UpdatePeg(kOutOfRangePeg, kRed, 0);
    EXPECT_EQ(WrittenXml(g),
              "<Z_Axis>\r\n"
              "<Gradient>\r\n"
              "<out_of_range color=\"255\"/>\r\n"
              "<background color=\"6291456\"/>\r\n"
              "<startpeg color=\"200\"/>\r\n"
              "<endpeg color=\"3289650\"/>\r\n"
              "<Pegs size=\"2\"/>\r\n"
              "<peg color=\"25600\" position=\"10\"/>\r\n"
              "<peg color=\"16384000\" position=\"20\"/>\r\n"
              "</Gradient>\r\n"
              "</Z_Axis>\r\n");

    XmlDocument doc;
    ASSERT_TRUE(ParseXml(WrittenXml(g), doc));
    CGradient back;
    back.ReadXml(doc.child("Z_Axis"));
    // Reading the written XML into a default gradient and comparing binary forms checks every
    // colour and peg in one comparison.
    EXPECT_EQ(back.WriteBinary(), g.WriteBinary());
}

TEST(GradientXml, ReadsInAnyOrderAndPadsMissingPegsWithZero) {
    // Colours in another order, background missing, three pegs declared and two present,
    // out of position order.
    const CGradient g = ReadFromXml(ThreePartGradient(),
                                    "<Gradient>"
                                    "<endpeg color=\"7\"/>"
                                    "<Pegs size=\"3\"/>"
                                    "<peg color=\"11\" position=\"900\"/>"
                                    "<peg color=\"12\" position=\"40\"/>"
                                    "<startpeg color=\"8\"/>"
                                    "<out_of_range color=\"9\"/>"
                                    "</Gradient>");
    EXPECT_EQ(g.EndColor(), 7u);
    EXPECT_EQ(g.StartColor(), 8u);
    EXPECT_EQ(g.OutOfRangeColor(), 9u);
    EXPECT_EQ(g.BackgroundColor(), 6291456u);
    // Pegs size="3" decides the count. The third peg, which has no element, is padded with colour
    // 0 and position 0. The pegs also keep document order, 900 before 40, without sorting.
    ASSERT_EQ(g.PegCount(), 3);
    EXPECT_EQ(Positions(g), (std::vector<int32_t>{900, 40, 0}));
    EXPECT_EQ(g.PegAt(0).color, 11u);
    EXPECT_EQ(g.PegAt(1).color, 12u);
    EXPECT_EQ(g.PegAt(2).color, 0u);
}

TEST(GradientXml, PegCountDecidesHowManyPegsAreTaken) {
    const std::string twoPegs =
        "<peg color=\"1\" position=\"10\"/>"
        "<peg color=\"2\" position=\"20\"/>";
    struct Case {
        const char* what;
        std::string inner;
        int count;
    } cases[] = {
        {"no Pegs element clears the pegs", "<Gradient>" + twoPegs + "</Gradient>", 0},
        {"fewer than present", "<Gradient><Pegs size=\"1\"/>" + twoPegs + "</Gradient>", 1},
        {"negative", "<Gradient><Pegs size=\"-5\"/>" + twoPegs + "</Gradient>", 0},
        {"peg before Pegs is not read",
         "<Gradient><peg color=\"1\" position=\"10\"/><Pegs size=\"1\"/></Gradient>", 1},
        {"gigantic is capped", "<Gradient><Pegs size=\"99999999999\"/>" + twoPegs + "</Gradient>",
         65536},
        {"other Gradient elements: the last wins",
         "<Gradient><Pegs size=\"4\"/></Gradient><Gradient><Pegs size=\"2\"/>" + twoPegs +
             "</Gradient>",
         2},
    };
    // Each case starts from two existing pegs, so a count of 0 shows the pegs were cleared rather
    // than left as they were.
    for (const Case& c : cases) {
        const CGradient g = ReadFromXml(ThreePartGradient(), c.inner);
        EXPECT_EQ(g.PegCount(), c.count) << c.what;
    }
    const CGradient before = ReadFromXml(
        CGradient(), "<Gradient><peg color=\"1\" position=\"10\"/><Pegs size=\"1\"/></Gradient>");
    // The peg element before Pegs is skipped, so the one peg counted is padded with zeros rather
    // than taking colour 1 and position 10.
    EXPECT_EQ(before.PegAt(0).position, 0);
    EXPECT_EQ(before.PegAt(0).color, 0u);
}

TEST(GradientXml, NoGradientElementChangesNothingAndColoursKeepTheirThirtyTwoBits) {
    const CGradient source = ThreePartGradient();
    // XML with no Gradient element leaves every colour and peg as they were.
    EXPECT_EQ(ReadFromXml(source, "<Other/>").WriteBinary(), source.WriteBinary());
    // A colour written as a signed number and one without its attribute.
    const CGradient g = ReadFromXml(
        source, "<Gradient><startpeg color=\"-1\"/><endpeg/><Pegs size=\"0\"/></Gradient>");
    // The text "-1" is stored as all 32 bits set. An endpeg with no color attribute keeps the
    // colour from before.
    EXPECT_EQ(g.StartColor(), 0xFFFFFFFFu);
    EXPECT_EQ(g.EndColor(), source.EndColor());
}

// ---- the editor's bar ----

TEST(GradientBar, MapsPositionsToRowsWithAFivePixelMargin) {
    // With height 110 and a 5-pixel margin at each end, positions 0..65534 cover rows 5..105, so
    // the middle position 32767 falls on row 55.
    struct Case {
        int32_t position;
        int y;
    } cases[] = {{0, 5}, {32767, 55}, {65534, 105}};
    for (const Case& c : cases) {
        EXPECT_EQ(GradientBarY(c.position, 65534, 110), c.y) << c.position;
        // At these three rows, the mapping back gives the exact position the forward mapping
        // started from.
        EXPECT_EQ(GradientBarPosition(c.y, 65534, 110), c.position) << c.y;
    }
    EXPECT_LT(GradientBarPosition(0, 65534, 110), 0);  // above the bar: UpdatePeg clamps it
    // A bar 10 pixels high has nothing between its margins, and every row maps to 0.
    EXPECT_EQ(GradientBarPosition(7, 65534, 10), 0);   // no bar to speak of
    // After a delete, the selection moves to the previous peg. Deleting peg 0 selects the start
    // colour.
    EXPECT_EQ(SelectionAfterDelete(3), 2);
    EXPECT_EQ(SelectionAfterDelete(0), kStartPeg);
}

}  // namespace
}  // namespace orvane
