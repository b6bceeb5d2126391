#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Ostrel::Testing {

// One TCP connection to a loopback port, for tests that send what no well-behaved client
// would: raw bytes, slowly or not at all. Every wait is bounded.
class LoopbackSocket {
public:
    explicit LoopbackSocket(int port) : fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (fd >= 0) ::close(fd);
            throw std::runtime_error("cannot connect to loopback port " + std::to_string(port));
        }
    }
    ~LoopbackSocket() { ::close(fd); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    // Sends what the peer takes; false once the peer closed or refused more.
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0) {
                pollfd polled{fd, POLLOUT, 0};
                if ((errno == EAGAIN || errno == EWOULDBLOCK) && ::poll(&polled, 1, 1000) > 0) continue;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // What arrives until the peer closes or limit passes.
    std::string ReceiveAll(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::string received;
        const auto until = std::chrono::steady_clock::now() + limit;
        char buffer[4096];
        while (std::chrono::steady_clock::now() < until) {
            pollfd polled{fd, POLLIN, 0};
            if (::poll(&polled, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        return received;
    }

    // True when the peer closed the connection (what it sent before is dropped).
    bool ClosedByPeer() {
        pollfd polled{fd, POLLIN, 0};
        if (::poll(&polled, 1, 0) <= 0) return false;
        char buffer[4096];
        return ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0;
    }

    int Descriptor() const { return fd; }

private:
    int fd;
};

// The status of an HTTP answer's first line, or 0.
inline int StatusOf(const std::string& answer) {
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
    return std::stoi(answer.substr(9, 3));
}

}  // namespace Ostrel::Testing
