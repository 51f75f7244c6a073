// Clipboard texts of coordinate data: the exact XML written, tolerant and bounded pasting, and
// the Csv fiducial list.
#include "core/CoordinateDataXml.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Surface.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::RecordingLongOperation;

// 2 × 3 surface in mm (0.5 mm pixels, y up from an origin at (1, 2)), heights stored at 2 per
// nm, two fiducial groups, notes with characters XML must escape.
Surface Sample() {
    // Two rows of three columns; GridSize lists the width first, so the pasted copy is later
    // checked against {3, 2}.
    Surface s(2, 3);
    // These are stored values. The writer divides each by the 1D intrinsic scale of 2, so 3 is
    // written 1.5, -1.25 is written -0.625 and 1e-20 is written 5E-21, while the invalid pixel is
    // written as the token B.
    const double heights[2][3] = {{3, 0.5, -1.25}, {InvalidPixelValue, 6, 1e-20}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) s.Set(r, c, heights[r][c]);
    // Stats are rebuilt after the Set calls so that they cover the five valid heights; the invalid
    // pixel is left out of the count.
    s.RebuildStats();
    Transform2D& t = s.GetTransform2D();
    // In a[0]..a[5] order, x' = 0.5·x + 0·y + 1 and y' = 0·x − 0.5·y + 2. So pixel (2, 4) gives
    // (0.5·2 + 1, 2 − 0.5·4) = (2, 0), matching the fiducial positions in kSampleText.
    t.a = {0.5, 0, 1, 0, -0.5, 2};
    // The coefficients were assigned directly, so the inverse is refreshed here to match them
    // before any pixel/intrinsic conversion.
    t.UpdateInverse();
    t.intrinsicUnits = "mm";
    // A scale of 1000 takes intrinsic mm to the interpreted microns written as X_interpret_scale
    // and Y_interpret_scale.
    t.xScale = t.yScale = 1000;
    t.xUnits = t.yUnits = "micron";
    // The fields go in the order intrinsic units, intrinsic scale, interpreted units, interpreted
    // scale, which is why the Transform1D block reads 2, nm, 0.001, micron.
    s.GetTransform1D() = {"nm", 2, "micron", 0.001};
    // The CR LF pair is written raw, while &, < and > come out as &amp;, &lt; and &gt; in
    // kSampleText.
    s.SetNotes("line1\r\nline2 & <x>");
    s.CoordinateData().AddGroup({{0, 0}, {2, 4}}, {"left", false});
    // A hidden label is written as hidden="1" and a shown one as hidden="0".
    s.CoordinateData().AddGroup({{1, 1}}, {"right", true});
    return s;
}

// Intrinsic positions of the sample's fiducials: (0,0) → (1, 2), (2,4) → (2, 0), (1,1) →
// (1.5, 1.5).
const char* const kSampleText =
    "<Coordinate_Data>\r\n"
    "<Notes>line1\r\nline2 &amp; &lt;x&gt;</Notes>\r\n"
    "<Coord_System>\r\n"
    "<Transform2D>\r\n"
    "<a[0]>0.5</a[0]>\r\n"
    "<a[1]>0</a[1]>\r\n"
    "<a[2]>1</a[2]>\r\n"
    "<a[3]>0</a[3]>\r\n"
    "<a[4]>-0.5</a[4]>\r\n"
    "<a[5]>2</a[5]>\r\n"
    "<XY_intrin_units>mm</XY_intrin_units>\r\n"
    "<X_interpret_scale>1000</X_interpret_scale>\r\n"
    "<X_interp_units>micron</X_interp_units>\r\n"
    "<Y_interpret_scale>1000</Y_interpret_scale>\r\n"
    "<Y_interp_units>micron</Y_interp_units>\r\n"
    "</Transform2D>\r\n"
    "<Transform1D>\r\n"
    "<intrinsic_scale>2</intrinsic_scale>\r\n"
    "<intrinsic_units>nm</intrinsic_units>\r\n"
    "<interpret_scale>0.001</interpret_scale>\r\n"
    "<interp_units>micron</interp_units>\r\n"
    "</Transform1D>\r\n"
    "</Coord_System>\r\n"
    "<Fiducials size=\"2\">\r\n"
    "<Group name=\"left\" hidden=\"0\" size=\"2\"/>\r\n"
    "<fiducial X=\"1\" Y=\"2\"/>\r\n"
    "<fiducial X=\"2\" Y=\"0\"/>\r\n"
    "<Group name=\"right\" hidden=\"1\" size=\"1\"/>\r\n"
    "<fiducial X=\"1.5\" Y=\"1.5\"/>\r\n"
    "</Fiducials>\r\n"
    "<Surface_Height _rows=\"2\" _cols=\"3\">\r\n"
    "<data_row>1.5 0.25 -0.625 </data_row>\r\n"
    "<data_row>B 3 5E-21 </data_row>\r\n"
    "</Surface_Height>\r\n"
    "</Coordinate_Data>\r\n";

// Writing every section must reproduce kSampleText exactly, including CR LF line ends and section
// order, and must report its progress.
TEST(CoordinateDataXmlTest, WritesEverySectionByteForByte) {
    Surface s = Sample();
    RecordingLongOperation op;
    EXPECT_EQ(CoordinateDataXml::Write(s, CoordinateDataSections::All(), op), kSampleText);
    // One progress text is shown, with only a start percent and a finish percent. The end count is
    // checked only as at least one.
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Copying Data..."}));
    EXPECT_EQ(op.percents, (std::vector<int>{0, 100}));
    EXPECT_GE(op.ends, 1);
}

TEST(CoordinateDataXmlTest, WritesOnlyTheRequestedSections) {
    Surface s = Sample();
    NullLongOperation op;
    CoordinateDataSections notesOnly;
    notesOnly.notes = true;
    // With only notes requested, the root element wraps just the Notes element.
    EXPECT_EQ(CoordinateDataXml::Write(s, notesOnly, op),
              "<Coordinate_Data>\r\n<Notes>line1\r\nline2 &amp; &lt;x&gt;</Notes>\r\n"
              "</Coordinate_Data>\r\n");
    // Default sections request nothing, so the root is written as a self-closing element.
    EXPECT_EQ(CoordinateDataXml::Write(s, {}, op), "<Coordinate_Data/>\r\n");
    // Heights need a surface; other coordinate data writes the rest without them.
    CCoordinateData plain;
    // Plain coordinate data has no heights to write. Its empty fiducial list still appears, as a
    // self-closing Fiducials element with size 0.
    std::string text = CoordinateDataXml::Write(plain, CoordinateDataSections::All(), op);
    EXPECT_EQ(text.find("Surface_Height"), std::string::npos);
    EXPECT_NE(text.find("<Fiducials size=\"0\"/>"), std::string::npos);
}

TEST(CoordinateDataXmlTest, WritesOneGroupAndOneFiducialShapes) {
    Surface s = Sample();
    NullLongOperation op;
    CoordinateDataSections one;
    one.fiducials = FiducialScope::OneGroup;
    // Group index 1 is the hidden "right" group, written with its own Group element and one
    // fiducial.
    one.group = 1;
    EXPECT_EQ(CoordinateDataXml::Write(s, one, op),
              "<Coordinate_Data>\r\n<Fiducials size=\"1\">\r\n"
              "<Group name=\"right\" hidden=\"1\" size=\"1\"/>\r\n"
              "<fiducial X=\"1.5\" Y=\"1.5\"/>\r\n</Fiducials>\r\n</Coordinate_Data>\r\n");
    one.fiducials = FiducialScope::OneFiducial;
    one.group = 0;
    one.point = 1;
    // A single fiducial is written without any Group element and with size 0. Point 1 of group 0
    // is pixel (2, 4), written as intrinsic (2, 0).
    EXPECT_EQ(CoordinateDataXml::Write(s, one, op),
              "<Coordinate_Data>\r\n<Fiducials size=\"0\">\r\n"
              "<fiducial X=\"2\" Y=\"0\"/>\r\n</Fiducials>\r\n</Coordinate_Data>\r\n");
    one.point = 2;
    // Group 0 holds two points, so point 2 is out of range and Write throws instead of writing.
    EXPECT_THROW(CoordinateDataXml::Write(s, one, op), std::out_of_range);
}

TEST(CoordinateDataXmlTest, PasteOfAWrittenTextRestoresEverything) {
    Surface source = Sample();
    NullLongOperation none;
    std::string text = CoordinateDataXml::Write(source, CoordinateDataSections::All(), none);
    Surface target;
    // The notes already on the target show that pasted notes are appended rather than replacing
    // what is there.
    target.SetNotes("before|");
    RecordingLongOperation op;
    CoordinateDataPasteResult r =
        CoordinateDataXml::Paste(target, text, CoordinateDataSections::All(), op);

    EXPECT_TRUE(r.Applied());
    EXPECT_TRUE(r.notes && r.coordinateSystem && r.fiducials && r.heights);
    // Both Changed flags are set because the pasted transforms and grid differ from the default
    // target's.
    EXPECT_TRUE(r.coordinateSystemChanged);
    EXPECT_TRUE(r.heightsChanged);
    EXPECT_EQ(target.GetNotes(), "before|line1\r\nline2 & <x>");
    EXPECT_EQ(target.GetTransform2D(), source.GetTransform2D());
    EXPECT_EQ(target.GetTransform1D(), source.GetTransform1D());
    EXPECT_EQ(target.GetFiducialGroups(), source.GetFiducialGroups());
    EXPECT_EQ(target.GetFiducialLabels(), source.GetFiducialLabels());
    // The target started with its own grid; the pasted heights resize it to three columns by two
    // rows.
    ASSERT_EQ(target.GetSize(), (GridSize{3, 2}));
    for (int r2 = 0; r2 < 2; ++r2)
        for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(target.Get(r2, c), source.Get(r2, c));
    // The B token in the text brings back the invalid pixel rather than a number.
    EXPECT_TRUE(target.IsInvalid(1, 0));
    EXPECT_EQ(target.GetStats().count, 5);
    EXPECT_EQ(target.GetStats().Offset(), 3.0);
    // Pasting reports its own progress text, again with only the 0 and 100 percents.
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Loading Data..."}));
    EXPECT_EQ(op.percents, (std::vector<int>{0, 100}));
}

TEST(CoordinateDataXmlTest, PasteAppliesTheCoordinateSystemBeforeFiducialsAndHeights) {
    // Heights and fiducials come before Coord_System in this text, but they must still be read
    // through the pasted transforms. Only a[0], a[4] and intrinsic_scale are given, so every other
    // child keeps the value it already had.
    const char* text =
        "<Coordinate_Data><Notes>n</Notes>"
        "<Surface_Height _rows=\"1\" _cols=\"2\"><data_row>1.5 B </data_row></Surface_Height>"
        "<Fiducials size=\"0\"><fiducial X=\"4\" Y=\"6\"/></Fiducials>"
        "<Coord_System><Transform2D><a[0]>2</a[0]><a[4]>2</a[4]></Transform2D>"
        "<Transform1D><intrinsic_scale>10</intrinsic_scale></Transform1D></Coord_System>"
        "</Coordinate_Data>";
    Surface s;
    NullLongOperation op;
    CoordinateDataPasteResult r =
        CoordinateDataXml::Paste(s, text, CoordinateDataSections::All(), op);
    EXPECT_TRUE(r.coordinateSystemChanged);
    // The stored height is the intrinsic value multiplied by the newly pasted scale of 10.
    EXPECT_EQ(s.Get(0, 0), 15.0);  // 1.5 intrinsic × the pasted 10 per unit
    EXPECT_TRUE(s.IsInvalid(0, 1));
    // The fiducial's intrinsic (4, 6) divided by the pasted 2 per pixel gives pixel (2, 3).
    EXPECT_EQ(s.GetFiducialGroups()[0], (XYPointSet{{2, 3}}));  // through the pasted 2 per pixel
    // Children that are missing keep their values.
    EXPECT_EQ(s.GetTransform2D().intrinsicUnits, "pixel width");
    EXPECT_EQ(s.GetTransform1D().interpretScale, 1.0);
}

TEST(CoordinateDataXmlTest, PastesOnlyWhatWasAskedFor) {
    Surface source = Sample();
    NullLongOperation op;
    std::string text = CoordinateDataXml::Write(source, CoordinateDataSections::All(), op);
    Surface target(1, 1);
    // This height of 42 must survive, because heights are not among the requested sections.
    target.Set(0, 0, 42);
    CoordinateDataSections fiducialsOnly;
    fiducialsOnly.fiducials = FiducialScope::AllGroups;
    CoordinateDataPasteResult r = CoordinateDataXml::Paste(target, text, fiducialsOnly, op);
    EXPECT_TRUE(r.fiducials);
    // The coordinate system is not pasted, so the changed flag stays false even though the text's
    // transforms differ from the target's.
    EXPECT_FALSE(r.heights || r.notes || r.coordinateSystem || r.coordinateSystemChanged);
    EXPECT_EQ(target.Get(0, 0), 42);
    EXPECT_TRUE(target.GetNotes().empty());
    // Intrinsic (1, 2) taken through this grid's identity transform.
    EXPECT_EQ(target.GetFiducialGroups()[0][0], (XYPoint{1, 2}));
}

TEST(CoordinateDataXmlTest, PastingNotesTwiceAppendsThemTwice) {
    CCoordinateData d;
    NullLongOperation op;
    CoordinateDataSections notes;
    notes.notes = true;
    const char* text = "<Coordinate_Data><Notes>ab</Notes></Coordinate_Data>";
    // Paste appends the notes each time, with nothing to detect that they are already there; two
    // pastes give "abab".
    CoordinateDataXml::Paste(d, text, notes, op);
    CoordinateDataXml::Paste(d, text, notes, op);
    EXPECT_EQ(d.GetNotes(), "abab");
}

// A single pasted fiducial either founds a new group when there are none, or joins the last
// existing group.
TEST(CoordinateDataXmlTest, SingleFiducialStartsAGroupOrExtendsTheLast) {
    const char* text =
        "<Coordinate_Data><Fiducials size=\"0\"><fiducial X=\"1.5\" Y=\"2\"/></Fiducials>"
        "</Coordinate_Data>";
    CoordinateDataSections fid;
    fid.fiducials = FiducialScope::OneFiducial;
    NullLongOperation op;

    CCoordinateData empty;
    EXPECT_TRUE(CoordinateDataXml::Paste(empty, text, fid, op).fiducials);
    ASSERT_EQ(empty.GetFiducialGroups().size(), 1u);
    EXPECT_EQ(empty.GetFiducialGroups()[0], (XYPointSet{{1.5, 2}}));
    // The group created for it is labelled "added" and is not hidden.
    EXPECT_EQ(empty.GetFiducialLabels()[0], (FiducialLabel{"added", false}));

    CCoordinateData withGroups;
    withGroups.AddGroup({{0, 0}}, {"a", false});
    withGroups.AddGroup({{9, 9}}, {"b", false});
    CoordinateDataXml::Paste(withGroups, text, fid, op);
    EXPECT_EQ(withGroups.GetFiducialGroups().size(), 2u);
    // The point joins group "b", the last group, and no third group is made.
    EXPECT_EQ(withGroups.GetFiducialGroups()[1], (XYPointSet{{9, 9}, {1.5, 2}}));
}

TEST(CoordinateDataXmlTest, TextThatIsNotCoordinateDataChangesNothing) {
    NullLongOperation op;
    for (const char* text : {"", "plain text", "<Other><Notes>x</Notes></Other>",
                             "<Coordinate_Data><Notes>x</Notes>"}) {
        // A fresh 1 × 1 surface per case, so each text is judged from the same starting state.
        Surface s(1, 1);
        CoordinateDataPasteResult r =
            CoordinateDataXml::Paste(s, text, CoordinateDataSections::All(), op);
        // The four texts are empty, plain text, a different root, and a Coordinate_Data root that
        // is never closed. None of them is applied.
        EXPECT_FALSE(r.Applied()) << text;
        EXPECT_TRUE(s.GetNotes().empty());
        EXPECT_EQ(s.GetSize(), (GridSize{1, 1}));
        // SectionsIn reports no notes for any of these texts, even those with a Notes element
        // inside.
        EXPECT_FALSE(CoordinateDataXml::SectionsIn(text).notes);
    }
}

TEST(CoordinateDataXmlTest, NumbersThatDoNotConvertReadZero) {
    const char* text =
        "<Coordinate_Data><Coord_System><Transform2D><a[2]>left</a[2]>"
        "<X_interpret_scale>?</X_interpret_scale></Transform2D></Coord_System>"
        "<Surface_Height _rows=\"1\" _cols=\"3\"><data_row>x 2 nan </data_row></Surface_Height>"
        "</Coordinate_Data>";
    Surface s;
    // The preset 5 shows that a present but unreadable child overwrites the value with 0. A
    // missing child, by contrast, keeps its value.
    s.GetTransform2D().a[2] = 5;
    NullLongOperation op;
    CoordinateDataXml::Paste(s, text, CoordinateDataSections::All(), op);
    EXPECT_EQ(s.GetTransform2D().a[2], 0.0);
    EXPECT_EQ(s.GetTransform2D().xScale, 0.0);
    // The token x reads as a valid 0, 2 reads as 2 through the default 1D scale, and nan becomes
    // an invalid pixel.
    EXPECT_EQ(s.Get(0, 0), 0.0);
    EXPECT_EQ(s.Get(0, 1), 2.0);
    EXPECT_TRUE(s.IsInvalid(0, 2));  // never a NaN height
    // Only the 0 and the 2 count as valid heights.
    EXPECT_EQ(s.GetStats().count, 2);
}

TEST(CoordinateDataXmlTest, SectionsInReportsWhatTheTextCarries) {
    // An empty Coord_System element is enough to report that section. A Fiducials element is
    // reported as all groups.
    CoordinateDataSections s = CoordinateDataXml::SectionsIn(
        "<Coordinate_Data><Coord_System/><Fiducials size=\"0\"/></Coordinate_Data>");
    EXPECT_FALSE(s.notes);
    EXPECT_TRUE(s.coordinateSystem);
    EXPECT_EQ(s.fiducials, FiducialScope::AllGroups);
    EXPECT_FALSE(s.heights);
}

TEST(CoordinateDataXmlTest, DeclaredGridSizesAreBoundedByTheTextPresent) {
    NullLongOperation op;
    CoordinateDataSections heights;
    heights.heights = true;
    {
        Surface s;
        // The declared 2000000000 × 2000000000 grid is not allocated. The grid shrinks to what the
        // one data row holds: two columns, one row.
        auto r = CoordinateDataXml::Paste(
            s,
            "<Coordinate_Data><Surface_Height _rows=\"2000000000\" _cols=\"2000000000\">"
            "<data_row>1 2 </data_row></Surface_Height></Coordinate_Data>",
            heights, op);
        EXPECT_TRUE(r.heights);
        EXPECT_EQ(s.GetSize(), (GridSize{2, 1}));
        EXPECT_EQ(s.Get(0, 1), 2.0);
    }
    {
        Surface s(1, 1);
        // A negative row count gives a grid of height 0, and the heights are still reported as
        // pasted.
        auto r = CoordinateDataXml::Paste(
            s,
            "<Coordinate_Data><Surface_Height _rows=\"-5\" _cols=\"3\"><data_row>1 2 3 </data_row>"
            "</Surface_Height></Coordinate_Data>",
            heights, op);
        EXPECT_TRUE(r.heights);
        EXPECT_EQ(s.GetSize().height, 0);
    }
    {
        // Thousands of empty rows and one long one: the rectangle would be far larger than
        // the text, so the heights are refused and the surface keeps its grid.
        std::string text = "<Coordinate_Data><Surface_Height _rows=\"3000\" _cols=\"3000\">";
        text += "<data_row>";
        for (int i = 0; i < 3000; ++i) text += "1 ";
        text += "</data_row>";
        for (int i = 0; i < 2999; ++i) text += "<data_row/>";
        text += "</Surface_Height></Coordinate_Data>";
        Surface s(1, 1);
        s.Set(0, 0, 7);
        // The refusal leaves the surface untouched: still 1 × 1, with its 7.
        auto r = CoordinateDataXml::Paste(s, text, heights, op);
        EXPECT_FALSE(r.heights);
        EXPECT_EQ(s.GetSize(), (GridSize{1, 1}));
        EXPECT_EQ(s.Get(0, 0), 7);
    }
}

TEST(CoordinateDataXmlTest, ShortRowsReadZeroNotTheOldHeights) {
    Surface s(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) s.Set(r, c, 9);
    NullLongOperation op;
    CoordinateDataSections heights;
    heights.heights = true;
    // The second row declares two columns but carries one value and no trailing space.
    CoordinateDataXml::Paste(s,
                             "<Coordinate_Data><Surface_Height _rows=\"2\" _cols=\"2\">"
                             "<data_row>1 2 </data_row><data_row>3</data_row>"
                             "</Surface_Height></Coordinate_Data>",
                             heights, op);
    EXPECT_EQ(s.Get(1, 0), 3.0);
    // The missing cell reads 0 instead of keeping the 9 it held before the paste.
    EXPECT_EQ(s.Get(1, 1), 0.0);
}

TEST(CoordinateDataXmlTest, LyingFiducialCountsAreBoundedByTheElementsPresent) {
    const char* text =
        "<Coordinate_Data><Fiducials size=\"2000000000\">"
        "<Group name=\"a\" hidden=\"7\" size=\"2000000000\"/><fiducial X=\"1\" Y=\"2\"/>"
        "<Group name=\"b\" hidden=\"0\" size=\"2\"/><fiducial X=\"3\" Y=\"4\"/>"
        "</Fiducials></Coordinate_Data>";
    CCoordinateData d;
    NullLongOperation op;
    CoordinateDataSections fid;
    fid.fiducials = FiducialScope::AllGroups;
    CoordinateDataXml::Paste(d, text, fid, op);
    ASSERT_EQ(d.GetFiducialGroups().size(), 2u);
    // Group a may take at most the two fiducials there are; its own is followed by a missing
    // one, which stays (0, 0). A group's points never come from after the next Group.
    EXPECT_EQ(d.GetFiducialGroups()[0], (XYPointSet{{1, 2}, {0, 0}}));
    // Group b declares 2 but has one fiducial before the list ends, so its second point is filled
    // with (0, 0).
    EXPECT_EQ(d.GetFiducialGroups()[1], (XYPointSet{{3, 4}, {0, 0}}));
    EXPECT_EQ(d.GetFiducialLabels()[0], (FiducialLabel{"a", true}));
}

TEST(CoordinateDataXmlTest, BracketsOnlyChangeInsideTagNames) {
    CCoordinateData source;
    // The notes and the group name both contain a[n] tag text and the ]]> sequence. They must come
    // back unchanged, so any bracket handling for the a[n] tag names must not reach element text
    // or attribute values.
    source.SetNotes("see a[0] <a[1]> and ]]> too");
    source.AddGroup({{1, 1}}, {"<a[2]>", false});
    NullLongOperation op;
    std::string text = CoordinateDataXml::Write(source, CoordinateDataSections::All(), op);
    CCoordinateData target;
    CoordinateDataXml::Paste(target, text, CoordinateDataSections::All(), op);
    EXPECT_EQ(target.GetNotes(), source.GetNotes());
    EXPECT_EQ(target.GetFiducialLabels()[0].name, "<a[2]>");
}

// ---- Csv fiducial list ----

// Pixels of 0.001 mm, shown in microns.
CCoordinateData MicronData() {
    CCoordinateData d;
    Transform2D& t = d.GetTransform2D();
    // Pixels scale to 0.001 mm, and the interpreted scale of 1000 then turns them into microns. A
    // pixel coordinate therefore reads as the same number of microns: (3.5, -4) is written 3.5,
    // -4.
    t.Scale(0.001, 0.001);
    t.intrinsicUnits = "mm";
    t.xScale = t.yScale = 1000;
    t.xUnits = t.yUnits = "micron";
    d.AddGroup({{1, 2}, {3.5, -4}}, {"a", false});
    d.AddGroup({{10, 20}}, {"b", false});
    return d;
}

TEST(CsvFiducialTextTest, WritesInterpretedCoordinatesWithoutAFinalLineEnd) {
    CCoordinateData d = MicronData();
    // Points are separated by ", " and lines by CR LF, with no line end after the last point.
    EXPECT_EQ(CsvFiducialText::Write(d, FiducialScope::AllGroups), "1, 2\r\n3.5, -4\r\n10, 20");
    EXPECT_EQ(CsvFiducialText::Write(d, FiducialScope::OneGroup, 0), "1, 2\r\n3.5, -4");
    // Group 1, point 0 is (10, 20).
    EXPECT_EQ(CsvFiducialText::Write(d, FiducialScope::OneFiducial, 1, 0), "10, 20");
    EXPECT_EQ(CsvFiducialText::Write(d, FiducialScope::None), "");
    // Only groups 0 and 1 exist, so group 2 throws.
    EXPECT_THROW(CsvFiducialText::Write(d, FiducialScope::OneGroup, 2), std::out_of_range);
}

TEST(CsvFiducialTextTest, PasteReadsOnlyLineFeedTerminatedLines) {
    CCoordinateData d;
    // Only the first line ends in LF, so "3,4" is dropped and the return value counts one point.
    EXPECT_EQ(CsvFiducialText::Paste(d, "1.5,2.5\n3,4"), 1u);
    ASSERT_EQ(d.GetFiducialGroups().size(), 1u);
    EXPECT_EQ(d.GetFiducialGroups()[0], (XYPointSet{{1.5, 2.5}}));
    // With no group to join, the point founds a group labelled "added".
    EXPECT_EQ(d.GetFiducialLabels()[0], (FiducialLabel{"added", false}));
}

TEST(CsvFiducialTextTest, PasteSkipsLinesThatDoNotGiveTwoNumbers) {
    struct Case {
        const char* line;
        bool read;
    } cases[] = {
        {"7, -1\r\n", true}, {"  7,-1 trailing\n", true},
        {"7 ,1\n", false},   {"x,1\n", false},
        {"7\n", false},      {"7,\n", false},
        {"\n", false},       {"nan,1\n", false},
        {"1,2,3\n", true},
    };
    for (const Case& c : cases) {
        CCoordinateData d;
        // Paste returns the number of points it read, and a refused line creates no group.
        EXPECT_EQ(CsvFiducialText::Paste(d, c.line), c.read ? 1u : 0u) << c.line;
        EXPECT_EQ(d.GetFiducialGroups().size(), c.read ? 1u : 0u) << c.line;
    }
}

TEST(CsvFiducialTextTest, PastedNumbersAreSinglePrecisionAndGoThroughTheTransform) {
    CCoordinateData d = MicronData();
    // The third argument picks group 1, so the point is appended to group b as its second point.
    EXPECT_EQ(CsvFiducialText::Paste(d, "0.1,2000\n", 1), 1u);
    const XYPointSet& g = d.GetFiducialGroups()[1];
    ASSERT_EQ(g.size(), 2u);
    Transform2D t = d.GetTransform2D();
    // The value is read as a float, taken from microns to mm by dividing by 1000, and then mapped
    // to pixels through the transform.
    XYPoint expected = t.ToPixel({static_cast<double>(0.1f) / 1000, 2000.0 / 1000});
    EXPECT_EQ(g[1], expected);
    EXPECT_NEAR(g[1].x, 0.1, 1e-6);
    EXPECT_NEAR(g[1].y, 2000, 1e-9);
    // There are only two groups, so group 5 throws.
    EXPECT_THROW(CsvFiducialText::Paste(d, "1,1\n", 5), std::out_of_range);
}

TEST(CsvFiducialTextTest, WrittenTextReadsBackWhenEndedByALineFeed) {
    CCoordinateData source = MicronData();
    CCoordinateData target;
    // The target needs the same transform so that the interpreted values map back to the same
    // pixels.
    target.GetTransform2D() = source.GetTransform2D();
    // The written text has no final line end, so an LF is added here; without it the last point
    // would be dropped.
    std::string text = CsvFiducialText::Write(source, FiducialScope::AllGroups) + "\n";
    // All three points go into one new group, in written order, and the tolerance allows for
    // single-precision reading.
    EXPECT_EQ(CsvFiducialText::Paste(target, text), 3u);
    const XYPointSet& g = target.GetFiducialGroups()[0];
    EXPECT_NEAR(g[1].x, 3.5, 1e-4);
    EXPECT_NEAR(g[2].y, 20, 1e-4);
}

TEST(CsvFiducialTextTest, LinesLongerThanSeventyNineCharactersAreRefused) {
    std::string fits = "1,2" + std::string(76, ' ');  // 79 characters
    std::string tooLong = "3,4" + std::string(77, ' ');
    CCoordinateData d;
    // The 79-character line ends in CR LF and is read. The 80-character line and the 5000-digit
    // line are both refused, so only one point results.
    EXPECT_EQ(
        CsvFiducialText::Paste(d, fits + "\r\n" + tooLong + "\n" + std::string(5000, '9') + "\n"),
        1u);
    EXPECT_EQ(d.GetFiducialGroups()[0], (XYPointSet{{1, 2}}));
}

}  // namespace
}  // namespace orvane
