/*
 * Keeps the integer preferences in a map owned by the current player and mirrors that map to a
 * JSON file. The accessors reach the map through Loaded, which reads the file on the first access
 * and afterwards answers from memory, so a later edit of the file from outside is not seen. SetInt
 * and DeleteKey alter the map first and then have Save write the whole of it.
 */
#include "ostrel/platform/engine/Preferences.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/JsonInteger.h"
#include "ostrel/platform/engine/JsonNesting.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Player.h"

namespace Ostrel {
namespace {
constexpr const char* FileName = "preferences.json";
}

std::string Preferences::FilePath() {
    return (std::filesystem::path(Player::Current().Options().persistentDataPath) / FileName).string();
}

namespace {

// A name from the file for a log line: quoted and escaped, so no byte of it arrives raw.
std::string Quoted(const std::string& key) {
    // The replace handler matters: with the library's default one, dump throws on a key that is
    // not valid UTF-8.
    return nlohmann::json(key).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Fills prefs entry by entry. The early returns all come before the first entry is stored, so they
// leave prefs as it was.
void Read(const std::filesystem::path& path, std::map<std::string, int>& prefs) {
    const std::string text = Files::ReadAllText(path);
    if (NestsDeeperThan(text)) {
        Log::Warning("preferences file unreadable, starting empty: nested too deep");
        return;
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The library's own text quotes the bytes it stopped at; the position is enough.
        Log::Warning("preferences file unreadable, starting empty: not JSON (byte " + std::to_string(e.byte) + ")");
        return;
    } catch (const nlohmann::json::exception&) {
        // Reached by text such as 1e999: well-formed JSON, but the library reports the overflow as
        // out_of_range, not as a parse_error.
        Log::Warning("preferences file unreadable, starting empty: a number beyond the range of a double");
        return;
    }
    const auto ints = json.is_object() ? json.find("ints") : json.end();
    if (!json.is_object() || ints == json.end() || !ints->is_object()) {
        Log::Warning("preferences file unreadable, starting empty: not a map of names to integers under \"ints\"");
        return;
    }
    for (const auto& [key, value] : ints->items()) {
        if (const auto v = IntegerOf<int>(value)) {
            prefs[key] = *v;
        } else {
            Log::Warning("preference " + Quoted(key) + " dropped: its value is not a 32-bit integer");
        }
    }
}

// The flag is set before the read, so a file that fails is tried and warned about once, not on
// each access. A missing file gives an empty map without a warning, and so does a failing
// existence check, since the error_code overload returns false instead of throwing.
std::map<std::string, int>& Loaded(bool& loaded, std::map<std::string, int>& prefs) {
    if (loaded) return prefs;
    loaded = true;
    const std::filesystem::path path = Preferences::FilePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return prefs;
    try {
        Read(path, prefs);
    } catch (const std::exception& e) {
        // The exception may come after some entries were stored; clearing keeps the result empty,
        // not half loaded.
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
    // Created even when prefs is empty: otherwise json would stay null and the next load would
    // reject the file.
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
    // Deleting an unknown key changes nothing, so the file is not rewritten.
    if (prefs.erase(key) > 0) Save(prefs);
}

}  // namespace Ostrel
