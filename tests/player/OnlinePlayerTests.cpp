// The player's login against the embedded backend and against the standalone backend program.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ClosedPort.h"

// POSIX leaves it to the program to declare environ; it hands the test's own environment to the
// spawned backend.
extern char** environ;

namespace {

// Gives an empty string for a file that can't be opened, so callers can search the result without
// checking first.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the player through the shell and returns once its output ends. 2>&1 adds the error stream,
// so searches for "[error]" or the token cover both.
std::string RunPlayer(const std::string& arguments) {
    const std::string command = std::string(OSTREL_PLAYER_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "popen failed";
    std::string output;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    ::pclose(pipe);
    return output;
}

// A loopback port that was free a moment ago.
int FreePort() { return Ostrel::Testing::ClosedPort().Port(); }

// Gives each test its own randomly named folder, removed at the end, and the client token of the
// sample settings to search for in output and files.
class OnlinePlayer : public ::testing::Test {
protected:
    OnlinePlayer() {
        ::setenv("no_proxy", "*", 1);
        std::filesystem::create_directories(folder);
        token = nlohmann::json::parse(ReadFile(OSTREL_SAMPLE_SETTINGS))["clientToken"].get<std::string>();
    }
    ~OnlinePlayer() override { std::filesystem::remove_all(folder); }

    // The data folder is the same for each call within a test, so a second run finds what the
    // first one stored.
    std::string Run(const std::string& settings) {
        return RunPlayer(std::string("--content ") + OSTREL_SAMPLE_CONTENT + " --data " + (folder / "data").string() +
                         " --settings " + settings + " --seconds 4 --realtime");
    }

    // Compares raw bytes of every regular file below root, at any depth. root must exist, or the
    // iterator throws.
    std::vector<std::filesystem::path> FilesHoldingToken(const std::filesystem::path& root) const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file() && ReadFile(entry.path()).find(token) != std::string::npos)
                found.push_back(entry.path());
        }
        return found;
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ostrel-online-player-" + std::to_string(std::random_device{}()));
    std::string token;
};

TEST_F(OnlinePlayer, LogsInAgainstTheEmbeddedBackendWithoutShowingTheToken) {
    // Pins the length first, so that the searches below look for a whole token and their finding
    // nothing means something.
    ASSERT_EQ(token.size(), 40u);
    const std::string first = Run(OSTREL_SAMPLE_SETTINGS);
    EXPECT_NE(first.find("当前未登录\n"), std::string::npos) << first;
    EXPECT_NE(first.find("play logic: logged in as "), std::string::npos) << first;
    EXPECT_EQ(first.find("[error]"), std::string::npos) << first;
    EXPECT_TRUE(std::filesystem::exists(folder / "data/Backend/tap-accounts.json"));

    // The login is stored on the device now.
    const std::string second = Run(OSTREL_SAMPLE_SETTINGS);
    // The first run prints "当前未登录" (not logged in) and this one "已登录" (logged in). The shorter
    // text is not part of the longer one, so a run that forgot the login fails here.
    EXPECT_NE(second.find("已登录\n"), std::string::npos) << second;
    EXPECT_NE(second.find("play logic: logged in as "), std::string::npos) << second;

    EXPECT_EQ(first.find(token), std::string::npos);
    EXPECT_EQ(second.find(token), std::string::npos);
    EXPECT_TRUE(FilesHoldingToken(folder / "data").empty());
}

// Starts the backend as a process of its own, points the player's settings at it and checks that
// the login went there.
TEST_F(OnlinePlayer, LogsInAgainstTheStandaloneBackendItsSettingsName) {
    const int port = FreePort();
    nlohmann::json settings = nlohmann::json::parse(ReadFile(OSTREL_SAMPLE_SETTINGS));
    settings["backendServer"] = "http://127.0.0.1:" + std::to_string(port);
    const std::filesystem::path settingsFile = folder / "settings.json";
    // The unnamed stream closes at the end of the statement, so the file is complete before either
    // program reads it.
    std::ofstream(settingsFile) << settings.dump(2);

    const std::string out = (folder / "backend.out").string();
    const std::string data = (folder / "backend").string();
    const std::string portText = std::to_string(port);
    const std::string settingsText = settingsFile.string();
    std::vector<std::string> args = {OSTREL_BACKEND_PATH, "--data", data,    "--settings",
                                     settingsText,        "--port", portText};
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which may not change until the spawn is done. The
    // list has to end with a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the backend's standard output to a file, which the test can read while the process
    // runs.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t backend = 0;
    ASSERT_EQ(posix_spawn(&backend, OSTREL_BACKEND_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Waits up to 500 times 10 ms, 5 seconds in all, for the line that says the backend accepts
    // connections; a player started earlier could find the port closed.
    for (int i = 0; i < 500 && ReadFile(out).find("listening on") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(ReadFile(out).find("backend: listening on http://127.0.0.1:" + portText), std::string::npos)
        << ReadFile(out);

    const std::string run = Run(settingsText);
    ::kill(backend, SIGTERM);
    int status = 0;
    ::waitpid(backend, &status, 0);

    EXPECT_NE(run.find("play logic: logged in as "), std::string::npos) << run;
    EXPECT_TRUE(std::filesystem::exists(folder / "backend/tap-accounts.json"));
    EXPECT_FALSE(std::filesystem::exists(folder / "data/Backend"));  // nothing embedded ran
    const std::string lines = ReadFile(out);
    // The backend's own log proves that the login reached it over HTTP, and the next check that
    // the log does not contain the token.
    EXPECT_NE(lines.find("backend: POST /v1/tap/login 200"), std::string::npos) << lines;
    EXPECT_EQ(lines.find(token), std::string::npos);
    EXPECT_TRUE(FilesHoldingToken(folder / "backend").empty());
    // Exit code 0 after SIGTERM means the backend caught the signal and ended normally; a process
    // killed by it would fail WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
