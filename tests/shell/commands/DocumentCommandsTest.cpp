// The surface and image command tables: the dialogs' presets and answers carried into the
// documents through the commands; a cancelled dialog changes nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "app/AppTestSupport.h"
#include "app/ImageDoc.h"
#include "app/SurfaceDoc.h"
#include "display/qt/DialogTestSupport.h"
#include "display/qt/NumberEdit.h"
#include "display/qt/Plot2DTestSupport.h"
#include "operations/OperationFixtures.h"
#include "shell/commands/DocumentCommands.h"
#include "shell/commands/SharedCommands.h"
#include "shell/dialogs/DocumentDialogs.h"
#include "shell/dialogs/FiducialDialogs.h"
#include "shell/dialogs/MatchFiducialsDialog.h"
#include "shell/dialogs/UnitsSheet.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::ButtonNamed;
using test::FieldLabelled;

// The entry of `text` in `submenu`: the table's own, or its handler of a shared command (whose
// text the shared table declares).
const CommandEntry* FindCommand(const CommandList& list, const QString& submenu,
                                const QString& text) {
    // The shared table is built once and kept for every lookup; it only supplies the text of
    // entries that leave their own text empty.
    static const CommandList shared = SharedCommands();
    for (const CommandEntry& c : list) {
        if (c.submenu != submenu) continue;
        // An entry with empty text is this table's handler for a shared command, so its menu text
        // is looked up by id in the shared table. The entry returned is still this table's own, so
        // `run` and `enabled` act on this document.
        const CommandEntry* declared = c.text.isEmpty() ? orvane::FindCommand(shared, c.id) : &c;
        if (declared && declared->text == text) return &c;
    }
    // No entry in `submenu` carries `text`. Callers either assert on the result or skip the
    // command, as the image test's loop over submenus does.
    return nullptr;
}

// Clicking the OK button runs the dialog's own accept path, including its input checks. The
// height-scale test relies on this to see a rejected number keep the dialog open.
void Ok(QWidget* modal) {
    modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}
void Cancel(QWidget* modal) {
    qobject_cast<QDialog*>(modal)->reject();
}
// Fills a line edit found by its label and behaves as if the user had typed.
void Type(QWidget* modal, const QString& label, const QString& text) {
    auto* field = FieldLabelled<QLineEdit>(modal, label);
    ASSERT_NE(field, nullptr) << label.toStdString();
    field->setText(text);
    // `setText` does not emit `textEdited`, so the signal is sent by hand. Handlers tied to user
    // edits, such as the aspect lock that copies X into Y, only react to that signal.
    emit field->textEdited(text);
}
QString Shown(QWidget* modal, const QString& label) {
    auto* value = FieldLabelled<QLabel>(modal, label);
    return value ? value->text() : QStringLiteral("<none>");
}

class SurfaceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts from a ramp surface with one fiducial group of two points, (10, 20)
        // and (30, 40), labelled "M". The "Move to Fiducial" combo lists these points.
        doc = dynamic_cast<CSurfaceDoc*>(f.app.NewDocument(DocumentKind::Surface));
        ASSERT_NE(doc, nullptr);
        doc->GetSurface() = test::MakeRampSurface();
        doc->GetSurface().GetFiducialGroups().push_back({{10, 20}, {30, 40}});
        doc->GetSurface().GetFiducialLabels().push_back({"M", false});
        // The table is built after the surface is set, and each test looks up its entries from
        // this one list.
        commands = SurfaceDocCommands(*doc, nullptr);
    }
    const CommandEntry& Command(const QString& submenu, const QString& text) {
        const CommandEntry* c = FindCommand(commands, submenu, text);
        EXPECT_NE(c, nullptr) << text.toStdString();
        return *c;
    }
    // Runs a command whose dialog `hand` fills and closes.
    void Run(const QString& submenu, const QString& text, std::function<void(QWidget*)> hand) {
        // The handler has to be registered before `run`, because the command opens its modal
        // dialog from inside `run`.
        test::OnNextModal(std::move(hand));
        Command(submenu, text).run();
    }
    std::string Write(const std::string& name, Surface surface) {
        const std::string path = dir.File(name);
        // Saves `surface` in the temporary directory. The returned path is queued as the answer of
        // a file-open dialog.
        EXPECT_TRUE(test::WriteDataFile(path, surface));
        return path;
    }

    test::AppFixture f;
    test::TempDir dir;
    CSurfaceDoc* doc = nullptr;
    CommandList commands;
};

TEST_F(SurfaceCommandsTest, CancelledDialogsChangeNothing) {
    // The clipboard is preloaded so that Paste has something to offer, and so a cancelled Copy can
    // be shown to leave "1,2\n" in place.
    f.clipboard.SetData({{kClipboardCsv, "1,2\n"}});
    const Surface before = doc->GetSurface();
    const std::pair<const char*, const char*> cases[] = {
        {"", "&Copy\tCtrl+C"},
        {"", "&Paste\tCtrl+V"},
        {"", "&Notes..."},
        {"", "Fi&ducials..."},
        {"&Translate", "&Arbitrary..."},
        {"&Rotate", "&Arbitrary..."},
        {"&Scale", "&Arbitrary..."},
        {"&Scale", "&Pixel Size..."},
        {"&Scale", "&Height..."},
        {"&Scale", "Fiducial &Distance..."},
        {"&Match", "Fiducial &Groups..."},
        {"", "&Units..."},
        {"&Crop", "Height &Outliers..."},
        {"Re&sample", "&Square Pixels..."},
        {"Re&sample", "&Arbitrary..."},
        {"&Zernike", "&Subtract Zernike..."},
        {"&Zernike", "&Add Zernike..."},
        {"&Zernike", "&Zernike Surface..."},
    };
    // Each cancelled dialog must leave the surface equal to the snapshot, add no undo step and
    // leave the document unmodified.
    for (const auto& [submenu, text] : cases) {
        SCOPED_TRACE(text);
        Run(submenu, QString::fromUtf8(text), Cancel);
        test::ExpectSameSurface(doc->GetSurface(), before);
        EXPECT_FALSE(doc->CanUndo());
        EXPECT_FALSE(doc->IsModified());
    }
    // Remove Aberration asks its sheet through the process's requests, as stitching does.
    f.dialogs.aberration = [](AberrationRequest&) { return false; };
    Command("&Zernike", "&Remove Aberration...").run();
    ASSERT_EQ(f.dialogs.aberrationRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.aberrationRequests[0].title, "Remove Aberration");
    test::ExpectSameSurface(doc->GetSurface(), before);
    EXPECT_FALSE(doc->CanUndo());
    std::string csv;
    EXPECT_TRUE(f.clipboard.GetData(kClipboardCsv, csv));
    EXPECT_EQ(csv, "1,2\n");
    // A cancelled Zernike Surface dialog would otherwise have added a second document.
    EXPECT_EQ(f.app.Documents().size(), 1u);  // no Zernike surface
    // File commands whose dialog was closed without a choice.
    for (const char* text : {"&Add...", "S&ubtract...", "Ma&ximum...", "&Minimum...", "&Stitch..."})
        Command("C&ombine", text).run();
    Command("&Match", "&File...").run();
    EXPECT_FALSE(doc->CanUndo());
    // One open request for each of the five Combine commands and one for Match File.
    EXPECT_EQ(f.dialogs.openRequests.size(), 6u);
}

TEST_F(SurfaceCommandsTest, NotesComeBackWithTheirLineEnds) {
    Run("", "&Notes...", [](QWidget* modal) {
        auto* editor = modal->findChild<QPlainTextEdit*>();
        EXPECT_EQ(modal->windowTitle(), "Notes");
        // The editor shows plain "\n" line ends.
        EXPECT_EQ(editor->toPlainText(), "ramp\nrow 30 invalid");
        test::Grab(*modal, "notes.png");
        editor->appendPlainText("more");
        Ok(modal);
    });
    // The text is stored with "\r\n" line ends, including the newline that `appendPlainText`
    // inserted before "more".
    EXPECT_EQ(doc->GetSurface().GetNotes(), "ramp\r\nrow 30 invalid\r\nmore");
    EXPECT_TRUE(doc->CanUndo());
    // Unchanged text records nothing.
    doc->Undo();
    Run("", "&Notes...", Ok);
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(SurfaceCommandsTest, CopyAndPasteChooseTheirParts) {
    // The fixture's clipboard starts empty, so Paste is greyed.
    EXPECT_FALSE(Command("", "&Paste\tCtrl+V").enabled());
    Run("", "&Copy\tCtrl+C", [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Copy");
        // Every part of the surface is ticked by default.
        for (const char* box : {"Coordinate System", "Fiducials", "Notes", "Pixel Data"})
            EXPECT_TRUE(ButtonNamed<QCheckBox>(modal, box)->isChecked()) << box;
        // "None" clears every box and "All" ticks them again. Only Pixel Data is left out of the
        // copy.
        ButtonNamed<QPushButton>(modal, "None")->click();
        EXPECT_FALSE(ButtonNamed<QCheckBox>(modal, "Fiducials")->isChecked());
        ButtonNamed<QPushButton>(modal, "All")->click();
        ButtonNamed<QCheckBox>(modal, "Pixel Data")->setChecked(false);
        test::Grab(*modal, "copy.png");
        Ok(modal);
    });
    std::string text;
    ASSERT_TRUE(f.clipboard.GetData(kClipboardText, text));
    // The copied text carries the notes but no height data, because Pixel Data was unticked.
    EXPECT_NE(text.find("<Notes>"), std::string::npos);
    EXPECT_EQ(text.find("Surface_Height"), std::string::npos);
    // Paste becomes enabled once the clipboard holds copied data.
    EXPECT_TRUE(Command("", "&Paste\tCtrl+V").enabled());

    Run("", "&Paste\tCtrl+V", [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Paste");
        EXPECT_TRUE(ButtonNamed<QCheckBox>(modal, "Notes")->isChecked());
        EXPECT_TRUE(ButtonNamed<QCheckBox>(modal, "Fiducials")->isChecked());
        auto* pixels = ButtonNamed<QCheckBox>(modal, "Pixel Data");
        EXPECT_FALSE(pixels->isChecked());
        // A part that is absent from the clipboard is shown unticked and cannot be ticked.
        EXPECT_FALSE(pixels->isEnabled());  // not on the clipboard
        ButtonNamed<QPushButton>(modal, "None")->click();
        // Only the notes are pasted. The fiducial group count below stays at 1 because Fiducials
        // was cleared.
        ButtonNamed<QCheckBox>(modal, "Notes")->setChecked(true);
        Ok(modal);
    });
    // Pasted notes are appended straight after the existing ones, with no separator added.
    EXPECT_EQ(doc->GetSurface().GetNotes(), "ramp\r\nrow 30 invalidramp\r\nrow 30 invalid");
    EXPECT_EQ(doc->GetSurface().FiducialGroups().size(), 1u);
}

TEST_F(SurfaceCommandsTest, CoordinateDialogsHandTheirAnswersToTheDocument) {
    // Translate: interpreted um; the pixels are 0.5 mm and shown × 1000.
    Run("&Translate", "&Arbitrary...", [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Translate Coordinate System Origin");
        EXPECT_EQ(FieldLabelled<QLineEdit>(modal, "dX:")->text(), "0");
        test::Grab(*modal, "translate.png");
        // 2000 and 1000 µm are 2 and 1 intrinsic units. The offset a[2] ends at -2 and a[5] ends
        // at 29, so the coordinate system moves against the typed shift.
        Type(modal, "dX:", "2000");
        Type(modal, "dY:", "1000");
        Ok(modal);
    });
    EXPECT_DOUBLE_EQ(doc->GetSurface().Transform().a[2], -2.0);
    EXPECT_DOUBLE_EQ(doc->GetSurface().Transform().a[5], 29.0);
    // To a fiducial: it becomes the origin.
    Run("&Translate", "&Arbitrary...", [](QWidget* modal) {
        // Item 2, "M 2", is the second point of group M, at intrinsic (30, 40).
        auto* fiducials = FieldLabelled<QComboBox>(modal, "Move to Fiducial:");
        ASSERT_NE(fiducials, nullptr);
        EXPECT_EQ(fiducials->itemText(2), "M 2");
        fiducials->setCurrentIndex(2);
        Ok(modal);
    });
    // Once the origin is moved to that fiducial, the transform maps its intrinsic position to (0,
    // 0).
    const XYPoint moved = doc->GetSurface().Transform().ToIntrinsic({30, 40});
    EXPECT_NEAR(moved.x, 0, 1e-9);
    EXPECT_NEAR(moved.y, 0, 1e-9);

    // The expected transform is taken before the dialog runs. Typing 30° counter-clockwise must
    // equal `Rotate` by -30° converted to radians.
    Transform2D expected = doc->GetSurface().Transform();
    expected.Rotate(-30 * std::numbers::pi / 180);
    Run("&Rotate", "&Arbitrary...", [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Angle");
        bool note = false;
        for (QLabel* l : modal->findChildren<QLabel*>())
            note |= l->text() == "(angles increase CCW from +X axis)";
        EXPECT_TRUE(note);
        test::Grab(*modal, "angle.png");
        Type(modal, "Angle:", "30");
        Ok(modal);
    });
    // All six affine coefficients are compared, so both the rotation and the offset have to match.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(doc->GetSurface().Transform().a[i], expected.a[i], 1e-12);
}

TEST_F(SurfaceCommandsTest, ScaleDialogsLockTheAspectRatio) {
    Run("&Scale", "&Arbitrary...", [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Scale");
        // Every axis starts at factor 1, with the aspect lock on.
        for (const char* field : {"Z:", "X:", "Y:"})
            EXPECT_EQ(FieldLabelled<QLineEdit>(modal, field)->text(), "1") << field;
        EXPECT_TRUE(ButtonNamed<QCheckBox>(modal, "Lock Aspect Ratio")->isChecked());
        test::Grab(*modal, "scale.png");
        Type(modal, "Z:", "2");
        Type(modal, "X:", "2");
        // With the lock on, editing X copies the value into Y.
        EXPECT_EQ(FieldLabelled<QLineEdit>(modal, "Y:")->text(), "2");
        Ok(modal);
    });
    // A factor of 2 divides the 0.5 pixel size, giving 0.25. The sign of a[4] is kept. The Z
    // factor becomes the height units' intrinsic scale.
    EXPECT_DOUBLE_EQ(doc->GetSurface().Transform().a[0], 0.25);
    EXPECT_DOUBLE_EQ(doc->GetSurface().Transform().a[4], -0.25);
    EXPECT_DOUBLE_EQ(doc->GetSurface().HeightUnits().intrinsicScale, 2.0);

    Run("&Scale", "&Pixel Size...", [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Scale Pixel Size");
        // With the lock off, width and height take separate factors. The 0.25 pixels become 0.25 ×
        // 4 = 1 wide and -0.25 × 2 = -0.5 high.
        ButtonNamed<QCheckBox>(modal, "Lock Aspect Ratio")->setChecked(false);
        Type(modal, "Width:", "4");
        Type(modal, "Height:", "2");
        Ok(modal);
    });
    EXPECT_DOUBLE_EQ(doc->GetSurface().Transform().a[0], 1.0);
    EXPECT_DOUBLE_EQ(doc->GetSurface().Transform().a[4], -0.5);

    // A field that is not a number keeps the dialog open.
    Run("&Scale", "&Height...", [this](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Scale Pixels");
        Type(modal, "Scale Factor:", "two");
        Ok(modal);
        // An invalid number shows a message and leaves the dialog open for a second attempt.
        EXPECT_TRUE(modal->isVisible());
        EXPECT_EQ(f.messages.Last(), "Please enter a number.");
        Type(modal, "Scale Factor:", "2");
        Ok(modal);
    });
    EXPECT_DOUBLE_EQ(doc->GetSurface().Get(0, 10), 0.2);
}

TEST_F(SurfaceCommandsTest, PixelInfoShowsTheDocumentsAnswer) {
    Run("", "&Pixel Info", [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Pixel");
        EXPECT_EQ(Shown(modal, "Rows:"), "60");
        EXPECT_EQ(Shown(modal, "Columns:"), "120");
        EXPECT_EQ(Shown(modal, "Pixel Height:"), "500 um");
        EXPECT_EQ(Shown(modal, "Pixel Width:"), "500 um");
        EXPECT_EQ(Shown(modal, "Aspect Ratio:"), "1");
        test::Grab(*modal, "pixel-info.png");
        Ok(modal);
    });
    // Pixel Info only shows values, so closing it records no undo step.
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(SurfaceCommandsTest, OutliersAndResamplingTakeTheirAnswers) {
    // Outliers are judged against the count of valid pixels before cropping.
    const int valid = doc->GetSurface().GetStats().count;
    Run("&Crop", "Height &Outliers...", [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Erode Outliers");
        EXPECT_EQ(FieldLabelled<QLineEdit>(modal, "Rejection limits:")->text(), "3");
        test::Grab(*modal, "erode-outliers.png");
        // -1 acts as a limit of 1. That rejects some pixels but not all of them.
        Type(modal, "Rejection limits:", "-1");  // its absolute value counts
        Ok(modal);
    });
    EXPECT_LT(doc->GetSurface().GetStats().count, valid);
    EXPECT_GT(doc->GetSurface().GetStats().count, 0);

    // Square pixels: 60 × 120 over an extent twice as wide as high; rows lead the columns.
    Run("Re&sample", "&Square Pixels...", [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Resample");
        auto* rows = FieldLabelled<QSpinBox>(modal, "Rows:");
        auto* columns = FieldLabelled<QSpinBox>(modal, "Columns:");
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->value(), 60);
        EXPECT_EQ(columns->value(), 120);
        EXPECT_EQ(modal->findChild<QLabel*>("currentColumns")->text(), "120");
        test::Grab(*modal, "resample.png");
        rows->setValue(31);
        // Rows 31 give columns 62, keeping the 1:2 ratio. Columns 41 give rows 21, since 41 / 2 =
        // 20.5 is rounded up.
        EXPECT_EQ(columns->value(), 62);
        columns->setValue(41);
        EXPECT_EQ(rows->value(), 21);
        ButtonNamed<QCheckBox>(modal, "Use Bilinear Interpolation")->setChecked(true);
        Ok(modal);
    });
    EXPECT_EQ(doc->GetSurface().Rows(), 21);
    EXPECT_EQ(doc->GetSurface().Cols(), 41);

    Run("Re&sample", "&Arbitrary...", [](QWidget* modal) {
        auto* rows = FieldLabelled<QSpinBox>(modal, "Rows:");
        auto* columns = FieldLabelled<QSpinBox>(modal, "Columns:");
        rows->setValue(5);
        // In the arbitrary mode the two counts are not linked.
        EXPECT_EQ(columns->value(), 41);  // independent
        columns->setValue(7);
        Ok(modal);
    });
    EXPECT_EQ(doc->GetSurface().Rows(), 5);
    EXPECT_EQ(doc->GetSurface().Cols(), 7);
}

TEST_F(SurfaceCommandsTest, FileCommandsOpenTheChosenFile) {
    Surface other = test::MakeRampSurface();
    other.GetTransform2D().a[2] = 7;
    // The inverse is recomputed after the offset is edited by hand, so the saved transform stays
    // consistent.
    other.GetTransform2D().UpdateInverse();
    const std::string path = Write("other.srf", other);
    f.dialogs.openPaths.push_back({path});
    Command("&Match", "&File...").run();
    // Match File takes over the other file's offset of 7. Its open filter also offers image files.
    EXPECT_DOUBLE_EQ(doc->GetSurface().Transform().a[2], 7);
    EXPECT_NE(f.dialogs.openRequests.back().filter.find("Image Files"), std::string::npos);

    f.dialogs.openPaths.push_back({Write("same.srf", doc->GetSurface())});
    Command("C&ombine", "S&ubtract...").run();
    // The Combine filter starts with surface files and offers no images.
    EXPECT_EQ(f.dialogs.openRequests.back().filter.rfind("Surface Files (", 0), 0u);
    EXPECT_EQ(f.dialogs.openRequests.back().filter.find("Image Files"), std::string::npos);
    // Subtracting an identical copy leaves zero heights.
    EXPECT_DOUBLE_EQ(doc->GetSurface().Get(0, 10), 0.0);

    Surface mm = test::MakeRampSurface();
    mm.GetTransform2D().intrinsicUnits = "mm";
    f.dialogs.openPaths.push_back({Write("mm.srf", mm)});
    Command("C&ombine", "&Add...").run();
    // Adding a file whose intrinsic units differ ("mm") is refused with an error message.
    EXPECT_EQ(f.messages.Last(), "Error: Intrinsic units don't match");
}

TEST_F(SurfaceCommandsTest, FiducialAndZernikeDialogsReachTheDocument) {
    Run("", "Fi&ducials...", [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Edit Fiducials");
        EXPECT_NE(ButtonNamed<QPushButton>(modal, "Merge..."), nullptr);
        // The root row is selected first, and Delete removes nothing there. Row 1 is group M, and
        // deleting it empties the groups.
        ButtonNamed<QPushButton>(modal, "Delete")->click();  // root: nothing
        auto* grid = modal->findChild<CFiducialGrid*>();
        grid->SelectRow(1);
        ButtonNamed<QPushButton>(modal, "Delete")->click();
        Ok(modal);
    });
    EXPECT_TRUE(doc->GetSurface().FiducialGroups().empty());
    EXPECT_TRUE(doc->CanUndo());

    // Piston 5 nm, heights shown × 1000 in nm: 0.005 stored.
    Run("&Zernike", "&Add Zernike...", [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Zernike Polynomial Coefficients");
        auto* table = modal->findChild<QTableView*>();
        ASSERT_TRUE(table->model()->setData(table->model()->index(0, 0), "5", Qt::EditRole));
        Ok(modal);
    });
    // The ramp's height at (29, 60) is 0.6; adding the 0.005 piston gives 0.605.
    EXPECT_NEAR(doc->GetSurface().Get(29, 60), 0.605, 1e-9);

    Run("&Zernike", "&Zernike Surface...", [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Generate Surface");
        // Confirming "Generate Surface" opens a second dialog for the coefficients. Its handler is
        // armed before OK is pressed.
        test::OnNextModal([](QWidget* coefficients) { Ok(coefficients); });
        Ok(modal);
    });
    ASSERT_EQ(f.app.Documents().size(), 2u);
    // The generated surface opens as a new document next to the source.
    EXPECT_EQ(f.app.Documents()[1]->PlainTitle(), "Zernike Surface");
}

TEST_F(SurfaceCommandsTest, AnalysisCommandsAskForTheirViews) {
    for (const char* text : {"&Fit", "&Histogram", "&Structure Function", "&Average Profiles",
                             "&Fringes", "&3D Surface"})
        Command("", text).run();
    EXPECT_EQ(f.frames.views.size(), 6u);
    // Index 4 is the fifth command run, "&Fringes", because views are recorded in the order
    // requested.
    EXPECT_EQ(f.frames.views[4].second, ViewKind::Fringes);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SurfaceCommandsTest, UndoAndRedoFollowTheDocument) {
    const CommandEntry& undo = Command("", "&Undo\tCtrl+Z");
    const CommandEntry& redo = Command("", "&Redo\tCtrl+Y");
    EXPECT_FALSE(undo.enabled());
    // Rotate 180° has no dialog, so `run` changes the document at once.
    Command("&Rotate", "&180°").run();
    EXPECT_TRUE(undo.enabled());
    undo.run();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(redo.enabled());
    redo.run();
    EXPECT_TRUE(doc->IsModified());
    // Commands that need pixels are greyed on an empty surface.
    doc->GetSurface() = Surface();
    EXPECT_FALSE(Command("", "&Copy\tCtrl+C").enabled());
    EXPECT_FALSE(Command("&Crop", "To &Valid Data").enabled());
    // Notes stays available on an empty surface, either because it has no predicate or because the
    // predicate returns true.
    EXPECT_TRUE(Command("", "&Notes...").enabled == nullptr || Command("", "&Notes...").enabled());
}

TEST(ImageCommands, ScaleHasNoZAndTheUnitsSheetNoZPage) {
    test::AppFixture f;
    auto* doc = dynamic_cast<CImageDoc*>(f.app.NewDocument(DocumentKind::Image));
    doc->GetImage() = test::MakeRgbImage(16, 8, [](int, int) { return test::Rgb{}; });
    const CommandList commands = ImageDocCommands(*doc, nullptr);
    test::OnNextModal([](QWidget* modal) {
        // An image has no height axis, so the Scale dialog has no Z field.
        EXPECT_EQ(FieldLabelled<QLineEdit>(modal, "Z:"), nullptr);
        // The aspect lock copies 4 into Y, so both pixel sizes become 0.25. Unlike the surface,
        // a[4] is positive.
        Type(modal, "X:", "4");
        Ok(modal);
    });
    FindCommand(commands, "&Scale", "&Arbitrary...")->run();
    EXPECT_DOUBLE_EQ(doc->GetImage().Transform().a[0], 0.25);
    EXPECT_DOUBLE_EQ(doc->GetImage().Transform().a[4], 0.25);

    test::OnNextModal([](QWidget* modal) {
        // The units sheet offers only the X/Y page for an image.
        EXPECT_EQ(test::TabNames(modal->findChild<QTabWidget*>()), QStringList{"X/Y Units"});
        Cancel(modal);
    });
    FindCommand(commands, "", "&Units...")->run();
    const Transform2D scaled = doc->GetImage().Transform();
    // The undo copy's address serves as a marker. If it is unchanged afterwards, none of the
    // fiducial commands stored a new undo snapshot.
    const Image* undo = doc->UndoCopy();
    for (const char* text : {"Fi&ducials...", "Fiducial &Distance...", "Fiducial &Groups..."}) {
        // One Cancel handler is armed for each text. At most one of the three submenus holds a
        // command with that text, because the others return null and are skipped.
        test::OnNextModal(Cancel);
        for (const char* submenu : {"", "&Scale", "&Match"})
            if (const CommandEntry* c = FindCommand(commands, submenu, text)) c->run();
    }
    EXPECT_EQ(doc->GetImage().Transform(), scaled);
    EXPECT_EQ(doc->UndoCopy(), undo);
    FindCommand(commands, "C&ombine", "&Stitch...")->run();
    // Stitching an image asks for image files first.
    EXPECT_EQ(f.dialogs.openRequests.back().filter.rfind("Image Files (", 0), 0u);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// Each dialog is built directly, without its command, so its layout can be checked with the preset
// values it would show.
TEST(DocumentDialogLayouts, NoTextIsCutShort) {
    test::AppFixture f;
    auto* doc = dynamic_cast<CSurfaceDoc*>(f.app.NewDocument(DocumentKind::Surface));
    doc->GetSurface() = test::MakeRampSurface();
    doc->GetSurface().GetFiducialGroups().push_back({{10, 20}});
    doc->GetSurface().GetFiducialLabels().push_back({"M", false});
    // The fiducial dialogs work on a copy of the coordinate data, so the document itself is never
    // touched.
    CCoordinateData copy;
    copy.CopyCoordinateData(doc->Data());
    std::vector<std::pair<std::unique_ptr<QWidget>, QString>> dialogs;
    dialogs.emplace_back(std::make_unique<NotesDialog>("ramp"), "notes");
    dialogs.emplace_back(
        std::make_unique<ClipboardPartsDialog>("Paste", ClipboardParts{}, ClipboardParts{}),
        "paste");
    dialogs.emplace_back(std::make_unique<TranslateDialog>(*doc), "translate");
    for (auto kind : {ScaleDialog::Kind::SurfaceAxes, ScaleDialog::Kind::PixelSize})
        dialogs.emplace_back(std::make_unique<ScaleDialog>(kind), "scale");
    dialogs.emplace_back(std::make_unique<PixelInfoDialog>(doc->GetPixelInfo()), "pixel");
    dialogs.emplace_back(std::make_unique<ResampleDialog>(doc->ResamplePreset(true)), "resample");
    dialogs.emplace_back(std::make_unique<UnitsSheet>(doc->GetSurface().Transform(),
                                                      &doc->GetSurface().HeightUnits()),
                         "units");
    dialogs.emplace_back(std::make_unique<CFiducialDialog>(copy), "edit-fiducials");
    dialogs.emplace_back(std::make_unique<CMatchFiducialsDialog>(copy), "match-fiducials");
    FiducialProperties point;
    point.mode = FiducialProperties::Mode::Point;
    dialogs.emplace_back(std::make_unique<FiducialPropertiesDialog>(point, "um", "um"),
                         "fiducial-properties");
    for (auto& [dialog, name] : dialogs) {
        test::ExpectReadableLayout(dialog.get(), name);
        // Each dialog is closed before its `unique_ptr` destroys it at the end of the test.
        dialog->close();
    }
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

TEST(RemoveAberrationCommand, TheSheetIsToldWhenTheOriginLiesOutsideTheData) {
    test::AppFixture f;
    auto* doc = dynamic_cast<CSurfaceDoc*>(f.app.NewDocument(DocumentKind::Surface));
    doc->GetSurface() = test::MakeRampSurface();
    const CommandList commands = SurfaceDocCommands(*doc, nullptr);
    // Every request is declined, so the surface stays the same and only the requests are
    // inspected.
    f.dialogs.aberration = [](AberrationRequest&) { return false; };
    const CommandEntry* remove = FindCommand(commands, ids::kRemoveAberration);
    ASSERT_NE(remove, nullptr);
    // After moving the origin to the centroid, the origin lies inside the data.
    doc->OriginToCentroid();
    remove->run();
    // A shift of 1e6 in both axes puts the origin far outside the data.
    doc->TranslateOrigin(1e6, 1e6);  // far beyond the ramp's 60000 × 30000
    remove->run();
    ASSERT_EQ(f.dialogs.aberrationRequests.size(), 2u);
    // Each run records its own request, whose `originOutsideData` reflects where the origin was at
    // that moment.
    EXPECT_FALSE(f.dialogs.aberrationRequests[0].originOutsideData);
    EXPECT_TRUE(f.dialogs.aberrationRequests[1].originOutsideData);
}

}  // namespace
}  // namespace orvane
