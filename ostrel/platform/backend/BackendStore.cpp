/*
 * Holds the backend's state in memory as four JSON objects, each mirrored in a file, beside an
 * analytics log that only grows. The constructor loads and checks the files before any call. A
 * change is made on a copy, saved, and only then moved into the member, so a failed save leaves
 * memory as it was. Public methods take one mutex before they touch state, and Ranked relies on
 * its caller's lock. Tokens are handed out once in plain form and later recognised by their
 * digest.
 */
#include "ostrel/platform/backend/BackendStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "ostrel/platform/backend/detail/BackendJson.h"
#include "ostrel/platform/backend/detail/BackendStateShape.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/Hex.h"

namespace Ostrel {
namespace {

// Changing one of these names makes Load find no file, and that part of the state starts empty.
constexpr const char* AccountsFile = "tap-accounts.json";
constexpr const char* PlayersFile = "services-players.json";
constexpr const char* BoardsFile = "leaderboards.json";
constexpr const char* CloudSavesFile = "cloud-saves.json";

// A byte gives two digits, so odd counts round up and are cut: 40 digits take 20 bytes, 5 digits
// take 3 bytes and lose the sixth digit. sodium_init must have run, which the constructor sees to.
std::string RandomHex(std::size_t digits) {
    std::vector<std::uint8_t> bytes((digits + 1) / 2);
    randombytes_buf(bytes.data(), bytes.size());
    return ToHex(bytes).substr(0, digits);
}

// Tokens are kept as digests only: the state files never hold a usable token.
std::string Digest(const std::string& token) {
    // A plain hash without salt suffices because issued tokens are 160 random bits, not passwords.
    // Equal tokens must give equal digests, as FindBySecret compares them.
    std::uint8_t digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    return ToHex(digest);
}

// A record as its owner sees it: everything but its secret's digest, with its id.
nlohmann::json Shown(nlohmann::json record, const char* digestField, const char* idField, const std::string& id) {
    // The record was passed by value, so the digest is removed from a copy and stays in the state.
    record.erase(digestField);
    record[idField] = id;
    return record;
}

// The record of a section whose secret has this digest, as its owner sees it.
std::optional<nlohmann::json> FindBySecret(const nlohmann::json& section, const std::string& secret,
                                           const char* digestField, const char* idField) {
    if (secret.empty()) return std::nullopt;
    const std::string digest = Digest(secret);
    // Walks the whole section, so the cost of a lookup grows with the number of records.
    for (const auto& [id, record] : section.items()) {
        // A record without a digest yields an empty string, which cannot equal a digest of 64
        // digits.
        if (record.value(digestField, std::string()) == digest) return Shown(record, digestField, idField, id);
    }
    return std::nullopt;
}

// Uses the system clock because the times are saved and must stay comparable after a restart.
long long NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

BackendStore::BackendStore(std::filesystem::path folderPath) : folder_(std::move(folderPath)) {
    // Must precede any use of randomness. A negative result is the only failure: libsodium returns
    // 1 if it was already initialised.
    if (sodium_init() < 0) throw BackendStoreError("the backend's random source cannot be started");
    std::error_code error;
    // A folder that already exists is not an error here. It has to be there before the log is
    // created in it.
    std::filesystem::create_directories(folder_, error);
    if (error)
        throw BackendStoreError("cannot make the backend data folder " + folder_.string() + ": " + error.message());
    accounts_ = Load(AccountsFile, BackendStateShape::AccountsProblem);
    players_ = Load(PlayersFile, BackendStateShape::PlayersProblem);
    boards_ = Load(BoardsFile, BackendStateShape::BoardsProblem);
    cloudSaves_ = Load(CloudSavesFile, BackendStateShape::CloudSavesProblem);
    OpenLog();
}

BackendStore::~BackendStore() = default;

void BackendStore::OpenLog() {
    const std::filesystem::path path = folder_ / AnalyticsLogName;
    // Opened for reading as well because the last byte is read below. O_APPEND puts each write at
    // the end of the file.
    FileDescriptor log{::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644)};
    struct stat info {};
    if (log.Get() < 0 || ::fstat(log.Get(), &info) != 0)
        throw BackendStoreError("cannot open the analytics log " + path.string());
    // A run killed mid-append left its last record cut short: the next batch ends that line
    // first, so that only the cut record is lost.
    if (info.st_size > 0) {
        char last = '\n';
        // Reads just the final byte. A log ending in a line break is complete; one ending in, say,
        // {"na sets the flag for AppendEvents. An empty log is skipped, as it has no last byte.
        if (::pread(log.Get(), &last, 1, info.st_size - 1) != 1)
            throw BackendStoreError("cannot read the analytics log " + path.string());
        logLineOpen_ = last != '\n';
    }
    analytics_.emplace(log.Release());
}

nlohmann::json BackendStore::Load(const char* name, std::string (*problemOf)(const nlohmann::json&)) const {
    const std::filesystem::path path = folder_ / name;
    std::error_code error;
    // Only a file known to be absent starts an empty state. If the check itself fails, reading
    // goes on and reports the error, as an empty state would overwrite the file at the next save.
    if (!std::filesystem::exists(path, error) && !error) return nlohmann::json::object();
    std::string text;
    try {
        text = Files::ReadAllText(path);
    } catch (const std::exception& e) {
        throw BackendStoreError("cannot read the backend state file " + path.string() + ": " + e.what());
    }
    // Only builds the exception; the callers below throw it. Loading writes nothing, so a damaged
    // file can still be repaired by hand.
    const auto damaged = [&path](const std::string& why) {
        return BackendStoreError("the backend state file " + path.string() + " is damaged (" + why +
                                 "); it was left as it is");
    };
    std::string problem;
    const nlohmann::json state = BackendJson::Parse(text, problem);
    if (state.is_discarded()) throw damaged(problem);
    if (!state.is_object()) throw damaged("not one JSON object");
    // The shape check assumes an object, so it comes after the two tests above. An empty text
    // means no problem.
    if (problem = problemOf(state); !problem.empty()) throw damaged(problem);
    return state;
}

void BackendStore::Save(const char* name, const nlohmann::json& state) const {
    try {
        // Compact: a file's size follows what it holds, never how deep it nests.
        Files::WriteAtomically(folder_ / name, state.dump() + "\n");
    } catch (const std::exception& e) {
        // File and serialisation errors become one type, which the server answers with status 500.
        throw BackendStoreError("cannot write the backend state file " + (folder_ / name).string() + ": " + e.what());
    }
}

std::optional<nlohmann::json> BackendStore::StoredLogin(const std::string& device) {
    const std::lock_guard lock(mutex_);
    const auto devices = accounts_.find("devices");
    // Tested with contains because operator[] on a non-const object would insert a missing device
    // as null.
    if (devices == accounts_.end() || !devices->contains(device)) return std::nullopt;
    const std::string openId = (*devices)[device].get<std::string>();
    // Each query issues a fresh token; the one before it stops working.
    const std::string token = RandomHex(40);
    nlohmann::json next = accounts_;
    next["accounts"][openId]["accessTokenDigest"] = Digest(token);
    Save(AccountsFile, next);
    accounts_ = std::move(next);
    nlohmann::json account = Shown(accounts_["accounts"][openId], "accessTokenDigest", "openId", openId);
    // The plain token exists only in this answer; what was saved above is its digest.
    account["accessToken"] = token;
    return account;
}

nlohmann::json BackendStore::Login(const std::string& device, const nlohmann::json& profile) {
    const std::lock_guard lock(mutex_);
    nlohmann::json next = accounts_;
    std::string openId;
    // A known device keeps its account, and the profile's openId counts only at a device's first
    // login.
    if (next.contains("devices") && next["devices"].contains(device)) {
        openId = next["devices"][device].get<std::string>();
    } else {
        // Two devices given the same openId by the profile share one account, so a login on one
        // replaces the token of the other.
        openId = profile.value("openId", RandomHex(32));
        next["devices"][device] = openId;
    }
    nlohmann::json& account = next["accounts"][openId];
    // For a new openId operator[] has just inserted a null, which is not an object. An existing
    // account keeps its nickname and objectId even if the profile has changed since.
    if (!account.is_object()) {
        // Without a nickname in the profile, the first four characters of the id are used: 9f3a...
        // becomes TapPlayer9f3a.
        account = {{"nickname", profile.value("nickname", "TapPlayer" + openId.substr(0, 4))},
                   {"objectId", RandomHex(24)}};
    }
    // A login issues a fresh access token; the one before it stops working.
    const std::string token = RandomHex(40);
    account["accessTokenDigest"] = Digest(token);
    Save(AccountsFile, next);
    accounts_ = std::move(next);
    nlohmann::json answer = Shown(accounts_["accounts"][openId], "accessTokenDigest", "openId", openId);
    answer["accessToken"] = token;
    return answer;
}

std::optional<nlohmann::json> BackendStore::AccountByAccessToken(const std::string& accessToken) {
    const std::lock_guard lock(mutex_);
    // A store without any login has no such section yet, and operator[] would add one as null.
    if (!accounts_.contains("accounts")) return std::nullopt;
    return FindBySecret(accounts_["accounts"], accessToken, "accessTokenDigest", "openId");
}

nlohmann::json BackendStore::AddCloudSave(const std::string& openId, nlohmann::json record) {
    const std::lock_guard lock(mutex_);
    nlohmann::json next = cloudSaves_;
    record["objectId"] = RandomHex(24);
    record["createdAt"] = NowMilliseconds();
    // The first save of an account finds null here, which push_back turns into an array. Saves are
    // added and never replaced, so the file grows with each one.
    next[openId].push_back(record);
    Save(CloudSavesFile, next);
    cloudSaves_ = std::move(next);
    return record;
}

nlohmann::json BackendStore::SignIn(const std::string& device) {
    const std::lock_guard lock(mutex_);
    nlohmann::json next = players_;
    std::string playerId;
    if (next.contains("devices") && next["devices"].contains(device)) {
        playerId = next["devices"][device].get<std::string>();
    } else {
        // First sign-in of this device: the player is created together with the link from the
        // device, and one save writes both.
        playerId = RandomHex(28);
        next["devices"][device] = playerId;
        // The number is the first four hex digits of the id: 00ff gives Player#255. It runs from 0
        // to 65535, so two players can get the same name.
        next["players"][playerId] = {
            {"name", "Player#" + std::to_string(std::stoul(playerId.substr(0, 4), nullptr, 16))}};
    }
    const std::string session = RandomHex(40);
    // Overwrites the digest of the session before, which stops working.
    next["players"][playerId]["sessionDigest"] = Digest(session);
    Save(PlayersFile, next);
    players_ = std::move(next);
    nlohmann::json answer = Shown(players_["players"][playerId], "sessionDigest", "playerId", playerId);
    answer["session"] = session;
    return answer;
}

std::optional<nlohmann::json> BackendStore::PlayerBySession(const std::string& session) {
    const std::lock_guard lock(mutex_);
    if (!players_.contains("players")) return std::nullopt;
    // Digests are saved with the players, so a session outlives a restart of the backend.
    return FindBySecret(players_["players"], session, "sessionDigest", "playerId");
}

std::string BackendStore::SetPlayerName(const std::string& playerId, const std::string& name) {
    const std::lock_guard lock(mutex_);
    nlohmann::json next = players_;
    // operator[] would create an unknown player, so the id must be one that exists; the server
    // takes it from a valid session.
    next["players"][playerId]["name"] = name;
    Save(PlayersFile, next);
    players_ = std::move(next);
    return name;
}

std::vector<nlohmann::json> BackendStore::Ranked(const std::string& board) const {
    std::vector<nlohmann::json> entries;
    // An unknown leaderboard gives an empty list, not an error.
    if (const auto found = boards_.find(board); found != boards_.end()) {
        for (const auto& [playerId, entry] : found->items()) {
            nlohmann::json e = entry;
            e["playerId"] = playerId;
            const bool known = players_.contains("players") && players_["players"].contains(playerId);
            // The name is looked up at each ranking and not stored with the score, so a rename
            // shows on old entries too. An unknown player gets an empty name.
            e["playerName"] = known ? players_["players"][playerId].value("name", std::string()) : std::string();
            entries.push_back(std::move(e));
        }
    }
    // Higher scores come first, and among equals the one reached earlier. Scores 50 at time 200,
    // 70 at 300 and 50 at 100 rank as 70, 50 at 100, 50 at 200.
    std::stable_sort(entries.begin(), entries.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        const double sa = a.at("score").get<double>(), sb = b.at("score").get<double>();
        if (sa != sb) return sa > sb;
        return a.at("updatedTime").get<long long>() < b.at("updatedTime").get<long long>();
    });
    // Ranks count from 0, and equal scores still get different ranks.
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i]["rank"] = static_cast<int>(i);
    return entries;
}

nlohmann::json BackendStore::AddScore(const std::string& board, const std::string& playerId, double score) {
    const std::lock_guard lock(mutex_);
    nlohmann::json next = boards_;
    nlohmann::json& entry = next[board][playerId];
    // Only a first or a higher score is saved. With 70 stored, neither 60 nor another 70 changes
    // anything, so a repeated score keeps its earlier time and its place among equals.
    if (!entry.is_object() || entry.at("score").get<double>() < score) {
        entry = {{"score", score}, {"updatedTime", NowMilliseconds()}};
        Save(BoardsFile, next);
        boards_ = std::move(next);
    }
    // Ranked reads the members, so it must run after the new state is in place to count the new
    // score.
    for (nlohmann::json& ranked : Ranked(board)) {
        if (ranked["playerId"] == playerId) return ranked;
    }
    return nlohmann::json::object();
}

std::optional<nlohmann::json> BackendStore::PlayerEntry(const std::string& board, const std::string& playerId) {
    const std::lock_guard lock(mutex_);
    for (nlohmann::json& ranked : Ranked(board)) {
        if (ranked["playerId"] == playerId) return ranked;
    }
    return std::nullopt;
}

nlohmann::json BackendStore::Scores(const std::string& board, int offset, int limit) {
    const std::lock_guard lock(mutex_);
    const std::vector<nlohmann::json> all = Ranked(board);
    nlohmann::json results = nlohmann::json::array();
    // An offset past the end gives an empty page with the full total: of 12 entries, offset 10 and
    // limit 5 return 2. Negative values would turn into huge unsigned ones, so callers must keep
    // them out.
    for (std::size_t i = static_cast<std::size_t>(offset);
         i < all.size() && results.size() < static_cast<std::size_t>(limit); ++i)
        results.push_back(all[i]);
    return {{"offset", offset}, {"limit", limit}, {"total", all.size()}, {"results", results}};
}

std::optional<nlohmann::json> BackendStore::Range(const std::string& board, const std::string& playerId,
                                                  int rangeLimit) {
    const std::lock_guard lock(mutex_);
    const std::vector<nlohmann::json> all = Ranked(board);
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const nlohmann::json& e) { return e["playerId"] == playerId; });
    if (it == all.end()) return std::nullopt;
    const auto at = static_cast<std::size_t>(it - all.begin());
    // Compared before subtracting, as an unsigned difference below 0 would wrap to a huge index.
    const std::size_t from = at > static_cast<std::size_t>(rangeLimit) ? at - static_cast<std::size_t>(rangeLimit) : 0;
    // The end is exclusive, hence the 1. With 10 entries, the player at index 2 and a limit of 5,
    // the range is 0 to 8, so 8 entries; the side cut short is not made up for on the other.
    const std::size_t to = std::min(all.size(), at + static_cast<std::size_t>(rangeLimit) + 1);
    nlohmann::json results = nlohmann::json::array();
    for (std::size_t i = from; i < to; ++i) results.push_back(all[i]);
    return nlohmann::json{{"results", results}};
}

void BackendStore::AppendEvents(const std::vector<nlohmann::json>& events) {
    std::string lines;
    // Invalid UTF-8 is replaced, where the default would throw and lose the batch. The text is
    // built before the lock is taken, so other calls need not wait for it.
    for (const nlohmann::json& event : events) {
        // dump() escapes line breaks and control characters: one record stays one line.
        lines += event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        lines += '\n';
    }
    const std::lock_guard lock(mutex_);
    // After a failed or cut append the last line may be cut short: end it first, so that only
    // that record is lost and the next one starts a line of its own.
    if (logLineOpen_) lines.insert(lines.begin(), '\n');
    const std::filesystem::path path = folder_ / AnalyticsLogName;
    // The batch goes out in one write: a kill lands before it, after it, or (rarely, on a
    // huge batch) inside the one record it cuts.
    logLineOpen_ = true;
    try {
        Files::WriteAll(analytics_->Get(), lines, path);
    } catch (const std::exception& e) {
        throw BackendStoreError("cannot append to the analytics log " + path.string() + ": " + e.what());
    }
    // Reached only when the whole batch is written. After a failure the flag stays set and the
    // next batch starts with a line break, which at worst leaves an empty line in the log.
    logLineOpen_ = false;
}

}  // namespace Ostrel
