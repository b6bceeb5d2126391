#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "player/PlayerArguments.h"

namespace {

struct Outcome {
    int exitCode;
    std::string output;
};

Outcome RunPlayer(const std::string& arguments) {
    const std::string command = std::string(OSTREL_PLAYER_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "popen failed"};
    std::string output;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class PlayerProcess : public ::testing::Test {
protected:
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("ostrel-player-test-" + std::to_string(std::random_device{}()));
    ~PlayerProcess() override { std::filesystem::remove_all(data); }
    std::string Common() const {
        return std::string("--content ") + OSTREL_SAMPLE_CONTENT + " --data " + data.string();
    }
};

TEST_F(PlayerProcess, BootsTheSampleContentToThePlayLogic) {
    const Outcome run = RunPlayer(Common() + " --settings " + OSTREL_SAMPLE_SETTINGS);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::size_t at = 0;
    for (const char* line : {"TestLoadPath\n", "start load assembly\n", "finish load assembly\n",
                             "play logic started\n", "player: the boot reached the play logic's entry object\n"}) {
        const std::size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << run.output;
        at = found;
    }
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    // The game manager's start-up ran, and its save step wrote the sample's player data.
    EXPECT_TRUE(std::filesystem::exists(data / "Saved" / "pd.gd"));
}

TEST_F(PlayerProcess, AnotherDeviceBootsWithoutTheTestPath) {
    const Outcome run = RunPlayer(Common() + " --settings " + OSTREL_SAMPLE_SETTINGS +
                                  " --device-id ffffffffffffffffffffffffffffffff --frames 30");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("TestLoadPath"), std::string::npos);
}

TEST_F(PlayerProcess, WithoutTheSigningKeyTheModuleIsRefusedAndThePlayerFails) {
    const Outcome run = RunPlayer(Common() + " --frames 60");
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[error]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("play logic started"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("player: the boot did not reach"), std::string::npos) << run.output;
}

TEST_F(PlayerProcess, BadSettingsEndTheRunWithAReason) {
    std::filesystem::create_directories(data);
    const auto malformed = data / "malformed.json";
    std::ofstream(malformed) << "{ \"saveFileKey\": ";
    const auto unknown = data / "unknown.json";
    std::ofstream(unknown) << R"({ "noSuchSetting": 1 })";
    for (const auto& file : {malformed, unknown}) {
        const Outcome run = RunPlayer(Common() + " --settings " + file.string());
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(file.filename().string()), std::string::npos) << run.output;
    }
}

TEST(PlayerArguments, RejectsWhatItCannotUse) {
    using Player::ParseArguments;
    EXPECT_THROW(ParseArguments({}), std::invalid_argument);
    EXPECT_THROW(ParseArguments({"--content", "x", "--frames", "0"}), std::invalid_argument);
    EXPECT_THROW(ParseArguments({"--content", "x", "--frames", "2", "--seconds", "1"}), std::invalid_argument);
    EXPECT_THROW(ParseArguments({"--content", "x", "--bogus"}), std::invalid_argument);
    const auto parsed = ParseArguments({"--content", "x", "--seconds", "2.5", "--realtime", "--device-id", "abc"});
    EXPECT_EQ(parsed.contentFolder, "x");
    EXPECT_EQ(parsed.seconds, 2.5);
    EXPECT_TRUE(parsed.realTime);
    EXPECT_EQ(parsed.deviceId, "abc");
}

TEST(PlayerArguments, TheDeviceClockAndTimeZoneCanBeSet) {
    using Player::ParseArguments;
    const auto parsed =
        ParseArguments({"--content", "x", "--clock-start", "2026-02-28T23:59:10Z", "--utc-offset", "-05:30"});
    ASSERT_TRUE(parsed.clockStart.has_value());
    EXPECT_EQ(*parsed.clockStart, Ostrel::DateTime(2026, 2, 28, 23, 59, 10));
    EXPECT_EQ(parsed.clockStart->Kind(), Ostrel::DateTimeKind::Utc);
    EXPECT_EQ(parsed.utcOffsetMinutes, -330);
    for (const char* bad : {"2026-02-29T00:00:00Z", "2026-01-01 00:00:00", "2026-01-01T00:00:00"}) {
        EXPECT_THROW(ParseArguments({"--content", "x", "--clock-start", bad}), std::invalid_argument) << bad;
    }
    for (const char* bad : {"8", "+8:00", "+14:01", "+08:60", "08:00"}) {
        EXPECT_THROW(ParseArguments({"--content", "x", "--utc-offset", bad}), std::invalid_argument) << bad;
    }
}

}  // namespace
