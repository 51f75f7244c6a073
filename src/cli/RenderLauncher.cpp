// The render command of orvane-cli: painting needs Qt, whose libraries take longer to load
// than most commands take to run, so the command runs in orvane-cli-render, built beside this
// program; it replaces this process with the same arguments, output and exit status.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/RenderHelp.h"

namespace orvane::cli {
namespace {

int Render(const std::vector<std::string>& args) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string program = (self.parent_path() / "orvane-cli-render").string();
    std::vector<std::string> words = {"orvane-cli", "render"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    ::execv(program.c_str(), argv.data());
    std::fprintf(stderr, "orvane-cli: can't run %s: %s\n", program.c_str(), std::strerror(errno));
    return kFailed;
}

Registrar render({"render", kRenderUsage, kRenderSummary, Render});

}  // namespace
}  // namespace orvane::cli
