#pragma once

#include <unistd.h>

#include <utility>

namespace Ostrel {

// Owns one POSIX file descriptor and closes it; -1 holds none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;

    int Get() const { return fd_; }
    // Hands the descriptor over without closing it.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace Ostrel
