#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ostrel/platform/backend/BackendStore.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/web/WebService.h"
#include "tests/support/BackendFixture.h"

namespace Ostrel {
namespace {

class BackendTest : public Testing::BackendFixture {
protected:
    // Starts the call without waiting for it, with the fixture's valid credentials unless others
    // are given. The label "Test call" opens the failure text, which one test below compares in
    // full.
    Task<nlohmann::json> Call(const std::string& operation, nlohmann::json body = nlohmann::json::object(),
                              BackendCredentials credentials = {ClientId, Token}) {
        return CallBackend("Test call", backend->Address(), operation, std::move(body), credentials);
    }
    // Meant for calls that should succeed. A test that expects a refusal keeps the task from Call
    // and reads its failure.
    nlohmann::json CallAndWait(const std::string& operation, nlohmann::json body = nlohmann::json::object()) {
        Task<nlohmann::json> call = Call(operation, std::move(body));
        return Finish(call);
    }
    static std::string Read(const std::filesystem::path& path) { return Files::ReadAllText(path); }
};

TEST_F(BackendTest, StateOutlivesARestartInWholeJsonFiles) {
    const nlohmann::json login = CallAndWait("tap/login");
    const nlohmann::json player = CallAndWait("services/auth/sign-in");
    CallAndWait("services/leaderboards/add-score",
                {{"session", player["session"]}, {"leaderboardId", "a"}, {"score", 7.5}});

    // The files keep digests of tokens and sessions, never the tokens themselves.
    EXPECT_TRUE(FilesHolding(login["accessToken"].get<std::string>()).empty());
    EXPECT_TRUE(FilesHolding(player["session"].get<std::string>()).empty());

    // The first backend is gone before the second starts, so whatever the new one knows must have
    // come from the folder.
    backend.reset();
    StartBackend();
    // Asks for the stored login instead of logging in again, since a fresh login would not prove
    // that the old one was kept.
    const nlohmann::json stored = CallAndWait("tap/token");
    EXPECT_EQ(stored["openId"], login["openId"]);
    // The same player must come back. The score query below uses the session of this second
    // sign-in, not the one from before the restart.
    const nlohmann::json again = CallAndWait("services/auth/sign-in");
    EXPECT_EQ(again["playerId"], player["playerId"]);
    const nlohmann::json entry =
        CallAndWait("services/leaderboards/player-score", {{"session", again["session"]}, {"leaderboardId", "a"}});
    // 7.5 has an exact binary form, so it must survive the trip through the JSON file unchanged
    // and plain equality is enough.
    EXPECT_EQ(entry["score"], 7.5);
    for (const char* file : {"tap-accounts.json", "services-players.json", "leaderboards.json"})
        EXPECT_TRUE(nlohmann::json::parse(Read(BackendFolder() / file)).is_object()) << file;
}

TEST_F(BackendTest, ADamagedStateFileStopsTheStoreAndStaysAsItWas) {
    // The running backend goes first, so that it does not share the folder with the damaged file
    // and the new store.
    backend.reset();
    // The text breaks off inside a nested object, as a partly written file would.
    const std::string damaged = "{\"devices\": {\"x\": ";
    Files::WriteAtomically(BackendFolder() / "tap-accounts.json", damaged);
    try {
        // The constructor itself must throw. The try block is used instead of EXPECT_THROW because
        // the message has to name the file.
        BackendStore store(BackendFolder());
        FAIL() << "a damaged file was accepted";
    } catch (const BackendStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("tap-accounts.json"), std::string::npos) << e.what();
    }
    // Compares the whole text: a store that replaced the unreadable file with fresh state would
    // destroy what could still be recovered by hand.
    EXPECT_EQ(Read(BackendFolder() / "tap-accounts.json"), damaged);
}

TEST_F(BackendTest, AnalyticsRecordsStayOneEscapedLineEach) {
    const nlohmann::json player = CallAndWait("services/auth/sign-in");
    nlohmann::json events = nlohmann::json::array();
    // Written without escaping, this name would spread over several lines and one of them would
    // look like a separate record.
    events.push_back({{"name", "line\nbreak\r\n{\"name\": \"forged\"}"}, {"time", 1}});
    events.push_back({{"name", "lv"}, {"params", {{"waitJump", 1}, {"note", "a\"b"}}}, {"time", 2}});
    CallAndWait("services/analytics/events", {{"session", player["session"]}, {"events", events}});

    std::ifstream log(BackendFolder() / BackendStore::AnalyticsLogName);
    std::vector<nlohmann::json> records;
    // Parsing each line alone makes the test fail on a record split over two lines, since neither
    // half is valid JSON.
    for (std::string line; std::getline(log, line);) records.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["name"], "line\nbreak\r\n{\"name\": \"forged\"}");
    EXPECT_EQ(records[0]["player"], player["playerId"]);
    EXPECT_EQ(records[1]["params"]["note"], "a\"b");
}

TEST_F(BackendTest, BadEventsAreRefusedWholeAndNothingIsStored) {
    // The second body puts a good event before one whose parameter is a list, which shows that one
    // bad event refuses the whole batch. In the third, events is a text instead of a list.
    const nlohmann::json bad[] = {
        {{"events", {{{"name", ""}}}}},
        {{"events", {{{"name", "ok"}}, {{"name", "x"}, {"params", {{"list", {1, 2}}}}}}}},
        {{"events", "lv"}},
    };
    for (const nlohmann::json& body : bad) {
        Task<nlohmann::json> call = Call("services/analytics/events", body);
        EXPECT_NE(FailureOf(call).find("refused it (400)"), std::string::npos) << body.dump();
    }
    // The good event named "ok" must be absent too, so checking has to finish before the first
    // write.
    EXPECT_EQ(Read(BackendFolder() / BackendStore::AnalyticsLogName), "");
}

TEST_F(BackendTest, ScriptedRulesApplyAfterAndForTheirCalls) {
    // With after 1 and times 2, the first call passes, the second and third get the 503, and the
    // fourth passes again.
    Script(R"({"operations": {"services/init": {"status": 503, "error": "busy", "after": 1, "times": 2}}})");
    std::vector<std::string> outcomes;
    for (int i = 0; i < 4; ++i) {
        Task<nlohmann::json> call = Call("services/init");
        // Finish and FailureOf each expect one kind of ending. Here either may come, so the task
        // is stepped to its end and Result either returns or throws.
        StepUntil([&] { return call.IsCompleted(); });
        try {
            call.Result();
            outcomes.push_back("ok");
        } catch (const std::exception& e) {
            outcomes.push_back(e.what());
        }
    }
    EXPECT_EQ(outcomes[0], "ok");
    EXPECT_EQ(outcomes[1], "Test call failed: the backend refused it (503): busy");
    EXPECT_EQ(outcomes[2], outcomes[1]);
    EXPECT_EQ(outcomes[3], "ok");
}

TEST_F(BackendTest, TheBehaviourFileIsReadAgainWhenItChanges) {
    const auto file = BackendFolder() / "behaviour.json";
    Files::WriteAtomically(file, R"({"operations": {"services/init": {"status": 500, "error": "scripted"}}})");
    Task<nlohmann::json> failing = Call("services/init");
    EXPECT_NE(FailureOf(failing).find("scripted"), std::string::npos);

    // A damaged file keeps the last script and says why.
    Files::WriteAtomically(file, "{ not json");
    // Two writes in quick succession can get the same file time. Moving it ahead makes the change
    // visible to a check that compares times.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    Task<nlohmann::json> still = Call("services/init");
    EXPECT_NE(FailureOf(still).find("scripted"), std::string::npos);
    EXPECT_NE(backend->Behaviour().Problem().find("not valid JSON"), std::string::npos);

    Files::WriteAtomically(file, "{}");
    // Two seconds instead of one, so that this time also differs from the one set on the damaged
    // file.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    Task<nlohmann::json> passing = Call("services/init");
    EXPECT_TRUE(Finish(passing).is_object());
}

TEST_F(BackendTest, WrongCredentialsAreRefusedWithoutEchoingThem) {
    const std::string wrong = "Wr0ngWr0ngWr0ngWr0ngWr0ngWr0ngWr0ngWr0ng";
    // The first case pairs the right id with a wrong token and the second a wrong id with the
    // right token, so both halves of the pair must be checked.
    const BackendCredentials cases[] = {{ClientId, wrong}, {"zzzzzzzzzzzzzzzzzz", Token}, {ClientId, ""}};
    for (const BackendCredentials& credentials : cases) {
        Task<nlohmann::json> call = Call("services/init", nlohmann::json::object(), credentials);
        const std::string message = FailureOf(call);
        EXPECT_NE(message.find("(401)"), std::string::npos) << message;
        // Neither the token that was sent nor the one that was expected may appear, because
        // failure texts can end up in logs.
        EXPECT_EQ(message.find(wrong), std::string::npos);
        EXPECT_EQ(message.find(Token), std::string::npos);
    }

    // A backend without a token of its own lets nobody in.
    backend.reset();
    StartBackend("");
    Task<nlohmann::json> call = Call("services/init", nlohmann::json::object(), {ClientId, ""});
    EXPECT_NE(FailureOf(call).find("no client token configured"), std::string::npos);
}

TEST_F(BackendTest, AnswersCarryADateHeader) {
    // Sent through the web client directly, because the test needs a response header and Call
    // hands back only the JSON answer.
    auto health = WebService::Current().Client().Send(WebRequest::Get(backend->Address() + "/v1/health"));
    StepUntil([&] { return health->IsDone(); });
    ASSERT_EQ(health->Result(), WebResult::Success) << health->Error();
    EXPECT_EQ(health->Text(), "ok");
    const auto date = health->GetResponseHeader("Date");
    ASSERT_TRUE(date.has_value());
    EXPECT_TRUE(date->ends_with(" GMT")) << *date;
    // Compares the length with a model date, 29 characters, which requires two-digit days and a
    // four-digit year whatever the current time is.
    EXPECT_EQ(date->size(), std::string("Tue, 01 Jan 2030 00:00:00 GMT").size()) << *date;
}

TEST_F(BackendTest, LeaderboardsRankBestScoresAndKeepThem) {
    const nlohmann::json player = CallAndWait("services/auth/sign-in");
    const nlohmann::json session = player["session"];
    CallAndWait("services/leaderboards/add-score", {{"session", session}, {"leaderboardId", "a"}, {"score", 5.0}});
    // The answer to a lower score is the best one so far: 1.0 after 5.0 still gives 5.0.
    const nlohmann::json lower =
        CallAndWait("services/leaderboards/add-score", {{"session", session}, {"leaderboardId", "a"}, {"score", 1.0}});
    EXPECT_EQ(lower["score"], 5.0);
    const nlohmann::json page =
        CallAndWait("services/leaderboards/scores", {{"session", session}, {"leaderboardId", "a"}});
    // Two scores from one player make one entry, and ranks count from 0.
    EXPECT_EQ(page["total"], 1);
    EXPECT_EQ(page["results"][0]["rank"], 0);

    Task<nlohmann::json> none =
        Call("services/leaderboards/player-score", {{"session", session}, {"leaderboardId", "other"}});
    EXPECT_NE(FailureOf(none).find("(404)"), std::string::npos);
    // A malformed board id is a bad request (400), while a well-formed one without a score for the
    // player is not found (404).
    Task<nlohmann::json> badId =
        Call("services/leaderboards/scores", {{"session", session}, {"leaderboardId", "a/../b"}});
    EXPECT_NE(FailureOf(badId).find("(400)"), std::string::npos);
}

}  // namespace
}  // namespace Ostrel
