/*
 * Builds the rules that text settings are checked against, each a predicate paired with a phrase
 * naming what it accepts. The factories at the end assemble them from the small character and
 * address checks in the unnamed namespace. Those checks keep no state and look at the text alone:
 * no name is resolved and no connection is made. Factories with a parameter capture it by value,
 * so a rule stays usable after the factory has returned.
 */
#include "platform/engine/SettingRules.h"

#include <algorithm>
#include <array>
#include <charconv>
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

bool IsHostName(std::string_view s) {
    // Emptiness is tested first because front() and back() need at least one character. 253 is the
    // longest a DNS name can be in text form.
    if (s.empty() || s.size() > 253 || s.front() == '.' || s.front() == '-' || s.back() == '.') return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return IsAlnum(c) || c == '.' || c == '-'; });
}

bool IsToken(const std::string& s) {
    // Empty text passes, so callers that need content test for it themselves. Bytes of non-ASCII
    // characters fail whether char is signed (negative) or unsigned (above 0x7f).
    return std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// Dotted IPv4 address, four decimal parts without leading zeros.
bool ParseIpv4(std::string_view s, std::array<int, 4>& parts) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The last part runs to the end of the text. For 1.2.3.4.5 it is "4.5", where from_chars
        // stops at the dot and the ptr test below refuses it.
        const std::size_t end = i < 3 ? s.find('.', start) : s.size();
        if (end == std::string_view::npos || end == start || end - start > 3) return false;
        const std::string_view part = s.substr(start, end - start);
        // A lone 0 is fine, but 010 is refused because some parsers read it as octal 8.
        if (part.size() > 1 && part.front() == '0') return false;
        int value = 0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec != std::errc{} || ptr != part.data() + part.size() || value > 255) return false;
        parts[static_cast<std::size_t>(i)] = value;
        start = end + 1;
    }
    return true;
}

bool IsPrivateOrLoopback(std::string_view s) {
    std::array<int, 4> p{};
    // Text that is no IPv4 address counts as private only when it is exactly "localhost".
    if (!ParseIpv4(s, p)) return s == "localhost";
    return p[0] == 10 || p[0] == 127 || (p[0] == 172 && p[1] >= 16 && p[1] <= 31) || (p[0] == 192 && p[1] == 168);
}

// https to any host; plain http only inside the private network, where no certificate exists.
bool IsServerUrl(const std::string& s) {
    const bool secure = s.starts_with("https://");
    if (!secure && !s.starts_with("http://")) return false;
    const std::string_view rest = std::string_view(s).substr(secure ? 8 : 7);
    const std::string_view authority = rest.substr(0, rest.find('/'));
    const std::string_view host = authority.substr(0, authority.find(':'));
    if (host.size() < authority.size()) {
        const std::string_view port = authority.substr(host.size() + 1);
        int value = 0;
        const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (port.empty() || ec != std::errc{} || ptr != port.data() + port.size() || value < 1 || value > 65535)
            return false;
    }
    // IsHostName has seen the host only; IsToken covers the path as well.
    if (!IsHostName(host) || !IsToken(s)) return false;
    return secure || IsPrivateOrLoopback(host);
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
    return {[digits](const std::string& t) { return IsHex(t, digits, true); },
            std::to_string(digits) + " lower-case hexadecimal digits"};
}

SettingRule<std::string> HexOrEmpty(std::size_t digits) {
    return {[digits](const std::string& t) { return t.empty() || IsHex(t, digits, false); },
            std::to_string(digits) + " hexadecimal digits, or empty for none"};
}

SettingRule<std::string> PrivateOrLoopbackIpv4() {
    return {[](const std::string& t) {
                std::array<int, 4> p{};
                // Parsing comes first because IsPrivateOrLoopback alone would also accept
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

}  // namespace Ostrel::SettingRules
