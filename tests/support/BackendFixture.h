#pragma once

// Needs the backend libraries: link the test program with ostrel_backend and ostrel_backend_client.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/platform/backend/BackendClient.h"
#include "ostrel/platform/backend/BackendServer.h"
#include "ostrel/platform/engine/Settings.h"
#include "tests/support/PlayerFixture.h"

namespace Ostrel::Testing {

// A player with a local backend of its own on a loopback port, known credentials and a short
// time limit. Steps run in real time, since the backend answers from its own threads.
class BackendFixture : public PlayerFixture {
protected:
    static constexpr const char* ClientId = "abcdefghij01234567";
    static constexpr const char* Token = "Tok3nTok3nTok3nTok3nTok3nTok3nTok3nTok3n";

    void SetUp() override {
        // Loopback traffic must never be routed through a proxy from the environment.
        ::setenv("no_proxy", "*", 1);
        ::setenv("NO_PROXY", "*", 1);
        // For the login, which reads them from the settings.
        SettingValues::SetCurrent(
            SettingValues::Parse({{"gamePlatformClientId", ClientId}, {"clientToken", Token}}, "the backend fixture"));
        PlayerFixture::SetUp();
        StartBackend();
    }

    void TearDown() override {
        PlayerFixture::TearDown();
        backend.reset();
    }

    void StartBackend(std::string token = Token) {
        StartBackendWith([&token](BackendOptions& options) { options.clientToken = std::move(token); });
    }

    // A backend of the fixture's defaults as adjust changes them.
    void StartBackendWith(const std::function<void(BackendOptions&)>& adjust) {
        BackendOptions options;
        options.dataFolder = BackendFolder();
        options.clientId = ClientId;
        options.clientToken = Token;
        options.keepJournal = true;
        adjust(options);
        backend = std::make_unique<BackendServer>(std::move(options));
        BackendEndpoint::Current().Configure("", {ClientId, Token}, 2.0);
        BackendEndpoint::Current().SetEmbeddedAddress(backend->Address());
    }

    std::filesystem::path BackendFolder() const { return dataPath / "Backend"; }

    void SetTimeLimit(double seconds) { BackendEndpoint::Current().SetTimeLimit(seconds); }

    void Script(const std::string& json) { backend->Behaviour().Set(nlohmann::json::parse(json)); }

    // Steps frames (with a short real pause each) until done answers true; fails after limit.
    void StepUntil(const std::function<bool()>& done, double limitSeconds = 20.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) {
                ADD_FAILURE() << "not done within " << limitSeconds << " s";
                return;
            }
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    template <class T>
    T Finish(Task<T>& task, double limitSeconds = 20.0) {
        StepUntil([&] { return task.IsCompleted(); }, limitSeconds);
        return task.Result();
    }

    // "ok" when the task succeeds, else the failure's message.
    template <class T>
    std::string OutcomeOf(Task<T>& task) {
        StepUntil([&] { return task.IsCompleted(); });
        try {
            task.Result();
            return "ok";
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    // The failure's message of a task that must fail.
    template <class T>
    std::string FailureOf(Task<T>& task) {
        StepUntil([&] { return task.IsCompleted(); });
        try {
            task.Result();
        } catch (const std::exception& e) {
            return e.what();
        }
        ADD_FAILURE() << "the task did not fail";
        return {};
    }

    // The operations the backend received, in order.
    std::vector<std::string> Operations() const {
        std::vector<std::string> names;
        for (const BackendCall& call : backend->Journal()) names.push_back(call.operation);
        return names;
    }

    // Every file below the data folder whose bytes hold text.
    std::vector<std::filesystem::path> FilesHolding(const std::string& text) const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dataPath)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            if (bytes.str().find(text) != std::string::npos) found.push_back(entry.path());
        }
        return found;
    }

    std::unique_ptr<BackendServer> backend;
};

}  // namespace Ostrel::Testing
