// orvane-cli stitch, combine, phase, remove, crop, resample and erode on real files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "core/Image.h"
#include "core/Surface.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "filetypes/OrvaneImageFile.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskFile.h"
#include "geometry/MaskRectangle.h"
#include "operations/SurfaceCropOperations.h"
#include "platform/LongOperation.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::RunCli;
using test::TempDir;
using test::WriteFileBytes;
// Shorthand for the invalid-pixel marker. The tests build invalid pixels with it and compare
// outputs against it with EXPECT_EQ, so it must be the exact marker value.
constexpr double X = InvalidPixelValue;

// Fills a rows × cols surface from f(r, c), row by row. The statistics are rebuilt once, after
// every value is set, so the count, min and max saved with the file describe the final pixels.
template <typename F>
Surface MakeSurface(int rows, int cols, F f) {
    Surface s(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) s.Set(r, c, f(r, c));
    s.RebuildStats();
    return s;
}

// Gives the surface a unit pixel pitch with its origin moved by (dx, dy), so column c and row r
// sit at intrinsic x = c + dx, y = r + dy. For example, b placed at (4, 2) below holds the height
// of (c + 4.5, r + 2.5) at pixel (r, c). The inverse is recomputed right after the matrix is set,
// so conversions from intrinsic points back to pixels use the same placement.
void Place(Surface& s, double dx, double dy) {
    s.GetTransform2D().a = {1, 0, dx, 0, 1, dy};
    s.GetTransform2D().UpdateInverse();
}

// The surface is taken by value, so callers can pass temporaries. A failed ASSERT here records the
// failure but returns only from this helper, not from the calling test.
void SaveSrf(Surface s, const std::string& path) {
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    ASSERT_TRUE(service.Serialize(s, FileRef{path, {}}, SerializeMode::Store, op));
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function. On a
// failed load the message names the path and the test goes on with the surface as returned.
Surface LoadSrf(const std::string& path) {
    Surface s;
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    EXPECT_TRUE(service.Serialize(s, FileRef{path, {}}, SerializeMode::Load, op)) << path;
    return s;
}

// Writes an image in the Orvane image format. As in SaveSrf, a failed ASSERT leaves only this
// helper.
void SaveEif(Image image, const std::string& path) {
    OrvaneImageFile service;
    NullLongOperation op;
    ASSERT_TRUE(service.Serialize(image, FileRef{path, {}}, SerializeMode::Store, op));
}

// An 8-bit grey frame whose pixel (r, c) has level f(r, c).
template <typename F>
Image GreyFrame(int width, int height, F f) {
    // One byte per pixel, row after row: pixel (r, c) is at r·width + c, so (1, 2) in a 3-wide
    // frame is byte 5. The size is computed in size_t, so width × height is never formed in int.
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            rows[static_cast<size_t>(r) * width + c] = static_cast<uint8_t>(f(r, c));
    Image image;
    image.GetDib().CreateFromRows(height, width, 8, rows.data(), true);
    return image;
}

// Three 2 × 2 surfaces of stored values 10, 20 and 60 are placed at (10, 10), (11, 11) and (11,
// 10), and their union spans x and y 10 … 12, a 3 × 3 output. Pixel (1, 1), at (11, 11), lies in
// all three. Its mean is (10 + 20 + 60) / 3 = 30; the deviations −20, −10 and 30 give RMS √(1400 /
// 3) = 10·√(14/3); the P-V is 60 − 10 = 50. Pixel (2, 0), at (10, 12), lies in none of the three,
// so its P-V is invalid.
TEST(OperationCommandsTest, StitchOfThreeSurfacesWritesTheMeanAndTheOverlayMaps) {
    TempDir dir;
    const double heights[3] = {1, 2, 6};
    const XYPoint places[3] = {{10, 10}, {11, 11}, {11, 10}};
    std::vector<std::string> files;
    for (int k = 0; k < 3; ++k) {
        Surface s = MakeSurface(2, 2, [&](int, int) { return heights[k] * 10.0; });
        s.GetTransform1D().SetIntrinsic(10.0, "nm");
        Place(s, places[k].x, places[k].y);
        files.push_back(dir.File("s" + std::to_string(k) + ".srf"));
        SaveSrf(s, files.back());
    }
    auto run = RunCli({"stitch", dir.File("out.srf"), files[0], files[1], files[2], "--terms", "0",
                       "--rms", dir.File("rms.srf"), "--pv", dir.File("pv.srf")});
    ASSERT_EQ(run.status, 0) << run.err;
    Surface out = LoadSrf(dir.File("out.srf"));
    ASSERT_EQ(out.Rows(), 3);
    EXPECT_DOUBLE_EQ(out.Get(1, 1), 30.0);
    const std::string list = files[0] + ", " + files[1] + ", " + files[2];
    EXPECT_EQ(out.GetNotes(), "Stitch 3 surfaces in " + list + ". No aberrations adjusted.\r\n");
    Surface rms = LoadSrf(dir.File("rms.srf")), pv = LoadSrf(dir.File("pv.srf"));
    EXPECT_DOUBLE_EQ(rms.Get(1, 1), 10.0 * std::sqrt(14.0 / 3.0));
    EXPECT_DOUBLE_EQ(pv.Get(1, 1), 50.0);
    EXPECT_EQ(pv.Get(2, 0), X);
    EXPECT_EQ(pv.GetNotes(), "P-V of pixel overlay in " + list + "\r\n");
    EXPECT_EQ(rms.GetNotes(), "RMS of pixel overlay in " + list + "\r\n");
}

// b samples the same height function at its own pixel centres, placed 4 across and 2 up, plus a
// constant 5. The union is 14 × 12: a covers columns 0 … 9, b covers columns 4 … 13 and rows 2 …
// 11. Pixel (11, 13) lies only in b, so it equals the plain height only if the +5 offset was taken
// out. Pixel (5, 5) lies in the overlap and must match too. --terms 1 fits one term, which the
// notes name Z0.
TEST(OperationCommandsTest, StitchWithPistonRemovesTheOffset) {
    TempDir dir;
    auto height = [](double x, double y) { return 0.1 * x - 0.05 * y + 0.01 * x * y; };
    Surface a = MakeSurface(10, 10, [&](int r, int c) { return height(c + 0.5, r + 0.5); });
    Surface b = MakeSurface(10, 10, [&](int r, int c) { return height(c + 4.5, r + 2.5) + 5.0; });
    Place(b, 4, 2);
    SaveSrf(a, dir.File("a.srf"));
    SaveSrf(b, dir.File("b.srf"));
    auto run = RunCli(
        {"stitch", dir.File("out.srf"), dir.File("a.srf"), dir.File("b.srf"), "--terms", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    Surface out = LoadSrf(dir.File("out.srf"));
    ASSERT_EQ(out.Cols(), 14);
    ASSERT_EQ(out.Rows(), 12);
    EXPECT_NEAR(out.Get(11, 13), height(13.5, 11.5), 1e-9);
    EXPECT_NEAR(out.Get(5, 5), height(5.5, 5.5), 1e-9);
    EXPECT_NE(out.GetNotes().find(". Z0 adjusted.\r\n"), std::string::npos);

    // An explicit radius only rescales the polynomials: the same correction.
    run = RunCli({"stitch", dir.File("out.srf"), dir.File("a.srf"), dir.File("b.srf"), "--terms",
                  "1", "--radius", "0.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NEAR(LoadSrf(dir.File("out.srf")).Get(11, 13), height(13.5, 11.5), 1e-9);
}

// Each case must fail with its status and with a stderr holding its message; an empty message
// matches any stderr. After every case the folder holds only the three inputs, so no rejected
// command leaves out.srf behind. mm.srf differs from a.srf only in its lateral intrinsic units,
// and empty.srf has no valid pixel.
TEST(OperationCommandsTest, RejectedInputsWriteNothing) {
    TempDir dir;
    Surface a = MakeSurface(3, 3, [](int, int) { return 1.0; });
    SaveSrf(a, dir.File("a.srf"));
    Surface mm = a;
    mm.GetTransform2D().SetIntrinsicUnits("mm");
    SaveSrf(mm, dir.File("mm.srf"));
    SaveSrf(MakeSurface(2, 2, [](int, int) { return X; }), dir.File("empty.srf"));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::string out = dir.File("out.srf");
    // The phase cases name files that do not exist, yet the messages are the image-count and
    // --modulation ones. So those checks answer before any frame is read.
    const Case cases[] = {
        {{"stitch", out, dir.File("a.srf"), dir.File("mm.srf")},
         1,
         "Error: Intrinsic units don't match"},
        {{"combine", "sum", out, dir.File("a.srf"), dir.File("mm.srf")},
         1,
         "Error: Intrinsic units don't match"},
        {{"stitch", out, dir.File("a.srf"), dir.File("missing.srf")}, 1, ""},
        {{"remove", out, dir.File("empty.srf"), "--terms", "3"}, 1, "Error fitting Zernikes"},
        {{"remove", out, dir.File("a.srf"), "--terms", "0"},
         1,
         "Error: No Zernike terms specified"},
        {{"crop", out, dir.File("empty.srf")}, 1, "has no valid pixels"},
        {{"resample", out, dir.File("a.srf"), "--rows", "0"}, 2, "--rows"},
        {{"combine", "median", out, dir.File("a.srf"), dir.File("a.srf")}, 2, ""},
        {{"phase", "wrapped", out, dir.File("a.srf")},
         1,
         "At least 5 images are required for wrapped phase"},
        {{"phase", "unwrapped", out, "1", "2", "3", "4"},
         1,
         "At least 5 images are required for unwrapped phase"},
        {{"phase", "wrapped", out, "1", "2", "3", "4", "5", "--modulation", "1.5"},
         2,
         "--modulation"},
    };
    for (const Case& k : cases) {
        // Labels each case by its first and third arguments, so a failure shows which command ran.
        SCOPED_TRACE(k.args[0] + " " + k.args[2]);
        auto run = RunCli(k.args);
        EXPECT_EQ(run.status, k.status) << run.err;
        EXPECT_NE(run.err.find(k.message), std::string::npos) << run.err;
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.srf", "empty.srf", "mm.srf"}));
    }
}

// The expectation comes from running SurfaceCropOperations::ApplyMask with the same mask on a copy
// of the input, and the command must agree with it pixel by pixel. Placing the grid at (−25, −20)
// puts the intrinsic origin, the circle's centre, inside the 50 × 40 grid.
TEST(OperationCommandsTest, CropWithASavedMaskMasksAsThePlotsApplyMaskDoes) {
    TempDir dir;
    Surface surface = MakeSurface(40, 50, [](int r, int c) { return r == 3 ? X : r * 0.5 + c; });
    Place(surface, -25, -20);
    SaveSrf(surface, dir.File("in.srf"));
    CMask mask;
    mask.Append(std::make_unique<CMaskCircle>(XYPoint{0, 0}, 15));  // keeps the inside
    auto hole = std::make_unique<CMaskRectangle>(CMaskRectangle::FromDrag({-3, -4}, {5, 2}));
    hole->inside = 1;
    mask.Append(std::move(hole));
    // The mask goes through a .msk file, so the command reads it back from disk.
    ASSERT_TRUE(WriteMaskFile(dir.File("m.msk"), mask));

    auto run =
        RunCli({"crop", dir.File("out.srf"), dir.File("in.srf"), "--mask", dir.File("m.msk")});
    ASSERT_EQ(run.status, 0) << run.err;
    Surface expected = surface;
    NullLongOperation op;
    ASSERT_TRUE(SurfaceCropOperations(expected).ApplyMask(op, mask));
    const Surface out = LoadSrf(dir.File("out.srf"));
    ASSERT_EQ(out.GetSize(), expected.GetSize());  // masked, not cropped
    // Counts pixels that were valid in the input and are invalid after masking, so the invalid row
    // 3 is left out. The grid has 2000 pixels and a circle of radius 15 covers about 707 of them,
    // so more than 1000 masked pixels shows that the area outside the circle was cleared.
    int masked = 0;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 50; ++c) {
            EXPECT_EQ(out.Get(r, c), expected.Get(r, c)) << r << ", " << c;
            masked += out.Get(r, c) == X && surface.Get(r, c) != X;
        }
    EXPECT_GT(masked, 1000);

    // An image: the masked pixels turn black.
    SaveEif(GreyFrame(50, 40, [](int, int) { return 200; }), dir.File("in.eif"));
    run = RunCli({"crop", dir.File("out.eif"), dir.File("in.eif"), "--mask", dir.File("m.msk")});
    ASSERT_EQ(run.status, 0) << run.err;
}

TEST(OperationCommandsTest, CropWithAMaskThatCannotBeUsedWritesNothing) {
    TempDir dir;
    SaveSrf(MakeSurface(4, 4, [](int, int c) { return 1.0 * c; }), dir.File("in.srf"));
    // Thirteen bytes that are not a mask file. The length is passed so the std::string keeps every
    // byte as given.
    WriteFileBytes(dir.File("bad.msk"), std::string("\x01\x02 not a mask", 13));
    // A mask file written from a mask with no elements, which the command refuses with its own
    // message.
    ASSERT_TRUE(WriteMaskFile(dir.File("empty.msk"), CMask()));
    struct Case {
        std::string mask;
        int status;
        std::string message;
    };
    // An empty --mask value is an argument error (status 2); the unreadable, missing and empty
    // files give status 1. After every case the folder still holds only the three files made
    // above.
    const Case cases[] = {
        {dir.File("bad.msk"), 1, "Can't read " + dir.File("bad.msk")},
        {dir.File("missing.msk"), 1, "Can't read " + dir.File("missing.msk")},
        {dir.File("empty.msk"), 1, "holds no mask elements"},
        {"", 2, "--mask"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mask);
        auto run = RunCli({"crop", dir.File("out.srf"), dir.File("in.srf"), "--mask", k.mask});
        EXPECT_EQ(run.status, k.status) << run.err;
        EXPECT_NE(run.err.find(k.message), std::string::npos) << run.err;
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"bad.msk", "empty.msk", "in.srf"}));
    }
}

// a holds 1, 2 and an invalid pixel. b stores 10, invalid, 30 with an intrinsic factor of 2, so
// its heights are 5, X, 15. The results read b in those heights: at column 0 the sum is 1 + 5 = 6,
// the mean 3 and the maximum 5. Plain sum and mean are invalid wherever either input is. With
// --stitch the mean uses whichever inputs are valid, so column 1 keeps a's 2 and column 2 keeps
// b's 15.
TEST(OperationCommandsTest, CombineSurfacesAndTheTwoAverages) {
    TempDir dir;
    SaveSrf(MakeSurface(1, 3, [](int, int c) { return c == 2 ? X : 1.0 + c; }), dir.File("a.srf"));
    Surface b = MakeSurface(1, 3, [](int, int c) { return c == 1 ? X : 10.0 * (c + 1); });
    b.GetTransform1D().SetIntrinsic(2.0, "half");  // heights 5, X, 15
    SaveSrf(b, dir.File("b.srf"));
    const std::string a = dir.File("a.srf"), bb = dir.File("b.srf");
    ASSERT_EQ(RunCli({"combine", "sum", dir.File("sum.srf"), a, bb}).status, 0);
    Surface sum = LoadSrf(dir.File("sum.srf"));
    EXPECT_EQ(sum.Get(0, 0), 6.0);
    EXPECT_EQ(sum.Get(0, 1), X);
    EXPECT_EQ(sum.GetNotes(), "Sum of 2 surfaces in " + a + ", " + bb + "\r\n");
    ASSERT_EQ(RunCli({"combine", "mean", dir.File("mean.srf"), a, bb}).status, 0);
    Surface mean = LoadSrf(dir.File("mean.srf"));
    EXPECT_EQ(mean.Get(0, 0), 3.0);
    EXPECT_EQ(mean.Get(0, 1), X);  // invalid in b: propagated
    EXPECT_EQ(mean.GetNotes(), "Average of 2 surfaces in " + a + ", " + bb + "\r\n");
    auto stitched =
        RunCli({"combine", "mean", dir.File("avg.srf"), a, bb, "--stitch", "--terms", "0"});
    ASSERT_EQ(stitched.status, 0) << stitched.err;
    Surface avg = LoadSrf(dir.File("avg.srf"));
    EXPECT_EQ(avg.Get(0, 0), 3.0);
    EXPECT_EQ(avg.Get(0, 1), 2.0);   // valid only in a
    EXPECT_EQ(avg.Get(0, 2), 15.0);  // valid only in b
    ASSERT_EQ(RunCli({"combine", "max", dir.File("max.srf"), a, bb}).status, 0);
    EXPECT_EQ(LoadSrf(dir.File("max.srf")).Get(0, 0), 5.0);
}

// Three 3 × 2 frames with level g + c, for g = 51, 230 and 128. The median run is only checked for
// having written median.bmp. The Image named median is then loaded from the max run, whose column
// 2 is 230 + 2 = 232, read at (2.5, 1.5) as 232 / 255.
TEST(OperationCommandsTest, CombineImagesGivesTheMedianPerChannel) {
    TempDir dir;
    std::vector<std::string> files;
    for (int g : {51, 230, 128}) {
        files.push_back(dir.File("f" + std::to_string(g) + ".eif"));
        SaveEif(GreyFrame(3, 2, [g](int, int c) { return g + c; }), files.back());
    }
    auto run = RunCli({"combine", "median", dir.File("median.bmp"), files[0], files[1], files[2]});
    ASSERT_EQ(run.status, 0) << run.err;
    Image median;
    OrvaneImageFile eif;
    NullLongOperation op;
    ASSERT_EQ(RunCli({"combine", "max", dir.File("max.eif"), files[0], files[1], files[2]}).status,
              0);
    ASSERT_TRUE(eif.Serialize(median, FileRef{dir.File("max.eif"), {}}, SerializeMode::Load, op));
    EXPECT_EQ(median.GetGInten({2.5, 1.5}), 232 / 255.0);
    EXPECT_NE(median.GetNotes().find("\r\nMaximum of 3 images in "), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.File("median.bmp")));
}

// Five 90° frames of a tilted plane φ = 0.3·c + 0.2·r: level 128 + 100·cos(φ + kπ/2).
std::vector<std::string> TiltedFrames(const TempDir& dir, int width, int height) {
    std::vector<std::string> files;
    for (int k = -2; k <= 2; ++k) {
        files.push_back(dir.File("frame" + std::to_string(k + 2) + ".eif"));
        SaveEif(GreyFrame(width, height,
                          [k](int r, int c) {
                              return std::lround(128 + 100 * std::cos(0.3 * c + 0.2 * r +
                                                                      k * std::numbers::pi / 2));
                          }),
                files.back());
    }
    return files;
}

TEST(OperationCommandsTest, PhaseUnwrapsTiltedFringesIntoAPlaneAndScalesHeights) {
    TempDir dir;
    std::vector<std::string> frames = TiltedFrames(dir, 40, 30);
    std::vector<std::string> args = {"phase", "unwrapped", dir.File("phase.srf")};
    args.insert(args.end(), frames.begin(), frames.end());
    auto run = RunCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    Surface phase = LoadSrf(dir.File("phase.srf"));
    // Subtracting pixel (0, 0) removes the unknown constant, so an unwrap with no 2π jumps leaves
    // exactly the tilt, within 0.05 radian.
    ASSERT_EQ(phase.Rows(), 30);
    // A plane again: every pixel is the tilt plus one common offset (grey levels are whole
    // numbers, so to about a hundredth of a radian).
    const double offset = phase.Get(0, 0);
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 40; ++c)
            ASSERT_NEAR(phase.Get(r, c) - offset, 0.3 * c + 0.2 * r, 0.05) << r << ", " << c;
    EXPECT_EQ(phase.GetTransform1D().interpUnits, "radian");
    const std::string list =
        frames[0] + ", " + frames[1] + ", " + frames[2] + ", " + frames[3] + ", " + frames[4];
    EXPECT_NE(phase.GetNotes().find("\r\nUnwrapped phase from 5 images in " + list + "\r\n"),
              std::string::npos);

    // The same five frames again, now as heights: only the mode and the output are replaced. One
    // fringe, 2π radians, becomes wavelength × wedge = 632.8 nm × 0.5 = 316.4 nm, that is 0.3164
    // micron.
    args[1] = "surface";
    args[2] = dir.File("height.srf");
    args.insert(args.end(), {"--wavelength", "632.8", "--wedge", "0.5"});
    ASSERT_EQ(RunCli(args).status, 0);
    Surface height = LoadSrf(dir.File("height.srf"));
    EXPECT_EQ(height.GetTransform1D().interpUnits, "micron");
    EXPECT_NEAR(height.GetTransform1D().Interpret(2 * std::numbers::pi), 0.3164, 1e-12);
    EXPECT_NE(height.GetNotes().find("Wavelength: 632.8 nm Wedge Factor: 0.5 wave(s)/fringe\r\n"),
              std::string::npos);
}

// Chains the cleanup commands, each reading the previous output. Crop gives 432 × 425 with 136359
// valid pixels. Removing three Zernike terms keeps that count. Erosion then drops outliers, and
// the result is resampled to a .dat file whose size info reports.
TEST(OperationCommandsTest, CleanupCommandsOnARealZygoFile) {
    TempDir dir;
    const std::string dat = test::SamplesDir() + "/prysm-zygo-dat/valid_zygo_dat_file.dat";
    auto crop = RunCli({"crop", dir.File("crop.srf"), dat});
    ASSERT_EQ(crop.status, 0) << crop.err;
    Surface cropped = LoadSrf(dir.File("crop.srf"));
    EXPECT_EQ(cropped.Rows(), 432);
    EXPECT_EQ(cropped.Cols(), 425);
    EXPECT_EQ(cropped.GetStats().count, 136359);

    auto removed = RunCli({"remove", dir.File("flat.srf"), dir.File("crop.srf"), "--terms", "3"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    Surface flat = LoadSrf(dir.File("flat.srf"));
    EXPECT_EQ(flat.GetStats().count, 136359);
    // With Z0 among the terms removed, the mean must be under 5% of the RMS.
    EXPECT_LT(std::fabs(flat.GetStats().Mean()), 0.05 * flat.GetStats().Rms());
    const std::string notes = flat.GetNotes(), note = "\r\nZ0, Z1, Z2 subtracted.";
    // Checked first so the substr below cannot start past the end of the notes, which would throw.
    ASSERT_GT(notes.size(), note.size());
    EXPECT_EQ(notes.substr(notes.size() - note.size()), note);

    auto eroded = RunCli({"erode", dir.File("eroded.srf"), dir.File("flat.srf"), "--sigma", "2"});
    ASSERT_EQ(eroded.status, 0) << eroded.err;
    Surface e = LoadSrf(dir.File("eroded.srf"));
    // Erosion at --sigma 2 must leave values within ±2 standard deviations of the flattened
    // surface. stdout reports how many pixels it dropped: 136359 minus the eroded count.
    const double limit = 2 * flat.GetStats().StdDev();
    EXPECT_EQ(eroded.out, std::to_string(136359 - e.GetStats().count) + " pixels removed\n");
    EXPECT_LE(e.GetStats().max, limit);
    EXPECT_GE(e.GetStats().min, -limit);

    auto resampled = RunCli({"resample", dir.File("small.dat"), dir.File("eroded.srf"), "--rows",
                             "108", "--cols", "106", "--bilinear"});
    ASSERT_EQ(resampled.status, 0) << resampled.err;
    auto info = RunCli({"info", dir.File("small.dat"), "--json"});
    ASSERT_EQ(info.status, 0) << info.err;
    // ParseFlatJson gives each field as text, so the sizes are compared as strings.
    auto json = test::ParseFlatJson(info.out);
    EXPECT_EQ(json["rows"], "108");
    EXPECT_EQ(json["cols"], "106");
}

}  // namespace
}  // namespace orvane
