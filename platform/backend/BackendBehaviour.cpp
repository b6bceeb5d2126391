/*
 * Keeps a JSON script and picks from it the answer for each call of a backend operation. Next,
 * Section and Problem take the mutex and then call Refresh, which reads the file again when its
 * write time has changed; Refresh takes no lock itself, so its caller must hold the mutex. Scripts
 * from the file and from Set replace the old one only after passing Check, so Next reads a rule's
 * fields without testing their types.
 */
#include "platform/backend/BackendBehaviour.h"

#include <fstream>
#include <system_error>
#include <utility>

namespace Ostrel {
namespace {

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on long operator+ chains at -O3.
std::string Say(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text.append(part);
    return text;
}

}  // namespace

BackendBehaviour::BackendBehaviour(std::filesystem::path file) : file_(std::move(file)) {}

// The file is dropped even when the new script is refused; the old script then stays in force and
// Problem tells why. Call counts carry on from one script to the next.
void BackendBehaviour::Set(nlohmann::json newScript) {
    const std::lock_guard lock(mutex_);
    file_.clear();
    if (const auto bad = Check(newScript)) {
        problem_ = *bad;
        return;
    }
    script_ = std::move(newScript);
    problem_.clear();
}

// Returns the first problem found, or none for a usable script; unknown keys pass. A contains goes
// before each operator[], as looking up a missing key in a const object is undefined.
std::optional<std::string> BackendBehaviour::Check(const nlohmann::json& s) {
    if (!s.is_object()) return "the behaviour must be one JSON object";
    if (s.contains("operations")) {
        if (!s["operations"].is_object()) return "\"operations\" must be an object";
        for (const auto& [name, rule] : s["operations"].items()) {
            if (!rule.is_object()) return Say({"the rule of '", name, "' must be an object"});
            for (const char* number : {"status", "delayMs", "after", "times"}) {
                if (rule.contains(number) && !rule[number].is_number_integer())
                    return Say({"\"", number, "\" of '", name, "' must be an integer"});
            }
            if (rule.contains("status") && (rule["status"].get<int>() < 400 || rule["status"].get<int>() > 599))
                return Say({"\"status\" of '", name, "' must be from 400 to 599"});
            if (rule.contains("error") && !rule["error"].is_string())
                return Say({"\"error\" of '", name, "' must be a string"});
            if (rule.contains("body") && !rule["body"].is_string())
                return Say({"\"body\" of '", name, "' must be a string"});
        }
    }
    if (s.contains("antiAddiction")) {
        if (!s["antiAddiction"].is_array()) return "\"antiAddiction\" must be an array";
        for (const auto& result : s["antiAddiction"]) {
            if (!result.is_object() || !result.contains("code") || !result["code"].is_number_integer())
                return "each \"antiAddiction\" result needs an integer \"code\"";
        }
    }
    for (const char* object : {"profile", "remoteConfig"}) {
        if (s.contains(object) && !s[object].is_object()) return Say({"\"", object, "\" must be an object"});
    }
    return std::nullopt;
}

void BackendBehaviour::Refresh() {
    if (file_.empty()) return;
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time(file_, error);
    if (error) {
        // A file that went away takes its script with it.
        if (fileSeen_) script_ = nlohmann::json::object();
        // Forgetting the file makes it be read again once it is back, even with the same write
        // time.
        fileSeen_ = false;
        return;
    }
    if (fileSeen_ && stamp == seen_) return;
    // Stored before parsing, so a bad file is refused once and not parsed again until its write
    // time changes.
    fileSeen_ = true;
    seen_ = stamp;
    std::ifstream in(file_, std::ios::binary);
    nlohmann::json read = nlohmann::json::parse(in, nullptr, false);
    if (read.is_discarded()) {
        problem_ = Say({"the behaviour file ", file_.string(), " is not valid JSON; the last script stays"});
        return;
    }
    if (const auto bad = Check(read)) {
        problem_ = Say({"the behaviour file ", file_.string(), ": ", *bad, "; the last script stays"});
        return;
    }
    script_ = std::move(read);
    problem_.clear();
}

std::optional<ScriptedAnswer> BackendBehaviour::Next(const std::string& operation) {
    const std::lock_guard lock(mutex_);
    Refresh();
    // Counted from 0, and also when no rule exists, so a rule added later sees the earlier calls.
    const int call = calls_[operation]++;
    if (!script_.contains("operations") || !script_["operations"].contains(operation)) return std::nullopt;
    const nlohmann::json& rule = script_["operations"][operation];
    const int after = rule.value("after", 0);
    const int times = rule.value("times", -1);
    // With "after" 2 and "times" 1, calls 0 and 1 pass, call 2 gets the rule and call 3 onwards
    // pass again. A negative "times" sets no limit.
    if (call < after || (times >= 0 && call >= after + times)) return std::nullopt;
    ScriptedAnswer answer;
    answer.delayMilliseconds = rule.value("delayMs", 0);
    // Either key alone makes a refusal: the missing status becomes 500, the missing message
    // "scripted failure". With neither, status stays empty.
    if (rule.contains("status") || rule.contains("error")) {
        answer.status = rule.value("status", 500);
        answer.error = rule.value("error", std::string("scripted failure"));
    }
    if (rule.contains("body")) answer.rawBody = rule["body"].get<std::string>();
    return answer;
}

nlohmann::json BackendBehaviour::Section(const std::string& name) {
    const std::lock_guard lock(mutex_);
    Refresh();
    return script_.contains(name) ? script_[name] : nlohmann::json();
}

std::string BackendBehaviour::Problem() {
    const std::lock_guard lock(mutex_);
    Refresh();
    return problem_;
}

}  // namespace Ostrel
