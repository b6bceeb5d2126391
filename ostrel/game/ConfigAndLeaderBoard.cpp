/*
 * Runs its online-service calls strictly one after another, each awaited before the next begins,
 * and drops their answers. An exception from one ends the coroutine there, so the calls after it
 * are not made.
 */
#include "ostrel/game/ConfigAndLeaderBoard.h"

#include "ostrel/foundation/Structs.h"
#include "ostrel/platform/services/AuthenticationService.h"
#include "ostrel/platform/services/LeaderboardsService.h"
#include "ostrel/platform/services/OnlineServices.h"
#include "ostrel/platform/services/RemoteConfigService.h"

OSTREL_REGISTER_TYPE(ConfigAndLeaderBoard);

Ostrel::RuntimeTask ConfigAndLeaderBoard::ConfigAsync() {
    using Ostrel::OnlineServices;
    co_await OnlineServices::RemoteConfig().FetchConfigsAsync(userAttributes(), appAttributes());
    co_await OnlineServices::Leaderboards().GetPlayerScoreAsync("a");
    co_await OnlineServices::Leaderboards().GetVersionScoresAsync("a", "a", Ostrel::GetVersionScoresOptions());
    co_await OnlineServices::Leaderboards().GetPlayerRangeAsync("a", Ostrel::GetPlayerRangeOptions());
    co_await OnlineServices::Authentication().UpdatePlayerNameAsync("a");
    co_await OnlineServices::Leaderboards().GetScoresAsync("a", Ostrel::GetScoresOptions());
    // Comes last, so the score reads above have finished before this score is sent.
    co_await OnlineServices::Leaderboards().AddPlayerScoreAsync("a", 1.0);
}
