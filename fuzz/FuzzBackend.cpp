/*
 * Carries one request over a fresh loopback connection and judges what comes back. BackendPost
 * builds the request text, LoopbackExchange sends it and gathers the raw answer until the peer
 * closes, ReadHttpAnswer splits that into status and body, and CheckProtocolAnswer aborts on a
 * broken promise. Nothing is kept between calls, and a failed check ends the process, which is how
 * libFuzzer learns of a finding.
 */
#include "fuzz/FuzzBackend.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "ostrel/platform/backend/BackendProtocol.h"

namespace Ostrel::Fuzz {
namespace {

// libFuzzer's timer signals interrupt calls: an interrupted connect goes on by itself.
bool Connect(int fd, const sockaddr_in& address) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    if (errno != EINTR && errno != EINPROGRESS) return false;
    pollfd polled{fd, POLLOUT, 0};
    while (::poll(&polled, 1, 1000) < 0 && errno == EINTR) {
    }
    // Writable only means the attempt has ended; SO_ERROR tells how, with 0 for connected.
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// Reads errno, so it must directly follow the call whose result it is given.
bool Interrupted(ssize_t result) { return result < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK); }

}  // namespace

std::string LoopbackExchange(int port, std::string_view bytes, std::chrono::milliseconds limit, bool abortLate) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Closed with a reset, the connection leaves no TIME_WAIT behind: thousands of inputs a
    // minute would use up the loopback's ports.
    const linger reset{1, 0};
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset) != 0 || !Connect(fd, address)) {
        std::perror("fuzz: cannot connect to the backend");
        std::abort();
    }
    // The limit spans sending and receiving together and is not renewed by progress; the 50 ms
    // poll below keeps it checked on a silent connection.
    const auto until = std::chrono::steady_clock::now() + limit;
    if (bytes.empty()) ::shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[4096];
    // Sending and receiving interleave: the server may answer (and stop reading) early.
    bool open = true;
    while (open) {
        if (std::chrono::steady_clock::now() > until) {
            if (abortLate) {
                std::fprintf(stderr, "fuzz: no whole answer within %lld ms\n", static_cast<long long>(limit.count()));
                std::abort();
            }
            break;
        }
        // POLLOUT is asked for only while bytes remain: an idle socket is nearly always writable,
        // and the loop would spin.
        pollfd polled{fd, static_cast<short>(POLLIN | (bytes.empty() ? 0 : POLLOUT)), 0};
        if (::poll(&polled, 1, 50) <= 0) continue;
        if (polled.revents & POLLOUT) {
            const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) bytes.remove_prefix(static_cast<std::size_t>(sent));
            // A peer that stopped reading may still have answered, so the unsent rest is dropped
            // and receiving goes on.
            if (sent < 0 && !Interrupted(sent)) bytes = {};
            if (bytes.empty()) ::shutdown(fd, SHUT_WR);
        }
        // A hang-up or error also goes to recv, whose 0 or lasting error ends the loop after
        // buffered bytes are drained.
        if (polled.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t received = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (received > 0) answer.append(buffer, static_cast<std::size_t>(received));
            if (received == 0 || (received < 0 && !Interrupted(received))) open = false;
        }
    }
    ::close(fd);
    return answer;
}

// Content-Length counts the body as passed in, so any substitution in it must come first.
std::string BackendPost(const std::string& operation, std::string_view body) {
    return "POST " + std::string(BackendProtocol::PathPrefix) + operation +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Client-Id: " + BackendClientId + "\r\nAuthorization: Bearer " +
           BackendToken + "\r\nX-Device-Id: fuzzdevice\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + std::string(body);
}

HttpAnswer ReadHttpAnswer(const std::string& answer) {
    HttpAnswer read;
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return read;
    // "HTTP/1.1 " takes 9 characters, so "HTTP/1.1 404 Not Found" gives 404; three non-digits give
    // 0, as for no HTTP.
    read.status = std::atoi(answer.substr(9, 3).c_str());
    const std::size_t end = answer.find("\r\n\r\n");
    if (end != std::string::npos) read.body = answer.substr(end + 4);
    return read;
}

void CheckProtocolAnswer(const HttpAnswer& answer) {
    if (answer.body.find(BackendToken) != std::string::npos) std::abort();
    // With exceptions off, malformed or empty text parses to a discarded value, which is no object
    // and aborts below.
    const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
    if (!body.is_object()) std::abort();
    if (answer.status == 200) return;
    if (answer.status < 400 || answer.status > 599) std::abort();
    if (!body.contains("error") || !body["error"].is_string()) std::abort();
}

}  // namespace Ostrel::Fuzz
