#include <gtest/gtest.h>

#include "ostrel/game/BehaviourRecordSender1.h"
#include "ostrel/game/ConfigAndLeaderBoard.h"
#include "ostrel/game/Login1.h"
#include "ostrel/platform/backend/BackendStore.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/gamesdk/TapCloud.h"
#include "ostrel/platform/services/AnalyticsService.h"
#include "tests/game/GameOnlineFixture.h"

namespace GameTests {
namespace {

class TokenSecrecyTest : public GameOnlineFixture {};

TEST_F(TokenSecrecyTest, TheTokenIsInNoLogLineAndNoFileOfARun) {
    AddPreloadContent();
    // The backend even quotes the token back in one refusal; the client hides it.
    Script(std::string(R"({"operations": {"services/auth/update-name": {"status": 400, "error": "bad token )") + Token +
           R"("}}})");
    Ostrel::Task<bool> login = ForAOT::Login1::Instance().PlayerLogin();
    ASSERT_TRUE(Finish(login));
    ForAOT::BehaviourRecordSender1::Instance().LogLevel();
    ForAOT::BehaviourRecordSender1::Instance().LogString(Token);  // the play logic's mistake, not ours
    Ostrel::Task<> rename = ForAOT::Login1::Instance().CheckToUpdatePlayerName("Mia");
    Finish(rename);
    Ostrel::Task<Ostrel::TapCloudSaveResult> save =
        Ostrel::TapCloud::Save({"pd", "pd", std::chrono::system_clock::now(), ""});
    Finish(save);
    auto probe = Ostrel::SceneObject::Create("Probe")->AddComponent<ConfigAndLeaderBoard>();
    Ostrel::RuntimeTask task = probe->ConfigAsync();
    StepUntil([&] { return task.IsCompleted(); });
    Ostrel::Task<> flush = Ostrel::OnlineServices::Analytics().Flush();
    Finish(flush);

    ASSERT_FALSE(log->Errors().empty());
    EXPECT_NE(log->Errors().back().find("bad token <redacted>"), std::string::npos) << log->Errors().back();
    for (const auto& line : log->Lines()) EXPECT_EQ(line.text.find(Token), std::string::npos) << line.text;
    // The event named after the token is the play logic's own text and is stored as sent;
    // nothing else of the backend or the player holds it.
    std::vector<std::filesystem::path> holding = FilesHolding(Token);
    std::erase(holding, BackendFolder() / Ostrel::BackendStore::AnalyticsLogName);
    EXPECT_TRUE(holding.empty()) << holding.front();
}

}  // namespace
}  // namespace GameTests
