// The view base: view-state undo and redo, window titles, settings sections and the
// calculation-options document.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "display/CalcOptions.h"
#include "display/OptionsFile.h"
#include "display/ViewBase.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

struct CalcSettings {
    int terms = 0;
    std::string label;
    friend bool operator==(const CalcSettings&, const CalcSettings&) = default;
};

TEST(ViewState, UndoAndRedoWithoutACopyStillAskForAnUpdate) {
    ViewStateHistory<CalcSettings> history;
    CalcSettings current{1, "a"};
    EXPECT_TRUE(history.Apply(ViewStateNotice::Undo, current));
    EXPECT_TRUE(history.Apply(ViewStateNotice::Redo, current));
    EXPECT_EQ(current, (CalcSettings{1, "a"}));
    EXPECT_EQ(history.UndoCopy(), nullptr);
    EXPECT_EQ(history.RedoCopy(), nullptr);
}

TEST(ViewState, OneLevelUndoAndRedo) {
    ViewStateHistory<CalcSettings> history;
    CalcSettings current{1, "first"};
    EXPECT_FALSE(history.Apply(ViewStateNotice::Snapshot, current));
    current = {2, "second"};
    history.Apply(ViewStateNotice::Snapshot, current);
    current = {3, "third"};
    // The document recorded undo twice: undo goes back to the second snapshot only.
    EXPECT_TRUE(history.Apply(ViewStateNotice::Undo, current));
    EXPECT_EQ(current, (CalcSettings{2, "second"}));
    EXPECT_EQ(history.UndoCopy(), nullptr);
    ASSERT_NE(history.RedoCopy(), nullptr);
    EXPECT_EQ(*history.RedoCopy(), (CalcSettings{3, "third"}));
    history.Apply(ViewStateNotice::Undo, current);  // nothing left to undo
    EXPECT_EQ(current, (CalcSettings{2, "second"}));

    EXPECT_TRUE(history.Apply(ViewStateNotice::Redo, current));
    EXPECT_EQ(current, (CalcSettings{3, "third"}));
    EXPECT_EQ(history.RedoCopy(), nullptr);
    ASSERT_NE(history.UndoCopy(), nullptr);
    EXPECT_EQ(*history.UndoCopy(), (CalcSettings{2, "second"}));

    // A new snapshot drops the redo copy.
    history.Apply(ViewStateNotice::Undo, current);
    ASSERT_NE(history.RedoCopy(), nullptr);
    history.Apply(ViewStateNotice::Snapshot, current);
    EXPECT_EQ(history.RedoCopy(), nullptr);
    EXPECT_EQ(*history.UndoCopy(), (CalcSettings{2, "second"}));
}

TEST(ViewTitles, NameDashDocumentTitle) {
    struct Case {
        const char* name;
        const char* document;
        const char* title;
    } cases[] = {
        {"Histogram", "a.srf", "Histogram - a.srf"},
        {"", "a.srf", "a.srf"},
        {"2D View", "", "2D View"},
        {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ViewWindowTitle(c.name, c.document), c.title);
    std::string window = "Histogram - a.srf";
    EXPECT_FALSE(UpdateWindowTitle(window, "Histogram", "a.srf"));
    EXPECT_TRUE(UpdateWindowTitle(window, "Histogram", "a.srf*"));
    EXPECT_EQ(window, "Histogram - a.srf*");
}

TEST(ViewTitles, NamesOfTheViews) {
    // The image line profile is a line profile too; the 2D surface and image views share a name.
    const std::pair<const char*, const char*> cases[] = {
        {kView2DName, "2D View"},
        {kLineProfileName, "Line Profile"},
        {kPathProfileName, "Path Profile"},
        {kAverageProfilesName, "Average Profiles"},
        {kHistogramName, "Histogram"},
        {kStructureFunctionName, "Structure Function"},
        {kZernikeFitName, "Zernike/Seidel Fit"},
        {kMaskedZernikeFitName, "Masked Zernike Fit"},
        {kFringesName, "Interference Fringes"},
        {kView3DName, "3D View"},
        {kSurfaceAnimationName, "Surface Animation"},
        {kImageAnimationName, "Image Animation"},
    };
    for (const auto& [name, expected] : cases) EXPECT_STREQ(name, expected);
}

TEST(ViewSections, SectionsAndThePlotRectangleOfThe2DViews) {
    EXPECT_STREQ(kSurface2DSection, "2D Surface");
    EXPECT_STREQ(kImageViewSection, "Image View");
    EXPECT_STREQ(kSurface3DSection, "Surface 3D");
    EXPECT_EQ(PaneSection("Surface Zernike Fit", "Image"), "Surface Zernike Fit.Image");
    EXPECT_EQ(Plot2DViewRect(200, 100), (PixelRect{10, 5, 180, 90}));
}

// A view with one option of its own in the element Test_Opt.
class OptionsView : public CalcOptionsHost {
public:
    void WriteOptions(XmlDocument& doc) const override {
        CalcOptionsHost::WriteOptions(doc);
        XmlElement e = AddChild(doc.document_element(), "Test_Opt");
        AddChild(e, "terms", Format("%i", terms));
    }
    void ReadOptions(XmlElement root) override {
        if (XmlElement e = root.child("Test_Opt"))
            if (const char* text = ChildText(e, "terms")) terms = ParseInt(text);
    }
    void OptionsChanged() override { ++updates; }

    int terms = 8;
    int updates = 0;
};

TEST(CalcOptions, DocumentTextAndRestore) {
    CalcOptionsHost base;
    EXPECT_EQ(base.OptionsText(), "<CALC_OPTIONS/>\r\n");
    OptionsView view;
    EXPECT_EQ(view.OptionsText(),
              "<CALC_OPTIONS>\r\n<Test_Opt>\r\n<terms>8</terms>\r\n</Test_Opt>\r\n"
              "</CALC_OPTIONS>\r\n");

    // The first Restore has an empty snapshot: nothing read, the current options kept.
    view.RestorePreviousOptions();
    EXPECT_EQ(view.terms, 8);
    EXPECT_EQ(view.updates, 1);
    view.StorePreviousOptions();
    view.terms = 15;
    view.RestorePreviousOptions();
    EXPECT_EQ(view.terms, 8);
    view.RestorePreviousOptions();
    EXPECT_EQ(view.terms, 15);
    EXPECT_EQ(view.updates, 3);

    // Another root, or no element of this view, changes nothing.
    view.ReadOptionsText("<PROPERTIES><Test_Opt><terms>3</terms></Test_Opt></PROPERTIES>");
    view.ReadOptionsText("<CALC_OPTIONS><Other_Opt/></CALC_OPTIONS>");
    EXPECT_EQ(view.terms, 15);
}

class CalcOptionsFiles : public ::testing::Test {
protected:
    test::TempDir dir;
    RecordingMessageSink messages;
    OptionsView view;
};

TEST_F(CalcOptionsFiles, SaveThenLoadUpdatesTheViewAsForAFullChange) {
    view.terms = 21;
    const std::string path = dir.File("options.xml");
    ASSERT_TRUE(view.SaveOptions(path));
    OptionsView other;
    const std::string before = other.OptionsText();
    ASSERT_TRUE(other.LoadOptions(path));
    EXPECT_EQ(other.terms, 21);
    EXPECT_EQ(other.updates, 1);
    EXPECT_EQ(other.PreviousOptions(), before);
    EXPECT_TRUE(messages.Messages().empty());

    EXPECT_FALSE(view.SaveOptions(dir.File("no/such/folder.xml")));
    EXPECT_EQ(messages.Last(), "Can't save " + dir.File("no/such/folder.xml"));
}

TEST_F(CalcOptionsFiles, FilesThatAreNotOptionsChangeNothing) {
    view.StorePreviousOptions();
    const std::string snapshot = view.PreviousOptions();
    view.terms = 30;

    EXPECT_FALSE(view.LoadOptions(dir.File("absent.xml")));
    EXPECT_TRUE(messages.Messages().empty());

    const std::string huge = dir.File("huge.xml");
    test::WriteFileBytes(huge, "<CALC_OPTIONS>");
    std::filesystem::resize_file(huge, kMaxOptionsFileBytes + 1);
    EXPECT_FALSE(view.LoadOptions(huge));
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"XML file too long"});
    EXPECT_EQ(view.terms, 30);
    EXPECT_EQ(view.PreviousOptions(), snapshot);
    EXPECT_EQ(view.updates, 0);

    // A file just within the limit is read (and, not being XML, changes no option).
    const std::string large = dir.File("large.xml");
    test::WriteFileBytes(large, "");
    std::filesystem::resize_file(large, kMaxOptionsFileBytes);
    EXPECT_TRUE(view.LoadOptions(large));
    EXPECT_EQ(view.terms, 30);
    EXPECT_EQ(view.PreviousOptions(), view.OptionsText());
    EXPECT_EQ(messages.Messages().size(), 1u);
}

}  // namespace
}  // namespace orvane
