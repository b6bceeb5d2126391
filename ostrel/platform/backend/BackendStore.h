#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/FileDescriptor.h"

namespace Ostrel {

// A state file of the backend that cannot be read or written; the message names the file.
class BackendStoreError : public EngineError {
public:
    using EngineError::EngineError;
};

// The backend's state, kept in files under one data folder (their shapes:
// detail/BackendStateShape.h). Each record file is replaced atomically on every change, in
// compact JSON, so a crash leaves the old or the new state whole; the analytics log is
// appended one JSON object a line, each batch in one write. A file that exists but cannot be
// read, or does not have its shape to the last field, stops the store from opening rather
// than being replaced. Access tokens and sessions are stored as SHA-256 digests only. Safe
// from any thread.
class BackendStore {
public:
    explicit BackendStore(std::filesystem::path folder);
    ~BackendStore();
    BackendStore(const BackendStore&) = delete;
    BackendStore& operator=(const BackendStore&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }

    // The game platform: one account per device once a login was made there.
    // {"openId", "nickname", "accessToken", "objectId"}; a stored login and a login issue a
    // fresh access token each.
    std::optional<nlohmann::json> StoredLogin(const std::string& device);
    nlohmann::json Login(const std::string& device, const nlohmann::json& profile);
    std::optional<nlohmann::json> AccountByAccessToken(const std::string& accessToken);
    nlohmann::json AddCloudSave(const std::string& openId, nlohmann::json record);

    // The online services: one anonymous player per device. {"playerId", "name", "session"};
    // each sign-in issues a fresh session.
    nlohmann::json SignIn(const std::string& device);
    std::optional<nlohmann::json> PlayerBySession(const std::string& session);
    std::string SetPlayerName(const std::string& playerId, const std::string& name);

    // Leaderboards keep each player's best score. Entries: {"playerId", "playerName", "rank",
    // "score", "updatedTime"}.
    nlohmann::json AddScore(const std::string& board, const std::string& playerId, double score);
    std::optional<nlohmann::json> PlayerEntry(const std::string& board, const std::string& playerId);
    nlohmann::json Scores(const std::string& board, int offset, int limit);
    std::optional<nlohmann::json> Range(const std::string& board, const std::string& playerId, int rangeLimit);

    // Appends each event as one line, the batch in one write; a log whose last line a killed
    // run cut short gets that line ended first.
    void AppendEvents(const std::vector<nlohmann::json>& events);

    static constexpr const char* AnalyticsLogName = "analytics.log";

private:
    nlohmann::json Load(const char* name, std::string (*problemOf)(const nlohmann::json&)) const;
    void OpenLog();
    void Save(const char* name, const nlohmann::json& state) const;
    std::vector<nlohmann::json> Ranked(const std::string& board) const;

    std::filesystem::path folder_;
    std::mutex mutex_;
    nlohmann::json accounts_;
    nlohmann::json players_;
    nlohmann::json boards_;
    nlohmann::json cloudSaves_;
    std::optional<FileDescriptor> analytics_;
    bool logLineOpen_ = false;
};

}  // namespace Ostrel
