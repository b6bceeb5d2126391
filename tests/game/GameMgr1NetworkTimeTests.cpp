/*
 * Runs the game manager's walk through a list of time sources against a local HTTP server and
 * checks which date, offset and success flag it leaves behind. A test registers answers with the
 * server, puts their addresses into the settings through UseSources, and calls Walk, which steps
 * frames until the task ends. A log sink stores each line with its time, so the order and timing
 * of the races can be read afterwards. Requests that lost their race may still be running when
 * Walk returns; Drain steps on until they have ended. The last test asks the embedded backend
 * instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ostrel/game/GameMgr1.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Settings.h"
#include "ostrel/platform/web/WebService.h"
#include "tests/game/GameMgr1TestAccess.h"
#include "tests/game/TimeServer.h"
#include "tests/support/BackendFixture.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;
using ForAOT::GameMgr1;
using ForAOT::GameMgr1TestAccess;
using GameTests::TimeServer;

namespace {

constexpr const char* UserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/58.0.3029.110 "
    "Safari/537";
constexpr const char* FirstDate = "Sun, 06 Nov 1994 08:49:37 GMT";
constexpr const char* SecondDate = "Mon, 07 Nov 1994 09:00:00 GMT";

// A real-time player on a device at universal time plus 8 hours, so that the one-second
// race is a second of wall time.
class NetworkTimeTest : public Testing::PlayerFixture {
protected:
    // The time is counted from the start of the latest walk, or from the fixture's construction
    // before the first one.
    struct TimedLine {
        double seconds;
        LogLevel level;
        std::string text;
    };

    PlayerOptions MakeOptions() override {
        PlayerOptions options = PlayerFixture::MakeOptions();
        options.realTime = true;
        options.utcOffsetMinutes = 8 * 60;
        options.clockStart = DateTime(2026, 12, 26, 13, 0, 0, 0, DateTimeKind::Utc);
        return options;
    }
    void SetUp() override {
        PlayerFixture::SetUp();
        manager = SceneObject::Create("game")->AddComponent<GameMgr1>();
        // Added after the manager is created, so lines logged during its creation are not in the
        // exact lists the tests compare. The sink writes into the fixture, which must therefore
        // outlive the logging.
        Log::AddSink([this](LogLevel level, std::string_view text) {
            lines.push_back({Seconds(), level, std::string(text)});
        });
    }
    // Replaces the current settings as a whole, so a backend address given in one call does not
    // carry over to the next.
    void UseSources(std::vector<std::string> sources, std::string backend = "") {
        SettingValues::SetCurrent(SettingValues::Parse(
            {{"networkTimeSources", std::move(sources)}, {"backendServer", std::move(backend)}}, "the test"));
    }
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }
    // The short sleep lets wall time pass between frames, since the races and the server's delays
    // run in real time; without it the loops would spin.
    void Frame() {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    // Restarts the time base, so call it before reading line times. The limit of 20 seconds turns
    // a walk that hangs into a failed expectation and a default date instead of a test run that
    // never ends.
    DateTime Walk() {
        started = std::chrono::steady_clock::now();
        auto task = manager->GetNetDateTime();
        while (!task.IsCompleted() && Seconds() < 20) Frame();
        walkSeconds = Seconds();
        EXPECT_TRUE(task.IsCompleted()) << "the walk did not end";
        return task.IsCompleted() ? task.Result() : DateTime();
    }
    // Lets requests that lost their race run to their end.
    void Drain() {
        while (WebService::Current().Client().PendingCount() > 0 && Seconds() < 20) Frame();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& l : lines) texts.push_back(l.text);
        return texts;
    }
    // Answers the first line with exactly this text, or null if there is none. The pointer goes
    // into the vector, so it is valid only until another line is logged or the list is cleared.
    const TimedLine* Find(const std::string& text) const {
        for (const auto& l : lines) {
            if (l.text == text) return &l;
        }
        return nullptr;
    }

    TimeServer server;
    Ref<GameMgr1> manager;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    double walkSeconds = 0;
    std::vector<TimedLine> lines;
};

TEST_F(NetworkTimeTest, TheFirstSourceThatAnswersGivesTheDateInLocalTime) {
    const std::string first = server.Add("/now", {0, FirstDate});
    const std::string second = server.Add("/other", {0, SecondDate});
    UseSources({first, second});

    const DateTime answered = Walk();
    EXPECT_EQ(answered, DateTime(1994, 11, 6, 16, 49, 37));
    EXPECT_EQ(answered.Kind(), DateTimeKind::Local);
    EXPECT_TRUE(manager->isGotNetTimeSucc);
    EXPECT_EQ(Texts(), std::vector<std::string>{first + ": 11/06/1994 16:49:37"});
    // The sources are asked one after the other, not all at once: an answer from the first means
    // the second receives no request.
    EXPECT_EQ(server.RequestsTo("/other"), 0);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[0].userAgent, UserAgent);

    // The offset is network date minus device now, a large negative number of seconds.
    const double offset = GameMgr1TestAccess::SecOffset(*manager);
    EXPECT_NEAR(offset, (answered - DateTime::Now()).TotalSeconds(), 1.0);
    // The device clock stands in December 2026 and the answer is from November 1994, a little over
    // 32 years earlier, so the sign shows which of the two is subtracted.
    EXPECT_LT(offset, -32.0 * 365 * 86400);
    // The fake network time is the device's now plus the offset, so right after the walk it is
    // still within a second of the answer.
    EXPECT_LT(std::abs((manager->GetFakeNetworkTime() - answered).TotalSeconds()), 1.0);
}

TEST_F(NetworkTimeTest, ASlowSourceLosesItsRaceButItsLateDateIsStillTaken) {
    const std::string first = server.Add("/slow", {1500, FirstDate});
    const std::string second = server.Add("/slower", {1500, SecondDate});
    const std::string third = server.Add("/never", {0, SecondDate});
    // The first request starts at 0 and loses its race at 1 second, when the second one starts.
    // The first answer arrives at 1.5 and is taken. The second race still runs out at 2 seconds,
    // and then the walk stops before the third source.
    UseSources({first, second, third});

    const DateTime answered = Walk();
    EXPECT_EQ(answered, DateTime(1994, 11, 6, 16, 49, 37));
    // The second answer is due at about 2.5 seconds, after the walk has ended. Without this wait
    // its line, the address followed by an empty text, would be absent from the list.
    Drain();
    EXPECT_EQ(Texts(), (std::vector<std::string>{first + ": Request timed out", first + ": 11/06/1994 16:49:37",
                                                 second + ": Request timed out", second + ": "}));
    // Each race is a second of wall time; the late answer lands between the two time-outs.
    const auto within = [&](const std::string& line, double from, double to) {
        const double at = Find(line)->seconds;
        EXPECT_GE(at, from) << line;
        EXPECT_LT(at, to) << line;
    };
    within(first + ": Request timed out", 0.95, 1.45);
    within(first + ": 11/06/1994 16:49:37", 1.45, 1.95);
    within(second + ": Request timed out", 1.95, 2.45);
    EXPECT_LT(walkSeconds, Find(second + ": Request timed out")->seconds + 0.2);  // the walk ends with that race
    EXPECT_EQ(server.RequestsTo("/never"), 0);
    EXPECT_EQ(GameMgr1TestAccess::NowDateTime(*manager), answered);  // the late answer changed nothing
}

TEST_F(NetworkTimeTest, AnAnswerAfterTheWalkHasEndedChangesNothing) {
    const std::string slow = server.Add("/slow", {1500, FirstDate});
    // The slow source loses its race at 1 second and the second one answers at once without a
    // date, so the walk is over about half a second before the slow date arrives.
    UseSources({slow, server.Add("/nodate", {0, std::nullopt})});
    EXPECT_EQ(Walk(), DateTime::MinValue());
    Drain();
    EXPECT_EQ(Texts().back(), slow + ": ");
    EXPECT_FALSE(manager->isGotNetTimeSucc);
    EXPECT_EQ(GameMgr1TestAccess::NowDateTime(*manager), DateTime::MinValue());
    EXPECT_EQ(GameMgr1TestAccess::SecOffset(*manager), 0.0);
    // An exact comparison, which relies on the device clock reading the same in both calls as long
    // as no frame is stepped between them.
    EXPECT_EQ(manager->GetFakeNetworkTime(), DateTime::Now());

    // The next walk takes the three together.
    UseSources({server.Add("/now", {0, SecondDate})});
    const DateTime answered = Walk();
    EXPECT_TRUE(manager->isGotNetTimeSucc);
    EXPECT_NEAR(GameMgr1TestAccess::SecOffset(*manager), (answered - DateTime::Now()).TotalSeconds(), 1.0);
}

TEST_F(NetworkTimeTest, AnUnusableAnswerMovesOnToTheNextSourceAtOnce) {
    // The date is a plain pointer (null: no header): GCC 12 warns falsely (-Wmaybe-uninitialized) on a
    // table of std::optional<std::string> at -O3.
    struct Case {
        const char* path;
        const char* date;
        int status;
        LogLevel level;
        std::string line;  // after the address and ": ", or the whole error line
    };
    const Case cases[] = {
        {"/nodate", nullptr, 200, LogLevel::Info, "No date header found"},
        {"/garbage", "yesterday", 200, LogLevel::Error, "String 'yesterday' was not recognized as a valid DateTime."},
        {"/weekday", "Mon, 06 Nov 1994 08:49:37 GMT", 200, LogLevel::Error,
         "String 'Mon, 06 Nov 1994 08:49:37 GMT' was not recognized as a valid DateTime because the day of week was "
         "incorrect."},
        {"/error", FirstDate, 500, LogLevel::Error, "HTTP/1.1 500 Internal Server Error"},
        // Universal time within the range whose local time (plus 8 hours) is not.
        {"/end", "Fri, 31 Dec 9999 20:00:00 GMT", 200, LogLevel::Error,
         "The DateTime represented by the string is out of range."},
    };
    // Registered once and placed behind every bad source, so each case must end with the same
    // date: 09:00 universal time is 17:00 on the device.
    const std::string good = server.Add("/good", {0, SecondDate});
    for (const Case& c : cases) {
        lines.clear();
        TimeServer::Answer answer;
        // Left unset for the null case, which makes the server answer without a date header.
        if (c.date != nullptr) answer.date = c.date;
        answer.status = c.status;
        const std::string bad = server.Add(c.path, answer);
        UseSources({bad, good});
        EXPECT_EQ(Walk(), DateTime(1994, 11, 7, 17, 0, 0)) << c.path;
        // Less than the one second of a race: an answer that cannot be used must end its race
        // early, not leave the walk waiting for the time-out.
        EXPECT_LT(walkSeconds, 0.8) << c.path;
        ASSERT_EQ(lines.size(), 2u) << c.path;
        EXPECT_EQ(lines[0].level, c.level) << c.path;
        // Only the missing header is an ordinary line that starts with the address; the failures
        // are error lines that consist of the message alone.
        EXPECT_EQ(lines[0].text, c.level == LogLevel::Info ? bad + ": " + c.line : c.line) << c.path;
        EXPECT_EQ(lines[1].text, good + ": 11/07/1994 17:00:00") << c.path;
    }
}

TEST_F(NetworkTimeTest, ARefusedConnectionIsAnErrorLineAndTheWalkGoesOn) {
    const Testing::ClosedPort port;
    const std::string closed = port.Address() + "/now";
    const std::string good = server.Add("/good", {0, SecondDate});
    UseSources({closed, good});
    EXPECT_EQ(Walk(), DateTime(1994, 11, 7, 17, 0, 0));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_FALSE(lines[0].text.empty());
    // The wording of a refused connection is left open; it only has to differ from the line of a
    // lost race.
    EXPECT_EQ(lines[0].text.find("timed out"), std::string::npos);
}

TEST_F(NetworkTimeTest, WithoutAnAnswerTheEarlierDateAndOffsetStay) {
    const DateTime before = manager->GetFakeNetworkTime();
    EXPECT_EQ(before, DateTime::Now());  // no offset yet
    UseSources({});
    EXPECT_EQ(Walk(), DateTime::MinValue());

    UseSources({server.Add("/now", {0, FirstDate})});
    const DateTime answered = Walk();
    const double offset = GameMgr1TestAccess::SecOffset(*manager);

    UseSources({server.Add("/nodate", {0, std::nullopt}), server.Add("/missing", {0, FirstDate, 404})});
    // The walk answers the last date it knows, here that of the walk before, although both sources
    // failed. A caller can tell a fresh date from an old one only by the flag, which is false
    // again.
    EXPECT_EQ(Walk(), answered);
    EXPECT_FALSE(manager->isGotNetTimeSucc);
    EXPECT_EQ(GameMgr1TestAccess::SecOffset(*manager), offset);
    EXPECT_EQ(manager->GetFakeNetworkTime(), DateTime::Now().AddSeconds(offset));
}

TEST_F(NetworkTimeTest, TheOffsetIsAddedInWholeMilliseconds) {
    // 1000.5 milliseconds become 1001, which cutting off would not give, and -86400000.4 become
    // -86400000, which rounding down would not give: the offset goes to the nearest millisecond.
    GameMgr1TestAccess::SetSecOffset(*manager, 1.0005);
    EXPECT_EQ((manager->GetFakeNetworkTime() - DateTime::Now()).Ticks(), 1001 * TimeSpan::TicksPerMillisecond);
    GameMgr1TestAccess::SetSecOffset(*manager, -86400.0004);
    EXPECT_EQ((manager->GetFakeNetworkTime() - DateTime::Now()).Ticks(), -86400000 * TimeSpan::TicksPerMillisecond);
}

TEST_F(NetworkTimeTest, ASourceMayNameTheBackendsAddress) {
    server.Add("/time", {0, FirstDate});
    UseSources({"{backendServer}/time"}, server.Base());
    EXPECT_EQ(Walk(), DateTime(1994, 11, 6, 16, 49, 37));
    EXPECT_EQ(server.RequestsTo("/time"), 1);

    lines.clear();
    // With an empty backend address the placeholder cannot be filled in. That source costs an
    // error line, and the walk goes on to the next one.
    UseSources({"{backendServer}/time", server.Add("/other", {0, SecondDate})}, "");
    EXPECT_EQ(Walk(), DateTime(1994, 11, 7, 17, 0, 0));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text, "no backend address for the time source {backendServer}/time");
}

TEST_F(NetworkTimeTest, ARequestStillInFlightAtTeardownLeavesNothingBehind) {
    // The slow request loses its race at 1 second and /now answers right after, which leaves about
    // half a second in which the first request is still pending.
    UseSources({server.Add("/slow", {1500, FirstDate}), server.Add("/now", {0, SecondDate})});
    EXPECT_EQ(Walk(), DateTime(1994, 11, 7, 17, 0, 0));
    // The lost request still runs; the player goes away before it ends (LeakSanitizer
    // watches the teardown).
    EXPECT_EQ(WebService::Current().Client().PendingCount(), 1u);
    // The player is torn down inside the test body, while the fixture that the log sink writes to
    // still exists.
    manager = {};
    log.reset();
    player.reset();
}

}  // namespace

namespace GameTests {
namespace {

using BackendTimeTest = Ostrel::Testing::BackendFixture;

// Covers the same walk without the scripted server: the address placeholder, the request and the
// date header all have to work against the backend's own health route.
TEST_F(BackendTimeTest, TheEmbeddedBackendAnswersWithADateHeader) {
    Ostrel::SettingValues::SetCurrent(
        Ostrel::SettingValues::Parse({{"gamePlatformClientId", ClientId},
                                      {"clientToken", Token},
                                      {"networkTimeSources", {"{backendServer}/v1/health"}}},
                                     "the test"));
    auto manager = Ostrel::SceneObject::Create("game")->AddComponent<GameMgr1>();
    Ostrel::Task<Ostrel::DateTime> walk = manager->GetNetDateTime();
    const Ostrel::DateTime answered = Finish(walk);
    EXPECT_TRUE(manager->isGotNetTimeSucc);
    // The backend tells the system's time; this device is at universal time.
    const double system = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // An HTTP date has whole seconds and the walk itself takes time, hence the tolerance of 5
    // seconds.
    EXPECT_NEAR((answered - Ostrel::DateTime(1970, 1, 1)).TotalSeconds(), system, 5.0);
}

}  // namespace
}  // namespace GameTests
