// The command tables of the surface and image documents.
#include "shell/dialogs/DocumentCommands.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <string>
#include <utility>

#include "app/ImageDoc.h"
#include "app/SurfaceDoc.h"
#include "core/CoordinateData.h"
#include "display/qt/QtConvert.h"
#include "platform/Messages.h"
#include "shell/dialogs/DocumentDialogs.h"
#include "shell/dialogs/FiducialDialogs.h"
#include "shell/dialogs/MatchFiducialsDialog.h"
#include "shell/dialogs/UnitsSheet.h"
#include "views/ZernikeFitReport.h"
#include "views/qt/GenerateSurfaceDialog.h"
#include "views/qt/ZernikeCoefficientsDialog.h"

namespace orvane {
namespace {

using namespace ids;

// Ids of the commands without a toolbar button; shared commands keep one id in both tables.
enum OwnId : int {
    // The ids run consecutively from kFirstOwn. An id appended at the end leaves the others
    // unchanged, but one inserted in the middle shifts every later id by one.
    kToDataCenter = kFirstOwn,
    kToCorner,
    kTranslateArbitrary,
    kRotate90Cw,
    kRotate90Ccw,
    kRotate180,
    kRotateArbitrary,
    kScaleArbitrary,
    kScalePixelSize,
    kScaleHeight,
    kMatchGroups,
    kMatchFile,
    kCropToValidData,
    kErodeOutliers,
    kResampleSquare,
    kResampleArbitrary,
    kAdd,
    kMaximum,
    kMinimum,
    kStitch,
    kSubtractZernike,
    kAddZernike,
    kZernikeSurface,
};

// Menu and submenu titles passed to Table::Menu. The & marks the mnemonic letter, and each entry
// copies these strings at the time it is added.
const QString kEdit = QStringLiteral("&Edit");
const QString kAnalysis = QStringLiteral("&Analysis");
const QString kTranslate = QStringLiteral("&Translate");
const QString kRotate = QStringLiteral("&Rotate");
const QString kScale = QStringLiteral("&Scale");
const QString kMatch = QStringLiteral("&Match");
const QString kCrop = QStringLiteral("&Crop");
const QString kResample = QStringLiteral("Re&sample");
const QString kCombine = QStringLiteral("C&ombine");
const QString kZernike = QStringLiteral("&Zernike");

// A command's work: messages that travel as exceptions end here, as the framework shows them.
std::function<void()> Guarded(std::function<void()> work) {
    // The work is moved into the returned lambda. Only exceptions derived from std::exception are
    // caught, and their what() text is the message shown; any other throw leaves the command.
    return [work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& e) {
            ShowMessage(e.what());
        }
    };
}

// A small builder with a current position. Menu sets the menu and submenu that every later Add
// copies. Separator marks only the next Add. Calls must therefore come in menu order: Menu first,
// then Separator directly before the entry it should precede.
struct Table {
    CommandList list;
    QString menu;
    QString submenu;
    bool separator = false;

    void Menu(const QString& m, const QString& sub = {}) {
        menu = m;
        submenu = sub;
        // A pending separator is dropped when the menu changes, so a separator never carries over
        // into the next submenu.
        separator = false;
    }
    void Separator() { separator = true; }
    CommandEntry& Add(int id, const char* text, const char* prompt, std::function<void()> run,
                      std::function<bool()> enabled = {}) {
        CommandEntry command;
        command.id = id;
        command.menu = menu;
        command.submenu = submenu;
        command.text = QString::fromUtf8(text);
        command.prompt = QString::fromUtf8(prompt);
        // Every handler is wrapped, so an exception from any document call ends as a shown message
        // rather than leaving the menu code.
        command.run = Guarded(std::move(run));
        // Entries added without a predicate keep an empty enabled function here.
        command.enabled = std::move(enabled);
        command.separatorBefore = separator;
        // The flag is cleared so that a single Separator call marks only this entry.
        separator = false;
        list.push_back(std::move(command));
        return list.back();
    }
};

// The path the user picks in an Open dialog with `filter`; empty on cancel.
std::string ChooseFile(const std::string& filter) {
    OpenFileRequest request;
    request.title = "Open";
    request.filter = filter;
    // If several paths come back, only the first is used; the empty vector of a cancelled dialog
    // becomes an empty string.
    const std::vector<std::string> paths = CurrentUiRequests().OpenFileNames(request);
    return paths.empty() ? std::string() : paths.front();
}

// Both sides must be positive: a 0 by 480 object counts as having no pixels, so commands using
// this predicate are disabled for it.
template <class Doc>
bool HasPixels(const Doc& doc) {
    const auto size = doc.Object().GetSize();
    return size.width > 0 && size.height > 0;
}

// "&Edit": undo, redo, clipboard, notes and fiducials.
template <class Doc>
void AddEditCommands(Table& t, Doc& doc, QPointer<QWidget> parent) {
    // The edit commands sit directly in "&Edit" with no submenu. Separators split undo and redo,
    // the clipboard, and notes and fiducials into three groups.
    t.Menu(kEdit);
    t.Add(
        kEditUndo, "&Undo\tCtrl+Z", "Undo the last action\nUndo", [&doc] { doc.Undo(); },
        [&doc] { return doc.CanUndo(); });
    t.Add(
        kEditRedo, "&Redo\tCtrl+Y", "Redo the previously undone action\nRedo",
        [&doc] { doc.Redo(); }, [&doc] { return doc.CanRedo(); });
    t.Separator();
    t.Add(
        kEditCopy, "&Copy\tCtrl+C", "Copy the selection and put it on the Clipboard\nCopy",
        [&doc, parent] {
            // Copy starts with every part checked and every part available. On cancel the dialog
            // returns false and nothing is copied.
            ClipboardParts parts = ClipboardParts::All();
            if (AskClipboardParts("Copy", parts, ClipboardParts::All(), parent))
                doc.CopyToClipboard(parts);
        },
        [&doc] { return HasPixels(doc); });
    t.Add(
        kEditPaste, "&Paste\tCtrl+V", "Insert Clipboard contents\nPaste",
        [&doc, parent] {
            // The same preset is passed as both the checked parts and the available parts. Any
            // part the preset leaves out is therefore disabled and unchecked in the dialog and
            // cannot be pasted.
            ClipboardParts parts = doc.PastePreset();
            if (AskClipboardParts("Paste", parts, doc.PastePreset(), parent)) doc.Paste(parts);
        },
        [&doc] { return doc.CanPaste(); });
    t.Separator();
    t.Add(kEditNotes, "&Notes...", "Edit the notes\nEdit Notes", [&doc, parent] {
        // AskNotes returns false both on cancel and when the text is unchanged, so ReplaceNotes
        // runs only on a real edit.
        std::string notes = doc.Data().GetNotes();
        if (AskNotes(notes, parent)) doc.ReplaceNotes(notes);
    });
    t.Add(kEditFiducials, "Fi&ducials...", "Edit the fiducial marks\nEdit Fiducials",
          [&doc, parent] {
              // The fiducials are edited on a copy of the coordinate data. The document receives
              // the copy only when EditFiducials returns true, so cancelling leaves it as it was.
              CCoordinateData copy;
              copy.CopyCoordinateData(doc.Data());
              if (EditFiducials(copy, parent)) doc.ReplaceFiducials(copy);
          });
}

// Translate, rotate, the shared scale commands, match, units and pixel info.
template <class Doc>
void AddCoordinateCommands(Table& t, Doc& doc, QPointer<QWidget> parent, const QString& menu,
                           std::function<void()> scaleArbitrary,
                           std::function<void(Table&)> moreScale,
                           std::function<void()> scaleDistance, std::function<void()> units) {
    // This predicate is the enabled test for every command here that needs pixels. The rotate,
    // match, units and pixel-info entries pass none.
    auto data = [&doc] { return HasPixels(doc); };
    t.Menu(menu, kTranslate);
    // Resolved at compile time: only the surface document gets "To &Centroid", so the image tables
    // have no entry under that id.
    if constexpr (std::is_same_v<Doc, CSurfaceDoc>)
        t.Add(
            kToCentroid, "To &Centroid", "Move the origin to the centroid of the data\nTo Centroid",
            [&doc] { doc.OriginToCentroid(); }, data);
    t.Add(
        kToDataCenter, "To &Data Center",
        "Move the origin to the centre of the data\nTo Data Center",
        [&doc] { doc.OriginToDataCenter(); }, data);
    t.Add(
        kToCorner, "To C&orner", "Move the origin to the corner of the data\nTo Corner",
        [&doc] { doc.OriginToCorner(); }, data);
    t.Add(kTranslateArbitrary, "&Arbitrary...",
          "Move the origin by a distance or to a fiducial\nTranslate", [&doc, parent] {
              XYPoint shift;
              // A zero shift on both axes skips the call. Accepting the dialog with dX and dY left
              // at 0 therefore does not call TranslateOrigin.
              if (AskTranslation(doc, shift, parent) && (shift.x != 0.0 || shift.y != 0.0))
                  doc.TranslateOrigin(shift.x, shift.y);
          });

    t.Menu(menu, kRotate);
    t.Add(kRotate90Cw, "&90° CW", "Rotate the coordinate system 90° clockwise\nRotate 90° CW",
          [&doc] { doc.Rotate90Clockwise(); });
    t.Add(kRotate90Ccw, "90° &CCW",
          "Rotate the coordinate system 90° counter-clockwise\nRotate 90° CCW",
          [&doc] { doc.Rotate90CounterClockwise(); });
    t.Add(kRotate180, "&180°", "Rotate the coordinate system by 180°\nRotate 180°",
          [&doc] { doc.Rotate180(); });
    t.Add(kRotateArbitrary, "&Arbitrary...", "Rotate the coordinate system by an angle\nRotate",
          [&doc, parent] {
              double degrees = 0.0;
              // An angle of 0, the dialog's starting value, skips the rotation.
              if (AskAngle(degrees, parent) && degrees != 0.0) doc.RotateByDegrees(degrees);
          });

    t.Menu(menu, kScale);
    // The caller supplies this handler because the surface scales three axes (z, x, y) and the
    // image only two.
    t.Add(kScaleArbitrary, "&Arbitrary...", "Scale the coordinate axes\nScale",
          std::move(scaleArbitrary));
    t.Add(kScalePixelSize, "&Pixel Size...", "Scale the pixel width and height\nScale Pixel Size",
          [&doc, parent] {
              ScaleFactors f;
              if (AskScale(ScaleDialog::Kind::PixelSize, f, parent)) doc.ScalePixelSize(f.x, f.y);
          });
    // This hook puts extra entries between "&Pixel Size..." and "Fiducial &Distance..."; the image
    // table passes an empty function, so nothing is added there.
    if (moreScale) moreScale(t);
    t.Add(kScaleDistance, "Fiducial &Distance...",
          "Scale the coordinate system to a distance between two fiducials\nScale Distance",
          std::move(scaleDistance), data);

    t.Menu(menu, kMatch);
    t.Add(kMatchGroups, "Fiducial &Groups...",
          "Match the coordinate system to a group of fiducials\nMatch Fiducials", [&doc, parent] {
              CCoordinateData copy;
              copy.CopyCoordinateData(doc.Data());
              // Same copy-then-replace order as the fiducial editor: the document changes only if
              // MatchFiducials returns true.
              if (MatchFiducials(copy, parent)) doc.ReplaceCoordinateData(copy);
          });
    t.Add(kMatchFile, "&File...", "Take the coordinate system of another file\nMatch File", [&doc] {
        const std::string path = ChooseFile(SurfaceAndImageFilter());
        // An empty path means the Open dialog was cancelled.
        if (!path.empty()) doc.MatchFile(path);
    });

    // Calling Menu without a submenu puts Units and Pixel Info at the top level of the document
    // menu, with a separator before Units.
    t.Menu(menu);
    t.Separator();
    t.Add(kUnits, "&Units...", "Change the units of the data\nUnits", std::move(units));
    t.Add(kPixelInfo, "&Pixel Info", "Report size and number of pixels\nPixel Info",
          [&doc, parent] { ShowPixelInfo(doc.GetPixelInfo(), parent); });
}

// "Re&sample": square pixels and an arbitrary grid.
template <class Doc>
void AddResampleCommands(Table& t, Doc& doc, QPointer<QWidget> parent, const QString& menu) {
    auto data = [&doc] { return HasPixels(doc); };
    t.Menu(menu, kResample);
    t.Add(
        kResampleSquare, "&Square Pixels...", "Resample the data to square pixels\nSquare Pixels",
        [&doc, parent] {
            // The two resample entries differ only in the flag passed to ResamplePreset; both run
            // Resample with whatever the dialog returns on OK.
            ResampleRequest request = doc.ResamplePreset(true);
            if (AskResample(request, parent)) doc.Resample(request);
        },
        data);
    t.Add(
        kResampleArbitrary, "&Arbitrary...", "Resample the data to a new grid\nResample",
        [&doc, parent] {
            ResampleRequest request = doc.ResamplePreset(false);
            if (AskResample(request, parent)) doc.Resample(request);
        },
        data);
}

}  // namespace

CommandList SurfaceDocCommands(CSurfaceDoc& doc, QWidget* parentWidget) {
    // The QPointer is captured by value and becomes null if the window is destroyed. The document
    // is captured by reference, so it must outlive the returned list.
    QPointer<QWidget> parent(parentWidget);
    Table t;
    const QString menu = QStringLiteral("&Surface");
    auto data = [&doc] { return HasPixels(doc); };
    AddEditCommands(t, doc, parent);

    AddCoordinateCommands(
        t, doc, parent, menu,
        [&doc, parent] {
            ScaleFactors f;
            // The dialog's factors are passed in z, x, y order, which differs from the order of
            // the ScaleFactors fields used for the image.
            if (AskScale(ScaleDialog::Kind::SurfaceAxes, f, parent)) doc.ScaleAxes(f.z, f.x, f.y);
        },
        [&doc, parent, data](Table& scale) {
            scale.Add(
                kScaleHeight, "&Height...", "Multiply every height by a factor\nScale Heights",
                [&doc, parent] {
                    double factor = 1.0;
                    // The dialog starts at 1.0 and a factor of exactly 1.0 is skipped, so
                    // accepting without an edit changes no height.
                    if (AskScaleFactor(factor, parent) && factor != 1.0) doc.ScaleHeights(factor);
                },
                data);
        },
        [&doc, parent] {
            // Fiducials are chosen on a copy of the whole surface, and its coordinate data
            // replaces the document's only on OK.
            Surface copy = doc.GetSurface();
            if (SelectFiducialsForSurface(copy, parent)) doc.ReplaceCoordinateData(copy);
        },
        [&doc, parent] {
            // Both unit sets are copied out and edited by the dialog; ReplaceUnits gets both only
            // when AskUnits returns true.
            Transform2D lateral = doc.GetSurface().Transform();
            Transform1D heights = doc.GetSurface().HeightUnits();
            if (AskUnits(lateral, &heights, parent)) doc.ReplaceUnits(lateral, heights);
        });
    t.Menu(menu, kCrop);
    t.Add(
        kCropToValidData, "To &Valid Data", "Crop the grid to the valid data\nCrop To Valid Data",
        [&doc] { doc.CropToValidData(); }, data);
    t.Add(
        kErodeOutliers, "Height &Outliers...",
        "Invalidate heights beyond a multiple of the RMS\nErode Outliers",
        [&doc, parent] {
            // The dialog opens at 3 sigma every time; an earlier answer is not remembered.
            double sigma = 3.0;
            if (AskRejectionLimit(sigma, parent)) doc.ErodeOutliers(sigma);
        },
        data);
    AddResampleCommands(t, doc, parent, menu);

    t.Menu(menu, kCombine);
    // The filter is built once, when the table is built, with "|" appended, and each Combine and
    // Stitch handler captures its own copy of it.
    const std::string surfaceFilter = BuildOpenFilter(doc.Services(), "Surface Files") + "|";
    // Returns a new handler for each combination. The handler asks for a file and does nothing on
    // cancel.
    auto combine = [&doc, surfaceFilter](SurfaceCombination how) {
        return [&doc, surfaceFilter, how] {
            const std::string path = ChooseFile(surfaceFilter);
            if (!path.empty()) doc.CombineWithFile(how, path);
        };
    };
    t.Add(kAdd, "&Add...", "Add a surface file pixel by pixel\nAdd",
          combine(SurfaceCombination::Add), data);
    t.Add(kSubtract, "S&ubtract...", "Subtract a surface file pixel by pixel\nSubtract",
          combine(SurfaceCombination::Subtract), data);
    t.Add(kMaximum, "Ma&ximum...", "Pixel-wise maximum with a surface file\nMaximum",
          combine(SurfaceCombination::Maximum), data);
    t.Add(kMinimum, "&Minimum...", "Pixel-wise minimum with a surface file\nMinimum",
          combine(SurfaceCombination::Minimum), data);
    t.Separator();
    t.Add(
        kStitch, "&Stitch...", "Stitch a surface file into this surface\nStitch",
        [&doc, surfaceFilter] {
            const std::string path = ChooseFile(surfaceFilter);
            if (!path.empty()) doc.Stitch(path);
        },
        data);

    t.Menu(menu, kZernike);
    t.Add(
        kRemoveAberration, "&Remove Aberration...",
        "Fit Zernike terms and subtract them\nRemove Aberration",
        [&doc] {
            // Through the process's requests, as the stitching commands ask the same sheet.
            AberrationRequest request = doc.RemoveAberrationPreset();
            // The document changes only when AdjustAberration returns true.
            if (CurrentUiRequests().AdjustAberration(request)) doc.RemoveAberration(request);
        },
        data);
    // Add and Subtract Zernike share this flow: take the preset coefficients, let the user edit
    // them with display scales from the current surface, then apply them with the sign chosen by
    // `add`.
    auto coefficients = [&doc, parent](bool add) {
        return [&doc, parent, add] {
            Zernike z = doc.ZernikeCoefficientPreset();
            if (!AskZernikeCoefficients(z, ZernikeDisplayScalesOf(doc.GetSurface()), parent))
                return;
            if (add)
                doc.AddZernike(z);
            else
                doc.SubtractZernike(z);
        };
    };
    t.Add(kSubtractZernike, "&Subtract Zernike...",
          "Subtract a Zernike surface of given coefficients\nSubtract Zernike", coefficients(false),
          data);
    t.Add(kAddZernike, "&Add Zernike...",
          "Add a Zernike surface of given coefficients\nAdd Zernike", coefficients(true), data);
    t.Add(
        kZernikeSurface, "&Zernike Surface...",
        "Generate a new surface from Zernike coefficients\nZernike Surface",
        [&doc, parent] {
            // Two dialogs run in order, surface options first and then coefficients. Cancelling
            // either returns before CreateZernikeSurface is called.
            ZernikeSurfaceOptions options;
            if (!AskGenerateSurface(options, parent)) return;
            Zernike z = doc.ZernikeCoefficientPreset();
            if (!AskZernikeCoefficients(z, ZernikeDisplayScalesOf(doc.GetSurface()), parent))
                return;
            doc.CreateZernikeSurface(z, options);
        },
        data);

    // The analysis commands go to the shared "&Analysis" menu rather than "&Surface", with no
    // submenu.
    t.Menu(kAnalysis);
    t.Add(
        kZernikeFitting, "&Fit", "Fit Zernike polynomials to the surface\nZernike Fitting",
        [&doc] { doc.ShowZernikeFit(); }, data);
    t.Add(
        kHistogram, "&Histogram", "Show the height histogram and statistics\nHistogram",
        [&doc] { doc.ShowHistogram(); }, data);
    t.Add(
        kStructureFunction, "&Structure Function",
        "Show the structure function of the surface\nStructure Function",
        [&doc] { doc.ShowStructureFunction(); }, data);
    t.Add(
        kAverageProfiles, "&Average Profiles",
        "Show radial and angular average profiles\nAverage Profiles",
        [&doc] { doc.ShowAverageProfiles(); }, data);
    t.Add(
        kInterferenceFringes, "&Fringes",
        "Simulate interference fringe image\nInterference Fringes", [&doc] { doc.ShowFringes(); },
        data);
    t.Add(
        k3D, "&3D Surface", "Show the surface in 3D\n3D", [&doc] { doc.Show3DSurface(); }, data);
    // The list is moved out; `t` is not used afterwards.
    return std::move(t.list);
}

// The image table follows the same order but has no height scaling, no Crop or Zernike submenus,
// no analysis commands, and only Maximum, Minimum and Stitch under Combine.
CommandList ImageDocCommands(CImageDoc& doc, QWidget* parentWidget) {
    QPointer<QWidget> parent(parentWidget);
    Table t;
    const QString menu = QStringLiteral("&Image");
    auto data = [&doc] { return HasPixels(doc); };
    AddEditCommands(t, doc, parent);
    AddCoordinateCommands(
        t, doc, parent, menu,
        [&doc, parent] {
            ScaleFactors f;
            if (AskScale(ScaleDialog::Kind::ImageAxes, f, parent)) doc.ScaleAxes(f.x, f.y);
        },
        {},
        [&doc, parent] {
            Image copy = doc.GetImage();
            if (SelectFiducialsForImage(copy, parent)) doc.ReplaceCoordinateData(copy);
        },
        [&doc, parent] {
            Transform2D lateral = doc.GetImage().Transform();
            // No height units are passed, since an image has only lateral units here, and
            // ReplaceUnits receives only the lateral transform.
            if (AskUnits(lateral, nullptr, parent)) doc.ReplaceUnits(lateral);
        });
    AddResampleCommands(t, doc, parent, menu);

    t.Menu(menu, kCombine);
    const std::string imageFilter = BuildOpenFilter(doc.Services(), "Image Files") + "|";
    auto combine = [&doc, imageFilter](ImageCombination how) {
        return [&doc, imageFilter, how] {
            const std::string path = ChooseFile(imageFilter);
            if (!path.empty()) doc.CombineWithFile(how, path);
        };
    };
    t.Add(kMaximum, "Ma&ximum...", "Pixel-wise maximum with an image file\nMaximum",
          combine(ImageCombination::Maximum), data);
    t.Add(kMinimum, "&Minimum...", "Pixel-wise minimum with an image file\nMinimum",
          combine(ImageCombination::Minimum), data);
    t.Separator();
    t.Add(
        kStitch, "&Stitch...", "Stitch an image file into this image\nStitch",
        [&doc, imageFilter] {
            const std::string path = ChooseFile(imageFilter);
            if (!path.empty()) doc.Stitch(path);
        },
        data);
    return std::move(t.list);
}

}  // namespace orvane
