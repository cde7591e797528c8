#pragma once
// The contract between the dispatcher and the verbs of kestrel-cli.

#include "cli/args.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrel {
class SettingsStore;
class Workbench;
} // namespace kestrel

namespace kestrel::cli {

// Bad arguments: the dispatcher prints the message and the verb's usage, exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Refused input or a failed operation: the dispatcher prints the message, exit code 1.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Context {
    Args args; // the verb's own arguments, global options removed
    std::ostream& out;
    std::ostream& err;
    std::filesystem::path dataDir;
    SettingsStore& settings;
    // The worker threads of the workbench (0: one per core); read when it is first made.
    int threads = 0;
    // The session over the data directory's database, opened (created if missing) on first use.
    Workbench& workbench();

    Context(Args a, std::ostream& o, std::ostream& e, std::filesystem::path dir, SettingsStore& s);
    ~Context();

private:
    std::unique_ptr<Workbench> workbench_;
};

struct Command {
    std::string name;  // one or two words: "init", "history import"
    std::string usage; // arguments after the name
    std::string summary;
    std::function<void(Context&)> run;
};

const std::vector<Command>& commands();

} // namespace kestrel::cli
