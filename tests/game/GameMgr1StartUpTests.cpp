#include <gtest/gtest.h>

#include <algorithm>

#include "ostrel/game/GameMgr1.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Preferences.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/web/WebService.h"
#include "tests/game/GameMgr1TestAccess.h"
#include "tests/game/GameOnlineFixture.h"

namespace GameTests {
namespace {

using ForAOT::GameMgr1;
using ForAOT::GameMgr1TestAccess;
using Ostrel::LogLevel;

// The start-up outside the editor, against the player's own backend. The start-up switches
// the log off at once; the test switches it back on to watch the later steps.
class StartUpTest : public GameOnlineFixture {
protected:
    void SetUp() override {
        GameOnlineFixture::SetUp();
        AddPreloadContent();
        backend->Store().Login(Device(), nlohmann::json::object());
        manager = Ostrel::SceneObject::Create("game")->AddComponent<GameMgr1>();
        Ostrel::Preferences::SetInt("adTotalCount", 3);
        log->Clear();
    }

    // Runs the start-up until the backend has received the version gate's fetch (or the
    // login's last call) and every answer has come back to the player.
    void RunStartUp(const std::string& lastOperation = "services/remote-config", long calls = 1) {
        const std::size_t before = Operations().size();
        GameMgr1TestAccess::StartUp(*manager);
        EXPECT_FALSE(Ostrel::Log::Enabled());
        Ostrel::Log::SetEnabled(true);
        StepUntil([&] {
            const auto names = OperationsSince(before);
            return std::count(names.begin(), names.end(), lastOperation) >= calls &&
                   Ostrel::WebService::Current().Client().PendingCount() == 0;
        });
        Step(3);
    }
    bool ReadThePlayerData() const { return log->Contains("file not exist ") && log->Contains("3"); }

    Ostrel::Ref<GameMgr1> manager;
};

TEST_F(StartUpTest, TheVersionGateOpensOnlyForARemoteMinimumOfOneOrLess) {
    struct Case {
        const char* remoteConfig;
        bool open;
    };
    const Case cases[] = {
        {R"({"MinVersion_CNTapTap": 1})", true},
        {R"({"MinVersion_CNTapTap": -5})", true},
        {R"({"MinVersion_CNTapTap": 2})", false},
        {R"({"SomethingElse": 1})", false},  // a missing key reads 111
        // Integers past the reader's range and other mistyped values read 111 as well.
        {R"({"MinVersion_CNTapTap": 18446744073709551615})", false},
        {R"({"MinVersion_CNTapTap": 9223372036854775808})", false},
        {R"({"MinVersion_CNTapTap": -9223372036854775808})", true},
        {R"({"MinVersion_CNTapTap": 1.0})", false},
        {R"({"MinVersion_CNTapTap": "1"})", false},
    };
    for (const Case& c : cases) {
        Script(std::string(R"({"remoteConfig": )") + c.remoteConfig + "}");
        log->Clear();
        const std::size_t before = Operations().size();
        RunStartUp();
        EXPECT_EQ(ReadThePlayerData(), c.open) << c.remoteConfig;
        EXPECT_TRUE(log->Errors().empty()) << c.remoteConfig;
        const auto since = OperationsSince(before);
        EXPECT_EQ(std::count(since.begin(), since.end(), "services/remote-config"), 1) << c.remoteConfig;
    }
}

TEST_F(StartUpTest, AFailedFetchClosesTheGateWithAnErrorLine) {
    Script(R"({"operations": {"services/remote-config": {"status": 500, "error": "config store down"}}})");
    RunStartUp();
    EXPECT_FALSE(ReadThePlayerData());
    ASSERT_EQ(log->Errors().size(), 1u);
    EXPECT_NE(log->Errors()[0].find("config store down"), std::string::npos) << log->Errors()[0];
}

TEST_F(StartUpTest, AFailedLoginEndsTheStartUpBeforeTheGate) {
    // The second token query of the login fails: the login answers false.
    Script(R"({"operations": {"tap/token": {"status": 500, "error": "token service down", "after": 1}}})");
    RunStartUp("tap/token", 2);
    const auto names = Operations();
    EXPECT_EQ(std::find(names.begin(), names.end(), "services/remote-config"), names.end());
    EXPECT_FALSE(ReadThePlayerData());
}

TEST_F(StartUpTest, TheUploadSavesTheCloudRecordOfTheLoggedInPlayer) {
    RunStartUp();
    ASSERT_TRUE(ReadThePlayerData());
    Ostrel::Task<> upload = manager->UploadData();
    Finish(upload);
    const auto journal = backend->Journal();
    const auto save = std::find_if(journal.begin(), journal.end(), [](const auto& call) {
        return call.operation.find("cloud-save") != std::string::npos;
    });
    ASSERT_NE(save, journal.end());
    EXPECT_EQ(save->body["name"], "pd");
    EXPECT_EQ(save->body["summary"], "pd");
    EXPECT_EQ(save->body["gameFilePath"], "");
    // Modified at device now: the player's clock starts at 2024-01-01 00:00:00 universal time.
    EXPECT_NEAR(save->body["modifiedAt"].get<double>(), 1704067200000.0, 120000.0);
}

}  // namespace
}  // namespace GameTests
