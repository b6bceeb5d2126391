#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/platform/engine/Files.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProgramRun.h"

extern char** environ;

namespace Ostrel {
namespace {

// The standalone backend program, run with arguments; its output goes to a file.
class BackendProgramTest : public Testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        settings = dataPath / "settings.json";
        Files::WriteAtomically(settings,
                               std::string_view(R"({"gamePlatformClientId": "abcdefghij01234567",)"
                                                R"( "clientToken": "Tok3nTok3nTok3nTok3nTok3nTok3nTok3nTok3n"})"));
    }

    // Starts the program; Wait() ends it.
    void Start(std::vector<std::string> args) {
        args.insert(args.begin(),
                    {OSTREL_BACKEND_PATH, "--data", (dataPath / "backend").string(), "--settings", settings.string()});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        output = dataPath / "output.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        ASSERT_EQ(posix_spawn(&pid, OSTREL_BACKEND_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // Its exit code, once it ended (stopped after limit).
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) ::kill(pid, SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Output() const { return std::filesystem::exists(output) ? Files::ReadAllText(output) : ""; }

    // Waits until the output holds text; false after limit.
    bool Says(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (Output().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::filesystem::path settings, output;
    pid_t pid = 0;
};

TEST_F(BackendProgramTest, AHostIsReadOnceAsInetPtonReadsItAndOnlyLoopbackOrPrivateIsTaken) {
    // Forms another parser would read as a private address, and addresses outside.
    for (const char* host : {"010.0.0.1", "0172.16.0.1", "0300.0250.0.1", "127.1", "0x7f.0.0.1", "10.0.0.256",
                             "127.0.0.1 ", "8.8.8.8", "172.32.0.1", "::1", "localhost."}) {
        Start({"--host", host});
        EXPECT_EQ(Wait(), 2) << host << ": " << Output();
        EXPECT_NE(Output().find(std::string("--host must be a private or loopback IPv4 address, not '") + host + "'"),
                  std::string::npos)
            << Output();
    }
}

TEST_F(BackendProgramTest, TheCommandLineIsCheckedStrictlyAndAMistakeNamed) {
    const std::string data = (dataPath / "backend").string();
    const std::string file = settings.string();
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--data", data, "--settings", file, "--port", "abc"},
         "--port needs a whole number from 1 to 65535, not 'abc'"},
        {{"--data", data, "--settings", file, "--port", "0"}, "not '0'"},
        {{"--data", data, "--settings", file, "--port", "65536"}, "not '65536'"},
        {{"--data", data, "--settings", file, "--port", "80x"}, "not '80x'"},
        {{"--data", data, "--settings", file, "--port", " 80"}, "not ' 80'"},
        {{"--data", data, "--settings", file, "--port", "99999999999999999999"}, "not '99999999999999999999'"},
        {{"--data", data, "--settings", file, "--port="}, "not ''"},
        {{}, "--data DIR is required"},
        {{"--data", data}, "--settings FILE is required"},
        {{"--data"}, "--data needs a value: DIR"},
        {{"--data", data, "--settings", file, "--bogus"}, "unknown option '--bogus'"},
        {{"--data", data, "--settings", file, "8080"}, "unexpected argument '8080': the backend takes options only"},
        {{"--data", data, "--settings", file, "--", "x"}, "unexpected argument 'x' after --"},
    };
    for (auto [args, said] : cases) {
        args.insert(args.begin(), OSTREL_BACKEND_PATH);
        const Testing::ProgramOutcome run = Testing::RunProgram(args);
        EXPECT_EQ(run.exitCode, 2) << run;
        EXPECT_TRUE(run.err.starts_with("backend: ")) << run;
        EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run;
        EXPECT_NE(run.err.find("(backend --help lists the options)\n"), std::string::npos) << run;
    }
    EXPECT_FALSE(std::filesystem::exists(data));
}

TEST_F(BackendProgramTest, HelpAndVersionAnswer) {
    const Testing::ProgramOutcome help = Testing::RunProgram({OSTREL_BACKEND_PATH, "--help"});
    EXPECT_EQ(help.exitCode, 0) << help;
    for (const char* part : {"usage: backend --data DIR --settings FILE [--host ADDRESS] [--port N] [--behaviour FILE]",
                             "  --host ADDRESS ", "  --behaviour FILE ", "exit codes:"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help;
    }
    const Testing::ProgramOutcome version = Testing::RunProgram({OSTREL_BACKEND_PATH, "--version"});
    EXPECT_EQ(version.exitCode, 0) << version;
    EXPECT_TRUE(version.out.starts_with("backend ")) << version;
    const Testing::ProgramOutcome lost = Testing::RunProgram({OSTREL_BACKEND_PATH, "--help"}, {"/dev/full", ""});
    EXPECT_EQ(lost.exitCode, 4) << lost;
    EXPECT_EQ(lost.err, "backend: cannot write to standard output: No space left on device\n") << lost;
}

TEST_F(BackendProgramTest, AnUnusableSettingsFileCannotStartIt) {
    const Testing::ProgramOutcome run =
        Testing::RunProgram({OSTREL_BACKEND_PATH, "--data", (dataPath / "backend").string(), "--settings",
                             (dataPath / "none.json").string()});
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_TRUE(run.err.starts_with("backend: cannot start: ")) << run;
    EXPECT_NE(run.err.find("none.json"), std::string::npos) << run;
}

TEST_F(BackendProgramTest, LocalhostListensOnTheLoopbackAddressAndABrokenBehaviourFileIsSaid) {
    Files::WriteAtomically(dataPath / "broken.json", std::string_view("{\"operations\": 3}"));
    const int port = [] {
        const Testing::ClosedPort reserved;
        return reserved.Port();
    }();
    Start({"--host", "localhost", "--port", std::to_string(port), "--behaviour", (dataPath / "broken.json").string()});
    EXPECT_TRUE(Says("backend: listening on http://127.0.0.1:" + std::to_string(port))) << Output();
    ::kill(pid, SIGTERM);
    EXPECT_EQ(Wait(), 0) << Output();
    EXPECT_NE(Output().find("backend: the behaviour file " + (dataPath / "broken.json").string() +
                            ": \"operations\" must be an object; the last script stays"),
              std::string::npos)
        << Output();
}

}  // namespace
}  // namespace Ostrel
