// Exit statuses and usage messages of orvane-cli.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::RunCli;

TEST(CliUsageTest, HelpListsTheCommandsAndSucceeds) {
    test::CliResult r = RunCli({"--help"});
    EXPECT_EQ(r.status, 0);
    // The help text must list the usage line of both commands, so a command dropped from the help
    // fails here.
    EXPECT_NE(r.out.find("info FILE [--json]"), std::string::npos);
    EXPECT_NE(r.out.find("convert IN OUT"), std::string::npos);
}

TEST(CliUsageTest, UsageErrorsExitWithTwo) {
    // Each case is a malformed command line: no arguments, an unknown command, info with no file,
    // with two files or with an unknown flag, and convert with only one path.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"no-such-command"},
        {"info"},
        {"info", "a.srf", "b.srf"},
        {"info", "a.srf", "--bogus"},
        {"convert", "a.srf"},
    };
    for (const auto& args : cases) {
        test::CliResult r = RunCli(args);
        // The message names the first argument; the empty case prints "(none)" because it has no
        // args[0].
        EXPECT_EQ(r.status, 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(CliUsageTest, FailedWorkExitsWithOneAndSaysWhy) {
    test::TempDir dir;
    // Status 1 marks work that failed on a well-formed command line, apart from the usage errors
    // of status 2 above.
    test::CliResult unknown = RunCli({"info", dir.File("scan.xyz")});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("xyz is not a valid surface or image file extension"),
              std::string::npos)
        << unknown.err;
    // An empty file with a known extension gets past the extension check, so the reader itself
    // must refuse it.
    test::WriteFileBytes(dir.File("empty.srf"), "");
    test::CliResult empty = RunCli({"info", dir.File("empty.srf")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("File is empty."), std::string::npos);
    // For a missing file only the status is checked, not the message.
    test::CliResult missing = RunCli({"info", dir.File("missing.srf")});
    EXPECT_EQ(missing.status, 1);
}

}  // namespace
}  // namespace orvane
