/*
 * Sends the embedded backend requests that are too large, too slow, too many or too deeply nested,
 * and checks both the refusal and that ordinary calls still work. Most requests are written by
 * hand to loopback sockets, which gives control over framing and timing. Exchange sends one
 * request and collects its answer, while Flood keeps many unfinished ones open from a thread of
 * its own. Tests that need other options destroy the fixture's backend and start a new one, and
 * read its port after that.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/platform/engine/Files.h"
#include "tests/support/BackendFixture.h"
#include "tests/support/LoopbackSocket.h"

namespace Ostrel {
namespace {

using Testing::LoopbackSocket;
using Testing::StatusOf;

// Connections that send a request a byte at a time, or its first line and then nothing:
// what a hostile or broken client does to hold the server's workers. Bounded in count (the
// connections made) and time (each sends at most for the limit given).
class Flood {
public:
    // The first sockets up to tricklers send slowly, the rest send one line and fall silent. All
    // are opened before the thread starts, so the thread never sees the vector change.
    Flood(int port, std::size_t tricklers, std::size_t stallers, std::chrono::milliseconds limit) {
        for (std::size_t i = 0; i < tricklers + stallers; ++i) {
            sockets.push_back(std::make_unique<LoopbackSocket>(port));
            if (i >= tricklers) sockets.back()->Send("POST /v1/services/init HTTP/1.1\r\n");
        }
        sender = std::thread([this, tricklers, limit] {
            // The text has no blank line, so the head never ends and the backend keeps waiting for
            // more.
            const std::string request =
                "POST /v1/services/init HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(500, 'a');
            const auto until = std::chrono::steady_clock::now() + limit;
            // Each round sends one byte per trickler and then pauses for 100 ms. A limit of 5 s
            // therefore allows about 50 of the more than 500 bytes, and the time ends the loop
            // before the text does.
            for (std::size_t at = 0; !stop && at < request.size() && std::chrono::steady_clock::now() < until; ++at) {
                for (std::size_t i = 0; i < tricklers; ++i) sockets[i]->Send(std::string_view(request).substr(at, 1));
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~Flood() {
        // The flag must be set before the join, which then waits for about one round at most.
        // Destroying a thread that was not joined would terminate the program, and the sockets
        // must outlive its last round.
        stop = true;
        sender.join();
    }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

    // How many of the connections the backend has closed.
    std::size_t Closed() {
        std::size_t closed = 0;
        for (const auto& socket : sockets) closed += socket->ClosedByPeer() ? 1 : 0;
        return closed;
    }

private:
    std::vector<std::unique_ptr<LoopbackSocket>> sockets;
    std::atomic<bool> stop{false};
    std::thread sender;
};

class BackendLimitsTest : public Testing::BackendFixture {
protected:
    // One raw request, answered or cut off within the bound.
    std::string Exchange(const std::string& request) {
        // The result of Send is not looked at, because a backend that refuses a large body early
        // may close before taking all of it. The answer is what counts.
        LoopbackSocket socket(backend->Port());
        socket.Send(request);
        return socket.ReceiveAll(std::chrono::seconds(10));
    }
    // A request's head with credentials, up to the blank line that ends it.
    static std::string Post(const std::string& operation, const std::string& extraHeaders) {
        // Each extra header must bring its own line end, and the caller adds the final blank line.
        // "Connection: close" lets the end of the stream mark the end of the answer.
        return "POST /v1/" + operation + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Client-Id: " + ClientId +
               "\r\nAuthorization: Bearer " + Token + "\r\nX-Device-Id: raw\r\nContent-Type: application/json\r\n" +
               extraHeaders + "Connection: close\r\n";
    }
    // Writes each piece as its size in hexadecimal, a line end, the data and another line end,
    // then a chunk of size 0 to finish. The 33 bytes of the small body below, cut by 7, give four
    // chunks of 7 and one of 5. The chunk size must not be 0, or the loop would never advance.
    static std::string Chunked(const std::string& payload, std::size_t chunk) {
        std::string body;
        for (std::size_t at = 0; at < payload.size(); at += chunk) {
            const std::string piece = payload.substr(at, chunk);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            body += size + piece + "\r\n";
        }
        return body + "0\r\n\r\n";
    }
    std::string Init() {
        Task<nlohmann::json> call =
            CallBackend("Init", backend->Address(), "services/init", nlohmann::json::object(), {ClientId, Token});
        return OutcomeOf(call);
    }
};

TEST_F(BackendLimitsTest, EveryBodyIsBoundHoweverItIsSent) {
    const std::string small = R"({"events": [{"name": "chunked"}]})";
    const std::string large = R"({"events": [], "pad": ")" + std::string(3 << 20, 'x') + "\"}";
    const std::string chunkedHeader = "Transfer-Encoding: chunked\r\n";
    // A small chunked body has to pass first, so that the 413 answers below can be put down to
    // size and not to the encoding.
    EXPECT_EQ(StatusOf(Exchange(Post("services/analytics/events", chunkedHeader) + "\r\n" + Chunked(small, 7))), 200);
    // In the middle case the payload has 500,002 bytes, but each byte travels as a chunk of 6,
    // about 3,000,000 in all. A bound that counted the payload alone would see a sixth of what is
    // received. Spaces before {} are valid JSON, so the content gives no reason to refuse.
    const std::string cases[] = {
        Post("services/analytics/events", chunkedHeader) + "\r\n" + Chunked(large, 65536),
        // Framing that dwarfs its payload.
        Post("services/analytics/events", chunkedHeader) + "\r\n" + Chunked(std::string(500000, ' ') + "{}", 1),
        Post("services/analytics/events", "Content-Length: " + std::to_string(large.size()) + "\r\n") + "\r\n" + large,
    };
    for (const std::string& request : cases) {
        const std::string answer = Exchange(request);
        EXPECT_EQ(StatusOf(answer), 413) << answer.substr(0, 200);
    }
    EXPECT_EQ(Init(), "ok");
}

// The two heads test separate bounds. A thousand short lines make under 15,000 bytes, so their
// number is what stands out; ten lines of about 8,000 bytes make some 80,000, so there it is the
// size.
TEST_F(BackendLimitsTest, HeadsPastTheirSizeOrLineCountAreRefused) {
    std::string manyLines, longLines;
    for (int i = 0; i < 1000; ++i) manyLines += "X-Line-" + std::to_string(i) + ": a\r\n";
    for (int i = 0; i < 10; ++i) longLines += "X-Long-" + std::to_string(i) + ": " + std::string(8000, 'b') + "\r\n";
    for (const std::string& lines : {manyLines, longLines}) {
        const std::string answer = Exchange(Post("services/init", lines) + "Content-Length: 2\r\n\r\n{}");
        EXPECT_EQ(StatusOf(answer), 431) << answer.substr(0, 200);
        EXPECT_NE(answer.find("\"error\""), std::string::npos) << answer.substr(0, 200);
    }
    EXPECT_EQ(Init(), "ok");
}

// A byte goes out about every 100 ms, so the connection is never idle for long and a limit on
// silence alone would not end it. The limit of 0.5 s has to cover the whole request.
TEST_F(BackendLimitsTest, ARequestNotReceivedInTimeIsCutOff) {
    backend.reset();
    StartBackendWith([](BackendOptions& options) { options.limits.requestSeconds = 0.5; });
    LoopbackSocket socket(backend->Port());
    const std::string request = Post("services/init", "") + "Content-Length: 2\r\n\r\n{}";
    const auto start = std::chrono::steady_clock::now();
    std::string answer;
    for (std::size_t at = 0; at < request.size() && answer.empty(); ++at) {
        if (!socket.Send(request.substr(at, 1))) break;
        answer = socket.ReceiveAll(std::chrono::milliseconds(100));
    }
    // The loop also ends when a send fails because the backend has closed its side. Its answer may
    // still be waiting to be read then.
    if (answer.empty()) answer = socket.ReceiveAll(std::chrono::seconds(2));
    EXPECT_EQ(StatusOf(answer), 408) << answer;
    // At this pace the whole request of well over a hundred bytes would take more than ten
    // seconds, so an answer within five must come from the cut-off.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The backend allows a request 3 s, while the game's calls get 2 s. The first call starts about
// 0.3 s after the flood, so it must be answered while the hostile connections are still held, not
// after they have been cut off.
TEST_F(BackendLimitsTest, TwoHundredHostileConnectionsDoNotStallTheGamesCalls) {
    backend.reset();
    StartBackendWith([](BackendOptions& options) { options.limits.requestSeconds = 3; });
    const Flood flood(backend->Port(), 100, 100, std::chrono::seconds(5));
    // Let every hostile connection reach the server first.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SetTimeLimit(2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Init(), "ok") << "call " << i;
    Task<nlohmann::json> signIn = CallBackend("Sign-in", backend->Address(), "services/auth/sign-in",
                                              nlohmann::json::object(), {ClientId, Token});
    EXPECT_TRUE(Finish(signIn).contains("session"));
}

// %0A and %0D decode to a line feed and a carriage return. Logged raw, they would make the rest of
// the path look like a separate entry for a successful login.
TEST_F(BackendLimitsTest, TheLoggedPathCannotForgeALogLine) {
    std::mutex mutex;
    std::vector<std::string> lines;
    backend.reset();
    StartBackendWith([&](BackendOptions& options) {
        options.log = [&](std::string_view line) {
            const std::lock_guard lock(mutex);
            lines.emplace_back(line);
        };
    });
    const std::string answer =
        Exchange("GET /x%0Abackend:%20POST%20/v1/tap/login%20200%0D HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(StatusOf(answer), 404) << answer;
    // The log callback refers to the local mutex and lines, so the backend must be gone before
    // they are, and no line can be added after this. The lock is taken afterwards, because a
    // callback waiting for it could hold up the shutdown.
    backend.reset();
    const std::lock_guard lock(mutex);
    ASSERT_EQ(lines.size(), 1u);
    // The control characters appear as \x0a and \x0d within one line, and the real status 404
    // stands at its end.
    EXPECT_EQ(lines[0], "backend: GET /x\\x0abackend: POST /v1/tap/login 200\\x0d 404");
}

// The body has about 200,000 bytes, far less than the bodies refused for size above, so the answer
// is 400 for its depth and not 413.
TEST_F(BackendLimitsTest, DocumentsNestedPastTheLimitAreRefusedBeforeTheyAreBuilt) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string body = R"({"events": )" + deep + "}";
    const std::string answer = Exchange(
        Post("services/analytics/events", "Content-Length: " + std::to_string(body.size()) + "\r\n") + "\r\n" + body);
    EXPECT_EQ(StatusOf(answer), 400) << answer.substr(0, 300);
    EXPECT_NE(answer.find("nests deeper than 512 levels"), std::string::npos) << answer.substr(0, 300);

    // The same depth in a file of the backend's own is not the caller's mistake, so the call fails
    // with 500 and the message names the damaged file.
    Files::WriteAtomically(BackendFolder() / "remote-config.json", R"({"MinVersion_CNTapTap": 1, "x": )" + deep + "}");
    Task<nlohmann::json> config = CallBackend(
        "Remote configuration", backend->Address(), "services/remote-config",
        {{"userAttributes", nlohmann::json::object()}, {"appAttributes", nlohmann::json::object()}}, {ClientId, Token});
    const std::string message = FailureOf(config);
    EXPECT_NE(message.find("(500)"), std::string::npos) << message;
    EXPECT_NE(message.find("remote-config.json is damaged: it nests deeper than 512 levels"), std::string::npos)
        << message;
}

}  // namespace
}  // namespace Ostrel
