// The render command: the 2D view of a surface or an image, painted as the program paints it,
// into a PNG, SVG or PDF file, without a display.
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdio>
#include <filesystem>

#include "cli/Command.h"
#include "cli/Documents.h"
#include "display/OptionsFile.h"
#include "display/Plot2DModel.h"
#include "display/ViewBase.h"
#include "display/qt/Plot2DPainter.h"
#include "display/qt/QtConvert.h"
#include "filetypes/FileService.h"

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

// Paints the view: its background, and the plot in the view's plot rectangle.
void PaintView(QPainter& painter, int width, int height, LoadedData& data, Plot& plot) {
    painter.fillRect(QRectF(0, 0, width, height),
                     QGuiApplication::palette().color(QPalette::Window));
    const PixelRect r = Plot2DViewRect(width, height);
    const QRectF client(r.left, r.top, r.width, r.height);
    if (data.surface)
        PaintSurfacePlot(painter, client, plot.surface, *data.surface);
    else
        PaintImagePlot(painter, client, plot.image, *data.image);
}

bool Write(const std::string& out, OutputKind kind, int width, int height, LoadedData& data,
           Plot& plot, const std::string& title) {
    switch (kind) {
        case OutputKind::Png: {
            QImage image(width, height, QImage::Format_RGB32);
            if (image.isNull()) {
                std::fprintf(stderr, "orvane-cli: no memory for a %d x %d picture\n", width,
                             height);
                return false;
            }
            {
                QPainter painter(&image);
                PaintView(painter, width, height, data, plot);
            }
            if (!image.save(ToQString(out), "PNG")) {
                std::fprintf(stderr, "orvane-cli: cannot write %s\n", out.c_str());
                return false;
            }
            return true;
        }
        case OutputKind::Svg: {
            QSvgGenerator generator;
            generator.setFileName(ToQString(out));
            generator.setSize(QSize(width, height));
            generator.setViewBox(QRect(0, 0, width, height));
            generator.setResolution(96);  // one pixel is one CSS pixel
            generator.setTitle(ToQString(title));
            QPainter painter;
            if (!painter.begin(&generator)) {
                std::fprintf(stderr, "orvane-cli: cannot write %s\n", out.c_str());
                return false;
            }
            PaintView(painter, width, height, data, plot);
            return painter.end();
        }
        case OutputKind::Pdf: {
            QPdfWriter writer(ToQString(out));
            // One point per pixel: the page is the picture's size.
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setTitle(ToQString(title));
            writer.setCreator("orvane-cli");
            QPainter painter;
            if (!painter.begin(&writer)) {
                std::fprintf(stderr, "orvane-cli: cannot write %s\n", out.c_str());
                return false;
            }
            PaintView(painter, width, height, data, plot);
            return painter.end();
        }
    }
    return false;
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
    if (args.Flag("--zernike"))
        throw UsageError{"--zernike: the Zernike fit view is not yet available"};
    const std::vector<std::string> files = args.Positional();
    if (files.size() != 2) throw UsageError{"render takes FILE and OUT"};
    const OutputKind kind = KindOf(files[1]);

    OffscreenGui gui;
    LoadedData data;
    if (!LoadAny(files[0], data)) return kFailed;
    Plot plot;
    const std::string title = std::filesystem::path(files[0]).filename().string();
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
    // What the plot's Rebuild does after its properties were read.
    model->ResolveLimits();
    model->UpdateFormats();
    return Write(files[1], kind, width, height, data, plot, title) ? kOk : kFailed;
}

Registrar render({"render",
                  "render FILE OUT [--width W] [--height H] [--properties PLOT.xml] "
                  "[--palette N] [--zernike]",
                  "paint the 2D view of a surface or image into OUT (.png, .svg or .pdf), "
                  "W x H pixels (800 x 600 by default, at most 8192 each), with the plot "
                  "properties of PLOT.xml and palette N (1-8); --zernike, the Zernike fit view, "
                  "is not yet available",
                  Render});

}  // namespace
}  // namespace orvane::cli
