#pragma once

#include <cstddef>
#include <string>

#include "ostrel/platform/engine/Settings.h"

// The rules the layers' settings share; each says what it accepts in the words errors use.
namespace Ostrel::SettingRules {

// A host name: letters, digits, '.' and '-', no scheme or path.
SettingRule<std::string> HostName();
// Letters, digits, '-' and '_', not empty.
SettingRule<std::string> Identifier();
// Exactly that many lower-case hexadecimal digits.
SettingRule<std::string> LowerHex(std::size_t digits);
// Empty for none, else exactly that many hexadecimal digits of either case.
SettingRule<std::string> HexOrEmpty(std::size_t digits);
// A private (10/8, 172.16/12, 192.168/16) or loopback IPv4 address.
SettingRule<std::string> PrivateOrLoopbackIpv4();
// Printable text without blanks; empty allowed when allowEmpty.
SettingRule<std::string> Token(bool allowEmpty);
// An https URL, or plain http for a private or loopback address.
SettingRule<std::string> ServerUrl();
// As ServerUrl, or empty; the rule's text says what empty stands for.
SettingRule<std::string> ServerUrlOrEmpty(const std::string& empty);
// A source that only a date header is read from, nothing sent: an http or https URL to any
// host, or "{backendServer}" followed by a path.
SettingRule<std::string> TimeSource();
// The game platform's forms, empty for none: 18 lower-case letters and digits; 40 letters and digits.
SettingRule<std::string> ClientId();
SettingRule<std::string> ClientToken();

}  // namespace Ostrel::SettingRules
