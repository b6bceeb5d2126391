/*
 * Turns a JSON file into a checked DeploymentSettings value and holds the one value the process
 * shares. Load starts from Defaults(), looks up a setter for each name in the file, and lets the
 * setter check the value before storing it; a failure goes through Reader, which throws
 * SettingsError with the file's name. Load publishes nothing itself: its result takes effect only
 * when passed to SetCurrent, and Current then hands out copies under the same mutex. Both printing
 * functions go through RedactedText, which hides the client token.
 */
#include "platform/engine/DeploymentSettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>
#include <utility>

#include "platform/engine/JsonNesting.h"

namespace Ostrel {
namespace {

// Shared by the error messages of Reader and by RedactedText, so the token looks the same in both.
constexpr const char* redacted = "<redacted>";

// A function-local static is built on first use, so the lock is ready even for a call made while
// other globals are still being initialised.
std::mutex& CurrentMutex() {
    static std::mutex mutex;
    return mutex;
}

// Becomes Defaults() on the first call. The reference leads to shared state, so a caller must hold
// CurrentMutex() for as long as it uses it.
DeploymentSettings& CurrentSettings() {
    static DeploymentSettings settings = DeploymentSettings::Defaults();
    return settings;
}

bool IsHexDigit(char c, bool lowerOnly) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (!lowerOnly && c >= 'A' && c <= 'F');
}

bool IsHex(const std::string& s, std::size_t length, bool lowerOnly) {
    return s.size() == length && std::all_of(s.begin(), s.end(), [&](char c) { return IsHexDigit(c, lowerOnly); });
}

// Plain ASCII ranges keep the answer independent of the locale; a byte of a multi-byte UTF-8
// character fails.
bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Labels of 1 to 63 letters, digits and inner hyphens, joined by full stops.
bool IsHostName(std::string_view s) {
    // 253 characters is the longest a DNS name can be in text form.
    if (s.empty() || s.size() > 253) return false;
    std::size_t start = 0;
    for (;;) {
        // Without a further full stop find returns npos, which min turns into the end of the text
        // and so marks the last label. "a.bc" yields the labels [0,1) and [2,4).
        const std::size_t end = std::min(s.find('.', start), s.size());
        const std::string_view label = s.substr(start, end - start);
        // The empty-label test refuses a leading, doubled or trailing full stop: in "a." the
        // second label starts at 2, the size of the text, and is empty.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        if (!std::all_of(label.begin(), label.end(), [](char c) { return IsAlnum(c) || c == '-'; })) return false;
        if (end == s.size()) return true;
        start = end + 1;
    }
}

bool IsLowerAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

// The game platform's forms; empty means none configured.
bool IsClientId(const std::string& s) {
    return s.empty() || (s.size() == 18 && std::all_of(s.begin(), s.end(), IsLowerAlnum));
}
bool IsClientToken(const std::string& s) {
    return s.empty() || (s.size() == 40 && std::all_of(s.begin(), s.end(), IsAlnum));
}

// Printable ASCII without the space. An empty text passes, as all_of holds for no characters.
bool IsToken(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// Dotted IPv4 address read as inet_pton reads it: four decimal parts of 0 to 255, digits only,
// no leading zeros.
bool ParseIpv4(std::string_view s, std::array<int, 4>& parts) {
    in_addr address{};
    if (s.size() > 15 || ::inet_pton(AF_INET, std::string(s).c_str(), &address) != 1) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address.s_addr);
    for (std::size_t i = 0; i < 4; ++i) parts[i] = bytes[i];
    return true;
}

bool IsPrivateOrLoopback(std::string_view s) {
    std::array<int, 4> p{};
    // "localhost" is the one name taken as private. Other names are not looked up, so plain http
    // to them is refused even if they resolve to a private address.
    if (!ParseIpv4(s, p)) return s == "localhost";
    return p[0] == 10 || p[0] == 127 || (p[0] == 172 && p[1] >= 16 && p[1] <= 31) || (p[0] == 192 && p[1] == 168);
}

// An IPv6 address as inet_pton reads it; private means the loopback ::1 or a unique local
// address (fc00::/7).
bool ParseIpv6(std::string_view s, bool& isPrivate) {
    in6_addr address{};
    // 45 characters is the longest text form, with an IPv4 address as its tail. On failure
    // isPrivate keeps the caller's value.
    if (s.size() > 45 || ::inet_pton(AF_INET6, std::string(s).c_str(), &address) != 1) return false;
    static constexpr in6_addr loopback = IN6ADDR_LOOPBACK_INIT;
    // The mask drops the lowest bit, so first bytes 0xFC and 0xFD both match: "fd12::1" is
    // private, "fe80::1" is not.
    isPrivate = std::equal(std::begin(address.s6_addr), std::end(address.s6_addr), std::begin(loopback.s6_addr)) ||
                (address.s6_addr[0] & 0xFE) == 0xFC;
    return true;
}

// https to any host; plain http only inside the private network, where no certificate exists.
bool IsServerUrl(const std::string& s) {
    const bool secure = s.starts_with("https://");
    if (!secure && !s.starts_with("http://")) return false;
    if (!IsToken(s)) return false;
    const std::string_view rest = std::string_view(s).substr(secure ? 8 : 7);
    // Only '/' ends the authority. A query directly after the host or a user name before '@'
    // therefore stays in it and fails the host or port checks below.
    const std::string_view authority = rest.substr(0, rest.find('/'));
    // An IPv6 host stands in brackets: "[::1]:8080".
    const bool bracketed = authority.starts_with('[');
    // For "[::1]:8080" hostEnd is 4, the host "::1" and the remainder ":8080". For
    // "example.org:443" it is 11, with "example.org" and ":443". With no port the host is the
    // whole authority and the remainder is empty.
    const std::size_t hostEnd = bracketed ? authority.find(']') : authority.find(':');
    if (bracketed && hostEnd == std::string_view::npos) return false;
    const std::string_view host = bracketed ? authority.substr(1, hostEnd - 1) : authority.substr(0, hostEnd);
    const std::string_view afterHost =
        hostEnd == std::string_view::npos ? std::string_view{} : authority.substr(hostEnd + (bracketed ? 1 : 0));
    if (!afterHost.empty()) {
        if (afterHost.front() != ':') return false;
        const std::string_view port = afterHost.substr(1);
        int value = 0;
        const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // from_chars stops at the first character that is not a digit, so comparing ptr with the
        // end refuses "80a", while ec refuses a number too large for int. A bare colon with no
        // port is refused too.
        if (port.empty() || port.front() == '-' || ec != std::errc{} || ptr != port.data() + port.size() || value < 1 ||
            value > 65535)
            return false;
    }
    if (bracketed) {
        bool isPrivate = false;
        return ParseIpv6(host, isPrivate) && (secure || isPrivate);
    }
    if (!IsHostName(host)) return false;
    // A host made of digits and dots only is an address and must read as one.
    std::array<int, 4> parts{};
    const bool numeric =
        std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    if (numeric && !ParseIpv4(host, parts)) return false;
    return secure || IsPrivateOrLoopback(host);
}

// Keeps only the file's name for the messages; reading and parsing happen in Load.
class Reader {
public:
    explicit Reader(const std::filesystem::path& path) : file_(path.string()) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw SettingsError("settings file '" + file_ + "': " + what);
    }

    // The value is named in the message unless the setting is secret.
    [[noreturn]] void Bad(const std::string& key, const nlohmann::json& value, const std::string& rule,
                          bool secret = false) const {
        Fail("setting '" + key + "' has the value " + (secret ? std::string(redacted) : value.dump()) + ", expected " +
             rule);
    }

    std::string Text(const std::string& key, const nlohmann::json& value,
                     const std::function<bool(const std::string&)>& valid, const std::string& rule,
                     bool secret = false) const {
        // The type is tested first because get on a value that is not a string would throw the
        // JSON library's own error instead of SettingsError. Bad does not return, so get sees
        // strings only.
        if (!value.is_string()) Bad(key, value, rule, secret);
        std::string text = value.get<std::string>();
        if (!valid(text)) Bad(key, value, rule, secret);
        return text;
    }

private:
    std::string file_;
};

}  // namespace

// These values do not pass through the checks in Load, so a changed default must be held against
// its setter there by hand.
DeploymentSettings DeploymentSettings::Defaults() {
    DeploymentSettings s;
    s.contentDeliveryHost = "cdn.example.invalid";
    s.contentBucketId = "00000000-0000-0000-0000-000000000000";
    s.testDeviceId = "0123456789abcdef0123456789abcdef";
    s.localContentServer = "192.168.1.100";
    s.gamePlatformClientId = "";
    s.clientToken = "";
    s.backendServer = "";
    s.onlineTimeLimitSeconds = 5.0;
    // Large sites whose answers carry a trustworthy Date header.
    s.networkTimeSources = {"https://www.baidu.com",  "https://www.qq.com",         "https://www.taobao.com",
                            "https://www.jd.com",     "https://www.microsoft.com",  "https://www.apple.com",
                            "https://www.google.com", "https://www.cloudflare.com", "https://www.wikipedia.org"};
    s.saveFileKey = 0xA7;
    s.moduleSigningPublicKey = "";
    s.contentRequestSilenceSeconds = 5.0;
    return s;
}

DeploymentSettings DeploymentSettings::Load(const std::filesystem::path& path) {
    const Reader reader(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) reader.Fail("cannot be opened");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) reader.Fail("cannot be read");
    // Works on the raw text, so a file nested too deeply is refused before the parser sees it.
    if (NestsDeeperThan(text))
        reader.Fail("nests lists and objects deeper than " + std::to_string(MaxJsonNesting) + " levels");
    nlohmann::json root;
    try {
        // parse_error derives from json::exception, so its handler must stay first or the byte
        // position would be lost. The second handler takes what remains, such as the number 1e999.
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own message quotes the text it read, which may be the secret.
        reader.Fail("is not valid JSON (at byte " + std::to_string(e.byte) + ")");
    } catch (const nlohmann::json::exception&) {
        reader.Fail("is not valid JSON (a number beyond the range of a double)");
    }
    // An empty object is accepted and yields the defaults unchanged; a list or a bare value is
    // refused.
    if (!root.is_object()) reader.Fail("must hold one JSON object of settings");

    // The setters write into this local value. Since a failure throws before the return, a caller
    // never receives a half-filled one.
    DeploymentSettings s = Defaults();
    using Setter = std::function<void(const std::string&, const nlohmann::json&)>;
    // The setters hold s and reader by reference, so the map must not outlive this call. A new
    // field needs an entry here, a value in Defaults() and a line in RedactedText.
    const std::map<std::string, Setter> setters = {
        {"contentDeliveryHost",
         [&](const std::string& k, const nlohmann::json& v) {
             s.contentDeliveryHost = reader.Text(
                 k, v, [](const std::string& t) { return IsHostName(t); }, "a host name");
         }},
        {"contentBucketId",
         [&](const std::string& k, const nlohmann::json& v) {
             s.contentBucketId = reader.Text(
                 k, v,
                 [](const std::string& t) {
                     // all_of holds for an empty text, so emptiness needs its own test.
                     return !t.empty() &&
                            std::all_of(t.begin(), t.end(), [](char c) { return IsAlnum(c) || c == '-' || c == '_'; });
                 },
                 "letters, digits, '-' and '_'");
         }},
        {"testDeviceId",
         [&](const std::string& k, const nlohmann::json& v) {
             s.testDeviceId = reader.Text(
                 k, v, [](const std::string& t) { return IsHex(t, 32, true); }, "32 lower-case hexadecimal digits");
         }},
        {"localContentServer",
         [&](const std::string& k, const nlohmann::json& v) {
             s.localContentServer = reader.Text(
                 k, v,
                 [](const std::string& t) {
                     std::array<int, 4> p{};
                     // ParseIpv4 is what keeps "localhost" out, which IsPrivateOrLoopback alone
                     // would accept.
                     return ParseIpv4(t, p) && IsPrivateOrLoopback(t);
                 },
                 "a private or loopback IPv4 address");
         }},
        {"gamePlatformClientId",
         [&](const std::string& k, const nlohmann::json& v) {
             s.gamePlatformClientId =
                 reader.Text(k, v, IsClientId, "18 lower-case letters and digits, or empty for none");
         }},
        {"clientToken",
         [&](const std::string& k, const nlohmann::json& v) {
             // The final true marks the value as secret, so a token of the wrong length is not
             // quoted in the error.
             s.clientToken = reader.Text(k, v, IsClientToken, "40 letters and digits, or empty for none", true);
         }},
        {"backendServer",
         [&](const std::string& k, const nlohmann::json& v) {
             s.backendServer = reader.Text(
                 k, v, [](const std::string& t) { return t.empty() || IsServerUrl(t); },
                 "an https URL (http only for a private address), or empty for the embedded backend");
         }},
        {"onlineTimeLimitSeconds",
         [&](const std::string& k, const nlohmann::json& v) {
             // Zero fails and 600 passes; a whole number such as 5 is accepted and read as 5.0.
             if (!v.is_number() || !(v.get<double>() > 0.0) || v.get<double>() > 600.0)
                 reader.Bad(k, v, "a number of seconds above 0 and at most 600");
             s.onlineTimeLimitSeconds = v.get<double>();
         }},
        {"networkTimeSources",
         [&](const std::string& k, const nlohmann::json& v) {
             if (!v.is_array() || v.empty()) reader.Bad(k, v, "a non-empty array of URLs");
             std::vector<std::string> sources;
             // Each element is checked under its own name, such as "networkTimeSources[2]", so the
             // message points at the bad one. The list replaces the default as a whole.
             for (std::size_t i = 0; i < v.size(); ++i)
                 sources.push_back(reader.Text(k + "[" + std::to_string(i) + "]", v[i], IsServerUrl,
                                               "an https URL (http only for a private address)"));
             s.networkTimeSources = std::move(sources);
         }},
        {"saveFileKey",
         [&](const std::string& k, const nlohmann::json& v) {
             // 5.0 counts as a floating-point number and is refused. An integer above the long
             // long range turns negative in get, so 18446744073709551615 reads as -1 and fails the
             // lower bound.
             if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 255)
                 reader.Bad(k, v, "an integer from 0 to 255");
             s.saveFileKey = static_cast<std::uint8_t>(v.get<long long>());
         }},
        {"moduleSigningPublicKey",
         [&](const std::string& k, const nlohmann::json& v) {
             // Unlike testDeviceId, upper-case digits are allowed here.
             s.moduleSigningPublicKey = reader.Text(
                 k, v, [](const std::string& t) { return t.empty() || IsHex(t, 64, false); },
                 "64 hexadecimal digits, or empty for none");
         }},
        {"contentRequestSilenceSeconds",
         [&](const std::string& k, const nlohmann::json& v) {
             if (!v.is_number() || !(v.get<double>() > 0) || v.get<double>() > 600)
                 reader.Bad(k, v, "a number of seconds above 0 and at most 600");
             s.contentRequestSilenceSeconds = v.get<double>();
         }},
    };

    // The JSON object keeps its names sorted, so with several bad settings the first by name is
    // reported, not the first in the file.
    for (const auto& [key, value] : root.items()) {
        const auto found = setters.find(key);
        // Refusing unknown names keeps a misspelt setting from silently leaving its default in
        // force.
        if (found == setters.end()) reader.Fail("unknown setting '" + key + "'");
        found->second(key, value);
    }
    return s;
}

// The copy is made before the lock is released, so a later SetCurrent does not change what a
// caller already holds.
DeploymentSettings DeploymentSettings::Current() {
    const std::lock_guard lock(CurrentMutex());
    return CurrentSettings();
}

// Taking the value by copy leaves only a move to be done under the lock.
void DeploymentSettings::SetCurrent(DeploymentSettings settings) {
    const std::lock_guard lock(CurrentMutex());
    CurrentSettings() = std::move(settings);
}

std::string DeploymentSettings::LocalContentUrl() const { return "http://" + localContentServer + ":8080/Tessarvault"; }

// ordered_json keeps the order written here. The token is replaced even when it is empty, so the
// text does not tell whether one is configured.
std::string DeploymentSettings::RedactedText() const {
    const nlohmann::ordered_json text = {
        {"contentDeliveryHost", contentDeliveryHost},
        {"contentBucketId", contentBucketId},
        {"testDeviceId", testDeviceId},
        {"localContentServer", localContentServer},
        {"gamePlatformClientId", gamePlatformClientId},
        {"clientToken", redacted},
        {"backendServer", backendServer},
        {"onlineTimeLimitSeconds", onlineTimeLimitSeconds},
        {"networkTimeSources", networkTimeSources},
        {"saveFileKey", saveFileKey},
        {"moduleSigningPublicKey", moduleSigningPublicKey},
        {"contentRequestSilenceSeconds", contentRequestSilenceSeconds},
    };
    return text.dump(2);
}

std::ostream& operator<<(std::ostream& out, const DeploymentSettings& settings) {
    return out << settings.RedactedText();
}

void PrintTo(const DeploymentSettings& settings, std::ostream* out) { *out << settings.RedactedText(); }

}  // namespace Ostrel
