// The Qt backings of the settings store, the clipboard and the message boxes.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "app/DocumentClipboard.h"
#include "core/Dib.h"
#include "display/qt/DialogTestSupport.h"
#include "shell/QtClipboard.h"
#include "shell/QtMessageSink.h"
#include "shell/QtSettings.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

// Values are written through one QtSettings inside the inner scope, then read through a new
// QtSettings on the same file. Each value must therefore survive being written to disk and read
// back.
TEST(QtSettingsTest, ValuesComeBackFromDiskAsWritten) {
    test::TempDir dir;
    const QString ini = QString::fromStdString(dir.File("orvane.ini"));
    // The literal is split so that the \xfc escape cannot swallow the hex letter 'f' that follows
    // it. The bytes must come back unchanged.
    const std::string latin1 =
        "C:\\Messungen\\Pr\xfc"
        "fling.srf";  // not UTF-8
    // The length 12 is passed explicitly: four escaped bytes plus the 8 letters of "gradient".
    // Without it, the string would end at the leading NUL byte.
    const std::string binary("\x00\x01\xff\x80gradient", 12);
    {
        QtSettings s(ini);
        s.SetInt("Main Options", "Font size", -13);
        // 0xfff0e0d0 is too large for int, so the cast stores a negative value. The read-back
        // compares it as uint32_t to check that the bits are unchanged.
        s.SetInt("Main Options", "Font color", static_cast<int>(0xfff0e0d0u));
        s.SetString("Main Options", "Font name", "Arial");
        s.SetString("Recent File List", "File1", latin1);
        s.SetString("Recent File List", "File2", "/data/\xc3\xa9t\xc3\xa9.dat");
        s.SetBinary("Palette", "Gradient", binary);
        // The group name holds a '.' and the key holds '/' and '\\'. QSettings treats '/' and '\\'
        // as group separators, and the raw read at the end checks that no group was made from
        // them.
        s.SetString("Surface Zernike Fit.Image", "a/b\\c", "kept");
        // The value is written and then removed, so reading it with fallback 7 shows that the
        // removal reached the file.
        s.SetInt("Gone", "x", 1);
        s.Remove("Gone", "x");
    }
    QtSettings s(ini);
    EXPECT_EQ(s.GetInt("Main Options", "Font size", 0), -13);
    EXPECT_EQ(static_cast<uint32_t>(s.GetInt("Main Options", "Font color", 0)), 0xfff0e0d0u);
    EXPECT_EQ(s.GetString("Main Options", "Font name", ""), "Arial");
    EXPECT_EQ(s.GetString("Recent File List", "File1", ""), latin1);
    EXPECT_EQ(s.GetString("Recent File List", "File2", ""), "/data/\xc3\xa9t\xc3\xa9.dat");
    std::string bytes;
    ASSERT_TRUE(s.GetBinary("Palette", "Gradient", bytes));
    EXPECT_EQ(bytes, binary);
    EXPECT_EQ(s.GetString("Surface Zernike Fit.Image", "a/b\\c", ""), "kept");
    EXPECT_EQ(s.GetInt("Gone", "x", 7), 7);
    // The separators stayed inside the key: no group "a" was made.
    QSettings raw(ini, QSettings::IniFormat);
    // Under this group, the raw file must hold only plain keys and no child groups.
    raw.beginGroup(QStringLiteral("Surface Zernike Fit.Image"));
    EXPECT_EQ(raw.childGroups(), QStringList());
}

// Values are stored with plain QSettings as text, then read through the typed getters of
// QtSettings.
TEST(QtSettingsTest, ValuesOfAnotherKindGiveTheFallback) {
    test::TempDir dir;
    const QString ini = QString::fromStdString(dir.File("orvane.ini"));
    {
        QSettings raw(ini, QSettings::IniFormat);
        raw.setValue("Workspace/ApplicationLook", "dark");
        raw.setValue("Workspace/Big", "99999999999");
        raw.setValue("Workspace/Spaced", " 226 ");
        raw.setValue("Workspace/Text", "plain");
    }
    QtSettings s(ini);
    // "dark" is not an integer, so the fallback 231 is returned.
    EXPECT_EQ(s.GetInt("Workspace", "ApplicationLook", 231), 231);
    // 99999999999 is beyond the int range, so the fallback 5 is returned instead of a cut-down
    // number.
    EXPECT_EQ(s.GetInt("Workspace", "Big", 5), 5);
    // Spaces around the digits are accepted, so this read gives 226.
    EXPECT_EQ(s.GetInt("Workspace", "Spaced", 5), 226);
    std::string bytes = "untouched";
    // The text is not taken as binary, so the getter returns false and leaves the output string as
    // it was.
    EXPECT_FALSE(s.GetBinary("Workspace", "Text", bytes));
    EXPECT_EQ(bytes, "untouched");
    EXPECT_EQ(s.GetString("Workspace", "Missing", "fallback"), "fallback");
}

TEST(QtClipboardTest, FormatsRoundTripAndForeignDataIsTaken) {
    // The system clipboard is used, so what other programs see can be checked through
    // QGuiApplication.
    QtClipboard clipboard;
    Dib dib;
    ASSERT_TRUE(dib.CreateBlank(3, 2, 24));
    const std::string packed = PackDib(dib);
    const std::string latin1Text = "Notes: \xb5m";  // Latin-1 micro sign
    // All four formats are placed by one SetData call, and each must then read back byte for byte
    // alongside the others.
    ASSERT_TRUE(clipboard.SetData({{kClipboardText, latin1Text},
                                   {kClipboardCsv, "1,2,3\r\n"},
                                   {kClipboardMaskElement, std::string("\x01\x00mask", 6)},
                                   {kClipboardBitmap, packed}}));
    std::string bytes;
    ASSERT_TRUE(clipboard.GetData(kClipboardText, bytes));
    EXPECT_EQ(bytes, latin1Text);
    ASSERT_TRUE(clipboard.GetData(kClipboardCsv, bytes));
    EXPECT_EQ(bytes, "1,2,3\r\n");
    ASSERT_TRUE(clipboard.GetData(kClipboardMaskElement, bytes));
    EXPECT_EQ(bytes, std::string("\x01\x00mask", 6));
    ASSERT_TRUE(clipboard.GetData(kClipboardBitmap, bytes));
    EXPECT_EQ(bytes, packed);
    // No path was placed, so that format must be absent.
    EXPECT_FALSE(clipboard.HasFormat(kClipboardPath));

    // What other programs see.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The mask element is published under its own application MIME type. The Latin-1 text is
    // published as Unicode, so the micro sign reads as U+00B5.
    EXPECT_TRUE(data->hasFormat("application/x-orvane-orvane-mask-element"));
    EXPECT_EQ(data->data("text/csv"), QByteArray("1,2,3\r\n"));
    EXPECT_EQ(data->text(), QString::fromUtf8("Notes: \xc2\xb5m"));
    // The packed bitmap is also published as an image of the same 3 by 2 size.
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.size(), QSize(3, 2));

    // What other programs put there.
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ty"));
    // The text set by another program replaces all earlier formats, so the CSV format is gone and
    // the text reads back as given.
    EXPECT_FALSE(clipboard.HasFormat(kClipboardCsv));
    ASSERT_TRUE(clipboard.GetData(kClipboardText, bytes));
    EXPECT_EQ(bytes, "x\ty");
    QImage picture(5, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // An image from another program is offered as a bitmap and comes back in packed form, with its
    // 5 by 4 size kept.
    QGuiApplication::clipboard()->setImage(picture);
    ASSERT_TRUE(clipboard.HasFormat(kClipboardBitmap));
    ASSERT_TRUE(clipboard.GetData(kClipboardBitmap, bytes));
    Dib pasted;
    ASSERT_TRUE(UnpackDib(bytes, pasted));
    EXPECT_EQ(pasted.Width(), 5);
    EXPECT_EQ(pasted.Height(), 4);
    // After Clear, no format is left, text included.
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasFormat(kClipboardText));
}

TEST(QtMessageSinkTest, QuestionsAnswerWithTheButtonPressed) {
    QtMessageSink sink;
    struct Case {
        Buttons buttons;
        QMessageBox::StandardButton press;
        Answer answer;
    };
    for (const Case& c : {Case{Buttons::YesNoCancel, QMessageBox::No, Answer::No},
                          Case{Buttons::YesNoCancel, QMessageBox::Cancel, Answer::Cancel},
                          Case{Buttons::YesNo, QMessageBox::Yes, Answer::Yes},
                          Case{Buttons::OkCancel, QMessageBox::Ok, Answer::Ok}}) {
        QString seenTitle, seenText;
        // The handler is set up before Ask because Ask blocks until the box closes. The handler
        // records the title and text, then presses the case's button.
        test::OnNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            seenTitle = box->windowTitle();
            seenText = box->text();
            box->button(c.press)->click();
        });
        EXPECT_EQ(sink.Ask("Save changes to a.srf?", "Orvane", c.buttons), c.answer);
        EXPECT_EQ(seenTitle, "Orvane");
        EXPECT_EQ(seenText, "Save changes to a.srf?");
    }
    QString shown;
    test::OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        // Accepting closes the box, so Show returns and the text can be checked.
        box->accept();
    });
    sink.Show("xyz is not a valid surface file extension", MessageKind::Error);
    EXPECT_EQ(shown, "xyz is not a valid surface file extension");
}

}  // namespace
}  // namespace orvane
