/*
 * Gives each test a player with a data folder of its own and a record of what it logs. The capture
 * hooks into the log of the current player, so SetUp makes the player first and TearDown drops the
 * capture first.
 */
#include "tests/support/PlayerFixture.h"

#include <unistd.h>

#include <algorithm>
#include <random>

namespace Ostrel::Testing {

LogCapture::LogCapture()
    : sink(Log::AddSink([this](LogLevel level, std::string_view text) {
          lines.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() {
    // With no player left there is no log to unhook from, so the removal is skipped.
    if (Player::CurrentOrNull() != nullptr) Log::RemoveSink(sink);
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> texts;
    for (const auto& l : lines) texts.push_back(l.text);
    return texts;
}

std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> texts;
    for (const auto& l : lines) {
        if (l.level == LogLevel::Error) texts.push_back(l.text);
    }
    return texts;
}

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

// Compares whole lines, so part of a message counts as no match, here and in Contains.
std::size_t LogCapture::Count(const std::string& text) const {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

PlayerFixture::PlayerFixture() {
    std::random_device seed;
    // Process id plus a random number keeps tests that run in parallel out of each other's
    // folders.
    dataPath = std::filesystem::temp_directory_path() /
               ("ostrel-test-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
}

PlayerFixture::~PlayerFixture() {
    std::error_code ec;
    // The error_code form doesn't throw, which matters in a destructor, for instance when a file
    // can't be deleted.
    std::filesystem::remove_all(dataPath, ec);
}

PlayerOptions PlayerFixture::MakeOptions() {
    PlayerOptions options;
    options.persistentDataPath = dataPath.string();
    return options;
}

void PlayerFixture::SetUp() {
    // MakeOptions is virtual and called here rather than in the constructor, so a derived
    // fixture's override takes effect.
    player = std::make_unique<Player>(MakeOptions());
    log = std::make_unique<LogCapture>();
}

void PlayerFixture::TearDown() {
    log.reset();
    player.reset();
}

}  // namespace Ostrel::Testing
