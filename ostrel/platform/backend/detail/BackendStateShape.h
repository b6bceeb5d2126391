#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace Ostrel::BackendStateShape {

// The state files of the backend's store and the shape each must have, every field of every
// record; the store writes them so and refuses to open one that is not. Each answers why the
// state is not that shape, or an empty text.
//
// tap-accounts.json     {"devices": {device: openId}, "accounts": {openId: {"nickname": text,
//                       "objectId": text, "accessTokenDigest": text (after a login)}}}
// services-players.json {"devices": {device: playerId}, "players": {playerId: {"name": text,
//                       "sessionDigest": text (after a sign-in)}}}
// leaderboards.json     {board: {playerId: {"score": finite number, "updatedTime": integer}}}
// cloud-saves.json      {openId: [{"name", "summary", "gameFilePath", "objectId": text,
//                       "modifiedAt", "createdAt": integer}]}
//
// Every device names a record that the same file holds.
std::string AccountsProblem(const nlohmann::json& state);
std::string PlayersProblem(const nlohmann::json& state);
std::string BoardsProblem(const nlohmann::json& state);
std::string CloudSavesProblem(const nlohmann::json& state);

}  // namespace Ostrel::BackendStateShape
