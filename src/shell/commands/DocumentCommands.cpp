// The command tables of the surface and image documents.
#include "shell/commands/DocumentCommands.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <string>
#include <utility>

#include "app/ImageDoc.h"
#include "app/SurfaceDoc.h"
#include "core/CoordinateData.h"
#include "display/qt/QtConvert.h"
#include "operations/OriginCheck.h"
#include "platform/Messages.h"
#include "shell/dialogs/DocumentDialogs.h"
#include "shell/dialogs/FiducialDialogs.h"
#include "shell/dialogs/MatchFiducialsDialog.h"
#include "shell/dialogs/UnitsSheet.h"
#include "views/zernike/ZernikeFitReport.h"
#include "views/zernike/qt/GenerateSurfaceDialog.h"
#include "views/zernike/qt/ZernikeCoefficientsDialog.h"

namespace orvane {
namespace {

using namespace ids;

// Ids of the commands without a toolbar button; shared commands keep one id in both tables.
enum OwnId : int {
    // The values follow from this order, starting at kFirstOwn (kToDataCenter is 34001 and kStitch
    // is 34020). Inserting a name shifts every later id.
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
};

// Menu titles with their mnemonics. A second argument to Menu names a submenu inside the first.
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

using Table = CommandTableBuilder;

// The path the user picks in an Open dialog with `filter`; empty on cancel.
std::string ChooseFile(const std::string& filter) {
    OpenFileRequest request;
    request.title = "Open";
    request.filter = filter;
    // Only the first chosen path is used.
    const std::vector<std::string> paths = CurrentUiRequests().OpenFileNames(request);
    return paths.empty() ? std::string() : paths.front();
}

template <class Doc>
bool HasPixels(const Doc& doc) {
    // Used as the enabled test of most data commands. For example, a 0 × 480 grid gives false.
    const auto size = doc.Object().GetSize();
    return size.width > 0 && size.height > 0;
}

// "&Edit": undo, redo, clipboard, notes and fiducials.
template <class Doc>
void AddEditCommands(Table& t, Doc& doc, QPointer<QWidget> parent) {
    // Undo and redo stand in the window's own "&Edit" menu.
    t.Menu({});
    // Handle entries carry no text, so in the router they are this document's handlers of the main
    // window's commands, not actions of their own.
    t.Handle(
        kEditUndo, [&doc] { doc.Undo(); }, [&doc] { return doc.CanUndo(); });
    t.Handle(
        kEditRedo, [&doc] { doc.Redo(); }, [&doc] { return doc.CanRedo(); });
    // The entries from here on go into the document's own "&Edit" menu.
    t.Menu(kEdit);
    t.Separator();
    t.Handle(
        kEditCopy,
        [&doc, parent] {
            // All parts serve as both the starting choice and the dialog's default. The copy
            // happens only when the dialog is confirmed.
            ClipboardParts parts = ClipboardParts::All();
            if (AskClipboardParts("Copy", parts, ClipboardParts::All(), parent))
                doc.CopyToClipboard(parts);
        },
        [&doc] { return HasPixels(doc); });
    t.Handle(
        kEditPaste,
        [&doc, parent] {
            // The document's paste preset serves as both the starting choice and the default.
            ClipboardParts parts = doc.PastePreset();
            if (AskClipboardParts("Paste", parts, doc.PastePreset(), parent)) doc.Paste(parts);
        },
        [&doc] { return doc.CanPaste(); });
    t.Separator();
    t.Handle(kEditNotes, [&doc, parent] {
        // The notes are edited in a local string, and the document changes only when the dialog is
        // confirmed.
        std::string notes = doc.Data().GetNotes();
        if (AskNotes(notes, parent)) doc.ReplaceNotes(notes);
    });
    t.Handle(kEditFiducials, [&doc, parent] {
        // The fiducials are edited on a copy of the coordinate data, so cancelling leaves the
        // document untouched.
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
    auto data = [&doc] { return HasPixels(doc); };
    t.Menu(menu, kTranslate);
    // Only the surface document gets kToCentroid. For images this branch is discarded at compile
    // time, so CImageDoc needs no OriginToCentroid.
    if constexpr (std::is_same_v<Doc, CSurfaceDoc>)
        t.Handle(
            kToCentroid, [&doc] { doc.OriginToCentroid(); }, data);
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
              // A zero shift in both x and y is dropped, so it makes no change to the document.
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
              // A zero angle is dropped, like a zero shift.
              if (AskAngle(degrees, parent) && degrees != 0.0) doc.RotateByDegrees(degrees);
          });

    t.Menu(menu, kScale);
    // Each caller supplies this, because the surface dialog has three axes and the image dialog
    // two.
    t.Add(kScaleArbitrary, "&Arbitrary...", "Scale the coordinate axes\nScale",
          std::move(scaleArbitrary));
    t.Add(kScalePixelSize, "&Pixel Size...", "Scale the pixel width and height\nScale Pixel Size",
          [&doc, parent] {
              ScaleFactors f;
              if (AskScale(ScaleDialog::Kind::PixelSize, f, parent)) doc.ScalePixelSize(f.x, f.y);
          });
    // Optional: surfaces add "&Height..." here, while images pass an empty function and add
    // nothing.
    if (moreScale) moreScale(t);
    // This is a handler of the main window's shared kScaleDistance command, enabled only when
    // there are pixels.
    t.Handle(kScaleDistance, std::move(scaleDistance), data);

    t.Menu(menu, kMatch);
    t.Add(kMatchGroups, "Fiducial &Groups...",
          "Match the coordinate system to a group of fiducials\nMatch Fiducials", [&doc, parent] {
              CCoordinateData copy;
              copy.CopyCoordinateData(doc.Data());
              if (MatchFiducials(copy, parent)) doc.ReplaceCoordinateData(copy);
          });
    t.Add(kMatchFile, "&File...", "Take the coordinate system of another file\nMatch File", [&doc] {
        // An empty path means the dialog was cancelled, and nothing happens.
        const std::string path = ChooseFile(SurfaceAndImageFilter());
        if (!path.empty()) doc.MatchFile(path);
    });

    t.Menu(menu);
    t.Separator();
    // kUnits has no enabled test, so its handler enables it whenever this document's scope is
    // active.
    t.Handle(kUnits, std::move(units));
    t.Handle(kPixelInfo, [&doc, parent] { ShowPixelInfo(doc.GetPixelInfo(), parent); });
}

// "Re&sample": square pixels and an arbitrary grid.
template <class Doc>
void AddResampleCommands(Table& t, Doc& doc, QPointer<QWidget> parent, const QString& menu) {
    auto data = [&doc] { return HasPixels(doc); };
    t.Menu(menu, kResample);
    t.Add(
        kResampleSquare, "&Square Pixels...", "Resample the data to square pixels\nSquare Pixels",
        [&doc, parent] {
            // `true` asks for the square-pixel preset and `false` for the arbitrary-grid one. Both
            // go through the same dialog and the same Resample call.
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

// "C&ombine": the pixel-wise combinations with a file of the document's kind, then
// "&Stitch...". An entry without text handles the window's command of its id.
template <class How>
struct CombineCommand {
    int id;
    // Null for an entry that only handles the main window's command of `id`. `prompt` is unused
    // then.
    const char* text;
    const char* prompt;
    How how;
};

template <class Doc, class How>
void AddCombineCommands(Table& t, Doc& doc, const QString& menu, const char* filesName,
                        std::initializer_list<CombineCommand<How>> commands,
                        const char* stitchPrompt) {
    auto data = [&doc] { return HasPixels(doc); };
    // The filter is built once and copied into every command of this menu.
    const std::string filter = BuildOpenFilter(doc.Services(), filesName) + "|";
    // Wraps work that needs a path into a command that first asks for the file. Cancelling runs
    // nothing.
    auto withFile = [filter](std::function<void(const std::string&)> use) {
        return [filter, use] {
            const std::string path = ChooseFile(filter);
            if (!path.empty()) use(path);
        };
    };
    t.Menu(menu, kCombine);
    for (const CombineCommand<How>& c : commands) {
        auto run = withFile(
            [&doc, how = c.how](const std::string& path) { doc.CombineWithFile(how, path); });
        // For example, the surface table's kSubtract entry has no text, so it becomes a handler of
        // the main window's Subtract command rather than a menu item.
        if (c.text)
            t.Add(c.id, c.text, c.prompt, std::move(run), data);
        else
            t.Handle(c.id, std::move(run), data);
    }
    t.Separator();
    t.Add(kStitch, "&Stitch...", stitchPrompt,
          withFile([&doc](const std::string& path) { doc.Stitch(path); }), data);
}

}  // namespace

CommandList SurfaceDocCommands(CSurfaceDoc& doc, QWidget* parentWidget) {
    // The QPointer becomes null if the widget is deleted before a command runs.
    QPointer<QWidget> parent(parentWidget);
    Table t(true);
    const QString menu = QStringLiteral("&Surface");
    auto data = [&doc] { return HasPixels(doc); };
    AddEditCommands(t, doc, parent);

    AddCoordinateCommands(
        t, doc, parent, menu,
        [&doc, parent] {
            ScaleFactors f;
            // The factors go to ScaleAxes in z, x, y order.
            if (AskScale(ScaleDialog::Kind::SurfaceAxes, f, parent)) doc.ScaleAxes(f.z, f.x, f.y);
        },
        [&doc, parent, data](Table& scale) {
            scale.Add(
                kScaleHeight, "&Height...", "Multiply every height by a factor\nScale Heights",
                [&doc, parent] {
                    double factor = 1.0;
                    // A factor of 1 is dropped because it changes nothing.
                    if (AskScaleFactor(factor, parent) && factor != 1.0) doc.ScaleHeights(factor);
                },
                data);
        },
        [&doc, parent] {
            // The fiducials are selected on a copy of the surface, and only a confirmed choice
            // replaces the document's coordinate data.
            Surface copy = doc.GetSurface();
            if (SelectFiducialsForSurface(copy, parent)) doc.ReplaceCoordinateData(copy);
        },
        [&doc, parent] {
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
            // 3.0 is the preset the dialog opens with.
            double sigma = 3.0;
            if (AskRejectionLimit(sigma, parent)) doc.ErodeOutliers(sigma);
        },
        data);
    AddResampleCommands(t, doc, parent, menu);

    using C = SurfaceCombination;
    // The template arguments are given explicitly because the braced list of commands cannot
    // deduce How.
    AddCombineCommands<CSurfaceDoc, C>(
        t, doc, menu, "Surface Files",
        {{kAdd, "&Add...", "Add a surface file pixel by pixel\nAdd", C::Add},
         {kSubtract, nullptr, nullptr, C::Subtract},
         {kMaximum, "Ma&ximum...", "Pixel-wise maximum with a surface file\nMaximum", C::Maximum},
         {kMinimum, "&Minimum...", "Pixel-wise minimum with a surface file\nMinimum", C::Minimum}},
        "Stitch a surface file into this surface\nStitch");

    t.Menu(menu, kZernike);
    t.Handle(
        kRemoveAberration,
        [&doc] {
            // Through the process's requests, as the stitching commands ask the same sheet.
            AberrationRequest request = doc.RemoveAberrationPreset();
            // This is filled in before the sheet is shown, so the sheet can reflect it.
            request.originOutsideData = OriginOutsideValidData(doc.GetSurface());
            if (CurrentUiRequests().AdjustAberration(request)) doc.RemoveAberration(request);
        },
        data);
    // Builds the two coefficient commands, with `add` choosing AddZernike or SubtractZernike.
    // Cancelling the dialog changes nothing.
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
    t.Handle(kSubtractZernike, coefficients(false), data);
    t.Handle(kAddZernike, coefficients(true), data);
    t.Handle(
        kZernikeSurface,
        [&doc, parent] {
            ZernikeSurfaceOptions options;
            // Two dialogs run in turn: the options, then the coefficients. Cancelling either
            // aborts without creating a surface.
            if (!AskGenerateSurface(options, parent)) return;
            Zernike z = doc.ZernikeCoefficientPreset();
            if (!AskZernikeCoefficients(z, ZernikeDisplayScalesOf(doc.GetSurface()), parent))
                return;
            doc.CreateZernikeSurface(z, options);
        },
        data);

    t.Menu(kAnalysis);
    const std::pair<int, ViewKind> views[] = {
        {kZernikeFitting, ViewKind::ZernikeFit},
        {kHistogram, ViewKind::HeightStatistics},
        {kStructureFunction, ViewKind::StructureFunction},
        {kAverageProfiles, ViewKind::AverageProfiles},
        {kInterferenceFringes, ViewKind::Fringes},
        {k3D, ViewKind::Surface3D},
    };
    // Each view command is enabled when there are pixels. Its availability comes from CanOpenView,
    // which the router turns into the unavailable prompt.
    for (auto [id, kind] : views)
        t.Handle(
             id, [&doc, kind] { doc.OpenView(kind); }, data)
            .available = [&doc, kind] { return doc.CanOpenView(kind); };
    return t.Take();
}

CommandList ImageDocCommands(CImageDoc& doc, QWidget* parentWidget) {
    QPointer<QWidget> parent(parentWidget);
    Table t(true);
    const QString menu = QStringLiteral("&Image");
    AddEditCommands(t, doc, parent);
    // Images pass no extra scale entries, so they get no "&Height...", and they pass a null height
    // unit to AskUnits.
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
            if (AskUnits(lateral, nullptr, parent)) doc.ReplaceUnits(lateral);
        });
    AddResampleCommands(t, doc, parent, menu);

    using C = ImageCombination;
    // Images get only Maximum and Minimum here, with no Add entry and no Subtract handler.
    AddCombineCommands<CImageDoc, C>(
        t, doc, menu, "Image Files",
        {{kMaximum, "Ma&ximum...", "Pixel-wise maximum with an image file\nMaximum", C::Maximum},
         {kMinimum, "&Minimum...", "Pixel-wise minimum with an image file\nMinimum", C::Minimum}},
        "Stitch an image file into this image\nStitch");
    return t.Take();
}

}  // namespace orvane
