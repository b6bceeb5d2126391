/*
 * Runs a program as a child process, waits for it and returns its exit code and output. Each
 * output stream goes to a file, either the caller's or a temporary one that is read back and
 * removed after the child has ended. With files instead of pipes, a child that writes a lot cannot
 * block on a full pipe.
 */
#include "tests/support/ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace Ostrel::Testing {
namespace {

std::string ReadAndRemove(const std::string& path) {
    std::stringstream text;
    // An empty file makes this insertion set failbit on text, but str() still returns the empty
    // string.
    text << std::ifstream(path).rdbuf();
    std::filesystem::remove(path);
    return text.str();
}

std::string CaptureFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-program-XXXXXX").string();
    // mkstemp replaces the X's in place, so pattern holds the real name afterwards. The child
    // reopens the file by that name, so the descriptor is not kept.
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::close(fd);
    return pattern;
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const ProgramOutcome& run) {
    return stream << "exit " << run.exitCode << "\n--- stdout\n" << run.out << "--- stderr\n" << run.err;
}

ProgramOutcome RunProgram(const std::vector<std::string>& args, const ProgramRedirects& redirects) {
    const std::string outPath = redirects.stdoutPath.empty() ? CaptureFile() : redirects.stdoutPath;
    const std::string errPath = redirects.stderrPath.empty() ? CaptureFile() : redirects.stderrPath;
    // argv needs writable char pointers, so they point into this copy, which must stay unchanged
    // until the spawn returns.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ProgramOutcome outcome;
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    if (redirects.stdoutPath.empty()) outcome.out = ReadAndRemove(outPath);
    if (redirects.stderrPath.empty()) outcome.err = ReadAndRemove(errPath);
    return outcome;
}

std::vector<std::string> SplitAtBlanks(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

}  // namespace Ostrel::Testing
