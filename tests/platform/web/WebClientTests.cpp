/*
 * Runs the web client against a real HTTP server on the loopback address, started afresh for each
 * test on its own thread. Send returns a handle at once; results and callbacks then arrive inside
 * Poll on the test's thread, whereas Abort and the client's destruction finish an operation
 * directly. The server side and the test share a request counter, a flag that a stalled request
 * has arrived and a gate that holds back its response, which lets tests act while a transfer is
 * under way.
 */
#include "ostrel/platform/web/WebClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ClosedPort.h"

namespace Ostrel {
namespace {

using namespace std::chrono_literals;

// Set by the /hello handler so that the HEAD test has a known value to look up under different
// spellings.
constexpr const char* FixedDate = "Tue, 01 Jan 2030 00:00:00 GMT";

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Loopback traffic must never be routed through a proxy from the environment.
        ::setenv("no_proxy", "*", 1);
        ::setenv("NO_PROXY", "*", 1);

        // Runs on a server thread, hence the atomic counter. The refusal test reads it to show
        // that no request reached the server.
        server.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requestsSeen; });
        server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("X-Custom-Thing", "Value");
            response.set_header("Date", FixedDate);
            response.set_content("hello world", "text/plain");
        });
        server.Get("/echo-headers", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("X-Alpha") + "|" + request.get_header_value("X-Beta"),
                                 "text/plain");
        });
        server.Get("/gone", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such thing", "text/plain");
        });
        // X-Hop marks the first response, so a test can tell whether its fields survive a followed
        // redirect. The relative target has to be resolved against the request's address.
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("X-Hop", "first");
            response.set_redirect("/hello");
        });
        server.Get("/loop",
                   [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd");
        });
        // Reports that the request has arrived, then holds the response until a test or TearDown
        // opens the gate. The limit of 10 s keeps the handler from waiting for ever.
        server.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            stallEntered = true;
            std::unique_lock lock(gateMutex);
            gate.wait_for(lock, 10s, [this] { return released; });
            response.set_content("late", "text/plain");
        });
        server.Get("/short", [](const httplib::Request&, httplib::Response& response) {
            // Announces 1000 bytes, sends 10, then drops the connection.
            response.set_content_provider(1000, "application/octet-stream",
                                          [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              // The first call starts at offset 0 and delivers ten
                                              // bytes. The next one starts at 10 and returns
                                              // false, which ends the response 990 bytes short of
                                              // its announced length.
                                              if (offset == 0) {
                                                  sink.write("0123456789", 10);
                                                  return true;
                                              }
                                              return false;
                                          });
        });
        server.Get("/huge-header", [](const httplib::Request&, httplib::Response& response) {
            // A single field of 1 MiB (1 << 20 bytes), meant to exceed what the client accepts as
            // a response header.
            response.set_header("X-Huge", std::string(1 << 20, 'h'));
            response.set_content("body", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(100000, 'x'), "application/octet-stream");
        });

        // The system picks a free port, so test processes running side by side do not collide.
        // Binding before the thread starts makes the port known to the test at once.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // Waits until the server thread is really listening, so that neither a request nor
        // TearDown's stop can overtake its start. The deadline turns a server that never comes up
        // into a failed assertion.
        while (!server.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(server.is_running());
    }

    // The order matters: the client goes first to close its connections, then the gate opens so
    // that a stalled handler can return, and only then is the server stopped and its thread
    // joined. With the gate shut, the join could last until the handler's 10 s run out.
    void TearDown() override {
        client.reset();
        {
            // The flag changes under the mutex, so the change cannot slip in between the handler's
            // check of it and its wait, where the notification would be lost.
            const std::lock_guard lock(gateMutex);
            released = true;
        }
        gate.notify_all();
        server.stop();
        // TearDown also runs after a failed assertion in SetUp. If binding failed, no thread was
        // started, and joining it would throw.
        if (serverThread.joinable()) {
            serverThread.join();
        }
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Drives the client the way the player loop would, bounded by a deadline.
    static bool PollUntil(WebClient& client, const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the deadline, so success on the last poll still counts,
        // and a condition that already holds causes no Poll at all.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            client.Poll();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    std::shared_ptr<WebOperation> Fetch(WebRequest request) {
        auto operation = client->Send(std::move(request));
        // A timeout is recorded as a failure without ending the test, so the returned operation
        // may still be in progress in that case.
        EXPECT_TRUE(PollUntil(*client, [&] { return operation->IsDone(); }));
        return operation;
    }

    httplib::Server server;
    std::thread serverThread;
    int port = 0;
    std::atomic<int> requestsSeen{0};
    std::atomic<bool> stallEntered{false};
    std::mutex gateMutex;
    std::condition_variable gate;
    // Guarded by gateMutex, unlike the atomics above, because the condition variable waits on it.
    bool released = false;
    // Reset before the server stops, so no kept-alive connection holds the server up.
    std::unique_ptr<WebClient> client = std::make_unique<WebClient>();
};

TEST_F(WebClientTest, GetDeliversStatusBodyAndHeadersOnlyFromPoll) {
    auto operation = client->Send(WebRequest::Get(Url("/hello")));
    int calls = 0;
    operation->OnCompleted([&](WebOperation& done) {
        ++calls;
        EXPECT_TRUE(done.IsDone());
        EXPECT_EQ(&done, operation.get());
    });
    // No Poll has run yet, so the operation must still be in progress even if the server has
    // already answered.
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->Result(), WebResult::InProgress);
    EXPECT_EQ(client->PendingCount(), 1u);

    ASSERT_TRUE(PollUntil(*client, [&] { return operation->IsDone(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(operation->Result(), WebResult::Success);
    EXPECT_EQ(operation->Error(), "");
    EXPECT_EQ(operation->ResponseCode(), 200);
    EXPECT_EQ(operation->Text(), "hello world");
    EXPECT_EQ(operation->Data().size(), 11u);
    EXPECT_EQ(operation->GetResponseHeader("x-custom-thing"), "Value");
    EXPECT_EQ(operation->GetResponseHeader("X-CUSTOM-THING"), "Value");
    EXPECT_EQ(operation->GetResponseHeader("X-Not-There"), std::nullopt);
    EXPECT_EQ(client->PendingCount(), 0u);

    // A finished operation must not report again, so further polls leave the count at 1.
    for (int i = 0; i < 3; ++i) {
        client->Poll();
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(WebClientTest, UpperCaseSchemeIsAccepted) {
    auto operation = Fetch(WebRequest::Get("HTTP://127.0.0.1:" + std::to_string(port) + "/hello"));
    EXPECT_EQ(operation->Result(), WebResult::Success);
    EXPECT_EQ(operation->Text(), "hello world");
}

TEST_F(WebClientTest, HeadReadsHeadersCaseInsensitivelyWithoutBody) {
    auto operation = Fetch(WebRequest::Head(Url("/hello")));
    EXPECT_EQ(operation->Result(), WebResult::Success);
    EXPECT_EQ(operation->ResponseCode(), 200);
    EXPECT_TRUE(operation->Data().empty());
    EXPECT_EQ(operation->GetResponseHeader("date"), FixedDate);
    EXPECT_EQ(operation->GetResponseHeader("DATE"), FixedDate);
    // A HEAD response announces the length a GET would deliver, 11 bytes for "hello world",
    // although no body follows.
    EXPECT_EQ(operation->GetResponseHeader("content-length"), "11");

    // Lookups ignore case, but the list must keep the name as the server spelled it.
    bool sawDate = false;
    for (const WebHeader& header : operation->ResponseHeaders()) {
        sawDate = sawDate || (header.name == "Date" && header.value == FixedDate);
    }
    EXPECT_TRUE(sawDate);
}

TEST_F(WebClientTest, RequestHeadersReachTheServer) {
    WebRequest request = WebRequest::Get(Url("/echo-headers"));
    request.AddHeader("X-Alpha", "1").AddHeader("X-Beta", "two words");
    auto operation = Fetch(request);
    EXPECT_EQ(operation->Result(), WebResult::Success);
    EXPECT_EQ(operation->Text(), "1|two words");
}

TEST_F(WebClientTest, ErrorStatusIsProtocolErrorAndKeepsTheBody) {
    auto operation = Fetch(WebRequest::Get(Url("/gone")));
    // The transfer itself succeeded, so a 404 is told apart from a connection error, and the
    // server's explanation in the body stays readable.
    EXPECT_EQ(operation->Result(), WebResult::ProtocolError);
    EXPECT_EQ(operation->ResponseCode(), 404);
    EXPECT_NE(operation->Error().find("404"), std::string::npos) << operation->Error();
    EXPECT_EQ(operation->Text(), "no such thing");
}

TEST_F(WebClientTest, RedirectsAreFollowedWithinLimitsAndOnlyToWebSchemes) {
    struct Case {
        const char* path;
        int maxRedirects;
        WebResult result;
        long code;
        const char* text;
        const char* errorPart;
    };
    // A limit of 0 means that redirects are not followed, so the 302 itself is the successful
    // result. Running past a positive limit is an error instead: /loop with 3 ends on yet another
    // 302. A null text leaves the body unchecked.
    const Case cases[] = {
        {"/redirect", 5, WebResult::Success, 200, "hello world", ""},
        {"/redirect", 0, WebResult::Success, 302, nullptr, ""},
        {"/loop", 3, WebResult::ConnectionError, 302, nullptr, "redirect"},
        {"/to-file", 5, WebResult::ConnectionError, 302, "", ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.path) + " limit " + std::to_string(item.maxRedirects));
        WebRequest request = WebRequest::Get(Url(item.path));
        request.maxRedirects = item.maxRedirects;
        auto operation = Fetch(request);
        EXPECT_EQ(operation->Result(), item.result);
        EXPECT_EQ(operation->ResponseCode(), item.code);
        if (item.text != nullptr) {
            EXPECT_EQ(operation->Text(), item.text);
        }
        EXPECT_NE(operation->Error().find(item.errorPart), std::string::npos) << operation->Error();
        // The local file the /to-file redirect points at would contain this text, so finding it
        // would mean the redirect had been followed.
        EXPECT_EQ(operation->Text().find("root:"), std::string::npos);
    }
}

TEST_F(WebClientTest, HeadersComeFromTheFinalResponseOnly) {
    auto followed = Fetch(WebRequest::Get(Url("/redirect")));
    ASSERT_EQ(followed->Result(), WebResult::Success);
    EXPECT_EQ(followed->GetResponseHeader("X-Hop"), std::nullopt);
    EXPECT_EQ(followed->GetResponseHeader("Location"), std::nullopt);
    EXPECT_EQ(followed->GetResponseHeader("X-Custom-Thing"), "Value");

    WebRequest unfollowed = WebRequest::Get(Url("/redirect"));
    // With redirects off, the first response is also the final one, so the fields that were absent
    // above must now be present.
    unfollowed.maxRedirects = 0;
    auto stopped = Fetch(unfollowed);
    EXPECT_EQ(stopped->GetResponseHeader("x-hop"), "first");
    EXPECT_EQ(stopped->GetResponseHeader("location"), "/hello");
}

TEST_F(WebClientTest, TimeLimitEndsAsConnectionErrorSayingItTimedOut) {
    WebRequest request = WebRequest::Get(Url("/stall"));
    // Well below the 10 s for which /stall holds its answer, so the client's limit is what ends
    // the request.
    request.timeLimitSeconds = 1.0;
    auto operation = Fetch(request);
    EXPECT_EQ(operation->Result(), WebResult::ConnectionError);
    EXPECT_NE(operation->Error().find("timed out"), std::string::npos) << operation->Error();
    EXPECT_EQ(client->PendingCount(), 0u);
}

TEST_F(WebClientTest, SilenceLimitEndsARequestTheServerNeverAnswers) {
    WebRequest request = WebRequest::Get(Url("/stall"));
    // Limits the time without received data, not the whole transfer. The server accepts the
    // request but sends nothing, so this limit alone must end it.
    request.silenceLimitSeconds = 1.0;
    const auto started = std::chrono::steady_clock::now();
    auto operation = Fetch(request);
    EXPECT_EQ(operation->Result(), WebResult::ConnectionError);
    EXPECT_NE(operation->Error().find("nothing received for 1 s"), std::string::npos) << operation->Error();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 9s);  // well before the stall ends
}

TEST_F(WebClientTest, OversizedResponseHeaderSaysSo) {
    auto operation = Fetch(WebRequest::Get(Url("/huge-header")));
    EXPECT_EQ(operation->Result(), WebResult::DataProcessingError);
    EXPECT_NE(operation->Error().find("Response header too large"), std::string::npos) << operation->Error();
}

TEST_F(WebClientTest, BodyCutShortIsDataProcessingError) {
    auto operation = Fetch(WebRequest::Get(Url("/short")));
    EXPECT_EQ(operation->Result(), WebResult::DataProcessingError);
    EXPECT_NE(operation->Error().find("incomplete"), std::string::npos) << operation->Error();
}

TEST_F(WebClientTest, BodySizeLimit) {
    struct Case {
        std::size_t limit;
        WebResult result;
    };
    // The limit is inclusive: a body of 100000 bytes passes at exactly 100000 and fails at 99999.
    for (const Case item : {Case{1000, WebResult::DataProcessingError}, Case{99999, WebResult::DataProcessingError},
                            Case{100000, WebResult::Success}}) {
        SCOPED_TRACE(item.limit);
        WebRequest request = WebRequest::Get(Url("/big"));
        request.maxBodySize = item.limit;
        auto operation = Fetch(request);
        EXPECT_EQ(operation->Result(), item.result) << operation->Error();
        if (item.result == WebResult::Success) {
            EXPECT_EQ(operation->Data().size(), 100000u);
        } else {
            EXPECT_NE(operation->Error().find("exceeds"), std::string::npos) << operation->Error();
        }
    }
}

TEST_F(WebClientTest, RefusedRequestsSendNothingAndCompleteAtTheNextPoll) {
    const auto make = [&](std::string url, const std::function<void(WebRequest&)>& change = {}) {
        WebRequest request = WebRequest::Get(std::move(url));
        if (change) {
            change(request);
        }
        return request;
    };
    const std::string hello = Url("/hello");
    // Covers schemes other than http and https, addresses without a scheme or with a blank, header
    // text that would break the request apart, and limits out of range. NaN needs its own entry
    // because each ordering comparison with it is false, so a check for negative values alone
    // would let it through.
    const std::vector<WebRequest> requests = {
        make("file:///etc/passwd"),
        make("ftp://127.0.0.1:" + std::to_string(port) + "/hello"),
        make("gopher://127.0.0.1:" + std::to_string(port) + "/"),
        make("127.0.0.1:" + std::to_string(port) + "/hello"),
        make(""),
        make(Url("/hel lo")),
        make(hello, [](WebRequest& r) { r.AddHeader("X-Split", "a\r\nX-Injected: yes"); }),
        make(hello, [](WebRequest& r) { r.AddHeader("Bad Name", "x"); }),
        make(hello, [](WebRequest& r) { r.timeLimitSeconds = -1.0; }),
        make(hello, [](WebRequest& r) { r.timeLimitSeconds = std::nan(""); }),
        make(hello, [](WebRequest& r) { r.timeLimitSeconds = 0.0; }),
        make(hello, [](WebRequest& r) { r.maxRedirects = -1; }),
        make(hello, [](WebRequest& r) { r.silenceLimitSeconds = 0.0; }),
    };
    std::vector<std::shared_ptr<WebOperation>> operations;
    // Sized before the callbacks are registered and not resized later. Each callback takes its
    // index by value and counts in its own slot.
    std::vector<int> calls(requests.size(), 0);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        operations.push_back(client->Send(requests[i]));
        operations.back()->OnCompleted([&calls, i](WebOperation&) { ++calls[i]; });
        // Even a request refused on the spot must not finish inside Send; otherwise the caller
        // would have had no chance to register its callback first.
        EXPECT_FALSE(operations.back()->IsDone()) << i;
    }
    EXPECT_EQ(client->PendingCount(), requests.size());

    // A single Poll has to complete the whole batch, since no network traffic is involved.
    client->Poll();
    for (std::size_t i = 0; i < operations.size(); ++i) {
        SCOPED_TRACE(requests[i].url);
        EXPECT_TRUE(operations[i]->IsDone());
        EXPECT_EQ(operations[i]->Result(), WebResult::ConnectionError);
        EXPECT_FALSE(operations[i]->Error().empty());
        EXPECT_TRUE(operations[i]->Data().empty());
        EXPECT_EQ(calls[i], 1);
    }
    EXPECT_EQ(client->PendingCount(), 0u);
    EXPECT_EQ(requestsSeen, 0);
}

TEST_F(WebClientTest, ConnectionRefusedOnAClosedPort) {
    // Stays in scope while the request runs, so the port it reports is held for the whole attempt.
    const Testing::ClosedPort closed;
    auto operation = Fetch(WebRequest::Get("http://127.0.0.1:" + std::to_string(closed.Port()) + "/"));
    EXPECT_EQ(operation->Result(), WebResult::ConnectionError);
    EXPECT_FALSE(operation->Error().empty());
    // No response arrived, so there is no status and the code stays at 0.
    EXPECT_EQ(operation->ResponseCode(), 0);
}

TEST_F(WebClientTest, AbortCancelsTheTransferAndDropsTheCallback) {
    auto operation = client->Send(WebRequest::Get(Url("/stall")));
    bool called = false;
    operation->OnCompleted([&](WebOperation&) { called = true; });
    // Waits for the handler to be entered, so the abort hits a request the server is already
    // working on and not one still connecting.
    ASSERT_TRUE(PollUntil(*client, [&] { return stallEntered.load(); }));

    operation->Abort();
    // Abort completes the operation immediately, without a Poll, and takes it off the pending
    // count.
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->Result(), WebResult::ConnectionError);
    EXPECT_NE(operation->Error().find("aborted"), std::string::npos) << operation->Error();
    EXPECT_EQ(client->PendingCount(), 0u);

    // A callback registered after the abort must be dropped as well, not only the one registered
    // before it.
    operation->OnCompleted([&](WebOperation&) { called = true; });
    {
        const std::lock_guard lock(gateMutex);
        released = true;
    }
    gate.notify_all();
    // The gate is now open, so the server may send its late answer. Some 50 ms of polling give it
    // time to arrive, and it must neither call back nor change the result.
    for (int i = 0; i < 50; ++i) {
        client->Poll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(operation->Result(), WebResult::ConnectionError);

    // The client still works after an abort.
    EXPECT_EQ(Fetch(WebRequest::Get(Url("/hello")))->Result(), WebResult::Success);
}

TEST_F(WebClientTest, CallbackSetAfterCompletionRunsAtTheNextPollUnlessAborted) {
    auto operation = Fetch(WebRequest::Get(Url("/hello")));
    int calls = 0;
    operation->OnCompleted([&](WebOperation&) { ++calls; });
    // The callback is not run inside OnCompleted, even though the result is already there; it
    // waits for the next Poll like any other.
    EXPECT_EQ(calls, 0);
    client->Poll();
    EXPECT_EQ(calls, 1);
    client->Poll();
    EXPECT_EQ(calls, 1);

    operation->OnCompleted([&](WebOperation&) { ++calls; });
    // Aborting a finished operation cancels its waiting callback but leaves the result and the
    // body as they were.
    operation->Abort();
    client->Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(operation->Result(), WebResult::Success);
    EXPECT_EQ(operation->Text(), "hello world");
}

TEST_F(WebClientTest, ThrowingCallbackLeavesTheOthersForTheNextPoll) {
    auto first = client->Send(WebRequest::Get("file:///etc/passwd"));
    auto second = client->Send(WebRequest::Get("file:///etc/passwd"));
    bool secondCalled = false;
    first->OnCompleted([](WebOperation&) { throw std::runtime_error("from a callback"); });
    second->OnCompleted([&](WebOperation&) { secondCalled = true; });

    // The exception passes out through Poll. Both operations are complete by then, since
    // completion is recorded for all of them before the first callback runs.
    EXPECT_THROW(client->Poll(), std::runtime_error);
    EXPECT_TRUE(second->IsDone());
    EXPECT_FALSE(secondCalled);
    // Delivers the callback that was held back. The throwing one must not run again, or its
    // exception would escape here and fail the test.
    client->Poll();
    EXPECT_TRUE(secondCalled);
}

TEST_F(WebClientTest, DestroyingTheClientAbortsEverything) {
    auto owned = std::make_unique<WebClient>();
    auto stalled = owned->Send(WebRequest::Get(Url("/stall")));
    bool called = false;
    stalled->OnCompleted([&](WebOperation&) { called = true; });
    ASSERT_TRUE(PollUntil(*owned, [&] { return stallEntered.load(); }));
    // Sent after the last Poll, so it is still waiting for completion when the client goes away,
    // next to a transfer that is under way.
    auto refused = owned->Send(WebRequest::Get("file:///etc/passwd"));
    refused->OnCompleted([&](WebOperation&) { called = true; });

    // Destruction finishes both operations as connection errors without calling back, so callbacks
    // need not outlive the client.
    owned.reset();
    for (const auto& operation : {stalled, refused}) {
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->Result(), WebResult::ConnectionError);
        // Handles outlive their client safely.
        operation->OnCompleted([&](WebOperation&) { called = true; });
        operation->Abort();
    }
    EXPECT_FALSE(called);
}

TEST_F(WebClientTest, ClientDestroyedFromInsideACallback) {
    auto owned = std::make_unique<WebClient>();
    int calls = 0;
    std::vector<std::shared_ptr<WebOperation>> operations;
    for (int i = 0; i < 3; ++i) {
        operations.push_back(owned->Send(WebRequest::Get(Url("/hello"))));
        // The callback destroys the client whose Poll is calling it, so Poll must not touch the
        // client once a callback returns.
        operations.back()->OnCompleted([&](WebOperation&) {
            ++calls;
            owned.reset();
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The pointer is tested before each Poll because the previous one may have destroyed the
    // client.
    while (owned && std::chrono::steady_clock::now() < deadline) {
        owned->Poll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(owned, nullptr);
    // The first callback ends the client, so the other two are dropped even if their responses had
    // arrived in the same Poll; their operations must still end up done.
    EXPECT_EQ(calls, 1);
    for (const auto& operation : operations) {
        EXPECT_TRUE(operation->IsDone());
    }
}

}  // namespace
}  // namespace Ostrel
