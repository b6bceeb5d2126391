/*
 * Serves scripted answers over local HTTP, so that code reading the time from a web server's
 * "Date" header can be tested with chosen delays, statuses and dates. Tests register paths with
 * Add and later read which requests came in. The server handles requests on threads other than the
 * test's, so a mutex guards the answers and the record of requests.
 */
#pragma once

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace GameTests {

// A loopback web server whose paths answer after a delay, with or without a "date" header.
class TimeServer {
public:
    struct Answer {
        int delayMilliseconds = 0;
        std::optional<std::string> date;
        int status = 200;
    };
    struct Seen {
        std::string method;
        std::string path;
        std::string userAgent;
    };

    // The port is bound before the listening thread starts, so it is known and stays fixed from
    // then on. The constructor returns once the server is running, so a test's first request
    // cannot come too early.
    TimeServer() {
        server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            Answer answer;
            {
                const std::lock_guard lock(mutex);
                // Recorded before the lookup, so requests for unknown paths, which get a 404, are
                // counted too.
                seen.push_back({req.method, req.path, req.get_header_value("User-Agent")});
                const auto found = answers.find(req.path);
                if (found == answers.end()) {
                    res.status = 404;
                    return;
                }
                // Copied so that the lock can be released before the sleep. Sleeping under the
                // lock would hold up the other paths and spoil races between slow and fast
                // answers.
                answer = found->second;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMilliseconds));
            res.status = answer.status;
            if (answer.date) res.set_header("Date", *answer.date);
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stopping makes the listening call return, which the join waits for. The thread must be
    // joined before it is destroyed, or the program would be terminated.
    ~TimeServer() {
        server.stop();
        thread.join();
    }
    // The request handler and the thread hold this object's address, so it must not be copied or
    // moved.
    TimeServer(const TimeServer&) = delete;
    TimeServer& operator=(const TimeServer&) = delete;

    // The address of path, which answers as given.
    std::string Add(const std::string& path, Answer answer) {
        const std::lock_guard lock(mutex);
        answers[path] = std::move(answer);
        return Base() + path;
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }

    std::vector<Seen> Requests() {
        const std::lock_guard lock(mutex);
        return seen;
    }
    int RequestsTo(const std::string& path) {
        const std::lock_guard lock(mutex);
        int count = 0;
        for (const Seen& s : seen) count += s.path == path ? 1 : 0;
        return count;
    }

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::map<std::string, Answer> answers;
    std::vector<Seen> seen;
};

}  // namespace GameTests
