#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Ostrel::Testing {

// What a program run left for its user to see.
struct ProgramOutcome {
    int exitCode = -1;  // -1: it did not exit normally (a signal) or could not be started
    std::string out;    // standard output, unless sent elsewhere
    std::string err;    // standard error, unless sent elsewhere
};

std::ostream& operator<<(std::ostream& stream, const ProgramOutcome& run);

struct ProgramRedirects {
    std::string stdoutPath;  // empty: captured into ProgramOutcome::out
    std::string stderrPath;  // empty: captured into ProgramOutcome::err
};

// Runs args[0] with the arguments after it, without a shell, and waits for it to end.
ProgramOutcome RunProgram(const std::vector<std::string>& args, const ProgramRedirects& redirects = {});

// The arguments of a command line split at blanks (no quoting: for paths without blanks).
std::vector<std::string> SplitAtBlanks(const std::string& line);

}  // namespace Ostrel::Testing
