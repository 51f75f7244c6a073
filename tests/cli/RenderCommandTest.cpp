// orvane-cli render: the 2D view of real samples and of test surfaces into PNG, SVG and PDF
// files, its options, and the refusals of bad arguments.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Surface.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskFile.h"
#include "platform/Xml.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::RunCli;
using test::TempDir;

// An 8-bit RGB or RGBA PNG read back: enough to look at what the command painted.
struct Png {
    // channels is 3 for RGB and 4 for RGBA, and pixels holds the unfiltered samples.
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;  // rows of width × channels bytes
    // Packs the first three channels of pixel (x, y) as 0xRRGGBB, ignoring alpha. x and y are not
    // checked against the size.
    uint32_t Pixel(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * channels];
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
};

// Reads four bytes at `at` as an unsigned big-endian number, the byte order PNG uses for chunk
// lengths and image sizes; 00 00 03 20 gives 800.
uint32_t BigEndian(const std::string& b, size_t at) {
    return uint32_t{static_cast<uint8_t>(b[at])} << 24 |
           uint32_t{static_cast<uint8_t>(b[at + 1])} << 16 |
           uint32_t{static_cast<uint8_t>(b[at + 2])} << 8 | static_cast<uint8_t>(b[at + 3]);
}

// Accepts only 8-bit, non-interlaced RGB (colour type 2) or RGBA (6). Each chunk is a 4-byte
// length, a 4-byte type, the data and a 4-byte CRC, hence the step of 12 + length; CRCs are not
// checked. IHDR data holds width, height, then the depth, colour type, compression, filter and
// interlace bytes, which puts depth at +16, colour type at +17 and interlace at +20.
bool ReadPng(const std::string& bytes, Png& png) {
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
    std::string compressed;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = BigEndian(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        // A chunk claiming more bytes than remain makes the whole read fail.
        if (at + 12 + length > bytes.size()) return false;
        if (type == "IHDR") {
            png.width = static_cast<int>(BigEndian(bytes, at + 8));
            png.height = static_cast<int>(BigEndian(bytes, at + 12));
            const int depth = static_cast<uint8_t>(bytes[at + 16]);
            const int colourType = static_cast<uint8_t>(bytes[at + 17]);
            if (depth != 8 || (colourType != 2 && colourType != 6) || bytes[at + 20] != 0)
                return false;
            png.channels = colourType == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            // The zlib stream may be split over several IDAT chunks, so their data is joined
            // before inflating.
            compressed += bytes.substr(at + 8, length);
        }
        at += 12 + length;
    }
    // Each row starts with one filter-type byte, so the stream must inflate to exactly (stride +
    // 1) × height bytes; 800 × 600 RGB needs 2401 × 600.
    const size_t stride = static_cast<size_t>(png.width) * png.channels;
    std::vector<uint8_t> raw((stride + 1) * png.height);
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                   compressed.size()) != Z_OK ||
        size != raw.size())
        return false;
    png.pixels.assign(stride * png.height, 0);
    const int bpp = png.channels;
    // Rows are unfiltered in place. a is the byte one pixel to the left and b the byte above, both
    // already rebuilt, and c is the byte above-left; each is 0 beyond the left or top edge. Filter
    // 0 adds nothing, 1 adds a, 2 adds b, 3 adds the floor of (a + b) / 2, and 4 adds whichever of
    // a, b, c is nearest a + b − c, with ties going to a, then b.
    for (int y = 0; y < png.height; ++y) {
        const uint8_t filter = raw[y * (stride + 1)];
        const uint8_t* in = &raw[y * (stride + 1) + 1];
        uint8_t* out = &png.pixels[y * stride];
        const uint8_t* up = y > 0 ? out - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= static_cast<size_t>(bpp) ? out[i - bpp] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= static_cast<size_t>(bpp) ? up[i - bpp] : 0;
            int predictor = 0;
            switch (filter) {
                case 0:
                    break;
                case 1:
                    predictor = a;
                    break;
                case 2:
                    predictor = b;
                    break;
                case 3:
                    predictor = (a + b) / 2;
                    break;
                case 4: {
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                              pc = std::abs(p - c);
                    // For a = 10, b = 20, c = 15: p is 15 and the distances are 5, 5 and 0, so c
                    // is chosen.
                    predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default:
                    // Any other filter byte fails the read.
                    return false;
            }
            // The cast keeps the sum modulo 256, as PNG filtering requires.
            out[i] = static_cast<uint8_t>(in[i] + predictor);
        }
    }
    return true;
}

// EXPECT rather than ASSERT because the helper returns a value. A failed read returns whatever
// ReadPng filled so far.
Png RenderedPng(const std::string& path) {
    Png png;
    EXPECT_TRUE(ReadPng(test::ReadFileBytes(path), png)) << path;
    return png;
}

// Pixels whose three channels are not equal, within the view's middle (the picture's place).
int ColouredPixels(const Png& png) {
    int coloured = 0;
    for (int y = png.height / 4; y < png.height * 3 / 4; ++y)
        for (int x = png.width / 4; x < png.width / 2; ++x) {
            const uint32_t p = png.Pixel(x, y);
            coloured += (p >> 16 & 0xFF) != (p >> 8 & 0xFF) || (p >> 8 & 0xFF) != (p & 0xFF);
        }
    return coloured;
}

// A 40 × 80 surface of a tilted plane in micron.
std::string MakeSurfaceFile(const TempDir& dir) {
    Surface s(40, 80);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 80; ++c) s.Set(r, c, c * 0.1 + r * 0.05);
    s.RebuildStats();
    s.GetTransform1D().SetInterpretation(1, "micron");
    const std::string path = dir.File("plane.srf");
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    EXPECT_TRUE(service.Serialize(s, FileRef{path, {}}, SerializeMode::Store, op));
    return path;
}

// The third case is 800 × 600 with no size options, so that is the default size; the other two
// pass --width and --height. Each run overwrites view.png and must leave stderr empty. Two
// opposite corner pixels must match (the background), while the point a third across and halfway
// down must differ from them.
TEST(RenderCommand, PaintsEachKindOfSampleIntoAPngOfTheAskedSize) {
    const std::string samples = test::SamplesDir();
    struct Case {
        std::string file;
        int width, height;
    } cases[] = {{samples + "/surfacetopography-metropro-dat/metropro-1.dat", 640, 480},
                 {samples + "/m4-4sight-h5/img_0046.h5", 1600, 1200},
                 {samples + "/mlpeck-psi-frames/Image197.jpg", 800, 600}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = dir.File("view.png");
        std::vector<std::string> args = {"render", c.file, out};
        if (c.width != 800) args.insert(args.end(), {"--width", std::to_string(c.width)});
        if (c.height != 600) args.insert(args.end(), {"--height", std::to_string(c.height)});
        const test::CliResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const Png png = RenderedPng(out);
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        // The view's own background around the plot, a picture in the middle.
        EXPECT_EQ(png.Pixel(1, 1), png.Pixel(c.width - 2, c.height - 2));
        EXPECT_NE(png.Pixel(c.width / 3, c.height / 2), png.Pixel(1, 1));
    }
}

// The output's extension picks the format without regard to case, so .SVG writes SVG. The SVG must
// parse as XML with an svg root, contain an <image element and name the input file. The PDF must
// start with %PDF- and contain %%EOF.
TEST(RenderCommand, WritesSvgAndPdfByTheOutputsExtension) {
    TempDir dir;
    const std::string surface = MakeSurfaceFile(dir);
    const test::CliResult svg = RunCli({"render", surface, dir.File("view.SVG")});
    ASSERT_EQ(svg.status, 0) << svg.err;
    const std::string text = test::ReadFileBytes(dir.File("view.SVG"));
    XmlDocument doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    EXPECT_STREQ(doc.document_element().name(), "svg");
    EXPECT_NE(text.find("<image"), std::string::npos);
    EXPECT_NE(text.find("plane.srf"), std::string::npos);
    const test::CliResult pdf = RunCli({"render", surface, dir.File("view.pdf")});
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    const std::string bytes = test::ReadFileBytes(dir.File("view.pdf"));
    EXPECT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
    EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
}

// Counts coloured pixels in the probed middle region. The default palette gives over 1000 and
// palette 2 under 50. The properties file's palettemode 7 also gives under 50. --palette 1 with
// the same file gives over 1000 again.
TEST(RenderCommand, PaletteAndPropertiesChangeWhatIsPainted) {
    TempDir dir;
    const std::string surface = MakeSurfaceFile(dir);
    ASSERT_EQ(RunCli({"render", surface, dir.File("colour.png")}).status, 0);
    EXPECT_GT(ColouredPixels(RenderedPng(dir.File("colour.png"))), 1000);
    // Grayscale (2): the picture and the bar have no colour left; only the title and the
    // frame's highlight may.
    ASSERT_EQ(RunCli({"render", surface, dir.File("grey.png"), "--palette", "2"}).status, 0);
    EXPECT_LT(ColouredPixels(RenderedPng(dir.File("grey.png"))), 50);
    // A properties file with the palette and without rulers and title.
    test::WriteFileBytes(dir.File("plot.xml"),
                         "<PROPERTIES>\r\n<drawtitle>0</drawtitle>\r\n<DataCtrl>\r\n"
                         "<drawrulers>0</drawrulers>\r\n</DataCtrl>\r\n<Z_Axis>\r\n"
                         "<palettemode>7</palettemode>\r\n</Z_Axis>\r\n</PROPERTIES>\r\n");
    ASSERT_EQ(
        RunCli({"render", surface, dir.File("props.png"), "--properties", dir.File("plot.xml")})
            .status,
        0);
    EXPECT_LT(ColouredPixels(RenderedPng(dir.File("props.png"))), 50);
    // --palette wins over the file.
    ASSERT_EQ(RunCli({"render", surface, dir.File("both.png"), "--properties", dir.File("plot.xml"),
                      "--palette", "1"})
                  .status,
              0);
    EXPECT_GT(ColouredPixels(RenderedPng(dir.File("both.png"))), 1000);
}

// The oversize width is clamped to 8192 with a warning on stderr and exit status 0. A height of 40
// is in range and draws no message.
TEST(RenderCommand, ClampsAbsurdSizesAndSaysWhich) {
    TempDir dir;
    const std::string surface = MakeSurfaceFile(dir);
    const test::CliResult r =
        RunCli({"render", surface, dir.File("wide.png"), "--width", "100000", "--height", "40"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("--width 100000 is more than 8192; using 8192"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("--height"), std::string::npos);
    const Png png = RenderedPng(dir.File("wide.png"));
    EXPECT_EQ(png.width, 8192);
    EXPECT_EQ(png.height, 40);
}

// Status 2 marks argument errors and 1 marks inputs or outputs that cannot be read or written; an
// empty message matches any stderr. none.msk, none.xml and plane.xyz are never created, and
// no/such/folder does not exist, so writing there fails.
TEST(RenderCommand, RefusesBadArgumentsAndFilesWithTheirMessages) {
    TempDir dir;
    const std::string surface = MakeSurfaceFile(dir);
    test::WriteFileBytes(dir.File("notxml.xml"), "palette 2, please");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"render", surface, dir.File("view.bmp")}, 2, "OUT must end in .png, .svg or .pdf"},
        {{"render", surface}, 2, "render takes FILE and OUT"},
        {{"render", surface, dir.File("v.png"), "--palette", "9"}, 2, "between 1 and 8"},
        {{"render", surface, dir.File("v.png"), "--palette", "0"}, 2, "between 1 and 8"},
        {{"render", surface, dir.File("v.png"), "--width", "0"}, 2, "--width must be at least 1"},
        {{"render", surface, dir.File("v.png"), "--height", "-5"}, 2, "at least 1"},
        {{"render", surface, dir.File("v.png"), "--width", "wide"}, 2, "whole number"},
        {{"render", test::SamplesDir() + "/mlpeck-psi-frames/Image197.jpg", dir.File("v.png"),
          "--zernike"},
         2,
         "is an image"},
        {{"render", surface, dir.File("v.png"), "--terms", "4"}, 2, "--terms goes with --zernike"},
        {{"render", surface, dir.File("v.png"), "--mask", "a.msk"}, 2, "--mask goes with"},
        {{"render", surface, dir.File("v.png"), "--zernike", "--terms", "0"},
         2,
         "between 1 and 10001"},
        {{"render", surface, dir.File("v.png"), "--zernike", "--radius", "-1"}, 2, "--radius"},
        {{"render", surface, dir.File("v.png"), "--zernike", "--mask", dir.File("none.msk")},
         1,
         "Can't read"},
        {{"render", surface, dir.File("v.png"), "--colour"}, 2, "unknown option --colour"},
        {{"render", dir.File("missing.srf"), dir.File("v.png")}, 1, ""},
        {{"render", dir.File("plane.xyz"), dir.File("v.png")}, 1, "not a valid"},
        {{"render", surface, dir.File("v.png"), "--properties", dir.File("none.xml")},
         1,
         "cannot read"},
        {{"render", surface, dir.File("v.png"), "--properties", dir.File("notxml.xml")},
         1,
         "not a plot-properties file"},
        {{"render", surface, dir.File("no/such/folder/v.png")}, 1, "cannot write"},
        {{"render", surface, dir.File("no/such/folder/v.pdf")}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const test::CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Nothing was written by a refused command.
    EXPECT_FALSE(std::filesystem::exists(dir.File("v.png")));
}

// The number after `label` in a text, or NaN when the label is not there.
double NumberAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}

// Counts page objects: each "/Type /Page" is found, and those that continue as "/Type /Pages" (the
// page tree node) are not counted. A file with one /Pages and two /Page entries gives 2.
int PdfPages(const std::string& bytes) {
    int pages = 0;
    for (size_t at = bytes.find("/Type /Page"); at != std::string::npos;
         at = bytes.find("/Type /Page", at + 1))
        pages += bytes.compare(at, 12, "/Type /Pages") != 0;
    return pages;
}

// Only --width 1000 is given, and the image comes out 600 high. Every second pixel is sampled, 500
// × 300 in all, and a pixel counts as coloured when red or green differs from blue by more than
// 60. Columns left of 300 (the text) must stay under 2000 and those right of it over 10000; column
// 300 itself is skipped.
TEST(RenderCommand, ZernikeFitViewOfEachRealSampleHasItsFourPanes) {
    const std::string samples = test::SamplesDir();
    TempDir dir;
    for (const std::string& file : {samples + "/surfacetopography-metropro-dat/metropro-1.dat",
                                   samples + "/prysm-zygo-dat/valid_zygo_dat_file.dat",
                                   samples + "/m4-4sight-h5/img_0046.h5"}) {
        SCOPED_TRACE(file);
        const test::CliResult png =
            RunCli({"render", file, dir.File("fit.png"), "--zernike", "--width", "1000"});
        ASSERT_EQ(png.status, 0) << png.err;
        EXPECT_EQ(png.err, "");
        const Png picture = RenderedPng(dir.File("fit.png"));
        EXPECT_EQ(picture.width, 1000);
        EXPECT_EQ(picture.height, 600);
        // Texts on the left: hardly any colour; the surface and the term grid on the right.
        int leftColoured = 0, rightColoured = 0;
        for (int y = 0; y < 600; y += 2)
            for (int x = 0; x < 1000; x += 2) {
                const uint32_t p = picture.Pixel(x, y);
                const bool coloured = std::abs(int(p >> 16 & 0xFF) - int(p & 0xFF)) > 60 ||
                                      std::abs(int(p >> 8 & 0xFF) - int(p & 0xFF)) > 60;
                (x < 300 ? leftColoured : rightColoured) += coloured && x != 300;
            }
        EXPECT_LT(leftColoured, 2000);
        EXPECT_GT(rightColoured, 10000);

        const test::CliResult svg = RunCli({"render", file, dir.File("fit.svg"), "--zernike"});
        ASSERT_EQ(svg.status, 0) << svg.err;
        const std::string text = test::ReadFileBytes(dir.File("fit.svg"));
        // Labels from each pane. Z(8) is listed and Z(9) is not, so the default fit lists terms 0
        // … 8.
        for (const char* shown : {"Zernike Fit of ",
                                  "Z[8]",
                                  "Normalization radius:",
                                  "points fitted",
                                  "P-V fit error:",
                                  "RMS fit error:",
                                  "Seidel Aberrations:",
                                  "Piston:",
                                  "Tilt:",
                                  " degrees",
                                  "Focus:",
                                  "Astigmatism:",
                                  "Coma:",
                                  "Spherical:",
                                  "Zernike Polynomial Terms (micron)",
                                  "Z(0) = ",
                                  "Z(8) = ",
                                  "Zernike Transform",
                                  "Normalization Radius",
                                  ">Z(4)<"})
            EXPECT_NE(text.find(shown), std::string::npos) << shown;
        EXPECT_EQ(text.find("Z(9) = "), std::string::npos);
    }
}

// --terms 4 lists Z(0) … Z(3), keeps Focus and drops Astigmatism, and the given radius is the one
// printed.
TEST(RenderCommand, ZernikeTermsRadiusAndMaskAreThoseOfTheFitShown) {
    TempDir dir;
    const std::string surface = MakeSurfaceFile(dir);
    const test::CliResult r = RunCli(
        {"render", surface, dir.File("fit.svg"), "--zernike", "--terms", "4", "--radius", "25"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string text = test::ReadFileBytes(dir.File("fit.svg"));
    EXPECT_NEAR(NumberAfter(text, "Normalization radius:"), 25, 1e-9);
    EXPECT_NE(text.find("Z(3) = "), std::string::npos);
    EXPECT_EQ(text.find("Z(4) = "), std::string::npos);
    EXPECT_NE(text.find("Focus:"), std::string::npos);
    EXPECT_EQ(text.find("Astigmatism:"), std::string::npos);
    EXPECT_NE(text.find("Z[3]"), std::string::npos);

    // The masked variant: an aperture of radius 10 around the origin.
    CMask mask;
    auto aperture = std::make_unique<CMaskCircle>(XYPoint{0, 0}, 10.0);
    aperture->inside = 0;
    mask.Append(std::move(aperture));
    ASSERT_TRUE(WriteMaskFile(dir.File("aperture.msk"), mask));
    const test::CliResult masked = RunCli({"render", surface, dir.File("masked.svg"), "--zernike",
                                           "--mask", dir.File("aperture.msk")});
    ASSERT_EQ(masked.status, 0) << masked.err;
    text = test::ReadFileBytes(dir.File("masked.svg"));
    // The fit title and the pane heading change once a mask is given; the & in the heading is
    // escaped as &amp; in the SVG text.
    EXPECT_NE(text.find("Masked Zernike Fit of "), std::string::npos);
    EXPECT_NE(text.find("Mask &amp; Normalization Radius"), std::string::npos);
    // The printed radius is at most the mask circle's 10.
    EXPECT_LE(NumberAfter(text, "Normalization radius:"), 10.0);
}

// At --height 400 the 36 terms do not fit one page, so the PDF runs to two pages or more. The PNG
// has a single page: it warns on stderr yet still exits 0. The default nine terms fit one PDF
// page.
TEST(RenderCommand, ZernikeCoefficientsThatDoNotFitContinueOnPdfPages) {
    TempDir dir;
    const std::string surface = MakeSurfaceFile(dir);
    const std::vector<std::string> args = {"--zernike", "--terms", "36", "--height", "400"};
    std::vector<std::string> pdf = {"render", surface, dir.File("fit.pdf")};
    pdf.insert(pdf.end(), args.begin(), args.end());
    const test::CliResult printed = RunCli(pdf);
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.err, "");
    const std::string bytes = test::ReadFileBytes(dir.File("fit.pdf"));
    EXPECT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
    EXPECT_GE(PdfPages(bytes), 2);
    // A picture has one page: it says what it left out.
    std::vector<std::string> png = {"render", surface, dir.File("fit.png")};
    png.insert(png.end(), args.begin(), args.end());
    const test::CliResult picture = RunCli(png);
    ASSERT_EQ(picture.status, 0) << picture.err;
    EXPECT_NE(picture.err.find(" of 36 terms; a PDF continues them"), std::string::npos)
        << picture.err;
    // Nine terms fit on one page.
    ASSERT_EQ(RunCli({"render", surface, dir.File("nine.pdf"), "--zernike"}).status, 0);
    EXPECT_EQ(PdfPages(test::ReadFileBytes(dir.File("nine.pdf"))), 1);
}

// Only render starts Qt: with a platform that does not exist, the other commands still run.
TEST(RenderCommand, OtherCommandsStartWithoutQt) {
    TempDir dir;
    const std::string surface = MakeSurfaceFile(dir);
    // The previous value is copied into kept before setenv, because setenv may invalidate the
    // pointer getenv returned. When there was no previous value, the variable is unset afterwards.
    const char* previous = std::getenv("QT_QPA_PLATFORM");
    const std::string kept = previous ? previous : "";
    // The platform named here does not exist, so only a command that starts Qt can fail on it:
    // info must succeed and render must not.
    setenv("QT_QPA_PLATFORM", "no-such-platform", 1);
    const test::CliResult info = RunCli({"info", surface});
    const test::CliResult render = RunCli({"render", surface, dir.File("v.png")});
    // The environment is restored before the checks, so later tests see the original value.
    if (previous)
        setenv("QT_QPA_PLATFORM", kept.c_str(), 1);
    else
        unsetenv("QT_QPA_PLATFORM");
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(render.status, 0);
}

}  // namespace
}  // namespace orvane
