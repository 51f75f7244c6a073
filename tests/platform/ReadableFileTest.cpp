// Opening the files users name: only regular files open, a FIFO or a device never makes a read
// wait, and whole-file reads stop at their limit.
#include "platform/ReadableFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/HostileFiles.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::TempDir;

class ReadableFile : public ::testing::Test {
protected:
    // The plain file holds 5 bytes. Alongside it are a folder, a FIFO, and a link to each of the
    // plain file and the FIFO.
    void SetUp() override {
        test::WriteFileBytes(dir.File("plain"), "bytes");
        std::filesystem::create_directory(dir.Path() / "folder");
        test::MakeFifo(Fifo());
        std::filesystem::create_symlink("plain", dir.Path() / "link-to-plain");
        std::filesystem::create_symlink("fifo", dir.Path() / "link-to-fifo");
    }
    std::string Fifo() const { return dir.File("fifo"); }
    TempDir dir;
};

TEST_F(ReadableFile, OnlyRegularFilesOpenAndNothingWaitsOnTheWay) {
    struct Case {
        std::string path;
        // Otherwise this is the errno the open must report.
        int error;  // 0: opens
    } cases[] = {
        {dir.File("plain"), 0},
        {dir.File("link-to-plain"), 0},
        {dir.File("missing"), ENOENT},
        {dir.File("folder"), EISDIR},
        {Fifo(), EINVAL},
        {dir.File("link-to-fifo"), EINVAL},
        {"/dev/zero", EINVAL},
        {"/dev/null", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each call runs under WithoutBlocking, so an open that waits on the FIFO fails the test
        // instead of hanging the run. errno is read inside the lambda, on the thread that made the
        // call.
        const auto [fd, error] = test::WithoutBlocking(Fifo(), [&] {
            const int opened = OpenRegularFile(c.path);
            return std::pair<int, int>(opened, errno);
        });
        EXPECT_EQ(test::WithoutBlocking(Fifo(), [&] { return CanReadRegularFile(c.path); }),
                  c.error == 0);
        // The sentinel must be emptied on failure and replaced on success.
        std::string bytes = "left over";
        EXPECT_EQ(test::WithoutBlocking(
                      Fifo(), [&] { return ReadWholeRegularFile(c.path, bytes, 1 << 20); }),
                  c.error == 0 ? WholeFileRead::Read : WholeFileRead::CannotOpen);
        EXPECT_EQ(bytes, c.error == 0 ? "bytes" : "");
        std::FILE* stream =
            test::WithoutBlocking(Fifo(), [&] { return OpenRegularFileStream(c.path); });
        EXPECT_EQ(stream != nullptr, c.error == 0);
        if (stream) std::fclose(stream);
        if (c.error != 0) {
            // /dev/zero and /dev/null are refused with EINVAL, the same as a FIFO.
            EXPECT_LT(fd, 0);
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_GE(fd, 0);
        // The descriptor reads as any other: blocking, and not handed to child processes.
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        char buffer[8] = {};
        // Asking for 8 bytes returns the file's 5 bytes.
        EXPECT_EQ(::read(fd, buffer, sizeof buffer), 5);
        ::close(fd);
    }
}

TEST_F(ReadableFile, WholeFileReadsStopAtTheirLimit) {
    test::WriteFileBytes(dir.File("empty"), "");
    struct Case {
        const char* name;
        size_t limit;
        WholeFileRead result;
        std::string bytes;
    } cases[] = {
        {"plain", 5, WholeFileRead::Read, "bytes"},
        {"plain", 4, WholeFileRead::TooLarge, ""},
        {"plain", 0, WholeFileRead::TooLarge, ""},
        {"empty", 0, WholeFileRead::Read, ""},
        {"plain", SIZE_MAX, WholeFileRead::Read, "bytes"},
    };
    for (const Case& c : cases) {
        std::string bytes = "left over";
        EXPECT_EQ(ReadWholeRegularFile(dir.File(c.name), bytes, c.limit), c.result)
            << c.name << " " << c.limit;
        EXPECT_EQ(bytes, c.bytes) << c.name << " " << c.limit;
    }
}

}  // namespace
}  // namespace orvane
