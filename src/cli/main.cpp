// kestrel-cli: batch access to the data directory's database. Exit codes: 0 success, 1 refused
// input or failure, 2 bad arguments.

#include "cli/command.h"
#include "core/store/data_dir.h"
#include "core/store/store.h"
#include "platform/qt_settings_store.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

using kestrel::cli::Command;
using kestrel::cli::commands;

// Lists each command with its usage, if any, and its summary on the next line.
void printUsage(std::ostream& out) {
    out << "用法: kestrel-cli [--data-dir DIR] <命令> [参数]\n命令:\n";
    for (const Command& c : commands())
        out << "  " << c.name << (c.usage.empty() ? "" : " " + c.usage) << "\n      " << c.summary << '\n';
}

// The command whose one- or two-word name starts args; two-word names win.
const Command* findCommand(const std::vector<std::string>& args, std::size_t& words) {
    // Two-word names are tried first, so a two-word command wins over a one-word command named by
    // its first word.
    for (std::size_t n : {2u, 1u}) {
        if (args.size() < n)
            continue;
        std::string name = args[0];
        if (n == 2)
            name += " " + args[1];
        for (const Command& c : commands())
            if (c.name == name) {
                // words tells main how many arguments the name took, so they are dropped before
                // the command's own.
                words = n;
                return &c;
            }
    }
    return nullptr;
}

// For a first word that only starts two-word commands ("export"), what may follow it, in a short
// message: the whole usage would bury the few names that fit. Nothing for any other word.
std::optional<std::string> groupMistake(const std::vector<std::string>& args) {
    if (args.empty())
        return std::nullopt;
    // The trailing space means a word that only begins a group name matches nothing.
    const std::string group = args[0] + " ";
    std::string names;
    for (const Command& c : commands())
        if (c.name.starts_with(group))
            names += (names.empty() ? "" : "、") + c.name.substr(group.size());
    if (names.empty())
        return std::nullopt;
    if (args.size() == 1)
        return args[0] + " 需要一个子命令：" + names;
    return args[0] + " 没有子命令 " + args[1] + "，可以是：" + names;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> raw(argv + 1, argv + argc);
    kestrel::cli::Args global(raw);
    std::optional<std::string> dataDirOption;
    std::vector<std::string> args;
    try {
        // Global options are taken out before the command is looked up; what remains is the
        // command and its arguments.
        dataDirOption = global.option("--data-dir");
        if (global.flag("--help") || global.flag("-h")) {
            printUsage(std::cout);
            return 0;
        }
        args = global.rest();
    } catch (const kestrel::cli::UsageError& e) {
        std::cerr << "kestrel-cli: " << e.what() << '\n';
        printUsage(std::cerr);
        // Exit code 2 for bad global arguments, with the full usage.
        return 2;
    }
    std::size_t words = 0;
    const Command* command = findCommand(args, words);
    if (!command) {
        // A group word with a missing or unknown second word gets the short list instead of the
        // full usage.
        if (const std::optional<std::string> mistake = groupMistake(args)) {
            std::cerr << "kestrel-cli: " << *mistake << '\n';
            return 2;
        }
        std::cerr << "kestrel-cli: " << (args.empty() ? "缺少命令" : "未知命令 " + args[0]) << '\n';
        printUsage(std::cerr);
        return 2;
    }

    kestrel::QtSettingsStore settings;
    // The data directory is resolved from the --data-dir option, the environment variable and the
    // executable's directory.
    const auto dataDir =
        kestrel::resolveDataDir(dataDirOption, std::getenv(kestrel::kDataDirEnvironment), kestrel::executableDir());
    // The command receives only the arguments after its one or two name words.
    kestrel::cli::Context context(kestrel::cli::Args({args.begin() + static_cast<long>(words), args.end()}), std::cout,
                                  std::cerr, dataDir, settings);
    try {
        command->run(context);
        return 0;
    } catch (const kestrel::cli::UsageError& e) {
        std::cerr << "kestrel-cli: " << e.what() << "\n用法: kestrel-cli " << command->name << ' ' << command->usage
                  << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "kestrel-cli: " << e.what() << '\n';
        return 1;
    }
}
