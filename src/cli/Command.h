// Sub-commands of orvane-cli: each source file registers its own commands.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orvane::cli {

// Exit statuses of every command.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// Thrown by argument parsing; main prints the text and the command's usage and exits with 2.
struct UsageError {
    std::string text;
};

struct Command {
    std::string name;
    std::string usage;    // one line: "info FILE [--json]"
    std::string summary;  // one line of help
    std::function<int(const std::vector<std::string>& args)> run;
};

// Adds a command to the table that main dispatches on (called from static registrars).
void RegisterCommand(Command command);
const std::vector<Command>& Commands();

struct Registrar {
    explicit Registrar(Command command) { RegisterCommand(std::move(command)); }
};

// Argument helpers: options are "--name value" or "--flag"; the rest are positional.
class Arguments {
public:
    explicit Arguments(const std::vector<std::string>& args);
    bool Flag(const std::string& name);                        // removes it when present
    bool Option(const std::string& name, std::string& value);  // removes "--name value"
    double Number(const std::string& name, double fallback);
    int Integer(const std::string& name, int fallback);
    // The positional arguments left after the options were taken; unknown "--" options are
    // a usage error.
    std::vector<std::string> Positional() const;

private:
    std::vector<std::string> args_;
};

}  // namespace orvane::cli
