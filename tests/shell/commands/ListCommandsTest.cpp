// The list command tables: their menu entries, and the batch commands' questions feeding the
// work (a cancelled question changes nothing).
#include "shell/commands/ListCommands.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

#include <gtest/gtest.h>

#include "app/ImageListDoc.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "app/UiThread.h"
#include "display/qt/DialogTestSupport.h"
#include "operations/OperationFixtures.h"
#include "shell/lists/ListTestSupport.h"
#include "shell/lists/PhaseOptionsSheet.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::AppFixture;
using test::TempDir;

// Finds an entry by id, and by `menu` when one is given.
const CommandEntry& Command(const CommandList& list, int id, const QString& menu = {}) {
    for (const CommandEntry& c : list)
        if (c.id == id && (menu.isEmpty() || c.menu == menu)) return c;
    // A missing id is reported as a test failure, and an empty static entry is returned so the
    // test can continue.
    static const CommandEntry none;
    ADD_FAILURE() << "no command " << id;
    return none;
}

// The program's dialogs: the phase sheet is the real one.
class SheetUiRequests : public test::ScriptedUiRequests {
public:
    // Only the phase options request is routed to the real sheet. Every other request keeps the
    // scripted answers of the base class.
    bool PhaseOptions(PhaseOptionsRequest& request) override { return AskPhaseOptions(request); }
};

class ListCommands : public ::testing::Test {
protected:
    ListCommands() {
        // Pending UI tasks are run before the test starts. The frame host is installed so that
        // opened views are recorded in `host.views`.
        RunPendingUiTasks();
        f.app.SetFrameHost(&host);
    }
    ~ListCommands() override {
        // Documents are closed first, and the UI tasks this queues are then drained before the
        // fixture is destroyed.
        f.app.CloseAllDocuments();
        RunPendingUiTasks();
    }
    CSurfaceListDoc* Surfaces(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            // Surface i holds 1 + i at (0, 0). For three surfaces that gives 1, 2 and 3 there,
            // whose average is 2.
            Surface s = test::MakeSurface({{1.0 + i, 2}, {3, 4}});
            const std::string name = "s" + std::to_string(i) + ".srf";
            EXPECT_TRUE(test::WriteDataFile(dir.File(name), s));
            // The list file names each surface on its own line, ending in "\r\n".
            text += name + "\r\n";
        }
        test::WriteFileBytes(dir.File("l.sls"), text);
        return dynamic_cast<CSurfaceListDoc*>(f.app.OpenDocumentFile(dir.File("l.sls")));
    }
    // Five frames 90° apart of a phase rising along the columns.
    CImageListDoc* Frames() {
        std::string text;
        for (int k = 0; k < 5; ++k) {
            Image frame = test::MakeGreyImage(40, 30, [k](int, int c) {
                // Frame k is shifted by (k - 2) × 90°, so the middle frame has no shift.
                // Intensities run from lround(25.5) = 26 to lround(229.5) = 230.
                const double phase = 0.3 * c + (k - 2) * M_PI / 2;
                return static_cast<int>(std::lround(255 * (0.5 + 0.4 * std::cos(phase))));
            });
            const std::string name = "f" + std::to_string(k) + ".eif";
            EXPECT_TRUE(test::WriteDataFile(dir.File(name), frame));
            text += name + "\r\n";
        }
        test::WriteFileBytes(dir.File("l.ils"), text);
        auto* list = dynamic_cast<CImageListDoc*>(f.app.OpenDocumentFile(dir.File("l.ils")));
        // The loaders are awaited and their queued UI tasks run, so all five frames are counted as
        // loaded before any command uses them.
        list->WaitForLoaders();
        RunPendingUiTasks();
        return list;
    }
    // List documents are skipped, so only result documents are counted.
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (CDocument* d : f.app.Documents())
            if (!dynamic_cast<CListDoc*>(d)) titles.push_back(d->GetTitle());
        return titles;
    }

    AppFixture f;
    test::ListViewFrameHost host;
    TempDir dir;
};

TEST_F(ListCommands, AnimateOpensTheAnimationOnceEveryImageIsLoaded) {
    CSurfaceListDoc* surfaces = Surfaces(1);
    auto* images = dynamic_cast<CImageListDoc*>(f.app.CreateDocument(DocumentKind::ImageList, "x"));
    const CommandList surfaceCommands = SurfaceListCommands(*surfaces, nullptr);
    const CommandList imageCommands = ImageListCommands(*images, nullptr);
    // Removing entries is not offered yet.
    for (const CommandList* commands : {&surfaceCommands, &imageCommands})
        EXPECT_FALSE(Command(*commands, 32856).enabled());
    // "A&nimate" opens the animation view; an image list first needs every image.
    Command(surfaceCommands, 33001).run();
    ASSERT_EQ(host.views.size(), 1u);
    EXPECT_EQ(host.views[0].second, ViewKind::SurfaceAnimation);
    images->SetListText("missing.eif\r\n");
    // An image list with a file that cannot be loaded reports it and opens no view.
    Command(imageCommands, 33001).run();
    EXPECT_EQ(host.views.size(), 1u);
    EXPECT_EQ(f.messages.Messages(),
              std::vector<std::string>{"missing.eif could not be loaded\r\n"});
}

TEST_F(ListCommands, TheAverageQuestionDecidesWhatIsDone) {
    CSurfaceListDoc* list = Surfaces(3);
    const CommandList commands = SurfaceListCommands(*list, nullptr);
    // Cancelling the question makes no document. Answering Yes creates the average.
    f.messages.Script({Answer::Cancel});
    Command(commands, 32849).run();
    EXPECT_EQ(f.messages.Questions(), std::vector<std::string>{"Propagate non-valid pixels?"});
    EXPECT_TRUE(Titles().empty());

    f.messages.Script({Answer::Yes});
    Command(commands, 32849).run();
    ASSERT_EQ(Titles(), std::vector<std::string>{"Average*"});
    auto* average = dynamic_cast<CSurfaceDoc*>(f.app.Documents()[0]);
    ASSERT_NE(average, nullptr);
    EXPECT_DOUBLE_EQ(average->GetSurface().Get(0, 0), 2.0);  // (1 + 2 + 3) / 3
    // Averaging leaves the list document unmodified.
    EXPECT_FALSE(list->IsModified());

    // "&Stitch...": a cancelled "Calculate Overlay Statistics" makes nothing.
    f.dialogs.overlay = [](OverlayStatisticsRequest&) { return false; };
    // The overlay statistics request is declined, so no further document appears.
    Command(commands, 32992).run();
    EXPECT_EQ(Titles().size(), 1u);
}

TEST_F(ListCommands, TheCalculationOptionsSheetFeedsTheUnwrappedSurface) {
    SheetUiRequests sheets;
    CImageListDoc* list = Frames();
    ASSERT_EQ(list->LoadedImageCount(), 5);
    const CommandList commands = ImageListCommands(*list, nullptr);
    const CommandEntry& unwrapped = Command(commands, 38021);

    test::OnNextModal([](QWidget* sheet) {
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Calculation Options"));
        static_cast<QDialog*>(sheet)->reject();
    });
    // Rejecting the sheet leaves no result document open.
    unwrapped.run();
    EXPECT_TRUE(Titles().empty());  // the result was closed again

    test::OnNextModal([](QWidget* sheet) {
        auto* wavelength = test::FieldLabelled<QComboBox>(sheet, "Wavelength");
        ASSERT_NE(wavelength, nullptr);
        // The chosen wavelength and wedge factor must appear in the notes of the unwrapped
        // surface.
        wavelength->setCurrentIndex(wavelength->findText("546.1 Hg"));
        test::FieldLabelled<QComboBox>(sheet, "Wedge")->setEditText("0.25");
        static_cast<QDialog*>(sheet)->accept();
    });
    unwrapped.run();
    ASSERT_EQ(Titles(), std::vector<std::string>{"Unwrapped Surface*"});
    auto* result = dynamic_cast<CSurfaceDoc*>(f.app.Documents()[0]);
    ASSERT_NE(result, nullptr);
    const std::string notes = result->GetSurface().GetNotes();
    EXPECT_NE(notes.find("Wavelength: 546.1 nm Wedge Factor: 0.25 wave(s)/fringe"),
              std::string::npos)
        << notes;
}

}  // namespace
}  // namespace orvane
