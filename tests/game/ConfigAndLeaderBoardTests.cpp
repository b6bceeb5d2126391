/*
 * Tests a component whose ConfigAsync makes seven backend calls in a fixed order and stops at the
 * first failure. The fixture signs in and creates the component, and each test marks the number of
 * operations before the run so that only later calls are compared. Whether a score was seeded
 * decides how far the run gets: without one, the second call fails.
 */
#include <gtest/gtest.h>

#include "ostrel/game/ConfigAndLeaderBoard.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/services/LeaderboardsService.h"
#include "tests/game/GameOnlineFixture.h"

namespace GameTests {
namespace {

// The complete order of one successful run. The rename comes fifth and the new score last, which
// decides what a partial run leaves behind.
const std::vector<std::string> ProbeCalls = {"services/remote-config",
                                             "services/leaderboards/player-score",
                                             "services/leaderboards/version-scores",
                                             "services/leaderboards/player-range",
                                             "services/auth/update-name",
                                             "services/leaderboards/scores",
                                             "services/leaderboards/add-score"};

class ConfigAndLeaderBoardTest : public GameOnlineFixture {
protected:
    void SetUp() override {
        GameOnlineFixture::SetUp();
        SignIn();
        probe = Ostrel::SceneObject::Create("Probe")->AddComponent<ConfigAndLeaderBoard>();
    }
    // Gives the player an entry on leaderboard "a", which the player-score step needs to succeed.
    void SeedScore(double score) {
        Ostrel::Task<Ostrel::LeaderboardEntry> add =
            Ostrel::OnlineServices::Leaderboards().AddPlayerScoreAsync("a", score);
        Finish(add);
    }
    // Asks the authentication service, so a test sees the name that really took effect. It is
    // called outside the stretch of operations being compared.
    std::string ServiceName() {
        Ostrel::Task<std::string> name = Ostrel::OnlineServices::Authentication().GetPlayerNameAsync();
        return Finish(name);
    }
    // Waits for completion only, leaving the test to check whether the task faulted.
    void Run(Ostrel::RuntimeTask& task) {
        StepUntil([&] { return task.IsCompleted(); });
    }

    Ostrel::Ref<ConfigAndLeaderBoard> probe;
};

TEST_F(ConfigAndLeaderBoardTest, SevenCallsInOrderAndNothingLogged) {
    SeedScore(42.0);
    // Also serves as an index into the journal: the first call of the run is at this position.
    const std::size_t before = Operations().size();
    log->Clear();
    Ostrel::RuntimeTask task = probe->ConfigAsync();
    Run(task);
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_EQ(OperationsSince(before), ProbeCalls);
    EXPECT_TRUE(log->Lines().empty());

    const std::vector<Ostrel::BackendCall> journal = backend->Journal();
    const nlohmann::json& config = journal[before].body;
    EXPECT_EQ(config["userAttributes"], nlohmann::json::object());
    EXPECT_EQ(config["appAttributes"], nlohmann::json::object());
    for (std::size_t i = before + 1; i < journal.size(); ++i) {
        // Not every call concerns a leaderboard; those that name one must name "a".
        if (journal[i].body.contains("leaderboardId")) {
            EXPECT_EQ(journal[i].body["leaderboardId"], "a");
        }
    }
    // Offset 0 is the configuration, 1 the player score and 2 the version scores, the call that
    // carries a version.
    EXPECT_EQ(journal[before + 2].body["versionId"], "a");
    // The score is 1.0 as a double, whatever the player held before.
    const nlohmann::json& added = journal.back().body["score"];
    EXPECT_TRUE(added.is_number_float());
    EXPECT_EQ(added.get<double>(), 1.0);
    EXPECT_EQ(ServiceName(), "a");
}

TEST_F(ConfigAndLeaderBoardTest, AFailureAtTheSecondStepStopsThereSilently) {
    // The player has no score yet: the player-score call fails.
    const std::string name = ServiceName();
    const std::size_t before = Operations().size();
    log->Clear();
    Ostrel::RuntimeTask task = probe->ConfigAsync();
    Run(task);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_EQ(OperationsSince(before),
              (std::vector<std::string>{"services/remote-config", "services/leaderboards/player-score"}));
    // The rename is the fifth step, so a run that ends at the second leaves the name alone.
    EXPECT_EQ(ServiceName(), name);
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(ConfigAndLeaderBoardTest, AFailureAtTheSixthStepLeavesTheNewNameAndAddsNoScore) {
    SeedScore(3.0);
    // Lets the first five steps pass and fails the sixth.
    Script(R"({"operations": {"services/leaderboards/scores": {"status": 500, "error": "down"}}})");
    const std::size_t before = Operations().size();
    Ostrel::RuntimeTask task = probe->ConfigAsync();
    Run(task);
    ASSERT_TRUE(task.IsFaulted());
    // The failing call itself is still recorded, so six of the seven are expected; only add-score
    // is absent.
    EXPECT_EQ(OperationsSince(before), std::vector<std::string>(ProbeCalls.begin(), ProbeCalls.end() - 1));
    // The earlier rename is not rolled back when a later step fails.
    EXPECT_EQ(ServiceName(), "a");
}

TEST_F(ConfigAndLeaderBoardTest, AFailedProbeThatNobodyAwaitsWritesNothing) {
    log->Clear();
    { Ostrel::RuntimeTask dropped = probe->ConfigAsync(); }
    // No score was seeded, so this is the call that fails. The task was dropped before then and
    // nobody is left to observe the error.
    StepUntil([&] { return Operations().back() == "services/leaderboards/player-score"; });
    // Leaves time for a late log line to appear before the log is checked.
    Step(30);
    EXPECT_TRUE(log->Lines().empty());
}

}  // namespace
}  // namespace GameTests
