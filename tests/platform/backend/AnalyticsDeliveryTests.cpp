/*
 * Analytics events enter through CustomData, wait in a queue and leave in batches, while the
 * embedded backend follows a script of failures. Each test then compares four views of the
 * outcome: the backend's stored log, its journal of calls, the queue length and the captured
 * warnings. The stored log and the journal keep growing within a test, so loops over several cases
 * compare against counts taken beforehand or use names unique to the case. The captured log lines
 * are cleared for each case instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "ostrel/platform/backend/BackendStore.h"
#include "ostrel/platform/services/AnalyticsService.h"
#include "ostrel/platform/services/OnlineServices.h"
#include "tests/support/BackendFixture.h"
#include "tests/support/ClosedPort.h"

namespace Ostrel {
namespace {

// Analytics against the embedded backend, scripted to fail.
class AnalyticsDeliveryTest : public Testing::BackendFixture {
protected:
    static AnalyticsService& Analytics() { return OnlineServices::Analytics(); }
    void Initialize() {
        Task<> init = OnlineServices::InitializeAsync();
        Finish(init);
    }
    void FlushAll() {
        Task<> flush = Analytics().Flush();
        Finish(flush, 60);
    }
    // Reads the file afresh on each call. If it does not exist yet the stream fails at once and
    // the result is empty, so a count taken before the first delivery is simply 0.
    std::vector<std::string> StoredLines() const {
        std::ifstream log(BackendFolder() / BackendStore::AnalyticsLogName);
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);) lines.push_back(std::move(line));
        return lines;
    }
    std::size_t StoredCount() const { return StoredLines().size(); }
    // The names come in file order, so comparing the whole list checks the order of delivery as
    // well as its content. A stored line that is not JSON makes the parse throw and fails the
    // test.
    std::vector<std::string> StoredNames() const {
        std::vector<std::string> names;
        for (const std::string& line : StoredLines()) names.push_back(nlohmann::json::parse(line)["name"]);
        return names;
    }
    // The batches the backend received from its call number from on: their sizes in events
    // and in bytes.
    std::vector<std::pair<std::size_t, std::size_t>> Batches(std::size_t from = 0) const {
        // The index from counts calls of every operation, not just analytics ones, so a caller
        // that wants the later batches passes the journal's full size. Refused batches are
        // included. The byte size is that of the parsed body written out again without extra
        // spaces.
        const std::vector<BackendCall> calls = backend->Journal();
        std::vector<std::pair<std::size_t, std::size_t>> batches;
        for (std::size_t i = from; i < calls.size(); ++i) {
            if (calls[i].operation == "services/analytics/events")
                batches.emplace_back(calls[i].body["events"].size(), calls[i].body.dump().size());
        }
        return batches;
    }
    std::vector<std::string> Warnings() const {
        std::vector<std::string> lines;
        for (const Testing::LogLine& line : log->Lines()) {
            if (line.level == LogLevel::Warning) lines.push_back(line.text);
        }
        return lines;
    }
};

// The refusal has to come from CustomData itself, as an exception, and not later from a failed
// send. One bad value refuses the whole event: the first case also carries a good parameter, and
// still nothing is queued.
TEST_F(AnalyticsDeliveryTest, ValuesTheBackendCouldNeverTakeAreRefusedWhenRecorded) {
    Initialize();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        std::string name;
        EventParameters parameters;
        std::string message;
    };
    // The byte strings break UTF-8 in different ways: \xe9 starts a sequence that never continues,
    // \xc3 is followed by a plain bracket, and \xff can occur nowhere in UTF-8. In the last case
    // the text alone has 1,048,576 bytes, exactly 1 MiB, so the name and the JSON around it push
    // the event past the limit.
    const Case cases[] = {
        {"lv", {{"ok", 1}, {"x", nan}}, "Analytics: parameter 'x' of the event 'lv' is not a finite number"},
        {"lv", {{"x", infinity}}, "Analytics: parameter 'x' of the event 'lv' is not a finite number"},
        {"lv", {{"x", -infinity}}, "Analytics: parameter 'x' of the event 'lv' is not a finite number"},
        {"lv", {{"x", std::string("caf\xe9")}}, "Analytics: parameter 'x' of the event 'lv' is not valid UTF-8"},
        {"lv", {{"\xc3(", 1}}, "Analytics: a parameter name is not valid UTF-8"},
        {"lv\xff", {}, "Analytics: an event name is not valid UTF-8"},
        {"lv",
         {{"x", std::string(1u << 20, 'a')}},
         "Analytics: the event 'lv' is larger than one batch may be (1 MiB)"},
    };
    for (const Case& c : cases) {
        try {
            Analytics().CustomData(c.name, c.parameters);
            ADD_FAILURE() << "recorded: " << c.message;
        } catch (const OnlineError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // These three bytes have the shape of a valid sequence and would decode to U+D800, which UTF-8
    // forbids. A check that looked just at lead and continuation bytes would let them through.
    EXPECT_THROW(Analytics().CustomData("\xed\xa0\x80"), OnlineError);  // a surrogate
    EXPECT_EQ(Analytics().QueuedCount(), 0u);

    // Nothing of them stands in the way of the events that follow.
    for (const char* name : {"a", "b", "c"}) Analytics().CustomData(name, {{"v", 0.5}, {"t", std::string("é")}});
    FlushAll();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"a", "b", "c"}));
}

// The byte case has five events of 400,000 characters. Two make 800,000 bytes and fit into 1 MiB,
// a third would make 1,200,000, so at least three batches are needed although five events are far
// below the count limit of the other case.
TEST_F(AnalyticsDeliveryTest, AQueueLongerThanOneBatchGoesOutInBatchesWithinTheBackendsLimits) {
    struct Case {
        std::size_t events;
        std::size_t textBytes;
    };
    // Past the count limit, and past the byte limit with fewer events than that.
    for (const Case c : {Case{2'345, 0}, Case{5, 400'000}}) {
        log->Clear();
        const std::size_t before = StoredCount();
        const std::size_t batchesBefore = backend->Journal().size();
        for (std::size_t i = 0; i < c.events; ++i)
            Analytics().CustomData("e" + std::to_string(i), {{"text", std::string(c.textBytes, 'x')}});
        Initialize();
        FlushAll();
        const std::vector<std::string> lines = StoredLines();
        // This must stop the test on a mismatch, because lines.back() below needs at least one
        // line.
        ASSERT_EQ(lines.size() - before, c.events) << c.events;
        EXPECT_EQ(nlohmann::json::parse(lines.back())["name"], "e" + std::to_string(c.events - 1));
        const auto batches = Batches(batchesBefore);
        // With a single batch the limit checks below would say nothing about splitting.
        ASSERT_GT(batches.size(), 1u);
        for (const auto& [events, bytes] : batches) {
            EXPECT_LE(events, AnalyticsService::MaxBatchEvents);
            EXPECT_LE(bytes, AnalyticsService::MaxBatchBytes);
        }
        EXPECT_TRUE(Warnings().empty());
    }
}

// Each case makes a send fail, expects a warning with both events still queued, and then waits for
// them to arrive. No case calls FlushAll, so the delivery has to come from the service's own next
// try.
TEST_F(AnalyticsDeliveryTest, ATransientFailureKeepsTheEventsForALaterBatchWithoutAFlush) {
    Initialize();
    // Short enough that the scripted delay of 800 ms runs past it.
    SetTimeLimit(0.3);
    const Testing::ClosedPort closed;
    struct Case {
        const char* rule;
        bool backendAway;
        const char* warning;
    };
    // The 503 rule lasts for two calls, so there the first retry fails too and the events must
    // survive two failures in a row. The empty rule scripts nothing, because in that case the
    // client is pointed at a closed port.
    const Case cases[] = {
        {R"({"status": 503, "error": "busy", "times": 2})", false, "the backend refused it (503): busy"},
        {R"({"delayMs": 800, "times": 1})", false, "no answer from the backend within 0.3 s"},
        {R"({"body": "<html>", "times": 1})", false, "the backend's answer is not a JSON object"},
        {R"({"status": 401, "error": "who?", "times": 1})", false, "the backend refused it (401): who?"},
        {"{}", true, "cannot reach the backend"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        log->Clear();
        // The backend counts an operation's calls over the whole run.
        nlohmann::json rule = nlohmann::json::parse(c.rule);
        // Makes the rule start at the next call. After the 503 case, for example, two refused
        // batches and one accepted one have been counted, so the following rule gets "after" 3;
        // without it the earlier calls would already have used the rule up.
        if (!rule.empty()) rule["after"] = Batches().size();
        Script(nlohmann::json{{"operations", {{"services/analytics/events", rule}}}}.dump());
        if (c.backendAway) BackendEndpoint::Current().SetEmbeddedAddress(closed.Address());
        const std::string first = "first" + std::to_string(i);
        const std::string second = "second" + std::to_string(i);
        Analytics().CustomData(first);
        Analytics().CustomData(second);
        StepUntil([&] { return !Warnings().empty(); });
        // Ends the test if no warning came, since the next lines read the first element.
        ASSERT_FALSE(Warnings().empty()) << c.rule;
        EXPECT_NE(Warnings()[0].find(c.warning), std::string::npos) << Warnings()[0];
        EXPECT_TRUE(Warnings()[0].ends_with("events kept for the next send")) << Warnings()[0];
        EXPECT_EQ(Analytics().QueuedCount(), 2u) << c.rule;
        // The real address must be back before the wait below, or every further try would meet the
        // closed port again.
        if (c.backendAway) BackendEndpoint::Current().SetEmbeddedAddress(backend->Address());
        // The next try comes by itself after a pause.
        StepUntil([&] { return Analytics().QueuedCount() == 0; });
        // The log still holds the events of earlier cases, so the two names are searched for
        // instead of comparing the whole list.
        const std::vector<std::string> names = StoredNames();
        for (const std::string& name : {first, second})
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

// A 400 is handled differently from the 503 and 401 above: keeping the batch as it is would block
// the queue for good if one event were at fault. The service narrows the batch down, gives up the
// event that is refused alone and sends the others.
TEST_F(AnalyticsDeliveryTest, AnEventTheBackendRefusesIsSetAsideAndTheRestGoThrough) {
    // The first batch and then its first event alone are refused.
    Script(R"({"operations": {"services/analytics/events": {"status": 400, "error": "bad event", "times": 2}}})");
    for (const char* name : {"a", "b", "c"}) Analytics().CustomData(name);
    Initialize();
    FlushAll();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Analytics: the event 'a' is set aside: Analytics event delivery "
                                                    "failed: the backend refused it (400): bad event"}));
    // The sizes trace the steps: a, b and c together are refused, a alone is refused and set
    // aside, then b and c go out as one batch of two.
    const auto batches = Batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].first, 3u);
    EXPECT_EQ(batches[1].first, 1u);
    EXPECT_EQ(batches[2].first, 2u);

    // Later events go out as before.
    Analytics().CustomData("d");
    // Both scripted refusals are spent by now, so this send meets the backend's normal behaviour.
    FlushAll();
    EXPECT_EQ(StoredNames().back(), "d");
}

// The first refusal answers the explicit call, the second an automatic try, and the third call
// succeeds, which gives the count of three below. The test never asks for initialisation again;
// the waiting event is what keeps the tries going.
TEST_F(AnalyticsDeliveryTest, AFailedInitialisationIsTriedAgainWhileEventsWait) {
    Script(R"({"operations": {"services/init": {"status": 503, "error": "starting", "times": 2}}})");
    Analytics().CustomData("early");
    Task<> init = OnlineServices::InitializeAsync();
    EXPECT_NE(FailureOf(init).find("starting"), std::string::npos);
    EXPECT_EQ(OnlineServices::State(), ServicesInitializationState::Uninitialized);
    StepUntil([&] { return StoredNames().size() == 1; });
    EXPECT_EQ(OnlineServices::State(), ServicesInitializationState::Initialized);
    const std::vector<std::string> operations = Operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "services/init"), 3);
    // Two tries failed but exactly one warning is expected, so a backend that stays away does not
    // fill the log.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Online services initialisation failed: the backend refused it "
                                                    "(503): starting; 1 events wait for the next try"}));
}

TEST_F(AnalyticsDeliveryTest, TheQueueIsBoundedAndOneWarningCountsWhatItDropped) {
    struct Case {
        std::size_t events;
        std::size_t textBytes;
        std::size_t kept;
    };
    // The first case drops 7 events by count. In the second, eight texts make 8,000,000 bytes,
    // below the 8,388,608 of 8 MiB, while a ninth would make 9,000,000, so 2 of the 10 are
    // dropped.
    const Case cases[] = {
        {AnalyticsService::MaxQueuedEvents + 7, 0, AnalyticsService::MaxQueuedEvents},
        {10, 1'000'000, 8},  // 8 MiB hold eight of them
    };
    for (const Case& c : cases) {
        log->Clear();
        const std::size_t before = StoredCount();
        for (std::size_t i = 0; i < c.events; ++i)
            Analytics().CustomData("e" + std::to_string(i), {{"text", std::string(c.textBytes, 'x')}});
        EXPECT_EQ(Analytics().QueuedCount(), c.kept);
        // Events have already been dropped here, but nothing is said yet. The single line with the
        // total is expected after the flush.
        EXPECT_TRUE(Warnings().empty());
        Initialize();
        FlushAll();
        EXPECT_EQ(StoredCount() - before, c.kept);
        EXPECT_EQ(Warnings(), (std::vector<std::string>{"Analytics: " + std::to_string(c.events - c.kept) +
                                                        " events were dropped: the queue holds at most 10000 "
                                                        "events and 8 MiB"}));
    }
}

}  // namespace
}  // namespace Ostrel
