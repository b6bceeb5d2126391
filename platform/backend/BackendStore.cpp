/*
 * Keeps the local backend's accounts, players, leaderboards and cloud saves as JSON objects in
 * memory, each mirrored by one file in the data folder, and appends analytics events to a log
 * there. A change is made on a copy, the copy is written to disk, and only then does it replace
 * the state in memory, so a failed write throws and leaves the old state in force. One mutex
 * guards the state and the log. Leaderboard answers are worked out afresh on each call by Ranked,
 * which joins the scores with the players' current names.
 */
#include "platform/backend/BackendStore.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <utility>

#include "platform/engine/Files.h"

namespace Ostrel {
namespace {

// The constructor loads by these names and the changing methods save by them, so renaming one
// leaves existing data behind unread.
constexpr const char* AccountsFile = "tap-accounts.json";
constexpr const char* PlayersFile = "services-players.json";
constexpr const char* BoardsFile = "leaderboards.json";
constexpr const char* CloudSavesFile = "cloud-saves.json";

// Each digit is one draw of 4 bits, so 32 digits hold 128 bits. The device is per thread, so
// drawing needs no lock.
std::string RandomHex(std::size_t digits) {
    static thread_local std::random_device device;
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(digits);
    std::uniform_int_distribution<int> pick(0, 15);
    for (std::size_t i = 0; i < digits; ++i) text.push_back(hex[pick(device)]);
    return text;
}

// Wall-clock time, because the values are stored in files and compared with those of earlier runs.
long long NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Append mode keeps the events of earlier runs. Throwing here means the store is never built with
// a null log.
std::FILE* OpenLog(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) throw BackendStoreError("cannot open the analytics log " + path.string());
    return file;
}

}  // namespace

// The log pointer starts null, so if a load below throws there is no file to close.
BackendStore::BackendStore(std::filesystem::path folderPath)
    : folder(std::move(folderPath)), analytics(nullptr, &std::fclose) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that already exists is no error here.
    if (error)
        throw BackendStoreError("cannot make the backend data folder " + folder.string() + ": " + error.message());
    // A state file that is refused stops construction, so no later save can overwrite it.
    accounts = Load(AccountsFile);
    players = Load(PlayersFile);
    boards = Load(BoardsFile);
    cloudSaves = Load(CloudSavesFile);
    analytics.reset(OpenLog(folder / AnalyticsLogName));
}

BackendStore::~BackendStore() = default;

// A missing file counts as a first run and gives an empty object; a file that exists but is not
// usable throws.
nlohmann::json BackendStore::Load(const char* name) const {
    const std::filesystem::path path = folder / name;
    if (!std::filesystem::exists(path)) return nlohmann::json::object();
    std::ifstream in(path, std::ios::binary);
    // With exceptions off, bad JSON comes back as a discarded value, which the check below turns
    // into an error naming the file.
    nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    if (!in.good() && !in.eof()) throw BackendStoreError("cannot read the backend state file " + path.string());
    // Valid JSON of another kind, such as [], is refused too, since the rest of the class looks
    // everything up by key.
    if (state.is_discarded() || !state.is_object())
        throw BackendStoreError("the backend state file " + path.string() +
                                " is damaged (not one JSON object); it was left as it is");
    return state;
}

void BackendStore::Save(const char* name, const nlohmann::json& state) const {
    try {
        // dump throws on text that is not valid UTF-8, so it stands inside the try and is reported
        // like a failed write.
        Files::WriteAtomically(folder / name, state.dump(1) + "\n");
    } catch (const std::exception& e) {
        throw BackendStoreError("cannot write the backend state file " + (folder / name).string() + ": " + e.what());
    }
}

// Follows device to openId to account without creating anything or changing the token. The openId
// is the key of the account, not a field in it, so it is added to the answer.
std::optional<nlohmann::json> BackendStore::StoredLogin(const std::string& device) {
    const std::lock_guard lock(mutex);
    const auto devices = accounts.find("devices");
    if (devices == accounts.end() || !devices->contains(device)) return std::nullopt;
    const std::string openId = (*devices)[device].get<std::string>();
    nlohmann::json account = accounts["accounts"][openId];
    account["openId"] = openId;
    return account;
}

// A device seen before keeps its openId, and the profile matters only where something is missing.
// Two devices whose profile gives the same openId share one account, including its nickname and
// its single token.
nlohmann::json BackendStore::Login(const std::string& device, const nlohmann::json& profile) {
    const std::lock_guard lock(mutex);
    nlohmann::json next = accounts;
    std::string openId;
    if (next.contains("devices") && next["devices"].contains(device)) {
        openId = next["devices"][device].get<std::string>();
    } else {
        openId = profile.value("openId", RandomHex(32));
        next["devices"][device] = openId;
    }
    nlohmann::json& account = next["accounts"][openId];
    if (!account.is_object()) {
        // An openId starting with 3fa9 gives the nickname TapPlayer3fa9 when the profile names
        // none.
        account = {{"nickname", profile.value("nickname", "TapPlayer" + openId.substr(0, 4))},
                   {"objectId", RandomHex(24)}};
    }
    // A login issues a fresh access token; the one before it stops working.
    account["accessToken"] = RandomHex(40);
    Save(AccountsFile, next);
    accounts = std::move(next);
    nlohmann::json answer = accounts["accounts"][openId];
    answer["openId"] = openId;
    return answer;
}

std::optional<nlohmann::json> BackendStore::AccountByAccessToken(const std::string& accessToken) {
    const std::lock_guard lock(mutex);
    // The empty token must be refused first: an account without a token reads as an empty string
    // below and would match it.
    if (accessToken.empty() || !accounts.contains("accounts")) return std::nullopt;
    for (const auto& [openId, account] : accounts["accounts"].items()) {
        if (account.value("accessToken", std::string()) == accessToken) {
            nlohmann::json found = account;
            found["openId"] = openId;
            return found;
        }
    }
    return std::nullopt;
}

// Sets objectId and createdAt itself, replacing values the caller may have sent, and returns the
// record as stored.
nlohmann::json BackendStore::AddCloudSave(const std::string& openId, nlohmann::json record) {
    const std::lock_guard lock(mutex);
    nlohmann::json next = cloudSaves;
    record["objectId"] = RandomHex(24);
    record["createdAt"] = NowMilliseconds();
    // For a player's first save the slot is null, and push_back turns it into an array.
    next[openId].push_back(record);
    Save(CloudSavesFile, next);
    cloudSaves = std::move(next);
    return record;
}

// The device decides the player: a known one keeps its id and name, a new one gets both here. The
// session is replaced each time, so PlayerBySession no longer finds the earlier one.
nlohmann::json BackendStore::SignIn(const std::string& device) {
    const std::lock_guard lock(mutex);
    nlohmann::json next = players;
    std::string playerId;
    if (next.contains("devices") && next["devices"].contains(device)) {
        playerId = next["devices"][device].get<std::string>();
    } else {
        playerId = RandomHex(28);
        next["devices"][device] = playerId;
        // The first four hex digits become a decimal number from 0 to 65535: an id starting with
        // 00ff gives Player#255.
        next["players"][playerId] = {
            {"name", "Player#" + std::to_string(std::stoul(playerId.substr(0, 4), nullptr, 16))}};
    }
    next["players"][playerId]["session"] = RandomHex(40);
    Save(PlayersFile, next);
    players = std::move(next);
    nlohmann::json answer = players["players"][playerId];
    answer["playerId"] = playerId;
    return answer;
}

std::optional<nlohmann::json> BackendStore::PlayerBySession(const std::string& session) {
    const std::lock_guard lock(mutex);
    // As with access tokens, a player without a session would match an empty one.
    if (session.empty() || !players.contains("players")) return std::nullopt;
    for (const auto& [playerId, player] : players["players"].items()) {
        if (player.value("session", std::string()) == session) {
            nlohmann::json found = player;
            found["playerId"] = playerId;
            return found;
        }
    }
    return std::nullopt;
}

// Boards store no names, so a rename shows on all of them at the next read without touching their
// file.
std::string BackendStore::SetPlayerName(const std::string& playerId, const std::string& name) {
    const std::lock_guard lock(mutex);
    nlohmann::json next = players;
    next["players"][playerId]["name"] = name;
    Save(PlayersFile, next);
    players = std::move(next);
    return name;
}

// Takes no lock itself; its callers already hold the mutex. An unknown board gives an empty list.
std::vector<nlohmann::json> BackendStore::Ranked(const std::string& board) const {
    std::vector<nlohmann::json> entries;
    if (const auto found = boards.find(board); found != boards.end()) {
        for (const auto& [playerId, entry] : found->items()) {
            nlohmann::json e = entry;
            e["playerId"] = playerId;
            const bool known = players.contains("players") && players["players"].contains(playerId);
            // A score whose player is not on record stays on the board with an empty name.
            e["playerName"] = known ? players["players"][playerId].value("name", std::string()) : std::string();
            entries.push_back(std::move(e));
        }
    }
    // Higher scores come first, and on a tie the one reached earlier. Scores 50 at time 2, 70 at
    // time 9 and 50 at time 1 rank as 70, then 50 at time 1, then 50 at time 2.
    std::stable_sort(entries.begin(), entries.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        const double sa = a["score"].get<double>(), sb = b["score"].get<double>();
        if (sa != sb) return sa > sb;
        return a["updatedTime"].get<long long>() < b["updatedTime"].get<long long>();
    });
    // Ranks start at 0.
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i]["rank"] = static_cast<int>(i);
    return entries;
}

// Keeps only the best score. The answer is the player's entry as it now stands, which may hold an
// older, higher score than the one sent.
nlohmann::json BackendStore::AddScore(const std::string& board, const std::string& playerId, double score) {
    const std::lock_guard lock(mutex);
    nlohmann::json next = boards;
    nlohmann::json& entry = next[board][playerId];
    // An equal score changes nothing: with 80 stored, 80 < 80 is false, so the earlier time and
    // its place in a tie are kept.
    if (!entry.is_object() || entry["score"].get<double>() < score) {
        entry = {{"score", score}, {"updatedTime", NowMilliseconds()}};
        Save(BoardsFile, next);
        boards = std::move(next);
    }
    for (nlohmann::json& ranked : Ranked(board)) {
        if (ranked["playerId"] == playerId) return ranked;
    }
    return nlohmann::json::object();
}

std::optional<nlohmann::json> BackendStore::PlayerEntry(const std::string& board, const std::string& playerId) {
    const std::lock_guard lock(mutex);
    for (nlohmann::json& ranked : Ranked(board)) {
        if (ranked["playerId"] == playerId) return ranked;
    }
    return std::nullopt;
}

// Both numbers must be zero or more, as they are converted to an unsigned type. An offset past the
// end gives an empty page.
nlohmann::json BackendStore::Scores(const std::string& board, int offset, int limit) {
    const std::lock_guard lock(mutex);
    const std::vector<nlohmann::json> all = Ranked(board);
    nlohmann::json results = nlohmann::json::array();
    for (std::size_t i = static_cast<std::size_t>(offset);
         i < all.size() && results.size() < static_cast<std::size_t>(limit); ++i)
        results.push_back(all[i]);
    // total counts the whole board, so a caller can page through it: offset 20 and limit 10 on 25
    // entries give 5 results.
    return {{"offset", offset}, {"limit", limit}, {"total", all.size()}, {"results", results}};
}

// Gives the player's entry with up to rangeLimit neighbours on each side, or none if the player
// has no score there.
std::optional<nlohmann::json> BackendStore::Range(const std::string& board, const std::string& playerId,
                                                  int rangeLimit) {
    const std::lock_guard lock(mutex);
    const std::vector<nlohmann::json> all = Ranked(board);
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const nlohmann::json& e) { return e["playerId"] == playerId; });
    if (it == all.end()) return std::nullopt;
    const auto at = static_cast<std::size_t>(it - all.begin());
    // Comparing first keeps the unsigned subtraction from wrapping. With rangeLimit 2 and 10
    // entries, place 1 gives from 0 and to 4, and place 5 gives from 3 and to 8.
    const std::size_t from = at > static_cast<std::size_t>(rangeLimit) ? at - static_cast<std::size_t>(rangeLimit) : 0;
    const std::size_t to = std::min(all.size(), at + static_cast<std::size_t>(rangeLimit) + 1);
    nlohmann::json results = nlohmann::json::array();
    for (std::size_t i = from; i < to; ++i) results.push_back(all[i]);
    return nlohmann::json{{"results", results}};
}

void BackendStore::AppendEvents(const std::vector<nlohmann::json>& events) {
    std::string lines;
    // Text that is not valid UTF-8 gets replacement characters instead of making dump throw, so
    // one odd event does not lose the batch.
    for (const nlohmann::json& event : events) {
        // dump() escapes line breaks and control characters: one record stays one line.
        lines += event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        lines += '\n';
    }
    // The text is built before locking; the single write under the lock keeps batches from
    // different threads apart.
    const std::lock_guard lock(mutex);
    // The flush hands the lines to the system, so they outlive a crash of this process once the
    // call returns.
    if (std::fwrite(lines.data(), 1, lines.size(), analytics.get()) != lines.size() ||
        std::fflush(analytics.get()) != 0)
        throw BackendStoreError("cannot append to the analytics log " + (folder / AnalyticsLogName).string());
}

}  // namespace Ostrel
