#include "ostrel/platform/backend/detail/BoundedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace Ostrel {
namespace {

using Clock = std::chrono::steady_clock;

// Waits are cut into slices this long, so that a stopping server is seen soon.
constexpr int SliceMilliseconds = 50;

// A thread per connection, made when every thread is busy, up to a limit; past it,
// connections wait in turn. Threads stay until the server stops.
class ConnectionThreads : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(std::size_t maxThreads) : max_(std::max<std::size_t>(1, maxThreads)) {}

    void enqueue(std::function<void()> job) override {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (idle_ < jobs_.size() && threads_.size() < max_) threads_.emplace_back([this] { Work(); });
        ready_.notify_one();
    }

    void shutdown() override {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

private:
    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            // Queued connections still run: each closes its socket.
            if (jobs_.empty()) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const std::size_t max_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

struct Refusal {
    int status;
    std::string reason;
};

// The socket of one connection as httplib reads and writes it, counting what each request
// consumes: the head byte by byte (httplib reads it so), the body as it comes.
class RequestStream : public httplib::Stream {
public:
    RequestStream(int socket, const BoundedHttpServer& server, std::chrono::microseconds writeTimeout)
        : socket_(socket), server_(server), writeTimeout_(writeTimeout) {}

    void BeginRequest() {
        deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(server_.Limits().requestSeconds));
        inHead_ = true;
        answered_ = false;
        headBytes_ = lines_ = lineLength_ = bodyBytes_ = 0;
        lastWasReturn_ = false;
    }
    bool HasBuffered() const { return begin_ < end_; }
    // Whether anything of an answer to this request was sent.
    bool Answered() const { return answered_; }
    const std::optional<Refusal>& Refused() const { return refusal_; }

    bool is_readable() const override { return HasBuffered() || Wait(POLLIN, deadline_) > 0; }
    bool is_writable() const override { return Wait(POLLOUT, Clock::now() + writeTimeout_) > 0; }

    ssize_t read(char* out, std::size_t size) override {
        if (refusal_) return -1;
        if (!HasBuffered()) {
            const int ready = Wait(POLLIN, deadline_);
            if (ready == 0) {
                if (!server_.Stopping())
                    Refuse(408, "the request was not received within " + Seconds(server_.Limits().requestSeconds));
                return -1;
            }
            if (ready < 0) return -1;
            ssize_t received;
            do received = ::recv(socket_, buffer_.data(), buffer_.size(), 0);
            while (received < 0 && errno == EINTR);
            if (received <= 0) return received;
            begin_ = 0;
            end_ = static_cast<std::size_t>(received);
        }
        const std::size_t taken = std::min(size, end_ - begin_);
        std::copy_n(buffer_.data() + begin_, taken, out);
        begin_ += taken;
        return Count(out, taken) ? static_cast<ssize_t>(taken) : -1;
    }

    ssize_t write(const char* data, std::size_t size) override {
        if (Wait(POLLOUT, Clock::now() + writeTimeout_) <= 0) return -1;
        ssize_t sent;
        do sent = ::send(socket_, data, size, MSG_NOSIGNAL);
        while (sent < 0 && errno == EINTR);
        answered_ = answered_ || sent > 0;
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(::getsockname, ip, port); }
    socket_t socket() const override { return socket_; }

private:
    static std::string Seconds(double seconds) {
        std::string text = std::to_string(seconds);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text + " s";
    }

    // 1 when the socket is ready for events, 0 at the deadline or once the server stops, -1 on an error.
    int Wait(short events, Clock::time_point deadline) const {
        for (;;) {
            if (server_.Stopping()) return 0;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return 0;
            pollfd polled{socket_, events, 0};
            const int ready = ::poll(&polled, 1, static_cast<int>(std::min<long long>(left, SliceMilliseconds)));
            if (ready > 0) return 1;
            if (ready < 0 && errno != EINTR) return -1;
        }
    }

    void Refuse(int status, std::string reason) {
        if (!refusal_) refusal_ = Refusal{status, std::move(reason)};
    }

    bool Count(const char* data, std::size_t size) {
        const BackendLimits& limits = server_.Limits();
        std::size_t i = 0;
        for (; inHead_ && i < size; ++i) {
            const char c = data[i];
            ++headBytes_;
            if (c == '\n') {
                // An empty line after the request line ends the head.
                if (lineLength_ == 1 && lastWasReturn_ && lines_ > 0) inHead_ = false;
                ++lines_;
                lineLength_ = 0;
            } else {
                ++lineLength_;
            }
            lastWasReturn_ = c == '\r';
            if (headBytes_ > limits.maxHeadBytes) {
                Refuse(431, "the request's head is larger than " + std::to_string(limits.maxHeadBytes) + " bytes");
                return false;
            }
            if (lines_ > limits.maxHeaderLines + 1) {
                Refuse(431, "the request has more than " + std::to_string(limits.maxHeaderLines) + " header lines");
                return false;
            }
        }
        bodyBytes_ += size - i;
        if (bodyBytes_ > 2 * limits.maxBodyBytes) {
            Refuse(413, "the request body is larger than " + std::to_string(limits.maxBodyBytes) + " bytes");
            return false;
        }
        return true;
    }

    template <class Name>
    void Address(Name name, std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        ip.clear();
        port = 0;
        if (name(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
        std::array<char, INET6_ADDRSTRLEN> text{};
        if (address.ss_family == AF_INET) {
            const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
            ::inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
            port = ntohs(v4.sin_port);
        } else if (address.ss_family == AF_INET6) {
            const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
            ::inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
            port = ntohs(v6.sin6_port);
        }
        ip = text.data();
    }

    const int socket_;
    const BoundedHttpServer& server_;
    const std::chrono::microseconds writeTimeout_;
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0, end_ = 0;
    Clock::time_point deadline_{};
    bool inHead_ = true;
    bool answered_ = false;
    bool lastWasReturn_ = false;
    std::size_t headBytes_ = 0, lines_ = 0, lineLength_ = 0, bodyBytes_ = 0;
    std::optional<Refusal> refusal_;
};

// httplib's error handler and logger see the request and the answer only; the refusal of a
// request lives in the stream of the connection that this thread serves.
thread_local const RequestStream* serving = nullptr;

class Serving {
public:
    explicit Serving(const RequestStream& stream) { serving = &stream; }
    ~Serving() { serving = nullptr; }
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;
};

const char* StatusText(int status) {
    switch (status) {
        case 408: return "Request Timeout";
        case 413: return "Payload Too Large";
        case 431: return "Request Header Fields Too Large";
        default: return "Bad Request";
    }
}

// The reason httplib's own refusals carry.
std::string ReasonOf(int status) {
    switch (status) {
        case 400: return "the request cannot be read";
        case 404: return "no such operation";
        case 405: return "the operation does not take this method";
        case 413: return "the request body is too large";
        case 414: return "the request line is too long";
        default: return "the request was refused";
    }
}

}  // namespace

BoundedHttpServer::BoundedHttpServer(BackendLimits limits, ErrorBody errorBody)
    : limits_(limits), errorBody_(std::move(errorBody)) {
    set_payload_max_length(limits_.maxBodyBytes);
    // httplib owns the queue it is handed and deletes it when it stops listening.
    new_task_queue = [max = limits_.maxConnections] { return new ConnectionThreads(max); };
    set_error_handler(HandlerWithResponse([this](const httplib::Request&, httplib::Response& response) {
        if (serving != nullptr && serving->Refused()) {
            response.status = serving->Refused()->status;
            response.set_header("Connection", "close");
            errorBody_(response, serving->Refused()->reason);
            return HandlerResponse::Handled;
        }
        if (!response.body.empty()) return HandlerResponse::Unhandled;
        errorBody_(response, ReasonOf(response.status));
        return HandlerResponse::Handled;
    }));
}

void BoundedHttpServer::WidenBacklog() {
    if (!Stopping()) ::listen(svr_sock_, SOMAXCONN);
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
    const auto writeTimeout = std::chrono::seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_);
    RequestStream stream(sock, *this, writeTimeout);
    const Serving current(stream);
    bool served = true;
    for (std::size_t left = keep_alive_max_count_; left > 0 && served; --left) {
        // The next request has a while to begin; an idle connection is closed after it.
        const auto idleUntil = Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        bool begun = stream.HasBuffered();
        while (!begun && !Stopping() && Clock::now() < idleUntil) {
            pollfd polled{sock, POLLIN, 0};
            begun = ::poll(&polled, 1, SliceMilliseconds) > 0;
        }
        if (!begun || Stopping()) break;
        stream.BeginRequest();
        bool closed = false;
        served = process_request(stream, left == 1, closed, nullptr);
        if (closed || stream.Refused()) break;
    }
    if (stream.Refused() && !stream.Answered()) {
        // Cut off within the request line, which httplib gives no answer.
        httplib::Response response;
        response.status = stream.Refused()->status;
        errorBody_(response, stream.Refused()->reason);
        std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + StatusText(response.status) + "\r\n";
        for (const auto& [name, value] : response.headers) text += name + ": " + value + "\r\n";
        text += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        text += response.body;
        stream.write(text.data(), text.size());
    }
    if (stream.Refused()) {
        // What the sender still sends is read and dropped for a moment, so that the close
        // does not reset the connection before the refusal is read.
        ::shutdown(sock, SHUT_WR);
        const auto until = Clock::now() + std::chrono::milliseconds(200);
        std::array<char, 4096> drop{};
        while (Clock::now() < until) {
            pollfd polled{sock, POLLIN, 0};
            if (::poll(&polled, 1, SliceMilliseconds) > 0 && ::recv(sock, drop.data(), drop.size(), 0) <= 0) break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

}  // namespace Ostrel
