#pragma once

#include <filesystem>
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

} // namespace kestrel::test
