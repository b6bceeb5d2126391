#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace Ostrel::Testing {

// A loopback port that is bound but not listening: connecting to it is refused, and no other
// program can take it while the test holds it. Released, it is a port that was free a moment ago.
class ClosedPort {
public:
    ClosedPort() : socketId(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (socketId < 0 || ::bind(socketId, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::getsockname(socketId, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (socketId >= 0) ::close(socketId);
            throw std::runtime_error("cannot reserve a loopback port");
        }
        port = ntohs(address.sin_port);
    }
    ~ClosedPort() { ::close(socketId); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int Port() const { return port; }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port); }

private:
    int socketId;
    int port = 0;
};

}  // namespace Ostrel::Testing
