// Every reader given what is no file of its format: a FIFO, a folder or a device is refused at
// once with the format's message (never a read that waits or never ends), bytes without the
// ASCII surface's header are no empty surface, and a 4Sight save that runs out of disk fails
// cleanly instead of bringing the program down at exit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "core/Image.h"
#include "core/Surface.h"
#include "filetypes/FileService.h"
#include "filetypes/OrvaneASCIISurfaceFile.h"
#include "filetypes/TemplateChooser.h"
#include "filetypes/_4SightFile.h"
#include "platform/HostileFiles.h"
#include "platform/LongOperation.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The readers that open their files themselves; the two container formats (.srf, .eif) read
// through the container classes.
const char* const kExtensions[] = {"srf", "saf", "map", "int", "dat", "h5", "eif", "bmp", "jpg"};

TEST(HostileFiles, NoReaderWaitsOnAFifoOrReadsAFolderOrADevice) {
    TempDir dir;
    fs::create_directory(dir.Path() / "hostile");
    for (const char* ext : kExtensions) {
        const std::string fifo = dir.File(std::string("hostile/fifo.") + ext);
        test::MakeFifo(fifo);
        fs::create_directory(dir.File(std::string("hostile/folder.") + ext));
        fs::create_symlink("/dev/zero", dir.File(std::string("hostile/zero.") + ext));
        IFileService* service = FindServiceByExtension(FileServiceRegistry::Instance().All(), ext);
        ASSERT_NE(service, nullptr) << ext;
        for (const char* kind : {"fifo.", "folder.", "zero."}) {
            const std::string path = dir.File(std::string("hostile/") + kind + ext);
            SCOPED_TRACE(path);
            RecordingMessageSink sink;
            NullLongOperation op;
            Surface surface;
            Image image;
            ICoordinateData& data = service->IsSurfaceFormat()
                                        ? static_cast<ICoordinateData&>(surface)
                                        : static_cast<ICoordinateData&>(image);
            EXPECT_FALSE(test::WithoutBlocking(fifo, [&] {
                return service->Serialize(data, FileRef{path, {}}, SerializeMode::Load, op);
            }));
            ASSERT_FALSE(sink.Messages().empty());
            // The BMP reader names the system's error; the others say they cannot read.
            const std::string expected = std::string(ext) == "bmp"
                                             ? path + " could not be opened (OS error information"
                                             : "Can't read " + path;
            EXPECT_EQ(sink.Last().substr(0, expected.size()), expected);
            // A header taken from such a file as a template is refused the same way.
            if (auto* templated = dynamic_cast<TemplatedFileService*>(service)) {
                sink.Clear();
                EXPECT_FALSE(
                    test::WithoutBlocking(fifo, [&] { return templated->LoadTemplate(path); }));
                EXPECT_EQ(sink.Last(), "Can't read " + path);
            }
        }
    }
}

// Random bytes, or another format's file, named ".saf" (a truncated copy included) used to
// load as a surface of 0 × 0 pixels.
TEST(HostileFiles, BytesWithoutTheAsciiSurfaceHeaderAreNoSurface) {
    TempDir dir;
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"noise.saf", noise},
        {"no-line-break.saf", std::string(1 << 20, 'x')},
        {"cut-inside-the-first-header.saf", "[not"},
        {"blank-lines-then-text.saf", "\r\n  \r\nsome text\r\n[data]\r\n"},
        {"zlib-stream.saf", test::ZlibContainer("payload")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        test::WriteFileBytes(path, c.bytes);
        RecordingMessageSink sink;
        NullLongOperation op;
        Surface surface;
        EXPECT_FALSE(OrvaneASCIISurfaceFile().Serialize(surface, FileRef{path, {}},
                                                        SerializeMode::Load, op));
        EXPECT_EQ(sink.Messages(), std::vector<std::string>{"Can't read " + path});
    }
    // Blank lines before the first header are no damage.
    const std::string path = dir.File("blank-first.saf");
    test::WriteFileBytes(path, "\r\n\r\n[rows]\r\n1\r\n[cols]\r\n2\r\n[data]\r\n5 6 \r\n");
    RecordingMessageSink sink;
    NullLongOperation op;
    Surface surface;
    ASSERT_TRUE(
        OrvaneASCIISurfaceFile().Serialize(surface, FileRef{path, {}}, SerializeMode::Load, op));
    EXPECT_EQ(surface.Get(0, 1), 6.0);
}

// The disk filling up mid-save, played by a file-size limit in a child process (SIGXFSZ
// ignored, so the write fails with EFBIG). The child then ends through exit(), which runs the
// HDF5 library's clean-up: where the library had been left holding the half-written file, that
// clean-up crashed.
TEST(HostileFiles, AFourSightSaveThatRunsOutOfDiskFailsAndTheProgramEndsWell) {
    TempDir dir;
    const std::string path = dir.File("kept.h5");
    test::WriteFileBytes(path, "previous");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8192, 8192};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Surface surface(300, 300);
        std::mt19937 random(3);
        for (int r = 0; r < 300; ++r)
            for (int c = 0; c < 300; ++c) surface.Set(r, c, static_cast<double>(random()) * 1e-9);
        surface.RebuildStats();
        RecordingMessageSink sink;
        _4SightFile service;
        NullLongOperation op;
        const bool saved = StoreThroughService(service, surface, path, op);
        const bool said = sink.Messages() == std::vector<std::string>{"Can't save " + path};
        std::exit(saved ? 1 : said ? 3 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(test::ReadFileBytes(path), "previous");
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

}  // namespace
}  // namespace orvane
