#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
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
// normal answers. Read again whenever what the file holds changes (its size, times, identity
// or, for a file changed within the clock's resolution of the last read, its bytes), so a
// test or a developer can change the backend's mind while it runs, also by replacing it with
// a file of the same time. A file that cannot be used keeps the last good script and is
// reported, naming the file and the error.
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
// how often it applies (none: always). Numbers must be integers within their ranges: "status"
// 400 to 599, "delayMs" 0 to 600000, "after" and "times" 0 to 2147483647, an anti-addiction
// "code" a 32-bit integer; texts must be texts ("openId" of the profile 1 to 64 characters).
// The file is at most 1 MiB and nests at most 512 levels.
class BackendBehaviour {
public:
    static constexpr std::size_t MaxFileBytes = 1 << 20;
    static constexpr int MaxDelayMilliseconds = 600000;

    // report hears every refusal of the file as it happens.
    explicit BackendBehaviour(std::filesystem::path file = {},
                              std::function<void(const std::string&)> report = nullptr);

    // Replaces the script (tests); the file, if any, is no longer read.
    void Set(nlohmann::json script);

    // Counts the call and answers what the script says for it, or none.
    std::optional<ScriptedAnswer> Next(const std::string& operation);

    // The data sections; null when the script has none.
    nlohmann::json Section(const std::string& name);

    // Why the file was last refused, or empty.
    std::string Problem();

private:
    // What the file holds, as far as its status tells.
    struct Stamp {
        unsigned long long device = 0, inode = 0;
        long long size = 0, modified = 0, changed = 0;
        bool operator==(const Stamp&) const = default;
    };

    void Refresh();
    void Refuse(std::string problem);
    static std::optional<std::string> Check(const nlohmann::json& script);

    std::mutex mutex_;
    std::filesystem::path file_;
    std::function<void(const std::string&)> report_;
    std::optional<Stamp> seen_;
    // The bytes last read, and whether a change since could have kept the same stamp.
    std::string seenText_;
    bool seenRacy_ = false;
    nlohmann::json script_ = nlohmann::json::object();
    std::map<std::string, long long> calls_;
    std::string problem_;
};

}  // namespace Ostrel
