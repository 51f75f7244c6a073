// The view base: view-state undo and redo, window titles, settings sections and the
// calculation-options document.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <utility>

#include "app/AppTestSupport.h"
#include "app/SurfaceDoc.h"
#include "app/UndoHistory.h"
#include "display/CalcOptions.h"
#include "display/OptionsFile.h"
#include "display/ViewBase.h"
#include "operations/OperationFixtures.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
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
    MemorySettings settings;
    ScopedSettings scope(settings);
    settings.SetInt(kUndoSection, kUndoLevelsKey, 1);  // one level, as undo always kept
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

// Steps: s a snapshot of the current settings, then the settings become the next number;
// u Undo; r Redo. The settings after each step, as the document's levels would have them.
TEST(ViewState, KeepsAsManyCopiesAsTheDepth) {
    struct Case {
        int depth;
        const char* steps;
        int settings;  // after the steps
        bool undoCopy, redoCopy;
    } cases[] = {
        {1, "ssuu", 1, false, true},
        {3, "ssuu", 0, false, true},
        {3, "ssssuuuu", 1, false, true},  // the oldest copy went with the fourth snapshot
        {3, "sssuuurrr", 3, true, false},
        {3, "sssuusu", 1, true, true},  // a snapshot drops the redo copies
        {8, "ssurs", 3, true, false},
        {1, "ssuurr", 2, true, false},
        // Undone below the oldest copy (a view opened after the document's first levels): the
        // Redo back to where the copies start restores nothing, the next one the copy.
        {3, "suu", 0, false, false},
        {3, "suur", 0, false, true},
        {3, "suurr", 1, true, false},
        {1, "suur", 1, true, false},  // one level: the second Undo was not the document's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", " << c.steps);
        MemorySettings store;
        ScopedSettings scope(store);
        store.SetInt(kUndoSection, kUndoLevelsKey, c.depth);
        ViewStateHistory<int> history;
        int current = 0, next = 0;
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 's') {
                EXPECT_FALSE(history.Apply(ViewStateNotice::Snapshot, current));
                current = ++next;
            } else {
                EXPECT_TRUE(history.Apply(
                    *step == 'u' ? ViewStateNotice::Undo : ViewStateNotice::Redo, current));
            }
        }
        EXPECT_EQ(current, c.settings);
        EXPECT_EQ(history.UndoCopy() != nullptr, c.undoCopy);
        EXPECT_EQ(history.RedoCopy() != nullptr, c.redoCopy);
    }
}

// A view whose state is one number that follows the document's heights: it takes the height
// after every change, and shows -1 (everything afresh) after an Undo or Redo that restored
// nothing.
class HeightView : public IView {
public:
    explicit HeightView(CSurfaceDoc& document) : doc(document), state(Height()) {
        doc.AddView(this);
    }
    ~HeightView() override { doc.RemoveView(this); }
    int Height() const { return static_cast<int>(doc.GetSurface().Get(0, 0)); }
    void OnUpdate(IView*, int) override {}
    bool OnViewState(ViewStateNotice notice) override {
        const bool restoring = (notice == ViewStateNotice::Undo && history.UndoCopy()) ||
                               (notice == ViewStateNotice::Redo && history.RedoCopy());
        if (history.Apply(notice, state) && !restoring) state = -1;
        return true;
    }

    CSurfaceDoc& doc;
    int state;
    ViewStateHistory<int> history;
};

// Whatever the depth and the memory the document may use, each view restores the state it had
// at the level the document returns to, or nothing; never the state of another level. The
// late view opens at the level marked J: it has states for the levels made after it, and none
// for the levels before it (nor, once left by Undo, for its first).
TEST(ViewState, StaysInStepWithTheDocumentsLevels) {
    struct Case {
        int depth;
        int memoryLevels;  // 0: the machine's
    } cases[] = {{1, 0}, {2, 0}, {3, 0}, {8, 0}, {8, 2}};
    const char steps[] = "ccccJccuuuuuuuurrrrrrrruuucuurrruuuuuuuurrrr";
    const int primes[] = {2, 3, 5, 7, 11, 13, 17, 19};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", memory " << c.memoryLevels);
        test::AppFixture f;
        f.settings.SetInt(kUndoSection, kUndoLevelsKey, c.depth);
        ScopedUndoMemoryLimit limit(static_cast<size_t>(c.memoryLevels) * sizeof(double));
        auto* doc = dynamic_cast<CSurfaceDoc*>(f.app.NewDocument(DocumentKind::Surface));
        doc->GetSurface() = test::MakeSurface({{1}});
        HeightView early(*doc);
        std::unique_ptr<HeightView> late;
        int joined = 0;       // the height the late view opened at
        std::set<int> later;  // heights of the levels made after it opened
        int changes = 0;
        for (const char* step = steps; *step; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step - steps << " " << *step);
            switch (*step) {
                case 'J':
                    late = std::make_unique<HeightView>(*doc);
                    joined = late->Height();
                    continue;
                case 'c':
                    ASSERT_TRUE(doc->ScaleHeights(primes[changes++]));
                    early.state = early.Height();
                    if (late) {
                        late->state = late->Height();
                        later.insert(late->Height());
                    }
                    continue;
                case 'u':
                    doc->Undo();
                    break;
                case 'r':
                    doc->Redo();
                    break;
            }
            const int height = early.Height();
            EXPECT_EQ(early.state, height);
            if (!late) continue;
            if (later.count(height) != 0) {
                EXPECT_EQ(late->state, height);
            } else if (height == joined) {
                EXPECT_TRUE(late->state == height || late->state == -1) << late->state;
            } else {
                EXPECT_EQ(late->state, -1);
            }
        }
    }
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
