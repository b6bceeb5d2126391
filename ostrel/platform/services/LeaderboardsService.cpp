/*
 * Turns leaderboard requests into backend calls and checks the JSON answers before handing them
 * out as plain structs. Each public method builds a body and passes it to Call, which adds the
 * player's session; the answer then goes through ReadEntry, ReadResults or ReadPage, depending on
 * its shape. Nothing is kept between calls, so every request asks the backend anew.
 */
#include "ostrel/platform/services/LeaderboardsService.h"

#include "ostrel/platform/engine/JsonInteger.h"
#include "ostrel/platform/services/AuthenticationService.h"
#include "ostrel/platform/services/OnlineServices.h"

namespace Ostrel {
namespace {

// A player id and a numeric score are required, and an entry without them fails the whole call.
// The name and rank are optional and fall back to an empty text and 0.
LeaderboardEntry ReadEntry(const nlohmann::json& e, const std::string& what) {
    if (!e.is_object() || !e.contains("playerId") || !e["playerId"].is_string() || !e.contains("score") ||
        !e["score"].is_number())
        throw OnlineError(what + " failed: the backend's answer is not a leaderboard entry");
    LeaderboardEntry entry;
    entry.playerId = e["playerId"].get<std::string>();
    entry.playerName =
        e.contains("playerName") && e["playerName"].is_string() ? e["playerName"].get<std::string>() : "";
    // A rank that is missing, not an integer or too large for an int becomes 0, so 0 means that no
    // usable rank came.
    entry.rank = e.contains("rank") ? IntegerOf<int>(e["rank"]).value_or(0) : 0;
    entry.score = e["score"].get<double>();
    return entry;
}

// One malformed entry throws out of the loop, so callers get the complete list or an error, never
// a shortened list. An empty array is a valid answer with no entries.
std::vector<LeaderboardEntry> ReadResults(const nlohmann::json& answer, const std::string& what) {
    if (!answer.contains("results") || !answer["results"].is_array())
        throw OnlineError(what + " failed: the backend's answer has no results");
    std::vector<LeaderboardEntry> results;
    for (const nlohmann::json& e : answer["results"]) results.push_back(ReadEntry(e, what));
    return results;
}

LeaderboardScoresPage ReadPage(const nlohmann::json& answer, const std::string& what) {
    LeaderboardScoresPage page;
    page.results = ReadResults(answer, what);
    // Paging numbers are lenient where the results are strict: without a usable "total" the page
    // still arrives, with total 0. The key is tested first because operator[] on a const JSON
    // object must not be given a missing key.
    const auto number = [&](const char* key) {
        return answer.contains(key) ? IntegerOf<int>(answer[key]).value_or(0) : 0;
    };
    page.offset = number("offset");
    page.limit = number("limit");
    page.total = number("total");
    return page;
}

}  // namespace

// Not a coroutine itself: Session throws straight into the calling method when nobody is signed
// in, before any request is made.
Task<nlohmann::json> LeaderboardsService::Call(std::string what, std::string operation, nlohmann::json body) {
    body["session"] = services_.Auth().Session("Leaderboards");
    return services_.Call(std::move(what), std::move(operation), std::move(body));
}

Task<LeaderboardEntry> LeaderboardsService::GetPlayerScoreAsync(std::string leaderboardId) {
    const std::string what = "Leaderboard player score";
    nlohmann::json body;
    body["leaderboardId"] = leaderboardId;
    const nlohmann::json answer = co_await Call(what, "services/leaderboards/player-score", std::move(body));
    // Here the answer itself is the entry, not an object with a results array.
    co_return ReadEntry(answer, what);
}

Task<LeaderboardScoresPage> LeaderboardsService::GetVersionScoresAsync(std::string leaderboardId, std::string versionId,
                                                                       GetVersionScoresOptions options) {
    const std::string what = "Leaderboard version scores";
    nlohmann::json body;
    body["leaderboardId"] = leaderboardId;
    body["versionId"] = versionId;
    // Offset and limit go out as given; the page reports the values from the answer, which need
    // not equal these.
    body["offset"] = options.offset;
    body["limit"] = options.limit;
    const nlohmann::json answer = co_await Call(what, "services/leaderboards/version-scores", std::move(body));
    co_return ReadPage(answer, what);
}

Task<LeaderboardScores> LeaderboardsService::GetPlayerRangeAsync(std::string leaderboardId,
                                                                 GetPlayerRangeOptions options) {
    const std::string what = "Leaderboard player range";
    nlohmann::json body;
    body["leaderboardId"] = leaderboardId;
    body["rangeLimit"] = options.rangeLimit;
    const nlohmann::json answer = co_await Call(what, "services/leaderboards/player-range", std::move(body));
    // Only the results are read, as this return type has no paging fields.
    co_return LeaderboardScores{ReadResults(answer, what)};
}

Task<LeaderboardScoresPage> LeaderboardsService::GetScoresAsync(std::string leaderboardId, GetScoresOptions options) {
    const std::string what = "Leaderboard scores";
    nlohmann::json body;
    body["leaderboardId"] = leaderboardId;
    body["offset"] = options.offset;
    body["limit"] = options.limit;
    const nlohmann::json answer = co_await Call(what, "services/leaderboards/scores", std::move(body));
    co_return ReadPage(answer, what);
}

Task<LeaderboardEntry> LeaderboardsService::AddPlayerScoreAsync(std::string leaderboardId, double score,
                                                                AddPlayerScoreOptions) {
    const std::string what = "Leaderboard score addition";
    nlohmann::json body;
    body["leaderboardId"] = leaderboardId;
    body["score"] = score;
    const nlohmann::json answer = co_await Call(what, "services/leaderboards/add-score", std::move(body));
    co_return ReadEntry(answer, what);
}

}  // namespace Ostrel
