// orvane-cli: the program's documents and file services without a window.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>

#include "cli/Command.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane::cli {

namespace {
// A function-local static, so RegisterCommand works even when another file's static initialiser
// calls it before main starts.
std::vector<Command>& Table() {
    static std::vector<Command> table;
    return table;
}
}  // namespace

void RegisterCommand(Command command) {
    Table().push_back(std::move(command));
}
const std::vector<Command>& Commands() {
    return Table();
}

Arguments::Arguments(const std::vector<std::string>& args) : args_(args) {}

// Removes only the first match. A repeated flag leaves its second copy behind, and Positional then
// rejects it as an unknown option.
bool Arguments::Flag(const std::string& name) {
    for (auto it = args_.begin(); it != args_.end(); ++it) {
        if (*it == name) {
            args_.erase(it);
            return true;
        }
    }
    return false;
}

// Removes the name and the word after it. That word is taken as the value even if it starts with
// --; for example, "--mask --json" reads "--json" as the mask path. A name given as the last word
// throws.
bool Arguments::Option(const std::string& name, std::string& value) {
    for (size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] == name) {
            if (i + 1 >= args_.size()) throw UsageError{name + " needs a value"};
            value = args_[i + 1];
            args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i),
                        args_.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return true;
        }
    }
    return false;
}

double Arguments::Number(const std::string& name, double fallback) {
    std::string text;
    if (!Option(name, text)) return fallback;
    double value = 0.0;
    if (!TryParseDouble(text, value))
        throw UsageError{name + " needs a number, not \"" + text + "\""};
    return value;
}

// strtol must consume the whole text in base 10, so "12x" and "3.5" throw. The accepted range is
// ±2147483647, so -2147483648 is refused.
int Arguments::Integer(const std::string& name, int fallback) {
    std::string text;
    if (!Option(name, text)) return fallback;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < -2147483647L || v > 2147483647L)
        throw UsageError{name + " needs a whole number, not \"" + text + "\""};
    return static_cast<int>(v);
}

// A leftover word longer than two characters that starts with "--" is an unknown option. "--"
// alone and single-dash words pass through as positional.
std::vector<std::string> Arguments::Positional() const {
    for (const std::string& a : args_)
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) throw UsageError{"unknown option " + a};
    return args_;
}

namespace {

// Commands register themselves in no fixed order; help lists them in the order a user meets
// them, any others after.
std::vector<const Command*> HelpOrder() {
    // Names in this list that are not registered are skipped. A name registered twice is listed
    // twice. Commands not named here follow in registration order.
    static const char* order[] = {"info",  "convert", "zernike",  "profile", "remove",
                                  "crop",  "erode",   "resample", "combine", "stitch",
                                  "phase", "batch",   "render"};
    std::vector<const Command*> listed;
    for (const char* name : order)
        for (const Command& c : Commands())
            if (c.name == name) listed.push_back(&c);
    for (const Command& c : Commands()) {
        bool known = false;
        for (const char* name : order) known = known || c.name == name;
        if (!known) listed.push_back(&c);
    }
    return listed;
}

void PrintHelp(FILE* out) {
    std::fprintf(out,
                 "orvane-cli: read, convert and analyse optical surface measurements.\n\n"
                 "Usage: orvane-cli COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const Command* c : HelpOrder())
        std::fprintf(out, "  %s\n      %s\n", c->usage.c_str(), c->summary.c_str());
    std::fprintf(out,
                 "\nExit status: 0 on success, 1 when the work failed, 2 for a usage error.\n");
}

}  // namespace
}  // namespace orvane::cli

// The C locale makes number parsing and printing use a dot as the decimal point, whatever the
// environment sets.
int main(int argc, char** argv) {
    using namespace orvane::cli;
    std::setlocale(LC_ALL, "C");
    orvane::ConsoleMessageSink sink(orvane::Answer::No);
    orvane::SetMessageSink(&sink);

    // With no command, the help goes to stderr and the exit is a usage error.
    if (argc < 2) {
        PrintHelp(stderr);
        return kUsage;
    }
    std::string name = argv[1];
    // Help that was asked for goes to stdout, and the program exits with success.
    if (name == "--help" || name == "-h" || name == "help") {
        PrintHelp(stdout);
        return kOk;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    // Runs the first registered command with this name. A UsageError prints its text with that
    // command's usage line, and any other std::exception counts as failed work.
    for (const Command& c : Commands()) {
        if (c.name != name) continue;
        try {
            return c.run(args);
        } catch (const UsageError& e) {
            std::fprintf(stderr, "orvane-cli: %s\nUsage: orvane-cli %s\n", e.text.c_str(),
                         c.usage.c_str());
            return kUsage;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "orvane-cli: %s\n", e.what());
            return kFailed;
        }
    }
    // No registered command matched the name.
    std::fprintf(stderr, "orvane-cli: unknown command \"%s\"\n\n", name.c_str());
    PrintHelp(stderr);
    return kUsage;
}
