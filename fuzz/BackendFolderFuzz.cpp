// The backend's data folder as a damaged disk, an old version or a developer leaves it: the
// input is the folder's files, one after another, each ending at a line "\n--\n"; in order
// tap-accounts.json, services-players.json, leaderboards.json, cloud-saves.json,
// behaviour.json, remote-config.json and analytics.log (an empty or missing part: no file).
// A backend is started on the folder and, when it starts, every operation is called once
// over a loopback connection. A store that refuses the folder leaves every file as it was;
// one that opened writes only files it would open again.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzBackend.h"
#include "fuzz/FuzzPlayer.h"
#include "ostrel/platform/backend/BackendServer.h"
#include "ostrel/platform/engine/Files.h"

using namespace Ostrel;

namespace {

const char* const Files[] = {"tap-accounts.json", "services-players.json", "leaderboards.json", "cloud-saves.json",
                             "behaviour.json",    "remote-config.json",    "analytics.log"};

std::map<std::string, std::string> FolderFrom(std::string_view input) {
    std::map<std::string, std::string> files;
    for (const char* name : Files) {
        const std::size_t end = input.find("\n--\n");
        const std::string_view part = input.substr(0, end);
        if (!part.empty()) files[name] = std::string(part);
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 4);
    }
    return files;
}

std::map<std::string, std::string> FolderNow(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const char* name : Files) {
        if (std::filesystem::exists(folder / name)) files[name] = Ostrel::Files::ReadAllText(folder / name);
    }
    return files;
}

// What one call answers: the body of a 200 answer read as JSON (null when it is not, or when
// the behaviour file delays the call past a moment: the backend cuts it short when it stops).
nlohmann::json Call(int port, const std::string& operation, const nlohmann::json& body) {
    const Fuzz::HttpAnswer answer = Fuzz::ReadHttpAnswer(
        Fuzz::LoopbackExchange(port, Fuzz::BackendPost(operation, body.dump()), std::chrono::milliseconds(300), false));
    return answer.status == 200 ? nlohmann::json::parse(answer.body, nullptr, false) : nlohmann::json();
}

std::string TextIn(const nlohmann::json& answer, const char* key) {
    return answer.is_object() && answer.contains(key) && answer[key].is_string() ? answer[key].get<std::string>() : "";
}

void CallEachOperation(int port) {
    const nlohmann::json none = nlohmann::json::object();
    Call(port, "tap/token", none);
    const std::string token = TextIn(Call(port, "tap/login", none), "accessToken");
    Call(port, "tap/profile", {{"accessToken", token}});
    Call(port, "tap/anti-addiction/check", {{"gameId", Fuzz::BackendClientId}, {"userId", "u"}});
    Call(port, "tap/anti-addiction/enter", {{"userId", "u"}});
    Call(port, "tap/cloud-user", {{"accessToken", token}});
    Call(port, "tap/cloud-save",
         {{"accessToken", token}, {"name", "n"}, {"summary", "s"}, {"modifiedAt", 1}, {"gameFilePath", "/f"}});
    Call(port, "services/init", none);
    const std::string session = TextIn(Call(port, "services/auth/sign-in", none), "session");
    Call(port, "services/auth/name", {{"session", session}});
    Call(port, "services/auth/update-name", {{"session", session}, {"name", "Fuzz"}});
    Call(port, "services/remote-config", {{"userAttributes", none}, {"appAttributes", none}});
    Call(port, "services/analytics/consents", none);
    Call(port, "services/analytics/events", {{"session", session}, {"events", {{{"name", "e"}, {"time", 1}}}}});
    Call(port, "services/leaderboards/add-score", {{"session", session}, {"leaderboardId", "b"}, {"score", 1.5}});
    Call(port, "services/leaderboards/player-score", {{"session", session}, {"leaderboardId", "b"}});
    Call(port, "services/leaderboards/version-scores",
         {{"session", session}, {"leaderboardId", "b"}, {"versionId", "v"}});
    Call(port, "services/leaderboards/player-range", {{"session", session}, {"leaderboardId", "b"}});
    Call(port, "services/leaderboards/scores", {{"session", session}, {"leaderboardId", "b"}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = Fuzz::ScratchFolder() / "folder-backend";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    const std::map<std::string, std::string> given = FolderFrom(Fuzz::Text(data, size));
    for (const auto& [name, text] : given) Ostrel::Files::WriteAtomically(folder / name, text);

    BackendOptions options;
    options.dataFolder = folder;
    options.clientId = Fuzz::BackendClientId;
    options.clientToken = Fuzz::BackendToken;
    options.warn = [](std::string_view) {};
    std::unique_ptr<BackendServer> backend;
    try {
        backend = std::make_unique<BackendServer>(std::move(options));
    } catch (const BackendStoreError&) {
        // Refused: nothing in the folder was touched.
        if (FolderNow(folder) != given) std::abort();
        return 0;
    }
    CallEachOperation(backend->Port());
    backend.reset();
    try {
        const BackendStore again(folder);
    } catch (const BackendStoreError&) {
        std::abort();
    }
    return 0;
}
