/*
 * Runs Login1's login against a scripted backend and compares its answer, the backend's journal of
 * operations and the player log. A test first puts a stored login or a scripted refusal in place,
 * then runs the login to its end, or steps it part-way where it is meant to wait. A failing step
 * can show as an answer of false, as a failed task or as a mere log line, and the tests keep these
 * apart. The last ones cover the name made from the device id and the name kept by the online
 * services.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ostrel/game/Login1.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/gamesdk/AntiAddiction.h"
#include "ostrel/platform/gamesdk/TapLogin.h"
#include "ostrel/platform/gamesdk/TapSdk.h"
#include "tests/game/GameOnlineFixture.h"

namespace GameTests {
namespace {

using ForAOT::Login1;
using Ostrel::LogLevel;
using Ostrel::Testing::LogLine;

class Login1Test : public GameOnlineFixture {
protected:
    void SetUp() override {
        GameOnlineFixture::SetUp();
        if (withPreload) AddPreloadContent();
        // Cleared last, because several tests compare the whole log and must not see lines left by
        // the set-up.
        log->Clear();
    }

    long Count(const std::string& operation) const {
        const std::vector<std::string> names = Operations();
        return std::count(names.begin(), names.end(), operation);
    }

    // The stored login of this device, made on the backend beforehand.
    nlohmann::json StoreLogin() { return backend->Store().Login(Device(), nlohmann::json::object()); }

    // Fits only the runs that answer true or false; tests of a login that waits or whose task
    // fails call PlayerLogin themselves and keep the task.
    bool Login() {
        Ostrel::Task<bool> login = Login1::Instance().PlayerLogin();
        return Finish(login);
    }

    // The operations without the enter-game notification, which goes out without being awaited.
    bool withPreload = true;

    std::vector<std::string> AwaitedOperations() const {
        std::vector<std::string> names = Operations();
        // The moment this request reaches the journal is not tied to the awaited steps, so an
        // exact comparison of the order can only hold without it.
        std::erase(names, "tap/anti-addiction/enter");
        return names;
    }
};

TEST_F(Login1Test, AStoredLoginGoesOnWithoutTheInteractiveOne) {
    const nlohmann::json account = StoreLogin();
    EXPECT_TRUE(Login());
    // 500 is the kit's code for a pass here, not an HTTP status. One pass is logged twice in
    // different wording, and its empty message leaves both lines ending at the separator.
    const std::vector<LogLine> expected = {
        {LogLevel::Info, "已登录"},
        {LogLevel::Info, "防沉迷认证code:500_msg:"},
        {LogLevel::Info, "code: 500 error Message: "},
    };
    EXPECT_EQ(log->Lines(), expected);
    // The first token query finds out whether a login is stored, the second gets the token ahead
    // of the profile. The services start only after the whole platform part.
    EXPECT_EQ(AwaitedOperations(),
              (std::vector<std::string>{"tap/token", "tap/token", "tap/profile", "tap/anti-addiction/check",
                                        "tap/cloud-user", "services/init", "services/auth/sign-in"}));
    Login1& login = Login1::Instance();
    EXPECT_EQ(login.GetPlayerID(), account["openId"]);
    EXPECT_EQ(login.GetPlayerName(), account["nickname"]);
    ASSERT_TRUE(login.tDSUser.has_value());
    EXPECT_EQ(login.tDSUser->openId, account["openId"]);
    EXPECT_TRUE(Ostrel::OnlineServices::Authentication().IsSignedIn());
    // The check went out for the open id, with the client id as the game id.
    const auto journal = backend->Journal();
    const auto check = std::find_if(journal.begin(), journal.end(),
                                    [](const auto& c) { return c.operation == "tap/anti-addiction/check"; });
    EXPECT_EQ(check->body["userId"], account["openId"]);
    EXPECT_EQ(check->body["gameId"], ClientId);
}

TEST_F(Login1Test, AnEmptyNicknameFallsBackToThePlaceholderName) {
    const nlohmann::json account = backend->Store().Login(Device(), nlohmann::json{{"nickname", ""}});
    // Makes sure the store kept the empty nickname; had it put in one of its own, the fallback
    // below would go untested.
    ASSERT_EQ(account["nickname"], "");
    EXPECT_TRUE(Login());
    EXPECT_EQ(Login1::Instance().GetPlayerID(), account["openId"]);
    EXPECT_EQ(Login1::Instance().GetPlayerName(), "playerUnknown");
}

TEST_F(Login1Test, WithoutAStoredLoginThePlayerLogsInByHand) {
    EXPECT_TRUE(Login());
    ASSERT_GE(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0], (LogLine{LogLevel::Info, "当前未登录"}));
    EXPECT_FALSE(log->Contains("已登录"));
    const std::vector<std::string> operations = Operations();
    // The login by hand adds one call, tap/login, between the two token queries. The calls after
    // the profile are left to the test of the stored login.
    EXPECT_EQ(std::vector<std::string>(operations.begin(), operations.begin() + 4),
              (std::vector<std::string>{"tap/token", "tap/login", "tap/token", "tap/profile"}));
}

TEST_F(Login1Test, AFailedInteractiveLoginAnswersFalseWithItsMessage) {
    Script(R"({"operations": {"tap/login": {"status": 403, "error": "the player closed the login"}}})");
    EXPECT_FALSE(Login());
    const std::vector<LogLine> expected = {
        {LogLevel::Info, "当前未登录"},
        {LogLevel::Error, "TapTap:TapTap login failed: the backend refused it (403): the player closed the login"},
    };
    EXPECT_EQ(log->Lines(), expected);
    // The refusal ends the login at once: no second token query follows, and with no profile the
    // name stays the placeholder.
    EXPECT_EQ(Operations(), (std::vector<std::string>{"tap/token", "tap/login"}));
    EXPECT_EQ(Login1::Instance().GetPlayerName(), "playerUnknown");
}

TEST_F(Login1Test, AFailedPlatformStartUpCountsAsNoStoredLogin) {
    // A client id not in the platform's form: the start-up refuses it.
    Ostrel::SettingValues::SetCurrent(Ostrel::SettingValues::Parse({{"clientToken", Token}}, "the test"));
    // The failed start-up is taken for a missing login, so the interactive one is still tried and
    // fails in its turn. That gives the two log lines below.
    EXPECT_FALSE(Login());
    ASSERT_EQ(log->Lines().size(), 2u);
    EXPECT_EQ(log->Lines()[0], (LogLine{LogLevel::Info, "当前未登录"}));
    EXPECT_EQ(log->Lines()[1], (LogLine{LogLevel::Error, "TapTap:TapTap: the SDK has not been started"}));
    // Both refusals are made on the player's side, before a request goes out.
    EXPECT_TRUE(Operations().empty());
}

TEST_F(Login1Test, AFailedSecondTokenQueryAnswersFalseAfterTwoLines) {
    StoreLogin();
    // "after": 1 lets the first query through, so the stored login is found and only the second
    // query fails.
    Script(R"({"operations": {"tap/token": {"status": 500, "error": "token service down", "after": 1}}})");
    EXPECT_FALSE(Login());
    EXPECT_EQ(log->Errors(),
              (std::vector<std::string>{"TapTap access token failed: the backend refused it (500): token service down",
                                        "login failed"}));
    EXPECT_EQ(Operations(), (std::vector<std::string>{"tap/token", "tap/token"}));
}

TEST_F(Login1Test, OtherAntiAddictionCodesAreLoggedAndTheLoginWaits) {
    StoreLogin();
    Script(R"({"antiAddiction": [{"code": 1030, "message": "period {0} {1}"}, {"code": 1050, "message": "duration",
               "delayMs": 300}]})");
    Ostrel::Task<bool> login = Login1::Instance().PlayerLogin();
    StepUntil([&] { return log->Contains("code: 1050 error Message: duration"); });
    // Neither code is a pass, so the login must still be waiting after these extra frames, long
    // after the last code was reported.
    Step(120);
    EXPECT_FALSE(login.IsCompleted());
    // Each code is logged in both wordings. The {0} and {1} must come out as they went in: the
    // message is text, not a format to fill.
    for (const char* line : {"防沉迷认证code:1030_msg:period {0} {1}", "code: 1030 error Message: period {0} {1}",
                             "防沉迷认证code:1050_msg:duration", "code: 1050 error Message: duration"})
        EXPECT_EQ(log->Count(line), 1u) << line;
    EXPECT_EQ(Count("tap/cloud-user"), 0);
}

TEST_F(Login1Test, APassBeforeTheWaitSkipsIt) {
    // The kit has already passed this player in this run, so it reports the pass at once.
    const nlohmann::json account = StoreLogin();
    Ostrel::TapSdk::Init({ClientId, Token});
    bool passed = false;
    Ostrel::AntiAddiction::Init({ClientId, false, true}, [&](int code, std::string) { passed = code == 500; });
    // Must use the same open id as the login below, since the pass belongs to that player.
    Ostrel::AntiAddiction::StartUp(account["openId"]);
    StepUntil([&] { return passed; });

    // With time frozen, a single pass through the wait would never end.
    Ostrel::Time::SetTimeScale(0);
    EXPECT_TRUE(Login());
    // The one check is the one StartUp made above; the login itself added none.
    EXPECT_EQ(Count("tap/anti-addiction/check"), 1);
}

TEST_F(Login1Test, ASecondLoginDoesNotWaitForTheKit) {
    StoreLogin();
    EXPECT_TRUE(Login());
    Ostrel::Time::SetTimeScale(0);
    // From here the kit would answer with a code that is no pass, and frozen time would hold any
    // timed wait, so the login can finish only on the earlier pass.
    Script(R"({"antiAddiction": [{"code": 1000}]})");
    EXPECT_TRUE(Login());
    // Two profile queries show that the second login ran its platform part again and did not just
    // return early.
    EXPECT_EQ(Count("tap/profile"), 2);
}

TEST_F(Login1Test, FailuresAfterTheTokenQueryFailTheTask) {
    struct Case {
        const char* operation;
        const char* expected;
    };
    const Case cases[] = {
        {"tap/profile", "TapTap profile failed: the backend refused it (500): down"},
        {"tap/cloud-user", "TapTap cloud user failed: the backend refused it (500): down"},
    };
    StoreLogin();
    for (const Case& c : cases) {
        log->Clear();
        // The name is spliced between two raw strings; the first round gives {"operations":
        // {"tap/profile": {"status": 500, "error": "down"}}}. Each script replaces the one before:
        // in the second round the profile has to succeed again for the login to reach
        // tap/cloud-user.
        Script(R"({"operations": {")" + std::string(c.operation) + R"(": {"status": 500, "error": "down"}}})");
        Ostrel::Task<bool> login = Login1::Instance().PlayerLogin();
        EXPECT_EQ(FailureOf(login), c.expected);
        // The failure travels in the task alone, so whoever awaits the login has to handle it;
        // nothing in the log tells of it.
        EXPECT_TRUE(log->Errors().empty());
    }
}

class Login1WithoutContentTest : public Login1Test {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, which reads the flag, so this is
    // early enough to keep the pack out.
    Login1WithoutContentTest() { withPreload = false; }
};

TEST_F(Login1WithoutContentTest, AFailingPreloadFailsTheTaskInsteadOfAnsweringFalse) {
    StoreLogin();
    Ostrel::Task<bool> login = Login1::Instance().PlayerLogin();
    EXPECT_NE(FailureOf(login).find("label"), std::string::npos);
    EXPECT_TRUE(log->Errors().empty());
    // The preload comes before the cloud user, so its failure keeps that request from going out.
    EXPECT_EQ(Count("tap/cloud-user"), 0);
}

TEST_F(Login1Test, ServicesThatFailToStartAnswerFalseAfterThePlatformPart) {
    const nlohmann::json account = StoreLogin();
    Script(R"({"operations": {"services/init": {"status": 500, "error": "maintenance"}}})");
    EXPECT_FALSE(Login());
    EXPECT_EQ(
        log->Errors(),
        (std::vector<std::string>{"Online services initialisation failed: the backend refused it (500): maintenance"}));
    // An answer of false does not mean that no identity is known: the user and id set by the
    // platform part stay.
    EXPECT_TRUE(Login1::Instance().tDSUser.has_value());
    EXPECT_EQ(Login1::Instance().GetPlayerID(), account["openId"]);
}

TEST_F(Login1Test, AFailedAnonymousSignInIsOnlyLogged) {
    StoreLogin();
    Script(R"({"operations": {"services/auth/sign-in": {"status": 502, "error": "auth down"}}})");
    // A login that answers true is no proof of a signed-in player; code that needs one has to ask
    // IsSignedIn.
    EXPECT_TRUE(Login());
    EXPECT_EQ(log->Errors(),
              (std::vector<std::string>{"ostrel:Anonymous sign-in failed: the backend refused it (502): auth down"}));
    EXPECT_FALSE(Ostrel::OnlineServices::Authentication().IsSignedIn());
}

TEST_F(Login1Test, APlayerAlreadySignedInIsNotSignedInAgain) {
    StoreLogin();
    SignIn();
    // Taken after SignIn, whose own sign-in is in the journal too and would otherwise be counted.
    const std::size_t before = Operations().size();
    EXPECT_TRUE(Login());
    const std::vector<std::string> after = OperationsSince(before);
    EXPECT_EQ(std::count(after.begin(), after.end(), "services/auth/sign-in"), 0);
}

TEST_F(Login1Test, IdentityFallsBackBeforeAnyLogin) {
    EXPECT_EQ(Login1::Instance().GetPlayerName(), "playerUnknown");
    EXPECT_EQ(Login1::Instance().GetPlayerID(), Device());
}

// The last character is dropped and the six before it are kept: ten letters A to J give D to I.
// Ids of seven characters or fewer are used whole, so ABCDEFG keeps all seven. The count goes by
// characters, not bytes, as the Chinese id shows.
TEST_F(Login1Test, TheSystemNameKeepsSixCharactersBeforeTheLast) {
    const std::pair<const char*, const char*> cases[] = {
        {"ABCDEFGHIJ", "playerDEFGHI"},
        {"ABCDEFGH", "playerBCDEFG"},
        {"ABCDEFG", "playerABCDEFG"},
        {"", "player"},
        {"甲乙丙丁戊己庚辛", "player乙丙丁戊己庚"},
    };
    for (const auto& [id, expected] : cases) {
        Ostrel::PlayerOptions options = MakeOptions();
        options.deviceUniqueIdentifier = id;
        // The id is read from the current player, so this one must live until the name has been
        // asked for.
        const Ostrel::Player device(options);
        EXPECT_EQ(Login1::Instance().GetNameBySystemInfo(), expected) << id;
    }
}

class PlayerNameTest : public Login1Test {
protected:
    std::string ServiceName() {
        Ostrel::Task<std::string> name = Ostrel::OnlineServices::Authentication().GetPlayerNameAsync();
        return Finish(name);
    }
    void Update(const std::string& wanted) {
        Ostrel::Task<> update = Login1::Instance().CheckToUpdatePlayerName(wanted);
        Finish(update);
    }
};

TEST_F(PlayerNameTest, TheWantedNameReplacesTheServicesOneOnlyWhenItDiffers) {
    SignIn();
    const std::string fetched = ServiceName();
    log->Clear();

    // An empty wanted name means no wish: the services' name is taken over and no update is sent.
    Update("");
    EXPECT_EQ(Login1::Instance().GetPlayerName(), fetched);
    Update(fetched);
    EXPECT_EQ(Count("services/auth/update-name"), 0);
    Update("Mia");
    EXPECT_EQ(Login1::Instance().GetPlayerName(), "Mia");
    EXPECT_EQ(ServiceName(), "Mia");
    // Every update logs the fetched name before it changes anything, so the third line still shows
    // the old name although "Mia" was wanted.
    const std::vector<std::string> expected = {"fetchName:" + fetched, "fetchName:" + fetched, "fetchName:" + fetched,
                                               "Update name:Mia"};
    EXPECT_EQ(log->Texts(), expected);
}

TEST_F(PlayerNameTest, AFailedUpdateKeepsTheNameAndCompletes) {
    SignIn();
    Update("Mia");
    log->Clear();
    // The backend refuses this name with 400. The update logs that and still completes, unlike the
    // failed name query in the next test.
    Update("two words");
    EXPECT_EQ(Login1::Instance().GetPlayerName(), "Mia");
    ASSERT_EQ(log->Errors().size(), 1u);
    EXPECT_NE(log->Errors()[0].find("Player name update failed: the backend refused it (400)"), std::string::npos);
}

TEST_F(PlayerNameTest, WithoutASignedInPlayerItSaysSoAndFails) {
    // Initialised but not signed in: the update gets as far as its log line before the query
    // fails. Without this step it fails earlier and logs nothing, as the last test shows.
    Ostrel::Task<> init = Ostrel::OnlineServices::InitializeAsync();
    Finish(init);
    Ostrel::Task<> update = Login1::Instance().CheckToUpdatePlayerName("Mia");
    EXPECT_EQ(FailureOf(update), "Player name query: no player is signed in");
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{"R"}));
}

TEST_F(PlayerNameTest, UninitialisedServicesFailTheTaskSilently) {
    Ostrel::Task<> update = Login1::Instance().CheckToUpdatePlayerName("Mia");
    EXPECT_NE(FailureOf(update).find("not initialised"), std::string::npos);
    EXPECT_TRUE(log->Lines().empty());
}

}  // namespace
}  // namespace GameTests
