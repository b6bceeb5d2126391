#include "ostrel/platform/engine/Settings.h"

#include <map>
#include <mutex>
#include <ostream>
#include <utility>

#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/JsonNesting.h"

namespace Ostrel {
namespace {

constexpr const char* Redacted = "<redacted>";

struct Registered {
    nlohmann::json defaultValue;
    Detail::SettingCheck check;
    SettingSecrecy secrecy;
};

// Filled while the libraries load (each layer's Setting objects), read afterwards.
std::map<std::string, Registered>& Registry() {
    static std::map<std::string, Registered> registry;
    return registry;
}

std::mutex& CurrentMutex() {
    static std::mutex mutex;
    return mutex;
}

SettingValues& CurrentValues() {
    static SettingValues values;
    return values;
}

[[noreturn]] void Fail(const std::string& source, const std::string& what) {
    throw SettingsError("settings file '" + source + "': " + what);
}

}  // namespace

namespace Detail {
void RegisterSetting(std::string name, nlohmann::json defaultValue, SettingCheck check, SettingSecrecy secrecy) {
    const auto [at, added] =
        Registry().try_emplace(std::move(name), Registered{std::move(defaultValue), std::move(check), secrecy});
    if (!added) throw SettingsError("setting '" + at->first + "' is registered twice");
}
}  // namespace Detail

SettingValues SettingValues::Parse(const nlohmann::json& values, const std::string& source, Unknown unknown) {
    if (!values.is_object()) Fail(source, "must hold one JSON object of settings");
    nlohmann::json checked = nlohmann::json::object();
    for (const auto& [key, value] : values.items()) {
        const auto found = Registry().find(key);
        if (found == Registry().end()) {
            if (unknown == Unknown::Skipped) continue;
            Fail(source, "unknown setting '" + key + "'");
        }
        const bool secret = found->second.secrecy == SettingSecrecy::Secret;
        checked[key] = found->second.check(
            key, value, [&](const std::string& name, const nlohmann::json& bad, const std::string& rule) {
                Fail(source, "setting '" + name + "' has the value " + (secret ? std::string(Redacted) : bad.dump()) +
                                 ", expected " + rule);
            });
    }
    return SettingValues(std::move(checked));
}

SettingValues SettingValues::Load(const std::filesystem::path& path, Unknown unknown) {
    std::string text;
    try {
        text = Files::ReadAllText(path);
    } catch (const std::filesystem::filesystem_error& e) {
        Fail(path.string(), "cannot be read: " + e.code().message());
    }
    if (NestsDeeperThan(text))
        Fail(path.string(), "nests lists and objects deeper than " + std::to_string(MaxJsonNesting) + " levels");
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own message quotes the text it read, which may be a secret.
        Fail(path.string(), "is not valid JSON (at byte " + std::to_string(e.byte) + ")");
    } catch (const nlohmann::json::exception&) {
        Fail(path.string(), "is not valid JSON (a number beyond the range of a double)");
    }
    return Parse(root, path.string(), unknown);
}

SettingValues SettingValues::Current() {
    const std::lock_guard lock(CurrentMutex());
    return CurrentValues();
}

void SettingValues::SetCurrent(SettingValues values) {
    const std::lock_guard lock(CurrentMutex());
    CurrentValues() = std::move(values);
}

nlohmann::json SettingValues::ValueOf(const std::string& name) const {
    if (const auto it = set_.find(name); it != set_.end()) return *it;
    const auto found = Registry().find(name);
    if (found == Registry().end()) throw SettingsError("setting '" + name + "' is not registered");
    return found->second.defaultValue;
}

std::string SettingValues::RedactedText() const {
    nlohmann::ordered_json text = nlohmann::ordered_json::object();
    for (const auto& [name, registered] : Registry()) {
        text[name] = registered.secrecy == SettingSecrecy::Secret ? nlohmann::json(Redacted) : ValueOf(name);
    }
    return text.dump(2);
}

std::ostream& operator<<(std::ostream& out, const SettingValues& values) { return out << values.RedactedText(); }

void PrintTo(const SettingValues& values, std::ostream* out) { *out << values.RedactedText(); }

}  // namespace Ostrel
