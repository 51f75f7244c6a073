// orvane-cli given hostile inputs and outputs: FIFOs, devices, symbolic links, folders, a disk
// that fills up, bytes of no format, and image lists far longer than memory holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "core/Image.h"
#include "core/Surface.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "filetypes/OrvaneImageFile.h"
#include "platform/HostileFiles.h"
#include "platform/LongOperation.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// What a run of the tool under limits gave.
struct LimitedRun {
    int status = -1;  // the exit status; -1 after a signal or a timeout
    int signal = 0;
    bool timedOut = false;
    long maxRssKb = 0;
    std::string out, err;
};

struct Limits {
    std::chrono::seconds timeout{120};
    rlim_t fileSize = RLIM_INFINITY;  // a full disk: writes beyond it fail with EFBIG
};

// Runs the tool in a child process of its own group with stdin on /dev/null: a file-size limit
// (SIGXFSZ ignored, as a disk that fills up only makes writes fail), a timeout after which the
// group is killed (a run that would hang fails instead), and the child's peak resident memory.
// ASan's quarantine is kept small, so that memory freed by the tool is used again as it would
// be without the sanitizer.
LimitedRun RunLimited(const std::vector<std::string>& args, const Limits& limits = {}) {
    TempDir dir;
    const std::string outPath = dir.File("out"), errPath = dir.File("err");
    std::vector<std::string> words = {ORVANE_CLI_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::string asan = "quarantine_size_mb=1";
    if (const char* options = std::getenv("ASAN_OPTIONS")) asan = std::string(options) + ":" + asan;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::signal(SIGXFSZ, SIG_IGN);
        if (limits.fileSize != RLIM_INFINITY) {
            const rlimit limit{limits.fileSize, limits.fileSize};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    LimitedRun run;
    if (child < 0) return run;
    const auto deadline = std::chrono::steady_clock::now() + limits.timeout;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = ::wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (std::chrono::steady_clock::now() > deadline) {
            run.timedOut = true;
            ::kill(-child, SIGKILL);
            ::wait4(child, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status) && !run.timedOut) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.maxRssKb = usage.ru_maxrss;
    run.out = ReadFileBytes(outPath);
    run.err = ReadFileBytes(errPath);
    return run;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void SaveSrf(Surface s, const std::string& path) {
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    ASSERT_TRUE(service.Serialize(s, FileRef{path, {}}, SerializeMode::Store, op));
}

void SaveEif(Image image, const std::string& path) {
    OrvaneImageFile service;
    NullLongOperation op;
    ASSERT_TRUE(service.Serialize(image, FileRef{path, {}}, SerializeMode::Store, op));
}

Image LoadEif(const std::string& path) {
    Image image;
    OrvaneImageFile service;
    NullLongOperation op;
    EXPECT_TRUE(service.Serialize(image, FileRef{path, {}}, SerializeMode::Load, op)) << path;
    return image;
}

// A rows × cols surface of random heights in mm, the origin at its top-left corner (as the
// formats without a coordinate system put it), and a disc of valid pixels in its middle.
Surface RandomSurface(int rows, int cols, unsigned seed) {
    Surface s(rows, cols);
    std::mt19937 random(seed);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const double x = c + 0.5 - cols / 2.0, y = r + 0.5 - rows / 2.0;
            const bool inside = x * x + y * y < 0.2 * rows * cols;
            s.Set(r, c,
                  inside ? 1e-4 * (x * x + y * y) / rows + 1e-6 * (random() % 1000)
                         : InvalidPixelValue);
        }
    }
    Transform2D& t = s.GetTransform2D();
    t.a = {0.1, 0, 0, 0, -0.1, 0};
    t.UpdateInverse();
    t.intrinsicUnits = "mm";
    t.xScale = t.yScale = 0.001;
    t.xUnits = t.yUnits = "m";
    s.GetTransform1D() = Transform1D{"mm", 1.0, "micron", 1000.0};
    s.RebuildStats();
    return s;
}

// A 24-bit frame of random bytes.
Image RandomFrame(int width, int height, unsigned seed) {
    Image image;
    image.GetDib().CreateBlank(width, height, 24);
    std::mt19937 random(seed);
    for (int r = 0; r < height; ++r) {
        uint8_t* row = image.GetDib().Row(r);
        for (int i = 0; i < 3 * width; ++i) row[i] = static_cast<uint8_t>(random());
    }
    return image;
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        SaveSrf(RandomSurface(40, 40, 1), dir.File("a.srf"));
        SaveSrf(RandomSurface(40, 40, 2), dir.File("b.srf"));
        for (int k = 0; k < 3; ++k)
            SaveEif(RandomFrame(16, 12, static_cast<unsigned>(k)),
                    dir.File("f" + std::to_string(k) + ".eif"));
    }
    TempDir dir;
};

// A FIFO opened for reading waits for a writer: the tool hung for ever on one named as an
// input, a list, a list's entry, a mask, a template or a properties file.
TEST_F(HostileFiles, AFifoInAnyInputRoleIsRefusedAtOnce) {
    for (const char* name : {"fifo.srf", "fifo.saf", "fifo.msk", "fifo.sls", "fifo.ils", "fifo.eif",
                             "fifo.dat", "fifo.xml"})
        test::MakeFifo(dir.File(name));
    WriteFileBytes(dir.File("entry.sls"), "a.srf\nfifo.srf\nb.srf\n");
    WriteFileBytes(dir.File("entry.ils"), "f0.eif\nfifo.eif\nf1.eif\n");
    WriteFileBytes(dir.File("frames.ils"), "f0.eif\nf1.eif\nf2.eif\nf0.eif\nf1.eif\n");
    const std::string out = dir.File("out.srf");
    struct Case {
        std::vector<std::string> args;
        std::string message;  // empty: any message
    } cases[] = {
        {{"info", dir.File("fifo.srf")}, ""},
        {{"info", dir.File("fifo.saf")}, ""},
        {{"zernike", dir.File("a.srf"), "--mask", dir.File("fifo.msk")},
         "Can't read " + dir.File("fifo.msk")},
        {{"batch", dir.File("frames.ils"), "surface", out, "--mask", dir.File("fifo.msk")},
         "Can't read " + dir.File("fifo.msk")},
        {{"batch", dir.File("fifo.sls"), "add", out}, "Can't read " + dir.File("fifo.sls")},
        {{"batch", dir.File("fifo.ils"), "maximum", dir.File("out.eif")},
         "Can't read " + dir.File("fifo.ils")},
        {{"batch", dir.File("entry.sls"), "add", out}, "Can't read " + dir.File("fifo.srf")},
        {{"batch", dir.File("entry.ils"), "maximum", dir.File("out.eif")},
         "Can't read " + dir.File("fifo.eif")},
        {{"batch", dir.File("entry.ils"), "median", dir.File("out.eif")},
         "Can't read " + dir.File("fifo.eif")},
        {{"combine", "sum", out, dir.File("a.srf"), dir.File("fifo.srf")},
         "Can't read " + dir.File("fifo.srf")},
        {{"convert", dir.File("a.srf"), dir.File("out.dat"), "--template", dir.File("fifo.dat")},
         "Can't read " + dir.File("fifo.dat")},
        {{"render", dir.File("a.srf"), dir.File("out.png"), "--properties", dir.File("fifo.xml")},
         "cannot read " + dir.File("fifo.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args.back());
        const LimitedRun run = RunLimited(c.args, {.timeout = std::chrono::seconds(60)});
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_FALSE(run.err.empty());
        if (!c.message.empty()) {
            EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        }
        for (const char* written : {"out.srf", "out.eif", "out.dat", "out.png"})
            EXPECT_FALSE(fs::exists(dir.File(written))) << written;
    }
}

// Saves go through symbolic links to what they point at; a folder, a FIFO or a device is never
// replaced: saving over one used to replace it with a file, or fail without a word.
TEST_F(HostileFiles, OutputsThatAreLinksFoldersFifosOrDevices) {
    fs::create_directory(dir.Path() / "links");
    WriteFileBytes(dir.File("target.srf"), "previous");
    WriteFileBytes(dir.File("target.eif"), "previous");
    WriteFileBytes(dir.File("target.png"), "previous");
    for (const char* ext : {"srf", "eif", "png"}) {
        const std::string e = ext;
        fs::create_symlink("../target." + e, dir.Path() / ("links/link." + e));
        fs::create_symlink("/dev/full", dir.Path() / ("links/full." + e));
        fs::create_symlink("/dev/null", dir.Path() / ("links/null." + e));
        fs::create_directory(dir.Path() / ("links/folder." + e));
        test::MakeFifo(dir.File("links/fifo." + e));
    }
    WriteFileBytes(dir.File("frames.ils"), "f0.eif\nf1.eif\nf2.eif\n");
    // The commands by their kind of save: a file service, a list's document, the renderer.
    struct Command {
        const char* ext;
        std::vector<std::string> args;  // the output goes last
        const char* refusal;            // the message naming a refused output
    } commands[] = {
        {"srf", {"convert", dir.File("a.srf")}, "Can't save "},
        {"srf", {"combine", "sum", "OUT", dir.File("a.srf"), dir.File("b.srf")}, "Can't save "},
        {"eif", {"batch", dir.File("frames.ils"), "maximum"}, "Can't save "},
        {"png", {"render", dir.File("a.srf")}, "orvane-cli: cannot write "},
    };
    for (const Command& command : commands) {
        const std::string e = command.ext;
        for (const char* name : {"link", "full", "null", "folder", "fifo"}) {
            const std::string output = dir.File("links/" + std::string(name) + "." + e);
            SCOPED_TRACE(command.args[0] + " " + output);
            std::vector<std::string> args = command.args;
            if (args[0] == "combine")
                args[2] = output;
            else
                args.push_back(output);
            const fs::file_type before = fs::symlink_status(output).type();
            const LimitedRun run = RunLimited(args, {.timeout = std::chrono::seconds(60)});
            EXPECT_FALSE(run.timedOut);
            EXPECT_EQ(fs::symlink_status(output).type(), before);
            if (std::string(name) == "link") {
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(fs::read_symlink(output).string(), "../target." + e);
                EXPECT_NE(ReadFileBytes(dir.File("target." + e)), "previous");
                WriteFileBytes(dir.File("target." + e), "previous");
                continue;
            }
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(Contains(run.err, command.refusal + output)) << run.err;
        }
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// The disk filling up midway, played by a file-size limit: every writer notices, the tool says
// so and exits 1, and the file that was there stays as it was. A full disk used to leave a
// truncated SVG or PDF reported as written, destroy an earlier PNG, and crash after an .h5.
TEST_F(HostileFiles, AFullDiskFailsEverySaveAndKeepsThePreviousFile) {
    SaveSrf(RandomSurface(300, 300, 5), dir.File("big.srf"));
    SaveEif(RandomFrame(300, 300, 6), dir.File("big.eif"));
    const std::string surfaceIn = dir.File("big.srf"), imageIn = dir.File("big.eif");
    struct Case {
        std::vector<std::string> args;  // the output goes last
        std::string ext;
    } cases[] = {
        {{"convert", surfaceIn}, "srf"}, {{"convert", surfaceIn}, "saf"},
        {{"convert", surfaceIn}, "dat"}, {{"convert", surfaceIn}, "map"},
        {{"convert", surfaceIn}, "int"}, {{"convert", surfaceIn}, "h5"},
        {{"convert", imageIn}, "eif"},   {{"convert", imageIn}, "bmp"},
        {{"convert", imageIn}, "jpg"},   {{"render", surfaceIn}, "png"},
        {{"render", surfaceIn}, "svg"},  {{"render", surfaceIn}, "pdf"},
    };
    for (const Case& c : cases) {
        const std::string output = dir.File("kept." + c.ext);
        SCOPED_TRACE(c.args[0] + " " + output);
        std::vector<std::string> args = c.args;
        args.push_back(output);
        WriteFileBytes(output, "previous");
        const LimitedRun run = RunLimited(args, {.fileSize = 4096});
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_FALSE(run.err.empty());
        EXPECT_EQ(ReadFileBytes(output), "previous");
        // Without the limit the same command writes the file.
        EXPECT_EQ(RunLimited(args).status, 0);
        EXPECT_NE(ReadFileBytes(output), "previous");
    }
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// Random or truncated bytes named ".saf" used to load as a surface of 0 × 0 pixels, exit 0.
TEST_F(HostileFiles, BytesWithoutTheAsciiHeaderAreNoSurface) {
    std::string noise(5000, '\0');
    std::mt19937 random(11);
    for (char& c : noise) c = static_cast<char>(random());
    WriteFileBytes(dir.File("noise.saf"), noise);
    const std::string srf = ReadFileBytes(dir.File("a.srf"));
    WriteFileBytes(dir.File("truncated.saf"), srf.substr(0, srf.size() / 2));
    for (const char* name : {"noise.saf", "truncated.saf"}) {
        const test::CliResult run = test::RunCli({"info", dir.File(name)});
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_TRUE(Contains(run.err, "Can't read " + dir.File(name))) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Image-list batches held every frame (200 frames of 800 × 600 peaked at 302 MB, 10,000 ran out
// of memory). The commands that need one frame at a time now read a list of any length in the
// memory of a few frames: going from 4 to 160 frames of 350 KB each must not add 20 of them.
TEST_F(HostileFiles, ImageListsOfAnyLengthRunInTheMemoryOfAFewFrames) {
    constexpr int kWidth = 400, kHeight = 300;
    for (int k = 0; k < 4; ++k)
        SaveEif(RandomFrame(kWidth, kHeight, static_cast<unsigned>(10 + k)),
                dir.File("big" + std::to_string(k) + ".eif"));
    auto list = [&](int frames) {
        std::string text;
        for (int i = 0; i < frames; ++i) text += "big" + std::to_string(i % 4) + ".eif\r\n";
        const std::string path = dir.File("l" + std::to_string(frames) + ".ils");
        WriteFileBytes(path, text);
        return path;
    };
    const std::string shortList = list(4), longList = list(160);
    for (const char* command : {"maximum", "modulation"}) {
        SCOPED_TRACE(command);
        const LimitedRun few = RunLimited({"batch", shortList, command, dir.File("few.eif")});
        const LimitedRun many = RunLimited({"batch", longList, command, dir.File("many.eif")});
        ASSERT_EQ(few.status, 0) << few.err;
        ASSERT_EQ(many.status, 0) << many.err;
        const long frameKb = kWidth * kHeight * 3 / 1024;
        EXPECT_LT(many.maxRssKb - few.maxRssKb, 20 * frameKb)
            << "4 frames: " << few.maxRssKb << " KB, 160 frames: " << many.maxRssKb << " KB";
        // The same four frames over and over: the extremes of 160 are those of 4.
        const Image a = LoadEif(dir.File("few.eif")), b = LoadEif(dir.File("many.eif"));
        EXPECT_EQ(PackDib(a.Bitmap()), PackDib(b.Bitmap()));
        EXPECT_TRUE(b.GetNotes().ends_with(" of 160 images in " + longList + "\r\n"))
            << b.GetNotes();
    }
}

// Smaller faults: an impossible radius said nothing, a negative sigma acted as positive, and a
// combination of grids that do not overlap gave an empty map without a word.
TEST_F(HostileFiles, SmallerRefusalsAndWarnings) {
    const test::CliResult radius =
        test::RunCli({"zernike", dir.File("a.srf"), "--radius", "1e308", "--terms", "4"});
    EXPECT_EQ(radius.status, 1);
    EXPECT_TRUE(Contains(radius.err, "--radius 1e+308 m is beyond the range of")) << radius.err;
    EXPECT_EQ(radius.out, "Status: FitFailed\n");

    const test::CliResult sigma =
        test::RunCli({"erode", dir.File("e.srf"), dir.File("a.srf"), "--sigma", "-1"});
    EXPECT_EQ(sigma.status, 2);
    EXPECT_TRUE(Contains(sigma.err, "--sigma must be 0 or more")) << sigma.err;
    EXPECT_FALSE(fs::exists(dir.File("e.srf")));

    Surface far = RandomSurface(40, 40, 3);
    far.GetTransform2D().a[2] = 1000.0;
    far.GetTransform2D().UpdateInverse();
    SaveSrf(far, dir.File("far.srf"));
    const std::string warning = "Warning: no pixel of the result is valid";
    for (const char* mode : {"sum", "difference", "max", "min", "mean"}) {
        SCOPED_TRACE(mode);
        const test::CliResult apart = test::RunCli(
            {"combine", mode, dir.File("c.srf"), dir.File("a.srf"), dir.File("far.srf")});
        EXPECT_EQ(apart.status, 0);
        EXPECT_TRUE(Contains(apart.err, warning)) << apart.err;
        const test::CliResult together = test::RunCli(
            {"combine", mode, dir.File("c.srf"), dir.File("a.srf"), dir.File("b.srf")});
        EXPECT_EQ(together.status, 0);
        EXPECT_FALSE(Contains(together.err, warning)) << together.err;
    }
}

}  // namespace
}  // namespace orvane
