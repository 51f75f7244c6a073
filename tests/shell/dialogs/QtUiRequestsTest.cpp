// The Qt side of the documents' requests: filters turned into Qt's form, the file dialogs with
// their preselected entry and the overwrite question, and the dialogs behind the other
// requests.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSpinBox>

#include "app/AppTestSupport.h"
#include "display/qt/DialogTestSupport.h"
#include "shell/dialogs/QtUiRequests.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

// Filters are "|"-separated description and pattern pairs ending in "||". Semicolons inside a
// description's parentheses become spaces. A description with no parentheses gets its pattern
// appended. An empty filter or a description with no pattern gives no entries.
TEST(ToQtFilters, TurnsEachDescriptionAndPatternPairIntoOneEntry) {
    struct Case {
        std::string filter;
        QStringList expected;
    } cases[] = {
        {"Orvane Surface (*.srf)|*.srf|Zygo (*.dat)|*.dat||",
         {"Orvane Surface (*.srf)", "Zygo (*.dat)"}},
        {"Surface Files (*.srf; *.saf)|*.srf;*.saf|Surface List Files (*.sls)|*.sls||",
         {"Surface Files (*.srf *.saf)", "Surface List Files (*.sls)"}},
        {"Masks (*.msk)|*.msk||", {"Masks (*.msk)"}},
        {"No parenthesis|*.x|", {"No parenthesis (*.x)"}},
        {"", {}},
        {"Dangling description|", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ToQtFilters(c.filter), c.expected) << c.filter;
}

// Records a test failure when the modal is not a file dialog, and returns null in that case.
QFileDialog* ActiveFileDialog(QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    EXPECT_NE(dialog, nullptr);
    return dialog;
}

TEST(QtUiRequests, OpenDialogStartsOnTheRequestedEntryAndGivesThePaths) {
    test::AppFixture f;
    test::TempDir dir;
    const std::string a = dir.File("a.srf"), b = dir.File("b.srf");
    test::WriteFileBytes(a, "x");
    test::WriteFileBytes(b, "y");
    QtUiRequests requests;
    OpenFileRequest request;
    request.title = "Open";
    request.filter = "Surface Files (*.srf)|*.srf|Image Files (*.eif)|*.eif||";
    // The index is 1-based: 2 preselects the second entry, "Image Files (*.eif)".
    request.filterIndex = 2;
    // Several files may be chosen, which shows as the ExistingFiles mode.
    request.multiple = true;
    test::OnNextModal([&](QWidget* modal) {
        QFileDialog* dialog = ActiveFileDialog(modal);
        EXPECT_EQ(dialog->windowTitle(), "Open");
        EXPECT_EQ(dialog->nameFilters(),
                  (QStringList{"Surface Files (*.srf)", "Image Files (*.eif)"}));
        EXPECT_EQ(dialog->selectedNameFilter(), "Image Files (*.eif)");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        dialog->selectNameFilter("Surface Files (*.srf)");
        dialog->setDirectory(QString::fromStdString(dir.Path().string()));
        // Quoted, space-separated names select both files at once.
        dialog->selectFile("\"a.srf\" \"b.srf\"");
        static_cast<QDialog*>(dialog)->accept();
    });
    std::vector<std::string> paths = requests.OpenFileNames(request);
    // Sorted so the comparison does not depend on the order the dialog returns.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{a, b}));

    // A rejected dialog gives an empty list.
    test::OnNextModal([](QWidget* modal) { ActiveFileDialog(modal)->reject(); });
    EXPECT_TRUE(requests.OpenFileNames(request).empty());
}

TEST(QtUiRequests, SaveDialogAsksBeforeReplacingAFileAndOffersTheDialogAgain) {
    test::AppFixture f;
    test::TempDir dir;
    const std::string existing = dir.File("old.srf");
    test::WriteFileBytes(existing, "x");
    QtUiRequests requests;
    SaveFileRequest request;
    request.filter = "Orvane Surface (*.srf)|*.srf|Zygo (*.dat)|*.dat||";
    // Index 2 preselects Zygo, and the default suffix follows it as "dat".
    request.filterIndex = 2;
    request.defaultExtension = ".srf";
    request.proposedName = dir.File("proposal");
    // The overwrite question will be answered No.
    f.messages.Script({Answer::No});
    test::OnNextModal([&](QWidget* modal) {
        QFileDialog* dialog = ActiveFileDialog(modal);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->selectedNameFilter(), "Zygo (*.dat)");
        EXPECT_EQ(dialog->defaultSuffix(), "dat");
        dialog->selectNameFilter("Orvane Surface (*.srf)");
        // The signal is emitted by hand because selectNameFilter alone does not emit it. The
        // suffix then follows the new filter and becomes "srf".
        emit dialog->filterSelected("Orvane Surface (*.srf)");
        EXPECT_EQ(dialog->defaultSuffix(), "srf");
        dialog->selectFile(QString::fromStdString(existing));
        // Refused: the dialog comes back, where a new name is typed without its extension.
        test::OnNextModal([&](QWidget* again) {
            QFileDialog* second = ActiveFileDialog(again);
            second->selectNameFilter("Orvane Surface (*.srf)");
            emit second->filterSelected("Orvane Surface (*.srf)");
            second->selectFile(QString::fromStdString(dir.File("new")));
            static_cast<QDialog*>(second)->accept();
        });
        static_cast<QDialog*>(dialog)->accept();
    });
    const std::optional<std::string> path = requests.SaveFileName(request);
    ASSERT_EQ(f.messages.Questions().size(), 1u);
    // Exactly one question was asked, and it starts with the existing path followed by " already
    // exists:".
    EXPECT_EQ(f.messages.Questions()[0].rfind(existing + " already exists:\n", 0), 0u);
    ASSERT_TRUE(path.has_value());
    // The typed name "new" gets the default suffix of the chosen filter.
    EXPECT_EQ(*path, dir.File("new.srf"));
}

TEST(QtUiRequests, OtherRequestsShowTheirDialogsAndPhaseOptionsCanBePluggedIn) {
    test::AppFixture f;
    QtUiRequests requests;
    ResampleRequest resample{10, 20, false, 2.0, 10, 20, false};
    test::OnNextModal([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Resample");
        test::FieldLabelled<QSpinBox>(modal, "Rows:")->setValue(4);
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(requests.Resample(resample));
    EXPECT_EQ(resample.rows, 4);
    // Only rows changed in the dialog; columns keep the request's 20.
    EXPECT_EQ(resample.columns, 20);

    OverlayStatisticsRequest overlay;
    test::OnNextModal([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Calculate Overlay Statistics");
        auto* pv = test::ButtonNamed<QCheckBox>(modal, "P-V");
        EXPECT_FALSE(pv->isChecked());
        pv->setChecked(true);
        test::Grab(*modal, "overlay-statistics.png");
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(requests.OverlayStatistics(overlay));
    EXPECT_TRUE(overlay.pv);
    // Only the box that was ticked is set; rms stays off.
    EXPECT_FALSE(overlay.rms);

    AberrationRequest aberration;
    aberration.title = "Adjust Aberration";
    test::OnNextModal([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Adjust Aberration");
        qobject_cast<QDialog*>(modal)->reject();
    });
    // A rejected dialog returns false.
    EXPECT_FALSE(requests.AdjustAberration(aberration));

    PhaseOptionsRequest phase;
    // With no dialog plugged in, the request is taken as it was preset.
    EXPECT_TRUE(requests.PhaseOptions(phase));  // nothing plugged in: the preset stands
    int asked = 0;
    // The plugged function's return value becomes PhaseOptions' result. Its edits to the request
    // remain even when it returns false.
    requests.SetPhaseOptionsDialog([&](PhaseOptionsRequest& r, QWidget*) {
        ++asked;
        r.wavelength = 543.5;
        return false;
    });
    EXPECT_FALSE(requests.PhaseOptions(phase));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(phase.wavelength, 543.5);
}

}  // namespace
}  // namespace orvane
