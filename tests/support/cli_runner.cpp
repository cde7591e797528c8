/*
 * Runs the program under test as a child process and captures its exit code, standard output and
 * standard error. run writes the input to a file in the work directory and forks. The child points
 * HOME and XDG_CONFIG_HOME at a private directory, sets or clears KESTREL_DATA_DIR, redirects the
 * three standard streams to files and execs. The parent waits, reads the capture files back and
 * removes them. runCli passes the data directory as a --data-dir flag and uses it as the work
 * directory, while runCliInEnvironment passes it only through the environment, with empty input.
 */
#include "support/cli_runner.h"

#include "core/text/text_file.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrel::test {
namespace {

std::string slurp(const std::filesystem::path& path) {
    return readFileBytes(path);
}

// Runs program with argv after its name; its files and settings home live in workDir.
CliResult run(const std::filesystem::path& program, const std::filesystem::path& workDir,
              const std::optional<std::filesystem::path>& environmentDataDir, const std::vector<std::string>& args,
              const std::string& input) {
    const std::filesystem::path outPath = workDir / ".cli-stdout", errPath = workDir / ".cli-stderr",
                                inPath = workDir / ".cli-stdin", home = workDir / ".cli-home";
    std::filesystem::create_directories(home);
    // Written even when empty, so the child's stdin is always this file and reaches end of file
    // after the input.
    std::ofstream(inPath, std::ios::binary) << input;

    std::vector<std::string> argv = {program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // execv takes a null-terminated array of mutable char pointers. These point into argv's
    // strings, built before the fork so the child's copy is ready to exec.
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Settings go to a private home so a test never reads or changes the user's own.
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        if (environmentDataDir)
            ::setenv("KESTREL_DATA_DIR", environmentDataDir->c_str(), 1);
        else
            ::unsetenv("KESTREL_DATA_DIR");
        const int in = ::open(inPath.c_str(), O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(cargv[0], cargv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    CliResult result;
    // A child ended by a signal has no exit status and is reported as -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    std::filesystem::remove(inPath);
    return result;
}

} // namespace

CliResult runCli(const std::filesystem::path& program, const std::filesystem::path& dataDir,
                 const std::vector<std::string>& args, const std::string& input) {
    std::vector<std::string> withDataDir = {"--data-dir", dataDir.string()};
    withDataDir.insert(withDataDir.end(), args.begin(), args.end());
    // The data directory doubles as the work directory, so the capture files and .cli-home are
    // created inside it.
    return run(program, dataDir, std::nullopt, withDataDir, input);
}

CliResult runCliInEnvironment(const std::filesystem::path& program, const std::filesystem::path& workDir,
                              const std::optional<std::filesystem::path>& environmentDataDir,
                              const std::vector<std::string>& args) {
    return run(program, workDir, environmentDataDir, args, {});
}

} // namespace kestrel::test
