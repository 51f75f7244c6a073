// Saving so that nothing is damaged: through symbolic links to their targets, never over a
// folder, a FIFO or a device, and never past a write that fails.
#include "platform/SafeFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/HostileFiles.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The temporary files a save left behind in `folder`.
int Leftovers(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".tmp") ++count;
    return count;
}

TEST(SafeFile, SavingThroughALinkReplacesWhatItPointsAtAndKeepsTheLink) {
    TempDir dir;
    fs::create_directories(dir.Path() / "links");
    fs::create_directories(dir.Path() / "data");
    WriteFileBytes(dir.File("data/a.srf"), "old a");
    WriteFileBytes(dir.File("data/b.srf"), "old b");
    WriteFileBytes(dir.File("data/c.srf"), "old c");
    ::chmod(dir.File("data/a.srf").c_str(), 0600);
    struct Case {
        const char* link;
        std::vector<std::pair<std::string, std::string>> chain;  // link name -> what it holds
        const char* target;
    } cases[] = {
        {"links/relative", {{"links/relative", "../data/a.srf"}}, "data/a.srf"},
        {"links/absolute", {{"links/absolute", dir.File("data/b.srf")}}, "data/b.srf"},
        {"links/first",
         {{"links/first", "second"}, {"links/second", "../data/c.srf"}},
         "data/c.srf"},
        // A link to a file not there yet: the file is made, the link stays.
        {"links/dangling", {{"links/dangling", "../data/new.srf"}}, "data/new.srf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        for (const auto& [name, to] : c.chain) fs::create_symlink(to, dir.Path() / name);
        ASSERT_TRUE(StoreFileBytes(dir.File(c.link), "new content"));
        for (const auto& [name, to] : c.chain) {
            EXPECT_TRUE(fs::is_symlink(dir.Path() / name)) << name;
            EXPECT_EQ(fs::read_symlink(dir.Path() / name).string(), to);
        }
        EXPECT_EQ(ReadFileBytes(dir.File(c.target)), "new content");
        EXPECT_EQ(Leftovers(dir.Path() / "links"), 0);
        EXPECT_EQ(Leftovers(dir.Path() / "data"), 0);
    }
    // The target keeps its permissions, as a file saved directly does.
    EXPECT_EQ(fs::status(dir.Path() / "data/a.srf").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(SafeFile, NothingButARegularFileIsEverReplaced) {
    TempDir dir;
    fs::create_directory(dir.Path() / "folder");
    test::MakeFifo(dir.File("fifo"));
    fs::create_symlink("/dev/full", dir.Path() / "full");
    fs::create_symlink("/dev/null", dir.Path() / "null");
    fs::create_symlink("loop-b", dir.Path() / "loop-a");
    fs::create_symlink("loop-a", dir.Path() / "loop-b");
    WriteFileBytes(dir.File("plain"), "kept");
    for (const char* name : {"folder", "fifo", "full", "null", "loop-a"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        const fs::file_status before = fs::symlink_status(path);
        EXPECT_FALSE(CanReplaceFile(path));
        bool created = true, written = false;
        EXPECT_FALSE(ReplaceFileSafely(
            path,
            [&](const std::string&) {
                written = true;
                return true;
            },
            &created));
        EXPECT_FALSE(created);
        EXPECT_FALSE(written);
        EXPECT_FALSE(StoreFileBytes(path, "bytes"));
        EXPECT_EQ(fs::symlink_status(path).type(), before.type());
        EXPECT_EQ(Leftovers(dir.Path()), 0);
    }
    EXPECT_TRUE(fs::is_fifo(dir.Path() / "fifo"));
    EXPECT_TRUE(CanReplaceFile(dir.File("plain")));
    EXPECT_TRUE(CanReplaceFile(dir.File("not-there-yet")));
}

// The owner's write bit decides, whoever runs the save (the tests may run as root, who could
// write any of these).
TEST(SafeFile, AFileItsOwnerMayNotWriteIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        mode_t mode;
        bool replaced;
    } cases[] = {
        {0444, false}, {0400, false}, {0555, false}, {0464, false},
        {0644, true},  {0600, true},  {0200, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode);
        const std::string path = dir.File("target.srf");
        fs::remove(path);
        WriteFileBytes(path, "kept");
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(CanReplaceFile(path), c.replaced);
        bool created = !c.replaced, written = false;
        EXPECT_EQ(ReplaceFileSafely(
                      path,
                      [&](const std::string& temporary) {
                          written = true;
                          WriteFileBytes(temporary, "new");
                          return true;
                      },
                      &created),
                  c.replaced);
        EXPECT_EQ(created, c.replaced);
        EXPECT_EQ(written, c.replaced);
        ::chmod(path.c_str(), 0600);
        EXPECT_EQ(ReadFileBytes(path), c.replaced ? "new" : "kept");
        EXPECT_EQ(Leftovers(dir.Path()), 0);
    }
    // Through a link, the file it points at decides.
    WriteFileBytes(dir.File("locked.srf"), "kept");
    ::chmod(dir.File("locked.srf").c_str(), 0444);
    fs::create_symlink("locked.srf", dir.Path() / "link.srf");
    EXPECT_FALSE(CanReplaceFile(dir.File("link.srf")));
    EXPECT_EQ(SaveFileSafely(dir.File("link.srf"), [](const std::string&) { return true; }),
              SafeSaveResult::Refused);
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.srf"));
    EXPECT_EQ(fs::status(dir.Path() / "locked.srf").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// A rename that fails after a complete write. While the file was written, its target became a
// folder, which no file is ever renamed over, whoever runs the save: this stands in for a
// target that refuses the replacement (an immutable file, a folder that turned read-only).
TEST(SafeFile, AFailedReplacementIsToldApartAndLeavesNoTemporaryBehind) {
    TempDir dir;
    const std::string path = dir.File("scan.srf");
    WriteFileBytes(path, "old");
    bool created = false;
    EXPECT_FALSE(ReplaceFileSafely(
        path,
        [&](const std::string& temporary) {
            WriteFileBytes(temporary, "new");
            fs::remove(path);
            fs::create_directory(path);
            return true;
        },
        &created));
    EXPECT_TRUE(created);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(Leftovers(dir.Path()), 0);

    // The outcomes a caller reports apart: which step failed.
    fs::remove(path);
    WriteFileBytes(path, "old");
    EXPECT_EQ(SaveFileSafely(path, [](const std::string&) { return false; }),
              SafeSaveResult::WriteFailed);
    EXPECT_EQ(SaveFileSafely(dir.File("missing/scan.srf"), [](const std::string&) { return true; }),
              SafeSaveResult::Refused);
    EXPECT_EQ(SaveFileSafely(path,
                             [&](const std::string&) {
                                 fs::remove(path);
                                 fs::create_directory(path);
                                 return true;
                             }),
              SafeSaveResult::ReplaceFailed);
    fs::remove(path);
    EXPECT_EQ(SaveFileSafely(path, [](const std::string& t) { return fs::exists(t); }),
              SafeSaveResult::Saved);
    EXPECT_EQ(Leftovers(dir.Path()), 0);
}

// The disk filling up, played by a file-size limit in a child process (SIGXFSZ ignored, so the
// write fails with EFBIG instead of ending the process).
TEST(SafeFile, AWriteCutShortLeavesThePreviousFileWhole) {
    TempDir dir;
    const std::string path = dir.File("kept.xml");
    WriteFileBytes(path, "previous");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = StoreFileBytes(path, std::string(size_t{1} << 20, 'x'));
        ::_exit(saved ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadFileBytes(path), "previous");
    EXPECT_EQ(Leftovers(dir.Path()), 0);
}

}  // namespace
}  // namespace orvane
