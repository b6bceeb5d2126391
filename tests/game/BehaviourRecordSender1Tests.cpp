/*
 * Tests an event sender whose first use starts the analytics service, against a scripted backend.
 * Events go into a queue and later appear as JSON lines in the backend's log file. The tests
 * therefore step the player until a line, a record or an error shows up, and then compare the log,
 * the backend operations and the records.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ostrel/game/ADMgr1.h"
#include "ostrel/game/BehaviourRecordSender1.h"
#include "ostrel/platform/backend/BackendStore.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/services/AnalyticsService.h"
#include "tests/game/GameOnlineFixture.h"

namespace GameTests {
namespace {

using ForAOT::BehaviourRecordSender1;

class BehaviourRecordSender1Test : public GameOnlineFixture {
protected:
    // Reads the file anew on each call, one JSON value per line. A file that cannot be opened
    // yields an empty list, so polling may begin before the first record is written.
    std::vector<nlohmann::json> Records() const {
        std::ifstream in(BackendFolder() / Ostrel::BackendStore::AnalyticsLogName);
        std::vector<nlohmann::json> records;
        for (std::string line; std::getline(in, line);) records.push_back(nlohmann::json::parse(line));
        return records;
    }
    void WaitForRecords(std::size_t count) {
        StepUntil([&] { return Records().size() >= count; });
    }
};

TEST_F(BehaviourRecordSender1Test, TheFirstUseStartsTheAnalyticsOnce) {
    BehaviourRecordSender1::Instance();
    BehaviourRecordSender1::Instance();
    StepUntil([&] { return log->Contains("Initialized"); });
    // The extra steps give a second start-up, if there were one, time to show in the log and the
    // operations.
    Step(10);
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{"Initialized"}));
    EXPECT_EQ(Operations(), (std::vector<std::string>{"services/init", "services/analytics/consents"}));
}

TEST_F(BehaviourRecordSender1Test, TheLevelEventCarriesItsThreeParameters) {
    BehaviourRecordSender1::Instance().LogLevel();
    WaitForRecords(1);
    const std::vector<nlohmann::json> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["name"], "lv");
    EXPECT_EQ(records[0]["params"], nlohmann::json({{"waitJump", 1}, {"WHit0", 1}, {"WHit1", 1}}));
    // Checked separately because the JSON comparison above treats 1 and 1.0 as equal.
    EXPECT_TRUE(records[0]["params"]["WHit1"].is_number_integer());
}

TEST_F(BehaviourRecordSender1Test, ANamedEventIsRecordedAtOnceWithoutParameters) {
    BehaviourRecordSender1& sender = BehaviourRecordSender1::Instance();
    // Recorded while the start-up still waits for the services.
    sender.LogString("level\nstart");
    // The event is already queued when LogString returns, without waiting for the start-up.
    EXPECT_EQ(Ostrel::OnlineServices::Analytics().QueuedCount(), 1u);
    WaitForRecords(1);
    const std::vector<nlohmann::json> records = Records();
    ASSERT_EQ(records.size(), 1u);
    // The line break is escaped in the JSON text, so the record still fills a single line of the
    // file.
    EXPECT_EQ(records[0]["name"], "level\nstart");
    EXPECT_FALSE(records[0].contains("params"));
}

TEST_F(BehaviourRecordSender1Test, ARefusedEventIsLoggedAndLost) {
    // An empty name is refused during the call itself: the error is there without a step and
    // nothing enters the queue.
    BehaviourRecordSender1::Instance().LogString("");
    EXPECT_EQ(log->Errors(), (std::vector<std::string>{"Analytics: an event has no name"}));
    EXPECT_EQ(Ostrel::OnlineServices::Analytics().QueuedCount(), 0u);
}

TEST_F(BehaviourRecordSender1Test, AFailedStartUpWritesNoLineOfItsOwn) {
    // Must be in place before the first Instance call, since that call begins the start-up.
    Script(R"({"operations": {"services/init": {"status": 500, "error": "maintenance"}}})");
    BehaviourRecordSender1::Instance();
    StepUntil([&] { return !log->Errors().empty(); });
    Step(10);
    // Only the engine's line for a failed routine that nobody awaits.
    EXPECT_EQ(
        log->Texts(),
        (std::vector<std::string>{"Online services initialisation failed: the backend refused it (500): maintenance"}));
}

TEST_F(BehaviourRecordSender1Test, TheAdHooksDoNothing) {
    BehaviourRecordSender1& sender = BehaviourRecordSender1::Instance();
    StepUntil([&] { return log->Contains("Initialized"); });
    // Taken after the start-up has reported itself, so that its own calls do not count against the
    // hooks.
    const std::size_t calls = Operations().size();
    for (const int scene : {0, 1, -7, 1000}) sender.LogAD(scene);
    auto object = Ostrel::SceneObject::Create("Ads");
    // The ad component is created and stepped as well, and it must neither call the backend nor
    // queue an event.
    object->AddComponent<ForAOT::ADMgr1>();
    Step(5);
    EXPECT_EQ(Operations().size(), calls);
    EXPECT_EQ(Ostrel::OnlineServices::Analytics().QueuedCount(), 0u);
}

}  // namespace
}  // namespace GameTests
