/*
 * Builds the rules that check text settings, each a test paired with a phrase naming the accepted
 * form. Small character and address tests at the top are combined into larger ones, and the public
 * functions at the end wrap these into rules. URLs take the longest path: IsWebUrl splits off
 * scheme, host and port, then passes the host to the name or address tests. The tests judge the
 * text alone: no name is looked up and no connection is made.
 */
#include "ostrel/platform/engine/SettingRules.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <string_view>

namespace Ostrel::SettingRules {
namespace {

bool IsHexDigit(char c, bool lowerOnly) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (!lowerOnly && c >= 'A' && c <= 'F');
}

bool IsHex(const std::string& s, std::size_t length, bool lowerOnly) {
    return s.size() == length && std::all_of(s.begin(), s.end(), [&](char c) { return IsHexDigit(c, lowerOnly); });
}

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Labels of 1 to 63 letters, digits and inner hyphens, joined by full stops.
bool IsHostName(std::string_view s) {
    if (s.empty() || s.size() > 253) return false;
    std::size_t start = 0;
    for (;;) {
        // The last label has no full stop after it, so its end is the end of the text. "a.b" gives
        // "a", then "b" and success; "a." gives an empty second label and fails.
        const std::size_t end = std::min(s.find('.', start), s.size());
        const std::string_view label = s.substr(start, end - start);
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

bool IsToken(const std::string& s) {
    // Accepts printable ASCII without the space. Bytes from 0x80 up fail whether char is signed or
    // not, and empty text passes, so callers that need content must test for it.
    return std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// Dotted IPv4 address read as inet_pton reads it: four decimal parts of 0 to 255, digits only,
// no leading zeros.
bool ParseIpv4(std::string_view s, std::array<int, 4>& parts) {
    in_addr address{};
    // The longest form has four parts of three digits and three dots, 15 characters. The copy is
    // needed because inet_pton wants a terminated string, which a view need not be.
    if (s.size() > 15 || ::inet_pton(AF_INET, std::string(s).c_str(), &address) != 1) return false;
    // The address is stored in network byte order, so the first byte is the first part on any
    // machine.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address.s_addr);
    for (std::size_t i = 0; i < 4; ++i) parts[i] = bytes[i];
    return true;
}

bool IsPrivateOrLoopback(std::string_view s) {
    std::array<int, 4> p{};
    // Of the texts that are not IPv4 addresses, only the exact name "localhost" counts; other
    // names are not resolved.
    if (!ParseIpv4(s, p)) return s == "localhost";
    return p[0] == 10 || p[0] == 127 || (p[0] == 172 && p[1] >= 16 && p[1] <= 31) || (p[0] == 192 && p[1] == 168);
}

// An IPv6 address as inet_pton reads it; private means the loopback ::1 or a unique local
// address (fc00::/7).
bool ParseIpv6(std::string_view s, bool& isPrivate) {
    in6_addr address{};
    if (s.size() > 45 || ::inet_pton(AF_INET6, std::string(s).c_str(), &address) != 1) return false;
    static constexpr in6_addr loopback = IN6ADDR_LOOPBACK_INIT;
    // The mask drops the lowest bit of the first byte, so addresses starting with fc or fd both
    // match: 0xFD & 0xFE is 0xFC.
    isPrivate = std::equal(std::begin(address.s6_addr), std::end(address.s6_addr), std::begin(loopback.s6_addr)) ||
                (address.s6_addr[0] & 0xFE) == 0xFC;
    return true;
}

// An http or https URL; plain http only inside the private network, where no certificate
// exists, unless plainHttpAnywhere.
bool IsWebUrl(const std::string& s, bool plainHttpAnywhere) {
    const bool secure = s.starts_with("https://");
    if (!secure && !s.starts_with("http://")) return false;
    // Covers the path as well, which gets no other check below.
    if (!IsToken(s)) return false;
    const std::string_view rest = std::string_view(s).substr(secure ? 8 : 7);
    // Without a slash the whole rest is the authority. A user name before "@" or a query directly
    // after the host stays in it and fails the host or port test.
    const std::string_view authority = rest.substr(0, rest.find('/'));
    // An IPv6 host stands in brackets: "[::1]:8080".
    const bool bracketed = authority.starts_with('[');
    const std::size_t hostEnd = bracketed ? authority.find(']') : authority.find(':');
    if (bracketed && hostEnd == std::string_view::npos) return false;
    const std::string_view host = bracketed ? authority.substr(1, hostEnd - 1) : authority.substr(0, hostEnd);
    // Steps over the closing bracket but keeps the colon, so both forms leave ":8080" here, and
    // "[::1]x" fails the next test.
    const std::string_view afterHost =
        hostEnd == std::string_view::npos ? std::string_view{} : authority.substr(hostEnd + (bracketed ? 1 : 0));
    if (!afterHost.empty()) {
        if (afterHost.front() != ':') return false;
        const std::string_view port = afterHost.substr(1);
        int value = 0;
        const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The number must use up all the text, so "80a" fails, as does a colon with nothing after
        // it. A value too large for int is reported through ec.
        if (port.empty() || port.front() == '-' || ec != std::errc{} || ptr != port.data() + port.size() || value < 1 ||
            value > 65535)
            return false;
    }
    const bool plainAllowed = secure || plainHttpAnywhere;
    if (bracketed) {
        bool isPrivate = false;
        // Brackets take only an IPv6 address, never a name; plain http needs it to be loopback or
        // unique local unless allowed anywhere.
        return ParseIpv6(host, isPrivate) && (plainAllowed || isPrivate);
    }
    if (!IsHostName(host)) return false;
    // A host made of digits and dots only is an address and must read as one.
    std::array<int, 4> parts{};
    const bool numeric =
        std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    if (numeric && !ParseIpv4(host, parts)) return false;
    return plainAllowed || IsPrivateOrLoopback(host);
}

bool IsServerUrl(const std::string& s) { return IsWebUrl(s, false); }

// "{backendServer}" and a path: the backend's address, known only once the player runs.
bool IsBackendPath(const std::string& s) {
    constexpr std::string_view backend = "{backendServer}";
    if (!s.starts_with(backend)) return false;
    const std::string path = s.substr(backend.size());
    // The placeholder may stand alone or be followed by a slash: "{backendServer}/time" passes,
    // "{backendServer}x" does not. Further braces are refused, so it cannot occur twice.
    return (path.empty() || path.front() == '/') && IsToken(path) && path.find_first_of("{}") == std::string::npos;
}

}  // namespace

SettingRule<std::string> HostName() {
    return {[](const std::string& t) { return IsHostName(t); }, "a host name"};
}

SettingRule<std::string> Identifier() {
    return {[](const std::string& t) {
                return !t.empty() &&
                       std::all_of(t.begin(), t.end(), [](char c) { return IsAlnum(c) || c == '-' || c == '_'; });
            },
            "letters, digits, '-' and '_'"};
}

SettingRule<std::string> LowerHex(std::size_t digits) {
    // The digit count is captured by value because the rule is used after this call has returned.
    return {[digits](const std::string& t) { return IsHex(t, digits, true); },
            std::to_string(digits) + " lower-case hexadecimal digits"};
}

SettingRule<std::string> HexOrEmpty(std::size_t digits) {
    // Takes letters of either case, unlike LowerHex.
    return {[digits](const std::string& t) { return t.empty() || IsHex(t, digits, false); },
            std::to_string(digits) + " hexadecimal digits, or empty for none"};
}

SettingRule<std::string> PrivateOrLoopbackIpv4() {
    return {[](const std::string& t) {
                std::array<int, 4> p{};
                // The parse comes first because IsPrivateOrLoopback alone would also accept
                // "localhost".
                return ParseIpv4(t, p) && IsPrivateOrLoopback(t);
            },
            "a private or loopback IPv4 address"};
}

SettingRule<std::string> Token(bool allowEmpty) {
    return {[allowEmpty](const std::string& t) { return (allowEmpty || !t.empty()) && IsToken(t); },
            "printable text without blanks"};
}

SettingRule<std::string> ServerUrl() { return {IsServerUrl, "an https URL (http only for a private address)"}; }

SettingRule<std::string> ServerUrlOrEmpty(const std::string& empty) {
    // The parameter only completes the description, telling the reader what an empty setting
    // means; the test does not use it.
    return {[](const std::string& t) { return t.empty() || IsServerUrl(t); },
            "an https URL (http only for a private address), or empty for " + empty};
}

SettingRule<std::string> TimeSource() {
    // Unlike ServerUrl, this takes plain http for public hosts too. The placeholder form needs its
    // own test, since it has no scheme and IsWebUrl would refuse it.
    return {[](const std::string& t) { return IsBackendPath(t) || IsWebUrl(t, true); },
            "an http or https URL, or {backendServer} and a path"};
}

SettingRule<std::string> ClientId() { return {IsClientId, "18 lower-case letters and digits, or empty for none"}; }

SettingRule<std::string> ClientToken() { return {IsClientToken, "40 letters and digits, or empty for none"}; }

}  // namespace Ostrel::SettingRules
