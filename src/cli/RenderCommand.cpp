// The render command: the 2D view of a surface or an image, or the Zernike fit view of a
// surface, painted as the program paints them, into a PNG, SVG or PDF file, without a display.
#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/Application.h"
#include "app/SurfaceDoc.h"
#include "cli/Command.h"
#include "cli/Documents.h"
#include "cli/RenderHelp.h"
#include "display/OptionsFile.h"
#include "display/Plot2DModel.h"
#include "display/ViewBase.h"
#include "display/qt/Plot2DPainter.h"
#include "display/qt/QtConvert.h"
#include "filetypes/FileService.h"
#include "geometry/Mask.h"
#include "geometry/MaskFile.h"
#include "platform/SafeFile.h"
#include "views/zernike/ZernikeFitModel.h"
#include "views/zernike/qt/ZernikeFitPainter.h"

namespace orvane::cli {
namespace {

constexpr int kDefaultWidth = 800, kDefaultHeight = 600;
// A side of 8192 pixels is four times a 4K screen's width; an RGB image of 8192 × 8192 takes
// 256 MiB. Larger requests are clamped, with a word on stderr.
constexpr int kMaxSide = 8192;

enum class OutputKind { Png, Svg, Pdf };

OutputKind KindOf(const std::string& path) {
    std::string extension = ExtensionOf(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png") return OutputKind::Png;
    if (extension == "svg") return OutputKind::Svg;
    if (extension == "pdf") return OutputKind::Pdf;
    throw UsageError{"OUT must end in .png, .svg or .pdf, not \"" + path + "\""};
}

int Side(Arguments& args, const std::string& name, int fallback) {
    const int value = args.Integer(name, fallback);
    if (value < 1) throw UsageError{name + " must be at least 1"};
    if (value > kMaxSide) {
        std::fprintf(stderr, "orvane-cli: %s %d is more than %d; using %d\n", name.c_str(), value,
                     kMaxSide, kMaxSide);
        return kMaxSide;
    }
    return value;
}

// The application object Qt painting needs, on the offscreen platform unless another one is
// asked for, made only by this command so that the others start without Qt.
class OffscreenGui {
public:
    OffscreenGui() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        previousHandler_ = qInstallMessageHandler(&OffscreenGui::Message);
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
        // Numbers in texts and files are written and read in the C locale.
        std::setlocale(LC_NUMERIC, "C");
    }

    ~OffscreenGui() {
        app_.reset();
        qInstallMessageHandler(previousHandler_);
    }
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

private:
    // Qt's notes about a desktop session this command does not use (no runtime folder without
    // a login session) are not the user's concern; everything else goes to stderr.
    static void Message(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtDebugMsg || type == QtInfoMsg) return;
        if (text.startsWith(QLatin1String("QStandardPaths:"))) return;
        std::fprintf(stderr, "orvane-cli: %s\n", text.toLocal8Bit().constData());
    }

    QtMessageHandler previousHandler_ = nullptr;
    int argc_ = 1;
    char name_[11] = "orvane-cli";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

// The plot of the loaded data with the program's default properties, then the properties file
// and the palette asked for.
struct Plot {
    SurfacePlotModel surface;
    ImagePlotModel image;
};

bool ReadProperties(const std::string& path, PlotModel& model) {
    std::string text;
    switch (ReadOptionsFile(path, text)) {
        case OptionsFileRead::Read:
            break;
        case OptionsFileRead::CannotOpen:
            std::fprintf(stderr, "orvane-cli: cannot read %s\n", path.c_str());
            return false;
        case OptionsFileRead::TooLong:
            return false;
    }
    XmlDocument doc;
    if (!ParseOptionsRoot(text, doc, "PROPERTIES")) {
        std::fprintf(stderr, "orvane-cli: %s is not a plot-properties file (root PROPERTIES)\n",
                     path.c_str());
        return false;
    }
    model.ReadPropertiesText(text);
    return true;
}

// No look is applied here: the titles take the palette's highlight colour, the texts the display
// font's colour and the names of the Zernike terms black or white by their cells' grey, as they
// always have, so that a script's pictures stay the same.
QColor TitleColor() {
    return QGuiApplication::palette().color(QPalette::Highlight);
}
QColor TextColor() {
    return ToQColor(ApplicationDisplayFont().color);
}

// Paints the view: its background, and the plot in the view's plot rectangle.
void PaintView(QPainter& painter, int width, int height, LoadedData& data, Plot& plot) {
    painter.fillRect(QRectF(0, 0, width, height),
                     QGuiApplication::palette().color(QPalette::Window));
    const PixelRect r = Plot2DViewRect(width, height);
    const QRectF client(r.left, r.top, r.width, r.height);
    Plot2DPaintOptions options;
    options.titleColor = TitleColor();
    options.textColor = TextColor();
    if (data.surface)
        PaintSurfacePlot(painter, client, plot.surface, *data.surface, options);
    else
        PaintImagePlot(painter, client, plot.image, *data.image, options);
}

// Paints the picture into a painter of `width` × `height`; with a PDF writer it may add pages.
using PaintFunction = std::function<void(QPainter& painter, QPdfWriter* pdf)>;

// Paints the picture and encodes it, whole, into `bytes`: a painter that cannot start or
// finish, or an encoder that fails, gives false and no picture.
bool Encode(OutputKind kind, int width, int height, const std::string& title,
            const PaintFunction& paint, QByteArray& bytes) {
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return false;
    switch (kind) {
        case OutputKind::Png: {
            QImage image(width, height, QImage::Format_RGB32);
            if (image.isNull()) {
                std::fprintf(stderr, "orvane-cli: no memory for a %d x %d picture\n", width,
                             height);
                return false;
            }
            QPainter painter;
            if (!painter.begin(&image)) return false;
            paint(painter, nullptr);
            return painter.end() && image.save(&buffer, "PNG");
        }
        case OutputKind::Svg: {
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setSize(QSize(width, height));
            generator.setViewBox(QRect(0, 0, width, height));
            generator.setResolution(96);  // one pixel is one CSS pixel
            generator.setTitle(ToQString(title));
            QPainter painter;
            if (!painter.begin(&generator)) return false;
            paint(painter, nullptr);
            return painter.end();
        }
        case OutputKind::Pdf: {
            QPdfWriter writer(&buffer);
            // One point per pixel: the page is the picture's size.
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setTitle(ToQString(title));
            writer.setCreator("orvane-cli");
            QPainter painter;
            if (!painter.begin(&writer)) return false;
            paint(painter, &writer);
            return painter.end();
        }
    }
    return false;
}

// All of `bytes` into the new file `path`, closed; false at the first failed write.
bool WriteBytes(const std::string& path, const QByteArray& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    const char* p = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    return ::close(fd) == 0 && ok;
}

// Paints and writes the picture as the documents are saved: beside `out`, which is replaced
// only once the whole picture is on disk, so a failure leaves an earlier file as it was.
bool Write(const std::string& out, OutputKind kind, int width, int height, const std::string& title,
           const PaintFunction& paint) {
    QByteArray bytes;
    const bool ok = Encode(kind, width, height, title, paint, bytes) &&
                    ReplaceFileSafely(out, [&](const std::string& temporary) {
                        return WriteBytes(temporary, bytes);
                    });
    if (!ok) std::fprintf(stderr, "orvane-cli: cannot write %s\n", out.c_str());
    return ok;
}

// What --zernike asks for: terms 0 … terms − 1, the radius in the lateral unit shown (0:
// automatic), and the mask of the masked variant.
struct ZernikeRequest {
    int terms = kDefaultZernikeOrder;
    double radius = 0.0;
    std::string maskPath;
};

bool Given(const std::vector<std::string>& raw, const char* option) {
    return std::find(raw.begin(), raw.end(), option) != raw.end();
}

ZernikeRequest ZernikeOptions(Arguments& args, const std::vector<std::string>& raw, bool zernike) {
    for (const char* option : {"--terms", "--radius", "--mask"})
        if (!zernike && Given(raw, option))
            throw UsageError{std::string(option) + " goes with --zernike"};
    ZernikeRequest request;
    request.terms = args.Integer("--terms", kDefaultZernikeOrder);
    if (request.terms < 1 || request.terms > kHighestZernikeTerm + 1)
        throw UsageError{"--terms must be between 1 and 10001"};
    request.radius = args.Number("--radius", 0.0);
    if (!std::isfinite(request.radius) || request.radius < 0)
        throw UsageError{"--radius must be 0 (automatic) or more"};
    args.Option("--mask", request.maskPath);
    return request;
}

// The Zernike fit view of a surface, as the program shows it: a headless application holding
// the surface in a document, the view's fit on it and the plots of its panes.
class ZernikeView {
public:
    // False when the mask cannot be read or the fit fails (the messages are shown).
    bool Fit(std::unique_ptr<Surface> surface, const std::string& path,
             const ZernikeRequest& request) {
        CMask mask;
        if (!request.maskPath.empty() && !ReadMaskFile(request.maskPath, mask)) return false;
        document_ =
            dynamic_cast<CSurfaceDoc*>(app_.CreateDocument(DocumentKind::Surface, "", false));
        if (!document_) return false;
        document_->GetSurface() = std::move(*surface);
        document_->SetPathName(path, false);
        model_ = std::make_unique<ZernikeFitModel>(*document_, !request.maskPath.empty());
        if (model_->IsMasked()) model_->Mask().CopyFrom(mask);
        // As the "Zernike Fit Options" sheet answers: the terms, the radius as entered.
        ZernikeFitOptionsSheet sheet = model_->OptionsSheetPreset();
        sheet.terms = ZernikeTermSelection(request.terms - 1, ZernikeTermsUpTo(request.terms));
        sheet.radius = request.radius;
        if (!model_->ApplyOptionsSheet(sheet)) return false;
        plots_.Show(*model_, document_->GetSurface(), kResetBoth);
        return true;
    }

    ZernikeFitPlots& Plots() { return plots_; }

    // The view over the whole picture; in a PDF the coefficients that do not fit their pane
    // continue on further pages, elsewhere a note says how many were left out.
    void Paint(QPainter& painter, int width, int height, QPdfWriter* pdf) {
        ZernikeFitPaintOptions options;
        options.plots = &plots_;
        options.titleColor = TitleColor();
        options.textColor = TextColor();
        options.termNameColor = [](const QColor& cell) {
            return qGray(cell.rgb()) > 128 ? QColor(Qt::black) : QColor(Qt::white);
        };
        const QRectF client(0, 0, width, height);
        const ZernikeFitLayout layout =
            PaintZernikeFitView(painter, client, *model_, document_->GetSurface(), options);
        if (layout.panes.coefficients.isEmpty()) return;
        int next = layout.coefficientLinesShown;
        if (!pdf) {
            if (next < layout.coefficientLines)
                std::fprintf(stderr,
                             "orvane-cli: the coefficient pane shows %d of %d terms; a PDF "
                             "continues them on further pages\n",
                             next, layout.coefficientLines);
            return;
        }
        while (next < layout.coefficientLines) {
            pdf->newPage();
            const int shown =
                PaintZernikeCoefficientsContinued(painter, client, *model_, next, options);
            if (shown == 0) break;
            next += shown;
        }
    }

private:
    COrvaneApp app_;
    CSurfaceDoc* document_ = nullptr;
    std::unique_ptr<ZernikeFitModel> model_;
    ZernikeFitPlots plots_;
};

// The image formats' extensions: --zernike refuses them before anything is read.
bool IsImagePath(const std::string& path) {
    const std::string extension = ExtensionOf(path);
    return !extension.empty() && FindServiceByExtension(ImageFileServices(), extension);
}

int Render(const std::vector<std::string>& raw) {
    Arguments args(raw);
    const int width = Side(args, "--width", kDefaultWidth);
    const int height = Side(args, "--height", kDefaultHeight);
    std::string propertiesPath;
    args.Option("--properties", propertiesPath);
    constexpr int kNoPalette = INT_MIN;
    const int palette = args.Integer("--palette", kNoPalette);
    const bool paletteGiven = palette != kNoPalette;
    if (paletteGiven && (palette < 1 || palette > kPaletteModeCount))
        throw UsageError{"--palette must be between 1 and 8"};
    const bool robust = args.Flag("--robust");
    const bool zernike = args.Flag("--zernike");
    const ZernikeRequest request = ZernikeOptions(args, raw, zernike);
    const std::vector<std::string> files = args.Positional();
    if (files.size() != 2) throw UsageError{"render takes FILE and OUT"};
    const OutputKind kind = KindOf(files[1]);
    if (zernike && IsImagePath(files[0]))
        throw UsageError{"--zernike fits a surface; \"" + files[0] + "\" is an image"};

    OffscreenGui gui;
    LoadedData data;
    if (!LoadAny(files[0], data)) return kFailed;
    const std::string title = std::filesystem::path(files[0]).filename().string();
    if (zernike) {
        if (!data.surface) throw UsageError{"--zernike fits a surface, not an image"};
        ZernikeView view;
        if (!view.Fit(std::move(data.surface), files[0], request)) return kFailed;
        SurfacePlotModel& image = view.Plots().image;
        ArrayPlotModel& transform = view.Plots().transform;
        if (!propertiesPath.empty() && !ReadProperties(propertiesPath, image)) return kFailed;
        if (paletteGiven)
            image.paletteMode = transform.paletteMode = static_cast<PaletteMode>(palette);
        if (robust) image.SetRobustRange(true);
        image.ResolveLimits();
        image.UpdateFormats();
        transform.ResolveLimits();
        transform.UpdateFormats();
        return Write(files[1], kind, width, height, title,
                     [&](QPainter& painter, QPdfWriter* pdf) {
                         view.Paint(painter, width, height, pdf);
                     })
                   ? kOk
                   : kFailed;
    }

    Plot plot;
    CoordinatePlotModel* model = nullptr;
    if (data.surface) {
        plot.surface.SetSurface(data.surface.get(), kResetBoth);
        model = &plot.surface;
    } else {
        plot.image.SetImage(data.image.get(), kResetBoth);
        model = &plot.image;
    }
    model->title = title;
    if (!propertiesPath.empty() && !ReadProperties(propertiesPath, *model)) return kFailed;
    if (paletteGiven) {
        if (data.surface)
            plot.surface.paletteMode = static_cast<PaletteMode>(palette);
        else
            std::fprintf(stderr, "orvane-cli: an image has no palette; --palette is ignored\n");
    }
    if (robust) {
        if (data.surface)
            plot.surface.SetRobustRange(true);
        else
            std::fprintf(stderr, "orvane-cli: an image has no colour scale; --robust is ignored\n");
    }
    // What the plot's Rebuild does after its properties were read.
    model->ResolveLimits();
    model->UpdateFormats();
    return Write(files[1], kind, width, height, title,
                 [&](QPainter& painter, QPdfWriter*) {
                     PaintView(painter, width, height, data, plot);
                 })
               ? kOk
               : kFailed;
}

Registrar render({"render", kRenderUsage, kRenderSummary, Render});

}  // namespace
}  // namespace orvane::cli
