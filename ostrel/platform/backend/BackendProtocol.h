#pragma once

// What the online clients and the local backend agree on: every call is a POST of one JSON
// object to "/v1/<operation>", answered by one JSON object; a refusal has a status of 400 or
// above and the object {"error": "<why>"}.

namespace Ostrel::BackendProtocol {

inline constexpr const char* PathPrefix = "/v1/";
// Answers 200 "ok" without credentials: a plain request to see that the backend runs.
inline constexpr const char* HealthPath = "/v1/health";

// The game's credentials: its client id and, as a bearer token, its client token.
inline constexpr const char* ClientIdHeader = "X-Client-Id";
inline constexpr const char* AuthorizationHeader = "Authorization";
inline constexpr const char* BearerPrefix = "Bearer ";
// The device a call comes from: stored logins and anonymous players belong to it.
inline constexpr const char* DeviceHeader = "X-Device-Id";

inline constexpr const char* JsonType = "application/json";

}  // namespace Ostrel::BackendProtocol
