#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace Ostrel {

// What a scripted operation does instead of (or before) its normal answer.
struct ScriptedAnswer {
    int delayMilliseconds = 0;
    // A refusal: status and message; none answers normally (after the delay).
    std::optional<int> status;
    std::string error;
    // Answered as it stands with status 200, in place of the JSON object (a garbled answer).
    std::optional<std::string> rawBody;
};

// The backend's behaviour file: scripted answers per operation, and the data that shapes the
// normal answers. Read again whenever the file changes, so a test or a developer can change
// the backend's mind while it runs. A file that cannot be read keeps the last good script.
//
//   {
//     "operations": {
//       "tap/login": {"status": 403, "error": "the player closed the login", "delayMs": 0,
//                     "after": 0, "times": 1},
//       "services/remote-config": {"body": "not json"}
//     },
//     "profile": {"nickname": "Mia", "openId": "..."},
//     "antiAddiction": [{"code": 1030, "message": "...", "delayMs": 200}, {"code": 500}],
//     "remoteConfig": {"MinVersion_CNTapTap": 1}
//   }
//
// "after" lets that many calls of the operation pass before the rule applies; "times" limits
// how often it applies (none: always).
class BackendBehaviour {
public:
    explicit BackendBehaviour(std::filesystem::path file = {});

    // Replaces the script (tests); the file, if any, is no longer read.
    void Set(nlohmann::json script);

    // Counts the call and answers what the script says for it, or none.
    std::optional<ScriptedAnswer> Next(const std::string& operation);

    // The data sections; null when the script has none.
    nlohmann::json Section(const std::string& name);

    // Why the file was last refused, or empty.
    std::string Problem();

private:
    void Refresh();
    static std::optional<std::string> Check(const nlohmann::json& script);

    std::mutex mutex_;
    std::filesystem::path file_;
    std::filesystem::file_time_type seen_{};
    bool fileSeen_ = false;
    nlohmann::json script_ = nlohmann::json::object();
    std::map<std::string, int> calls_;
    std::string problem_;
};

}  // namespace Ostrel
