/*
 * Answers the HTTP calls of the clients from the store and the behaviour script. The constructor
 * opens both, registers the routes, binds the port and starts the listening thread last. A POST
 * passes the same steps in Route, which are credentials, size, JSON shape, journal and scripted
 * answer, before the handler of its operation runs. A handler returns the JSON of a 200 answer or
 * throws, and Route turns what it throws into a status and an error object. Handlers share the
 * store and the behaviour; the journal has a mutex of its own.
 */
#include "ostrel/platform/backend/BackendServer.h"

#include <netdb.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "ostrel/platform/backend/BackendProtocol.h"
#include "ostrel/platform/backend/detail/BackendJson.h"
#include "ostrel/platform/backend/detail/BoundedHttpServer.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/PrintableText.h"

namespace Ostrel {
namespace {

namespace Protocol = BackendProtocol;

// A refused call: its status and the reason sent back.
struct Refusal {
    // Not derived from std::exception, so a catch of that type lets a Refusal through to Route,
    // which answers with this status.
    int status;
    std::string message;
};

// The names come from fixed tables because HTTP wants the English ones whatever the locale.
// tm_wday and tm_mon count from 0 and index the tables directly, while tm_year counts from 1900.
std::string HttpDate() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // Calls are answered on several threads: gmtime_r fills the local struct, where gmtime would
    // share one static buffer.
    gmtime_r(&now, &utc);
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The finished text has 29 characters, so it fits with its terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// Compares in constant time, so timing tells nothing of the token (its length is no secret).
bool SameSecret(std::string_view a, std::string_view b) {
    // The sizes must be compared first: sodium_memcmp reads the same number of bytes from both
    // sides and would run past the shorter one.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Reads a required string. The limit counts bytes, not characters, and an empty string passes, so
// callers that need content check for it themselves.
std::string Text(const nlohmann::json& body, const char* key, std::size_t maxLength = 256) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_string()) throw Refusal{400, std::string("\"") + key + "\" must be a string"};
    std::string value = found->get<std::string>();
    if (value.size() > maxLength) throw Refusal{400, std::string("\"") + key + "\" is too long"};
    return value;
}

// Reads an optional integer. Only an absent key gives the fallback; a null, a fraction or a value
// out of range is refused and not clamped.
int Integer(const nlohmann::json& body, const char* key, int fallback, int low, int high) {
    const auto found = body.find(key);
    if (found == body.end()) return fallback;
    // The range is checked as long long, before narrowing: 4294967297 is refused here, whereas a
    // 32-bit int would turn it into 1.
    if (!found->is_number_integer() || found->get<long long>() < low || found->get<long long>() > high)
        throw Refusal{400, std::string("\"") + key + "\" must be an integer from " + std::to_string(low) + " to " +
                               std::to_string(high)};
    return found->get<int>();
}

// Leaderboard and version ids: what a dashboard would accept.
std::string Identifier(const nlohmann::json& body, const char* key) {
    std::string id = Text(body, key, 50);
    const bool valid = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        // isalnum is undefined for negative values, which a plain char can hold for bytes from
        // 0x80 up, hence the cast.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
    if (!valid) throw Refusal{400, std::string("\"") + key + "\" must be letters, digits, '_' or '-'"};
    return id;
}

bool IsValidPlayerName(const std::string& name) {
    if (name.empty() || name.size() > 50) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so names in UTF-8 are accepted. Where char is signed they would
        // be negative without the cast and count as control characters.
        return byte <= 0x20 || byte == 0x7f;
    });
}

nlohmann::json ErrorBody(const std::string& message) { return {{"error", message}}; }

// Device ids are keys of the state files and fields of analytics records.
bool IsDeviceId(const std::string& id) {
    // Bytes from 0x80 up fail whether char is signed or not: as negative values they are below the
    // blank, as positive ones above 0x7f.
    return !id.empty() && id.size() <= 128 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// The result can be called without a check, as an empty function is replaced by the
// standard-output log.
std::function<void(std::string_view)> Warner(std::function<void(std::string_view)> warn) {
    if (warn) return warn;
    return [](std::string_view line) { Log::WriteToStandardOutput(LogLevel::Warning, line); };
}

}  // namespace

// Members are initialised in the order the class declares them. options_ has to stay first because
// the others read it, and store_ comes before behaviour_ because it creates the data folder.
BackendServer::BackendServer(BackendOptions givenOptions)
    : options_(std::move(givenOptions)),
      store_(options_.dataFolder),
      behaviour_(options_.behaviourFile.empty() ? options_.dataFolder / "behaviour.json" : options_.behaviourFile,
                 [warn = Warner(options_.warn)](const std::string& problem) { warn(problem); }),
      server_(std::make_unique<BoundedHttpServer>(
          options_.limits, [](httplib::Response& response, const std::string& reason) {
              // The server's own refusals get the same error object as those of Route, so a client
              // needs one way to read them.
              response.set_content(ErrorBody(reason).dump(), Protocol::JsonType);
              response.set_header("Date", HttpDate());
          })) {
    // A broken behaviour file is said at once, not at the first call.
    behaviour_.Problem();
    // An idle connection holds up Stop for at most this long.
    server_->set_keep_alive_timeout(1);
    // Headers and body leave in separate writes; without this each answer waits for a delayed ACK.
    server_->set_tcp_nodelay(true);
    // set_header adds a header and does not replace one, so the check keeps an answer that already
    // has a date from getting a second.
    server_->set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.has_header("Date")) response.set_header("Date", HttpDate());
    });
    if (options_.log) {
        // The function is copied into the logger. An empty method or path is written as "-", so a
        // line keeps its three fields, as in "backend: POST /v1/tap/login 200".
        server_->set_logger([log = options_.log](const httplib::Request& request, const httplib::Response& response) {
            // The path arrives decoded: a %0A in it must not start a log line of its own.
            log("backend: " + PrintableText(request.method.empty() ? "-" : request.method) + " " +
                PrintableText(request.path.empty() ? "-" : request.path) + " " + std::to_string(response.status));
        });
    }
    // Must come before the listening thread starts, because that server looks routes up without a
    // lock.
    AddRoutes();
    // The host is bound as written: a numeric address, never a name to look up.
    port_ = options_.port == 0
                ? server_->bind_to_any_port(options_.host, AI_NUMERICHOST)
                : (server_->bind_to_port(options_.host, options_.port, AI_NUMERICHOST) ? options_.port : -1);
    // Both ways of binding report failure as -1, so one test covers them. On success port_ holds
    // the real port, also when the options asked for 0.
    if (port_ <= 0)
        throw std::runtime_error("the backend cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    server_->WidenBacklog();
    // Started after everything that can refuse to start, since unwinding past a joinable
    // std::thread ends the program. The wait that follows matters too: httplib's stop() does
    // nothing until the server runs, so an early Stop would hang in its join.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Without this the thread member would be destroyed while joinable, which terminates the program,
// and handlers could still use the store.
BackendServer::~BackendServer() { Stop(); }

void BackendServer::Stop() {
    // Set before the join so that scripted delays end early; otherwise the join would wait for
    // each of them to run out.
    stopping_ = true;
    // After the first Stop the thread is no longer joinable, so the destructor may follow an
    // explicit Stop.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

// Uses the bound port and not the one in the options, which may be 0.
std::string BackendServer::Address() const { return "http://" + options_.host + ":" + std::to_string(port_); }

// Returns a copy made under the lock, so the caller can walk it while new calls are being
// recorded.
std::vector<BackendCall> BackendServer::Journal() const {
    const std::lock_guard lock(journalMutex_);
    return journal_;
}

bool BackendServer::Accepts(std::string_view clientId, std::string_view authorization) const {
    // An empty configured token has to be refused here: a header of "Bearer " with nothing behind
    // it would otherwise equal it.
    if (options_.clientToken.empty() || !authorization.starts_with(Protocol::BearerPrefix)) return false;
    // Leaves the bare token: "Bearer abc" becomes "abc". The prefix is matched exactly, including
    // its case and blank.
    authorization.remove_prefix(std::string_view(Protocol::BearerPrefix).size());
    return clientId == options_.clientId && SameSecret(authorization, options_.clientToken);
}

// Waits in slices of 5 ms so that Stop is noticed within about one slice, and returns false if it
// was cut short. A delay of 0 returns true at once. The steady clock keeps a change of the system
// time from stretching the wait.
bool BackendServer::Sleep(int milliseconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (stopping_) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void BackendServer::Route(const std::string& operation, Handler handler) {
    const std::string path = std::string(Protocol::PathPrefix) + operation;
    // The operation and the handler are captured by value because the lambda lives as long as the
    // server, long after this call. The captured this stays valid because Stop joins the thread
    // before members are destroyed.
    server_->Post(path, [this, operation, handler = std::move(handler)](const httplib::Request& request,
                                                                        httplib::Response& response) {
        const auto answer = [&](int status, const nlohmann::json& body) {
            response.status = status;
            response.set_content(body.dump(), Protocol::JsonType);
        };
        // Comes before the body is looked at, so a caller without credentials causes no parsing,
        // no journal entry and no use of a scripted answer.
        if (!Accepts(request.get_header_value(Protocol::ClientIdHeader),
                     request.get_header_value(Protocol::AuthorizationHeader))) {
            answer(401,
                   ErrorBody(options_.clientToken.empty() ? "the backend has no client token configured"
                                                          : "the game's client id or client token is not accepted"));
            return;
        }
        // A body of exactly maxBodyBytes is still accepted. The size is tested before parsing, so
        // an oversized body is never parsed.
        if (request.body.size() > options_.limits.maxBodyBytes) {
            answer(413, ErrorBody("the request body is larger than " + std::to_string(options_.limits.maxBodyBytes) +
                                  " bytes"));
            return;
        }
        std::string problem;
        const nlohmann::json body = BackendJson::Parse(request.body, problem);
        // A discarded value means the text could not be parsed. An array or a number does parse,
        // but handlers look fields up by name and need an object.
        if (body.is_discarded() || !body.is_object()) {
            answer(400, ErrorBody(body.is_discarded() ? "the request body cannot be read: " + problem
                                                      : "the request body is not one JSON object"));
            return;
        }
        // Recorded before the script and the handler run: a call that they refuse is in the
        // journal, one turned away above is not.
        if (options_.keepJournal) {
            // The lock ends with this block, so a scripted delay does not hold up other calls or
            // Journal().
            const std::lock_guard lock(journalMutex_);
            journal_.push_back(BackendCall{operation, body});
        }
        // A script can delay, refuse or replace the answer, tried in that order. One that only
        // delays falls through to the real handler.
        if (const auto scripted = behaviour_.Next(operation)) {
            // False means the server is stopping: the call is dropped and its handler does not
            // run, so the store stays unchanged.
            if (!Sleep(scripted->delayMilliseconds)) return;
            if (scripted->status) {
                answer(*scripted->status, ErrorBody(scripted->error));
                return;
            }
            // The text goes out as it stands, without a check that it is JSON, so a script can
            // give a client a malformed answer.
            if (scripted->rawBody) {
                response.status = 200;
                response.set_content(*scripted->rawBody, Protocol::JsonType);
                return;
            }
        }
        // Handlers get the device header unchecked; those that key state by it pass it through the
        // device helper in AddRoutes.
        try {
            answer(200, handler(body, request.get_header_value(Protocol::DeviceHeader)));
        } catch (const Refusal& refusal) {
            answer(refusal.status, ErrorBody(refusal.message));
        } catch (const BackendStoreError& e) {
            // The store failed, for instance in saving a file, so the status blames the backend
            // and not the request.
            answer(500, ErrorBody(e.what()));
        } catch (const nlohmann::json::exception&) {
            // nlohmann's at() and get() throw when a field is missing or has another type.
            answer(400, ErrorBody("the request body does not have the expected fields"));
        }
    });
}

// Finds the account by the token's digest. An empty or replaced token gives 401, one over 64 bytes
// 400; issued tokens have 40 digits.
nlohmann::json BackendServer::TapAccount(const nlohmann::json& body) {
    const auto account = store_.AccountByAccessToken(Text(body, "accessToken", 64));
    if (!account) throw Refusal{401, "the access token is not valid: log in again"};
    return *account;
}

// Also serves as a plain sign-in check where the result is ignored. A session ends when its device
// signs in again, because that replaces the stored digest.
nlohmann::json BackendServer::Session(const nlohmann::json& body) {
    const auto player = store_.PlayerBySession(Text(body, "session", 64));
    if (!player) throw Refusal{401, "no player is signed in with this session"};
    return *player;
}

void BackendServer::AddRoutes() {
    // Registered directly and not through Route, so it needs no credentials and is neither
    // journalled nor scripted.
    server_->Get(Protocol::HealthPath, [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok", "text/plain");
    });

    // Returns the id so that it can wrap an argument. It throws while a handler runs, where Route
    // catches it, and is captured by copy because this local ends with AddRoutes.
    const auto device = [](const std::string& id) {
        if (id.empty()) throw Refusal{400, "the call names no device"};
        if (!IsDeviceId(id)) throw Refusal{400, "the device id must be 1 to 128 printable characters without blanks"};
        return id;
    };

    // The game platform.
    Route("tap/token", [this, device](const nlohmann::json&, const std::string& id) {
        // An empty result means that no one has logged in on this device yet; the client sees that
        // as 404.
        const auto login = store_.StoredLogin(device(id));
        if (!login) throw Refusal{404, "no login is stored on this device"};
        return nlohmann::json{{"accessToken", login->at("accessToken")}, {"openId", login->at("openId")}};
    });
    Route("tap/login", [this, device](const nlohmann::json&, const std::string& id) {
        nlohmann::json profile = behaviour_.Section("profile");
        // Without a usable profile section the store gets an empty object and makes up the id and
        // nickname itself.
        const nlohmann::json account =
            store_.Login(device(id), profile.is_object() ? profile : nlohmann::json::object());
        return nlohmann::json{{"accessToken", account.at("accessToken")},
                              {"openId", account.at("openId")},
                              {"nickname", account.at("nickname")}};
    });
    Route("tap/profile", [this](const nlohmann::json& body, const std::string&) {
        const nlohmann::json account = TapAccount(body);
        // The store keeps no avatar or email, so these go out empty, and the account's objectId
        // serves as unionId.
        return nlohmann::json{{"nickname", account.at("nickname")},
                              {"openId", account.at("openId")},
                              {"avatar", ""},
                              {"unionId", account.at("objectId")},
                              {"email", ""},
                              {"emailVerified", false}};
    });
    Route("tap/anti-addiction/check", [this](const nlohmann::json& body, const std::string&) {
        if (Text(body, "gameId", 64) != options_.clientId)
            throw Refusal{400, "the game id is not this game's client id"};
        if (Text(body, "userId", 128).empty()) throw Refusal{400, "the check names no user"};
        nlohmann::json results = behaviour_.Section("antiAddiction");
        // Without a scripted list the check gives one result with code 500.
        if (!results.is_array()) results = nlohmann::json::array({{{"code", 500}}});
        // Fills in what a script left out and keeps what it gave: {"code": 500} gains an empty
        // message and a delayMs of 0.
        for (nlohmann::json& result : results) {
            result["message"] = result.value("message", std::string());
            result["delayMs"] = result.value("delayMs", 0);
        }
        return nlohmann::json{{"results", results}};
    });
    Route("tap/anti-addiction/enter", [](const nlohmann::json& body, const std::string&) {
        // Called only for its check: the field must be a string of at most 128 bytes, and an empty
        // one passes.
        Text(body, "userId", 128);
        return nlohmann::json::object();
    });
    Route("tap/cloud-user", [this](const nlohmann::json& body, const std::string&) {
        const nlohmann::json account = TapAccount(body);
        return nlohmann::json{{"objectId", account.at("objectId")},
                              {"openId", account.at("openId")},
                              {"nickname", account.at("nickname")}};
    });
    Route("tap/cloud-save", [this](const nlohmann::json& body, const std::string&) {
        const nlohmann::json account = TapAccount(body);
        // Copied into the record as it came, so it is tested here and not with Integer(), whose
        // bounds are limited to an int.
        if (!body.contains("modifiedAt") || !body["modifiedAt"].is_number_integer())
            throw Refusal{400, "\"modifiedAt\" must be an integer"};
        nlohmann::json record = {{"name", Text(body, "name")},
                                 {"summary", Text(body, "summary", 1000)},
                                 {"modifiedAt", body["modifiedAt"]},
                                 {"gameFilePath", Text(body, "gameFilePath", 4096)}};
        // The owner is taken from the token's account and not from the body, so a call can only
        // add to its own saves. The file path is stored as text; nothing is opened.
        return store_.AddCloudSave(account.at("openId").get<std::string>(), std::move(record));
    });

    // The online services.
    Route("services/init", [](const nlohmann::json&, const std::string&) { return nlohmann::json::object(); });
    // Needs no earlier login: the first call of a device creates a player, later ones return the
    // same player with a new session.
    Route("services/auth/sign-in",
          [this, device](const nlohmann::json&, const std::string& id) { return store_.SignIn(device(id)); });
    Route("services/auth/name", [this](const nlohmann::json& body, const std::string&) {
        return nlohmann::json{{"name", Session(body).at("name")}};
    });
    Route("services/auth/update-name", [this](const nlohmann::json& body, const std::string&) {
        const nlohmann::json player = Session(body);
        // The wider limit only decides which reason is sent: 51 to 256 bytes get the message about
        // names, more than that "too long".
        const std::string name = Text(body, "name", 256);
        if (!IsValidPlayerName(name))
            throw Refusal{400, "the player name must be 1 to 50 characters without blanks or control characters"};
        return nlohmann::json{{"name", store_.SetPlayerName(player.at("playerId").get<std::string>(), name)}};
    });
    Route("services/remote-config", [this](const nlohmann::json& body, const std::string&) {
        // Both must be present as objects, but their content has no influence on the answer.
        for (const char* key : {"userAttributes", "appAttributes"}) {
            if (!body.contains(key) || !body[key].is_object())
                throw Refusal{400, std::string("\"") + key + "\" must be an object"};
        }
        // The behaviour file comes first, then remote-config.json, then the built-in default.
        nlohmann::json config = behaviour_.Section("remoteConfig");
        if (!config.is_object()) {
            // Read again at each call that gets this far, so an edit takes effect without a
            // restart.
            const std::filesystem::path file = options_.dataFolder / "remote-config.json";
            std::error_code missing;
            if (!std::filesystem::exists(file, missing))
                return nlohmann::json{{"config", {{"MinVersion_CNTapTap", 1}}}};
            std::string problem = "it is not one JSON object";
            try {
                config = BackendJson::Parse(Files::ReadAllText(file), problem);
            } catch (const std::exception& e) {
                problem = e.what();
            }
            // A damaged file is reported and not replaced by the default, which would hide the
            // mistake.
            if (!config.is_object())
                throw Refusal{500, "the remote configuration file " + file.string() + " is damaged: " + problem};
        }
        return nlohmann::json{{"config", config}};
    });
    Route("services/analytics/consents", [](const nlohmann::json&, const std::string&) {
        return nlohmann::json{{"consents", nlohmann::json::array()}};
    });
    Route("services/analytics/events", [this](const nlohmann::json& body, const std::string& id) {
        if (!body.contains("events") || !body["events"].is_array() || body["events"].size() > 1000)
            throw Refusal{400, "\"events\" must be an array of at most 1000 events"};
        // The session is optional, and without one the records carry an empty player. A session
        // that is given must be valid, or the batch is refused.
        const std::string player = body.contains("session") ? Session(body).at("playerId").get<std::string>() : "";
        // Records are collected first and stored together at the end, so one bad event refuses the
        // whole batch and leaves nothing of it in the log.
        std::vector<nlohmann::json> records;
        for (const nlohmann::json& event : body["events"]) {
            if (!event.is_object()) throw Refusal{400, "each event must be an object"};
            const std::string name = Text(event, "name", 256);
            if (name.empty()) throw Refusal{400, "an event has no name"};
            nlohmann::json record = {{"name", name}, {"time", Integer(event, "time", 0, 0, 2147483647)}};
            if (event.contains("params")) {
                if (!event["params"].is_object()) throw Refusal{400, "the parameters of an event must be an object"};
                for (const auto& [key, value] : event["params"].items()) {
                    // null counts as primitive in nlohmann's library, so it needs a test of its
                    // own.
                    if (!value.is_primitive() || value.is_null())
                        throw Refusal{400, "parameter '" + key + "' must be a number, a bool or a string"};
                }
                record["params"] = event["params"];
            }
            record["player"] = player;
            record["device"] = id;
            records.push_back(std::move(record));
        }
        store_.AppendEvents(records);
        return nlohmann::json{{"stored", records.size()}};
    });
    Route("services/leaderboards/player-score", [this](const nlohmann::json& body, const std::string&) {
        const std::string player = Session(body).at("playerId").get<std::string>();
        const std::string board = Identifier(body, "leaderboardId");
        const auto entry = store_.PlayerEntry(board, player);
        // An unknown leaderboard and one without this player give the same 404.
        if (!entry) throw Refusal{404, "the player has no score on leaderboard '" + board + "'"};
        return *entry;
    });
    Route("services/leaderboards/version-scores", [this](const nlohmann::json& body, const std::string&) {
        // These three calls are made for their checks alone: a bad session or id is refused even
        // though the page is empty.
        Session(body);
        Identifier(body, "leaderboardId");
        Identifier(body, "versionId");
        // No archived versions are kept: every version is an empty page.
        return nlohmann::json{{"offset", Integer(body, "offset", 0, 0, 1000000)},
                              {"limit", Integer(body, "limit", 10, 1, 1000)},
                              {"total", 0},
                              {"results", nlohmann::json::array()}};
    });
    Route("services/leaderboards/player-range", [this](const nlohmann::json& body, const std::string&) {
        const std::string player = Session(body).at("playerId").get<std::string>();
        const std::string board = Identifier(body, "leaderboardId");
        // The limit counts entries on each side of the player: 5 gives at most 11 entries, 0 the
        // player alone.
        const auto range = store_.Range(board, player, Integer(body, "rangeLimit", 5, 0, 50));
        if (!range) throw Refusal{404, "the player has no score on leaderboard '" + board + "'"};
        return *range;
    });
    Route("services/leaderboards/scores", [this](const nlohmann::json& body, const std::string&) {
        Session(body);
        // C++ leaves the order of these arguments open, so with several bad fields it is not fixed
        // which one the refusal names.
        return store_.Scores(Identifier(body, "leaderboardId"), Integer(body, "offset", 0, 0, 1000000),
                             Integer(body, "limit", 10, 1, 1000));
    });
    Route("services/leaderboards/add-score", [this](const nlohmann::json& body, const std::string&) {
        const std::string player = Session(body).at("playerId").get<std::string>();
        const std::string board = Identifier(body, "leaderboardId");
        // A NaN must not reach the store: it compares false both ways and would break the order
        // that Ranked sorts by.
        if (!body.contains("score") || !body["score"].is_number() || !std::isfinite(body["score"].get<double>()))
            throw Refusal{400, "\"score\" must be a finite number"};
        // The answer holds the player's best score, which is not the submitted one if an earlier
        // score was higher.
        return store_.AddScore(board, player, body["score"].get<double>());
    });
}

}  // namespace Ostrel
