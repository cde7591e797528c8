#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::test {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the kestrel-cli program with the given arguments, a fresh settings home and the data
// directory given; captures stdout and stderr.
CliResult runCli(const std::filesystem::path& program, const std::filesystem::path& dataDir,
                 const std::vector<std::string>& args, const std::string& input = {});

// The same without the --data-dir option unless the arguments hold one, and with
// KESTREL_DATA_DIR set to environmentDataDir when given; workDir holds the captured output.
CliResult runCliInEnvironment(const std::filesystem::path& program, const std::filesystem::path& workDir,
                              const std::optional<std::filesystem::path>& environmentDataDir,
                              const std::vector<std::string>& args);

} // namespace kestrel::test
