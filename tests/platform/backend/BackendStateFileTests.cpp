#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ostrel/platform/backend/BackendStore.h"
#include "ostrel/platform/engine/Files.h"
#include "tests/support/BackendFixture.h"
#include "tests/support/WriteFaults.h"

namespace Ostrel {
namespace {

class BackendStateFileTest : public Testing::BackendFixture {
protected:
    nlohmann::json CallAndWait(const std::string& operation, nlohmann::json body = nlohmann::json::object()) {
        Task<nlohmann::json> call =
            CallBackend("Test call", backend->Address(), operation, std::move(body), {ClientId, Token});
        return Finish(call);
    }
    static std::string Deep(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }
};

TEST_F(BackendStateFileTest, AStateFileOfTheWrongShapeStopsTheStoreNamingItAndStaysAsItWas) {
    struct Case {
        const char* file;
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"leaderboards.json", R"({"a": {"p": {"updatedTime": 1}}})", "has no \"score\""},
        {"leaderboards.json", R"({"a": {"p": {"score": 1}, "q": {"score": 1}}})", "has no \"updatedTime\""},
        {"leaderboards.json", R"({"a": {"p": {"score": "high", "updatedTime": 1}}})", "is not a finite number"},
        {"leaderboards.json", R"({"a": []})", "leaderboard 'a' is not an object"},
        {"tap-accounts.json", R"({"devices": {"d": "gone"}, "accounts": {}})", "which the file does not hold"},
        {"tap-accounts.json", R"({"devices": {"d": "o"}})", "which the file does not hold"},
        {"tap-accounts.json", R"({"accounts": {"o": {"objectId": "x"}}})", "has no \"nickname\""},
        {"tap-accounts.json", R"({"accounts": {"o": {"nickname": "n", "objectId": 4}}})", "is not a text"},
        {"tap-accounts.json", R"({"devices": []})", "\"devices\" is not an object"},
        {"services-players.json", R"({"devices": {"d": 5}, "players": {}})", "names no player"},
        {"services-players.json", R"({"players": {"p": {"name": "n", "sessionDigest": null}}})", "is not a text"},
        {"cloud-saves.json", R"({"o": {}})", "are not a list"},
        {"cloud-saves.json", R"({"o": [{"name": "n"}]})", "has no \"summary\""},
        {"tap-accounts.json", "[]", "not one JSON object"},
        {"tap-accounts.json", R"({"accounts": {"o": {"nickname": "n", "objectId": "x", "more": )" + Deep(60000) + "}}}",
         "nests deeper than 512 levels"},
    };
    backend.reset();
    for (const Case& c : cases) {
        const auto path = BackendFolder() / c.file;
        Files::WriteAtomically(path, c.text);
        try {
            BackendStore store(BackendFolder());
            ADD_FAILURE() << c.file << " was accepted: " << c.text.substr(0, 100);
        } catch (const BackendStoreError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
        }
        EXPECT_EQ(Files::ReadAllText(path), c.text) << c.file;
        std::filesystem::remove(path);
    }
}

TEST_F(BackendStateFileTest, RecordFilesAreWrittenCompactAndClearWhatKilledWritersLeft) {
    const std::string stale = "tap-accounts.json.tmp" + std::to_string(Testing::GonePid()) + "-7";
    std::ofstream(BackendFolder() / stale) << "{\"devices\": ";
    const nlohmann::json login = CallAndWait("tap/login");
    const nlohmann::json player = CallAndWait("services/auth/sign-in");
    CallAndWait("services/leaderboards/add-score",
                {{"session", player["session"]}, {"leaderboardId", "a"}, {"score", 2}});
    CallAndWait("tap/cloud-save", {{"accessToken", login["accessToken"]},
                                   {"name", "n"},
                                   {"summary", "s"},
                                   {"modifiedAt", 1},
                                   {"gameFilePath", "/x"}});
    for (const char* file : {"tap-accounts.json", "services-players.json", "leaderboards.json", "cloud-saves.json"}) {
        const std::string text = Files::ReadAllText(BackendFolder() / file);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << file << ": " << text;
        EXPECT_EQ(text.find(": "), std::string::npos) << file << ": " << text;
    }
    EXPECT_FALSE(std::filesystem::exists(BackendFolder() / stale));
}

TEST_F(BackendStateFileTest, ALogLineThatAKilledRunCutIsEndedBeforeTheNextBatch) {
    const std::string starts[] = {"", "{\"name\":\"whole\"}\n", "{\"name\":\"cut sh"};
    for (const std::string& start : starts) {
        backend.reset();
        const auto path = BackendFolder() / BackendStore::AnalyticsLogName;
        Files::WriteAtomically(path, start);
        {
            BackendStore store(BackendFolder());
            store.AppendEvents({{{"name", "a"}}, {{"name", "b"}}});
            store.AppendEvents({{{"name", "c"}}});
        }
        std::ifstream log(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);) lines.push_back(line);
        const std::size_t kept = start.empty() ? 0 : 1;
        ASSERT_EQ(lines.size(), kept + 3) << start;
        if (kept == 1) {
            EXPECT_EQ(lines[0] + (start.back() == '\n' ? "\n" : ""), start);
        }
        for (std::size_t i = kept; i < lines.size(); ++i)
            EXPECT_TRUE(nlohmann::json::accept(lines[i])) << start << " -> " << lines[i];
        EXPECT_EQ(Files::ReadAllText(path).back(), '\n');
    }
}

}  // namespace
}  // namespace Ostrel
