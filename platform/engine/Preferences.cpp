/*
 * Serves integer preferences from a map held by the current player, filled from a JSON file on
 * first use. Reads touch only that map afterwards; each change updates it and then rewrites the
 * whole file.
 */
#include "platform/engine/Preferences.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Player.h"

namespace Ostrel {
namespace {
constexpr const char* FileName = "preferences.json";
}

std::string Preferences::FilePath() {
    return (std::filesystem::path(Player::Current().Options().persistentDataPath) / FileName).string();
}

namespace {
// The flag is set before reading, so a missing or unreadable file is tried once per player and
// then counts as empty.
std::map<std::string, int>& Loaded(bool& loaded, std::map<std::string, int>& prefs) {
    if (loaded) return prefs;
    loaded = true;
    const std::filesystem::path path = Preferences::FilePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return prefs;
    try {
        const auto json = nlohmann::json::parse(Files::ReadAllText(path));
        for (const auto& [key, value] : json.at("ints").items()) prefs[key] = value.get<int>();
    } catch (const std::exception& e) {
        // Drops what was copied before the failure: with ints of a = 1 and b = "x", a is already
        // stored when b throws.
        prefs.clear();
        Log::Warning(std::string("preferences file unreadable, starting empty: ") + e.what());
    }
    return prefs;
}
}  // namespace

int Preferences::GetInt(const std::string& key, int defaultValue) {
    Player& p = Player::Current();
    const auto& prefs = Loaded(p.prefsLoaded_, p.prefs_);
    const auto it = prefs.find(key);
    return it == prefs.end() ? defaultValue : it->second;
}

bool Preferences::HasKey(const std::string& key) {
    Player& p = Player::Current();
    return Loaded(p.prefsLoaded_, p.prefs_).contains(key);
}

namespace {
void Save(const std::map<std::string, int>& prefs) {
    nlohmann::json json;
    // Created even when prefs is empty, because Loaded reads it with at, which throws if "ints" is
    // absent.
    json["ints"] = nlohmann::json::object();
    for (const auto& [key, value] : prefs) json["ints"][key] = value;
    Files::WriteAtomically(Preferences::FilePath(), json.dump(1));
}
}  // namespace

void Preferences::SetInt(const std::string& key, int value) {
    Player& p = Player::Current();
    auto& prefs = Loaded(p.prefsLoaded_, p.prefs_);
    prefs[key] = value;
    Save(prefs);
}

void Preferences::DeleteKey(const std::string& key) {
    Player& p = Player::Current();
    auto& prefs = Loaded(p.prefsLoaded_, p.prefs_);
    // erase returns 0 for an absent key, which skips the write.
    if (prefs.erase(key) > 0) Save(prefs);
}

}  // namespace Ostrel
