#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "ostrel/platform/engine/Files.h"

namespace Ostrel::Testing {

// Every step of an atomic write with each error a full or failing disk answers, for tables of
// injected-failure cases.
struct WriteFault {
    Files::WriteStep step;
    int error;
    std::string what;
    // Before the rename the old file stays; a failed folder flush comes after it.
    bool NewContentInPlace() const { return step == Files::WriteStep::FolderFlush; }
};

inline std::vector<WriteFault> EveryWriteFault() {
    using Files::WriteStep;
    std::vector<WriteFault> faults;
    const std::pair<WriteStep, const char*> steps[] = {
        {WriteStep::Open, "open"},   {WriteStep::Write, "write"},   {WriteStep::FileFlush, "file flush"},
        {WriteStep::Close, "close"}, {WriteStep::Rename, "rename"}, {WriteStep::FolderFlush, "folder flush"}};
    for (const auto& [step, name] : steps) {
        faults.push_back({step, ENOSPC, std::string(name) + " with no space left"});
        faults.push_back({step, EIO, std::string(name) + " with an I/O error"});
    }
    return faults;
}

// Makes the fault's step fail, for as long as it lives.
class InjectedFault {
public:
    explicit InjectedFault(const WriteFault& fault)
        : faults([fault](Files::WriteStep step, const std::filesystem::path&) {
              return step == fault.step ? fault.error : 0;
          }) {}

private:
    Files::InjectedWriteFaults faults;
};

// Names in folder that a write made on its way (temporaries of any name).
inline std::vector<std::string> TemporariesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find(".tmp") != std::string::npos) names.push_back(name);
    }
    return names;
}

// A process id that no process has: that of a child already reaped.
inline pid_t GonePid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace Ostrel::Testing
