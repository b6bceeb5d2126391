#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <vector>

#include "ostrel/platform/backend/BackendStore.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/gamesdk/AntiAddiction.h"
#include "ostrel/platform/gamesdk/TapCloud.h"
#include "ostrel/platform/gamesdk/TapLogin.h"
#include "ostrel/platform/gamesdk/TapSdk.h"
#include "ostrel/platform/services/AnalyticsService.h"
#include "ostrel/platform/services/AuthenticationService.h"
#include "ostrel/platform/services/LeaderboardsService.h"
#include "ostrel/platform/services/OnlineServices.h"
#include "ostrel/platform/services/RemoteConfigService.h"
#include "tests/support/BackendFixture.h"
#include "tests/support/ClosedPort.h"

namespace Ostrel {
namespace {

class OnlineClientTest : public Testing::BackendFixture {
protected:
    // Waits for the initialisation to end, because the getters for authentication, remote
    // configuration and leaderboards throw before that.
    void Initialize() {
        Task<> init = OnlineServices::InitializeAsync();
        Finish(init);
    }
    // Reads the log afresh on each call, one string per stored event. A file that cannot be opened
    // gives an empty list, not an error.
    std::vector<std::string> AnalyticsLines() const {
        std::ifstream log(BackendFolder() / BackendStore::AnalyticsLogName);
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(OnlineClientTest, FailedCallsSayWhatAndWhy) {
    // One scripted fault, the client's time limit in seconds, and the complete failure text
    // expected from it.
    struct Case {
        const char* script;
        double timeLimit;
        const char* expected;
    };
    // In the first case the answer is held back for 1500 ms against a limit of 0.3 s, so the limit
    // ends the call. The other two answer without a scripted delay, and their 2 s keep the limit
    // from hiding the fault under test.
    const Case cases[] = {
        {R"({"operations": {"services/init": {"delayMs": 1500}}})", 0.3,
         "Online services initialisation failed: no answer from the backend within 0.3 s"},
        {R"({"operations": {"services/init": {"body": "<html>oops</html>"}}})", 2,
         "Online services initialisation failed: the backend's answer is not a JSON object"},
        {R"({"operations": {"services/init": {"status": 500, "error": "disk full"}}})", 2,
         "Online services initialisation failed: the backend refused it (500): disk full"},
    };
    for (const Case& c : cases) {
        Script(c.script);
        SetTimeLimit(c.timeLimit);
        Task<> init = OnlineServices::InitializeAsync();
        EXPECT_EQ(FailureOf(init), c.expected);
        // A failure must return the state to Uninitialized. The next round relies on this, since
        // it initialises again in the same run.
        EXPECT_EQ(OnlineServices::State(), ServicesInitializationState::Uninitialized);
    }
    // A failed initialisation can be tried again.
    Script("{}");
    Initialize();
    EXPECT_EQ(OnlineServices::State(), ServicesInitializationState::Initialized);
}

TEST_F(OnlineClientTest, AnAnswerNestedPastTheLimitFailsBeforeItIsBuilt) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    Script(nlohmann::json{{"operations", {{"services/init", {{"body", "{\"a\": " + deep + "}"}}}}}}.dump());
    Task<> init = OnlineServices::InitializeAsync();
    EXPECT_EQ(FailureOf(init),
              "Online services initialisation failed: the backend's answer nests deeper than 512 levels");
}

TEST_F(OnlineClientTest, ARefusedConnectionNamesTheBackend) {
    const Testing::ClosedPort closed;
    // Points the client at an address that refuses connections. This is a different failure from a
    // backend that accepts the call and stays silent until the time limit.
    BackendEndpoint::Current().SetEmbeddedAddress(closed.Address());
    Task<> init = OnlineServices::InitializeAsync();
    const std::string message = FailureOf(init);
    // Only the start of the text is fixed, up to the address; the detail after it is left open.
    EXPECT_TRUE(
        message.starts_with("Online services initialisation failed: cannot reach the backend at " + closed.Address()))
        << message;

    BackendEndpoint::Current().SetEmbeddedAddress("");
    Task<> none = OnlineServices::InitializeAsync();
    EXPECT_NE(FailureOf(none).find("no backend address"), std::string::npos);
}

TEST_F(OnlineClientTest, ServicesOtherThanAnalyticsNeedTheInitialisation) {
    EXPECT_THROW(OnlineServices::Authentication(), OnlineError);
    EXPECT_THROW(OnlineServices::RemoteConfig(), OnlineError);
    EXPECT_THROW(OnlineServices::Leaderboards(), OnlineError);
    // Analytics accepts events before the initialisation, so that early ones are not lost. Here
    // the event is only queued, hence the count of 1.
    EXPECT_NO_THROW(OnlineServices::Analytics().CustomData("early"));
    EXPECT_EQ(OnlineServices::Analytics().QueuedCount(), 1u);

    // The event recorded before the initialisation goes out once it is done.
    Initialize();
    Task<> flush = OnlineServices::Analytics().Flush();
    Finish(flush);
    // Exactly one line: the event must neither be lost nor be delivered twice, by the
    // initialisation and by this flush.
    ASSERT_EQ(AnalyticsLines().size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(AnalyticsLines()[0])["name"], "early");
}

TEST_F(OnlineClientTest, UndeliveredEventsStayQueuedUntilTheBackendTakesThem) {
    Initialize();
    // The rule applies to one delivery, so the first is refused and the next goes through without
    // a new script.
    Script(R"({"operations": {"services/analytics/events": {"status": 503, "error": "busy", "times": 1}}})");
    OnlineServices::Analytics().CustomData("first");
    OnlineServices::Analytics().CustomData("second", {{"n", 2}, {"ok", true}, {"note", std::string("x")}});
    Task<> failing = OnlineServices::Analytics().Flush();
    EXPECT_NE(FailureOf(failing).find("busy"), std::string::npos);
    // The log may report one or two events kept, so the queue is only required not to be empty at
    // this point. The exact total is checked after the retry.
    EXPECT_GE(OnlineServices::Analytics().QueuedCount(), 1u);
    EXPECT_TRUE(log->Contains("Analytics event delivery failed: the backend refused it (503): busy; 1 events kept for "
                              "the next send") ||
                log->Contains("Analytics event delivery failed: the backend refused it (503): busy; 2 events kept for "
                              "the next send"));

    Task<> retry = OnlineServices::Analytics().Flush();
    Finish(retry);
    EXPECT_EQ(OnlineServices::Analytics().QueuedCount(), 0u);
    const auto lines = AnalyticsLines();
    // Both events arrive once and in the order they were recorded, even though a refused delivery
    // came in between.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "first");
    // Parameters keep their types on the way: 2 stays a number, true a boolean and "x" a text.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["params"], nlohmann::json({{"n", 2}, {"ok", true}, {"note", "x"}}));
}

TEST_F(OnlineClientTest, EventsWithoutANameAreRefusedAtOnce) {
    // The check throws from CustomData itself, so there is no task to wait for and a refused event
    // never reaches the queue, as the final count shows.
    EXPECT_THROW(OnlineServices::Analytics().CustomData(""), OnlineError);
    // A name of 257 characters is over the length limit.
    EXPECT_THROW(OnlineServices::Analytics().CustomData(std::string(257, 'x')), OnlineError);
    EXPECT_THROW(OnlineServices::Analytics().CustomData("lv", {{"", 1}}), OnlineError);
    EXPECT_EQ(OnlineServices::Analytics().QueuedCount(), 0u);
}

TEST_F(OnlineClientTest, RemoteConfigurationReadsTypedValuesWithDefaults) {
    Script(R"({"remoteConfig": {"MinVersion_CNTapTap": 2, "title": "x", "rate": 0.5, "on": true,
                                "whole": 1.0, "top": 18446744073709551615, "past": 9223372036854775808,
                                "most": 9223372036854775807, "least": -9223372036854775808}})");
    Initialize();
    struct Empty {};
    Task<RuntimeConfig> fetch = OnlineServices::RemoteConfig().FetchConfigsAsync(Empty{}, Empty{});
    const RuntimeConfig config = Finish(fetch);
    EXPECT_EQ(config.GetInt("MinVersion_CNTapTap", 111), 2);
    EXPECT_EQ(config.GetInt("missing", 111), 111);
    EXPECT_EQ(config.GetInt("title", 111), 111);
    // An integer a long long does not hold is as mistyped as 1.0.
    for (const char* key : {"whole", "top", "past"}) EXPECT_EQ(config.GetInt(key, 111), 111) << key;
    EXPECT_EQ(config.GetInt("most", 111), 9223372036854775807);
    EXPECT_EQ(config.GetInt("least", 111), std::numeric_limits<long long>::min());
    EXPECT_EQ(config.GetString("title"), "x");
    EXPECT_EQ(config.GetFloat("rate"), 0.5);
    EXPECT_TRUE(config.GetBool("on"));
    EXPECT_EQ(backend->Journal().back().body["userAttributes"], nlohmann::json::object());
}

TEST_F(OnlineClientTest, AnonymousPlayersKeepTheirNameAndBadNamesAreRefused) {
    Initialize();
    AuthenticationService& auth = OnlineServices::Authentication();
    // Without a signed-in player the query fails with a text that carries no backend status,
    // unlike the refused name below.
    Task<std::string> early = auth.GetPlayerNameAsync();
    EXPECT_EQ(FailureOf(early), "Player name query: no player is signed in");
    Task<> signIn = auth.SignInAnonymouslyAsync();
    Finish(signIn);
    ASSERT_TRUE(auth.IsSignedIn());
    Task<std::string> update = auth.UpdatePlayerNameAsync("Mia");
    EXPECT_EQ(Finish(update), "Mia");
    // The space makes the name invalid. The later query must still answer "Mia", so a refused
    // update leaves the old name in place.
    Task<std::string> bad = auth.UpdatePlayerNameAsync("two words");
    EXPECT_NE(FailureOf(bad).find("(400)"), std::string::npos);
    Task<std::string> name = auth.GetPlayerNameAsync();
    EXPECT_EQ(Finish(name), "Mia");
}

TEST_F(OnlineClientTest, TextThatIsNotUtf8FailsAsAnOnlineError) {
    Initialize();
    Task<> signIn = OnlineServices::Authentication().SignInAnonymouslyAsync();
    Finish(signIn);
    const std::string bad = "Mia\xff";
    const auto expectOnlineError = [&](auto task, const char* what) {
        StepUntil([&] { return task.IsCompleted(); });
        try {
            task.Result();
            ADD_FAILURE() << what << " succeeded";
        } catch (const OnlineError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(std::string(what) + " failed: ")) << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << " failed with another error: " << e.what();
        }
    };
    expectOnlineError(OnlineServices::Authentication().UpdatePlayerNameAsync(bad), "Player name update");
    expectOnlineError(OnlineServices::RemoteConfig().Fetch({{"who", bad}}, nlohmann::json::object()),
                      "Remote configuration fetch");
    expectOnlineError(OnlineServices::Leaderboards().AddPlayerScoreAsync(bad, 1.0), "Leaderboard score addition");
    EXPECT_THROW(OnlineServices::Analytics().CustomData(bad), OnlineError);
    Task<std::string> name = OnlineServices::Authentication().GetPlayerNameAsync();
    EXPECT_NE(Finish(name), bad);
}

// Adds the kit to the online client fixture. StartKit is for tests that need a running kit; the
// test of the start-up itself calls TapSdk::Init with its own settings.
class TapSdkTest : public OnlineClientTest {
protected:
    // Returns a fresh valid configuration each time, so a test can spoil one field without
    // touching another copy.
    static TapConfig Config() {
        TapConfig config;
        config.clientId = ClientId;
        config.clientToken = Token;
        return config;
    }
    // The order matters: TapLogin::Init throws while TapSdk is not initialised.
    void StartKit() {
        TapSdk::Init(Config());
        TapLogin::Init(ClientId);
    }
};

TEST_F(TapSdkTest, TheStartUpChecksTheFormsWithoutShowingTheToken) {
    // Each configuration has one wrong field and is otherwise valid, so its refusal can only be
    // due to that field.
    TapConfig badId = Config();
    badId.clientId = "Not-An-Id";
    TapConfig badToken = Config();
    // The wrong token contains the whole real one, so a message that quoted the rejected value
    // would be caught by the search for Token.
    badToken.clientToken = std::string(Token) + "!";
    TapConfig badServer = Config();
    badServer.serverUrl = "ftp://127.0.0.1";
    for (const TapConfig& config : {badId, badToken, badServer}) {
        try {
            TapSdk::Init(config);
            ADD_FAILURE() << "accepted";
        } catch (const TapError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("TapTap start-up: ")) << e.what();
            EXPECT_EQ(std::string(e.what()).find(Token), std::string::npos);
        }
    }
    // A refused configuration leaves nothing half started, so the login module still cannot be
    // initialised afterwards.
    EXPECT_FALSE(TapSdk::IsInitialized());
    EXPECT_THROW(TapLogin::Init(ClientId), TapError);
}

TEST_F(TapSdkTest, ALoginIsStoredOnTheDevice) {
    StartKit();
    Task<TapAccessToken> none = TapLogin::GetAccessToken();
    EXPECT_EQ(FailureOf(none),
              "TapTap access token failed: the backend refused it (404): no login is stored on this device");
    Task<TapAccessToken> login = TapLogin::Login();
    const TapAccessToken token = Finish(login);
    Task<TapAccessToken> stored = TapLogin::GetAccessToken();
    EXPECT_EQ(Finish(stored).openId, token.openId);
    Task<TapProfile> profile = TapLogin::FetchProfile();
    EXPECT_EQ(Finish(profile).openId, token.openId);
    Task<TapCloudUser> user = TapCloud::GetCurrentUser();
    EXPECT_EQ(Finish(user).openId, token.openId);
    Task<TapCloudSaveResult> save = TapCloud::Save({"pd", "pd", std::chrono::system_clock::now(), ""});
    EXPECT_FALSE(Finish(save).objectId.empty());
    Task<TapCloudSaveResult> garbled = TapCloud::Save({"pd", "\xc0\xaf", std::chrono::system_clock::now(), ""});
    StepUntil([&] { return garbled.IsCompleted(); });
    EXPECT_THROW(garbled.Result(), OnlineError);
    const nlohmann::json saves = nlohmann::json::parse(Files::ReadAllText(BackendFolder() / "cloud-saves.json"));
    EXPECT_EQ(saves[token.openId][0]["name"], "pd");
}

TEST_F(TapSdkTest, AntiAddictionResultsArriveInOrderAfterTheirDelays) {
    // The second result has no delay of its own but must still come after the first, which waits
    // 200 ms. The "{0}" in the message has to arrive as it is, not filled in.
    Script(R"({"antiAddiction": [{"code": 1030, "message": "night {0}", "delayMs": 200}, {"code": 500}]})");
    StartKit();
    std::vector<std::pair<int, std::string>> results;
    // The callback holds a reference to results, so the list is declared before it.
    AntiAddiction::Init({ClientId, false, true},
                        [&](int code, std::string message) { results.emplace_back(code, message); });
    AntiAddiction::StartUp("user-1");
    // StartUp returns before any result is reported; results come while the test steps.
    EXPECT_TRUE(results.empty());
    StepUntil([&] { return results.size() == 2; });
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], std::make_pair(1030, std::string("night {0}")));
    EXPECT_EQ(results[1].first, 500);

    // A user the kit passed in this run passes at once.
    AntiAddiction::StartUp("user-1");
    // The third result is there with no step in between, so for this user the callback runs inside
    // StartUp.
    EXPECT_EQ(results.size(), 3u);
    EXPECT_NO_THROW(AntiAddiction::EnterGame());
}

TEST_F(TapSdkTest, AFailedCheckReportsTheStopWithItsReason) {
    struct Case {
        const char* script;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"operations": {"tap/anti-addiction/check": {"status": 503, "error": "kit offline"}}})", "kit offline"},
        // 500 and 2^32 more: no code an int holds, so no pass.
        // (The behaviour file refuses such a code, so the answer is scripted as a whole.)
        {R"({"operations": {"tap/anti-addiction/check": {"body": "{\"results\": [{\"code\": 4294967796}]}"}}})",
         "a result of the backend has no code"},
    };
    StartKit();
    std::vector<std::pair<int, std::string>> results;
    EXPECT_THROW(AntiAddiction::StartUp("user-1"), TapError);
    AntiAddiction::Init({ClientId, false, true},
                        [&](int code, std::string message) { results.emplace_back(code, message); });
    EXPECT_THROW(AntiAddiction::EnterGame(), TapError);
    for (const Case& c : cases) {
        Script(c.script);
        results.clear();
        AntiAddiction::StartUp("user-1");
        StepUntil([&] { return !results.empty(); });
        ASSERT_FALSE(results.empty()) << c.script;
        EXPECT_EQ(results[0].first, AntiAddiction::RealNameStopped) << c.script;
        EXPECT_NE(results[0].second.find(c.reason), std::string::npos) << results[0].second;
    }
}

}  // namespace
}  // namespace Ostrel
