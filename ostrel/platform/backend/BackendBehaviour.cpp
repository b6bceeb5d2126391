#include "ostrel/platform/backend/BackendBehaviour.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <system_error>
#include <utility>

#include "ostrel/platform/backend/detail/BackendJson.h"
#include "ostrel/platform/engine/Files.h"

namespace Ostrel {
namespace {

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on long operator+ chains at -O3.
std::string Say(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text.append(part);
    return text;
}

long long Nanoseconds(const timespec& time) {
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

// File times come from a clock that ticks coarsely: a change this soon after a read may
// carry the same times as what was read.
constexpr long long RacyNanoseconds = 2000000000LL;

// Stands for the bytes of a file too large to read, so that the same one is refused once.
constexpr std::string_view TooLarge = "\n(larger than the limit)";

long long NowNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

struct IntegerRule {
    const char* name;
    long long low, high;
};

std::optional<std::string> IntegerProblem(const nlohmann::json& object, const IntegerRule& rule,
                                          std::string_view where) {
    const auto found = object.find(rule.name);
    if (found == object.end() || BackendJson::IsIntegerIn(*found, rule.low, rule.high)) return std::nullopt;
    return Say({"\"", rule.name, "\" of ", where, " must be an integer from ", std::to_string(rule.low), " to ",
                std::to_string(rule.high)});
}

std::optional<std::string> TextProblem(const nlohmann::json& object, const char* name, std::string_view where,
                                       std::size_t minLength = 0, std::size_t maxLength = 4096) {
    const auto found = object.find(name);
    if (found == object.end()) return std::nullopt;
    if (!found->is_string() || found->get_ref<const std::string&>().size() < minLength ||
        found->get_ref<const std::string&>().size() > maxLength)
        return Say({"\"", name, "\" of ", where, " must be a text of ", std::to_string(minLength), " to ",
                    std::to_string(maxLength), " bytes"});
    return std::nullopt;
}

}  // namespace

BackendBehaviour::BackendBehaviour(std::filesystem::path file, std::function<void(const std::string&)> report)
    : file_(std::move(file)), report_(std::move(report)) {}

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

std::optional<std::string> BackendBehaviour::Check(const nlohmann::json& s) {
    if (!s.is_object()) return "the behaviour must be one JSON object";
    if (s.contains("operations")) {
        if (!s["operations"].is_object()) return "\"operations\" must be an object";
        for (const auto& [name, rule] : s["operations"].items()) {
            const std::string where = "'" + name + "'";
            if (!rule.is_object()) return Say({"the rule of ", where, " must be an object"});
            for (const IntegerRule& number :
                 {IntegerRule{"status", 400, 599}, IntegerRule{"delayMs", 0, MaxDelayMilliseconds},
                  IntegerRule{"after", 0, INT_MAX}, IntegerRule{"times", 0, INT_MAX}}) {
                if (auto bad = IntegerProblem(rule, number, where)) return bad;
            }
            for (const char* text : {"error", "body"}) {
                if (rule.contains(text) && !rule[text].is_string())
                    return Say({"\"", text, "\" of ", where, " must be a string"});
            }
        }
    }
    if (s.contains("antiAddiction")) {
        if (!s["antiAddiction"].is_array()) return "\"antiAddiction\" must be an array";
        for (const auto& result : s["antiAddiction"]) {
            if (!result.is_object() || !result.contains("code"))
                return "each \"antiAddiction\" result needs an integer \"code\"";
            for (const IntegerRule& number :
                 {IntegerRule{"code", INT_MIN, INT_MAX}, IntegerRule{"delayMs", 0, MaxDelayMilliseconds}}) {
                if (auto bad = IntegerProblem(result, number, "an \"antiAddiction\" result")) return bad;
            }
            if (auto bad = TextProblem(result, "message", "an \"antiAddiction\" result")) return bad;
        }
    }
    for (const char* object : {"profile", "remoteConfig"}) {
        if (s.contains(object) && !s[object].is_object()) return Say({"\"", object, "\" must be an object"});
    }
    if (s.contains("profile")) {
        if (auto bad = TextProblem(s["profile"], "nickname", "\"profile\"", 1, 256)) return bad;
        if (auto bad = TextProblem(s["profile"], "openId", "\"profile\"", 1, 64)) return bad;
    }
    return std::nullopt;
}

void BackendBehaviour::Refuse(std::string problem) {
    problem_ = Say({"the behaviour file ", file_.string(), ": ", problem, "; the last script stays"});
    if (report_) report_(problem_);
}

void BackendBehaviour::Refresh() {
    if (file_.empty()) return;
    struct stat info {};
    if (::stat(file_.c_str(), &info) != 0) {
        // A file that went away takes its script with it.
        if (seen_) script_ = nlohmann::json::object();
        seen_.reset();
        seenText_.clear();
        return;
    }
    const Stamp stamp{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
                      static_cast<long long>(info.st_size), Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
    if (seen_ && *seen_ == stamp && !seenRacy_) return;
    const long long readAt = NowNanoseconds();
    std::string text;
    if (info.st_size > static_cast<off_t>(MaxFileBytes)) {
        text = TooLarge;
    } else {
        try {
            text = Files::ReadAllText(file_);
        } catch (const std::exception&) {
            // Gone or unreadable for a moment: tried again on the next call.
            seen_.reset();
            return;
        }
    }
    const bool unchanged = seen_ && text == seenText_;
    seen_ = stamp;
    seenRacy_ = readAt - std::max(stamp.modified, stamp.changed) < RacyNanoseconds;
    if (unchanged) return;
    seenText_ = text;
    if (text == TooLarge) {
        Refuse("it is larger than " + std::to_string(MaxFileBytes) + " bytes");
        return;
    }
    std::string problem;
    nlohmann::json read = BackendJson::Parse(text, problem);
    if (read.is_discarded()) {
        Refuse(problem);
        return;
    }
    if (const auto bad = Check(read)) {
        Refuse(*bad);
        return;
    }
    script_ = std::move(read);
    problem_.clear();
}

std::optional<ScriptedAnswer> BackendBehaviour::Next(const std::string& operation) {
    const std::lock_guard lock(mutex_);
    Refresh();
    const long long call = calls_[operation]++;
    if (!script_.contains("operations") || !script_["operations"].contains(operation)) return std::nullopt;
    const nlohmann::json& rule = script_["operations"][operation];
    const long long after = rule.value("after", 0LL);
    const long long times = rule.value("times", -1LL);
    if (call < after || (times >= 0 && call - after >= times)) return std::nullopt;
    ScriptedAnswer answer;
    answer.delayMilliseconds = rule.value("delayMs", 0);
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
