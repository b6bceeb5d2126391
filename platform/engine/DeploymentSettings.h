#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/engine/EngineError.h"

namespace Ostrel {

// A settings file that cannot be used; the message names the file and the bad setting.
class SettingsError : public EngineError {
public:
    using EngineError::EngineError;
};

// The deployment's settings, read from one JSON object whose names are the field names
// below. A setting the file leaves out keeps its default; an unknown name, a value of the
// wrong type or one out of range makes the whole file fail.
//
// Setting (JSON name)       type              default / allowed values
// contentDeliveryHost       string            "cdn.example.invalid"; a host name (letters,
//                                             digits, '.', '-'), no scheme or path
// contentBucketId           string            "00000000-0000-0000-0000-000000000000";
//                                             letters, digits, '-', '_'
// testDeviceId              string            "0123456789abcdef0123456789abcdef";
//                                             32 lower-case hexadecimal digits
// localContentServer        string            "192.168.1.100"; a private (10/8,
//                                             172.16/12, 192.168/16) or loopback IPv4
//                                             address, served as LocalContentUrl()
// gamePlatformClientId      string            "" (none configured); else 18 lower-case
//                                             letters and digits
// clientToken               string (secret)   "" (none: the source holds no value); else
//                                             40 letters and digits; never logged, shown
//                                             as "<redacted>"
// backendServer             string            "" (embedded: the player starts the backend
//                                             in its own process on a loopback port);
//                                             else an https URL, or http for a
//                                             private/loopback address
// onlineTimeLimitSeconds    number            5; above 0, at most 600: the time limit of
//                                             one request of the online clients
// networkTimeSources        array of strings  nine public https servers (see Defaults());
//                                             at least one; each as backendServer
// saveFileKey               integer           167 (0xA7); 0..255
// moduleSigningPublicKey    string            "" (none configured); else 64 hex digits
// contentRequestSilenceSeconds number         5; above 0, at most 600: a content request
//                                             (catalog hash, catalog, download) fails once
//                                             the server has sent nothing for that long,
//                                             connecting included
struct DeploymentSettings {
    std::string contentDeliveryHost;
    std::string contentBucketId;
    std::string testDeviceId;
    std::string localContentServer;
    std::string gamePlatformClientId;
    std::string clientToken;
    std::string backendServer;
    double onlineTimeLimitSeconds = 5.0;
    std::vector<std::string> networkTimeSources;
    std::uint8_t saveFileKey = 0;
    std::string moduleSigningPublicKey;
    double contentRequestSilenceSeconds = 5.0;

    static DeploymentSettings Defaults();
    // Throws SettingsError when the file is missing, malformed or holds a bad setting.
    static DeploymentSettings Load(const std::filesystem::path& path);

    // The process-wide settings: the defaults until the player sets its own at start-up.
    static DeploymentSettings Current();
    static void SetCurrent(DeploymentSettings settings);

    // "http://<localContentServer>:8080/Tessarvault".
    std::string LocalContentUrl() const;

    // Every setting as JSON text with the secret replaced by "<redacted>".
    std::string RedactedText() const;

    bool operator==(const DeploymentSettings&) const = default;
};

// Printing (test failures included) goes through the redacted form.
std::ostream& operator<<(std::ostream& out, const DeploymentSettings& settings);
void PrintTo(const DeploymentSettings& settings, std::ostream* out);

}  // namespace Ostrel
