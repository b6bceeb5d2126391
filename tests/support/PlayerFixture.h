#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Player.h"

namespace Ostrel::Testing {

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

// Collects the engine log of the current player.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<LogLine>& Lines() const { return lines; }
    std::vector<std::string> Texts() const;
    std::vector<std::string> Errors() const;
    bool Contains(const std::string& text) const;
    std::size_t Count(const std::string& text) const;
    void Clear() { lines.clear(); }

private:
    int sink;
    std::vector<LogLine> lines;
};

// A fresh player per test with a temporary persistent data folder and a log capture.
class PlayerFixture : public ::testing::Test {
protected:
    PlayerFixture();
    ~PlayerFixture() override;

    virtual PlayerOptions MakeOptions();
    void SetUp() override;
    void TearDown() override;

    void Step(int frames = 1) { player->TickFrames(frames); }
    // Steps frames until the task completes; fails the test after maxFrames.
    template <class T>
    T RunUntilDone(Task<T>& task, int maxFrames = 10000) {
        for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) Step();
        if (!task.IsCompleted()) ADD_FAILURE() << "task did not complete within " << maxFrames << " frames";
        return task.Result();
    }

    std::filesystem::path dataPath;
    std::unique_ptr<Player> player;
    std::unique_ptr<LogCapture> log;
};

}  // namespace Ostrel::Testing
