#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "ostrel/platform/async/Task.h"

namespace Ostrel {

class OnlineServices;

struct LeaderboardEntry {
    std::string playerId;
    std::string playerName;
    int rank = 0;
    double score = 0;
};

struct LeaderboardScoresPage {
    int offset = 0;
    int limit = 0;
    int total = 0;
    std::vector<LeaderboardEntry> results;
};

struct LeaderboardScores {
    std::vector<LeaderboardEntry> results;
};

struct GetScoresOptions {
    int offset = 0;
    int limit = 10;
};
struct GetVersionScoresOptions {
    int offset = 0;
    int limit = 10;
};
struct GetPlayerRangeOptions {
    // Entries above and below the player.
    int rangeLimit = 5;
};
struct AddPlayerScoreOptions {};

// The online services' leaderboards; every call needs a signed-in player. A leaderboard keeps
// each player's best score.
class LeaderboardsService {
public:
    explicit LeaderboardsService(OnlineServices& services) : services_(services) {}

    // Fails (status 404) when the player has no score there.
    Task<LeaderboardEntry> GetPlayerScoreAsync(std::string leaderboardId);
    Task<LeaderboardScoresPage> GetVersionScoresAsync(std::string leaderboardId, std::string versionId,
                                                      GetVersionScoresOptions options = {});
    Task<LeaderboardScores> GetPlayerRangeAsync(std::string leaderboardId, GetPlayerRangeOptions options = {});
    Task<LeaderboardScoresPage> GetScoresAsync(std::string leaderboardId, GetScoresOptions options = {});
    Task<LeaderboardEntry> AddPlayerScoreAsync(std::string leaderboardId, double score,
                                               AddPlayerScoreOptions options = {});

private:
    Task<nlohmann::json> Call(std::string what, std::string operation, nlohmann::json body);

    OnlineServices& services_;
};

}  // namespace Ostrel
