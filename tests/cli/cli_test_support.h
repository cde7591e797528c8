#pragma once

#include "support/cli_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrel::test {

// Each test gets an empty data directory and runs the built kestrel-cli against it.
class CliTest : public ::testing::Test {
protected:
    CliResult run(const std::vector<std::string>& args, const std::string& input = {}) {
        return runCli(KESTREL_CLI_PATH, dir.path(), args, input);
    }
    TempDir dir;
};

} // namespace kestrel::test
