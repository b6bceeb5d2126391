#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <string_view>

namespace Ostrel::Fuzz {

// The game's credentials the fuzzed backends take, in the game platform's forms.
inline constexpr const char* BackendClientId = "fuzzclient01234567";
inline constexpr const char* BackendToken = "FuzzTok3nFuzzTok3nFuzzTok3nFuzzTok3nFuzz";

// Sends bytes to the loopback port, closes the sending side, and answers what came back
// until the peer closed. Past limit it aborts (a hang the player would meet too), or with
// abortLate false answers what came so far.
std::string LoopbackExchange(int port, std::string_view bytes,
                             std::chrono::milliseconds limit = std::chrono::seconds(20), bool abortLate = true);

// A POST of body to the operation with the game's credentials, as the clients send it.
std::string BackendPost(const std::string& operation, std::string_view body);

// The status of an HTTP answer and its body; status 0 when the answer is not HTTP.
struct HttpAnswer {
    int status = 0;
    std::string body;
};
HttpAnswer ReadHttpAnswer(const std::string& answer);

// Aborts unless the answer is what the protocol promises: a JSON object with status 200, or
// {"error": text} with a status from 400 to 599; never the token.
void CheckProtocolAnswer(const HttpAnswer& answer);

}  // namespace Ostrel::Fuzz
