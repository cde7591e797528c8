#pragma once

#include "support/cli_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kestrel::test {

// Each test gets an empty data directory and runs the built kestrel-cli against it.
class CliTest : public ::testing::Test {
protected:
    CliResult run(const std::vector<std::string>& args, const std::string& input = {}) {
        return runCli(KESTREL_CLI_PATH, dir.path(), args, input);
    }
    TempDir dir;
};

// The lines of a command's output, without their line ends.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace kestrel::test
