/*
 * Registers the boot's settings as constants, each joining a JSON name, a default and the rule its
 * value must meet, and builds the local content address from one of them.
 */
#include "ostrel/boot/BootSettings.h"

#include "ostrel/platform/engine/SettingRules.h"

using namespace Ostrel;

const Setting<std::string> BootSettings::contentDeliveryHost{"contentDeliveryHost", "cdn.example.invalid",
                                                             SettingRules::HostName()};
const Setting<std::string> BootSettings::contentBucketId{"contentBucketId", "00000000-0000-0000-0000-000000000000",
                                                         SettingRules::Identifier()};
// MainEntry compares this with the device's identifier by plain string inequality, so letter case
// counts.
const Setting<std::string> BootSettings::testDeviceId{"testDeviceId", "0123456789abcdef0123456789abcdef",
                                                      SettingRules::LowerHex(32)};
const Setting<std::string> BootSettings::localContentServer{"localContentServer", "127.0.0.1",
                                                            SettingRules::PrivateOrLoopbackIpv4()};
const Setting<std::string> BootSettings::moduleSigningPublicKey{"moduleSigningPublicKey", "",
                                                                SettingRules::HexOrEmpty(64)};

// Reads the setting anew on each call; scheme, port and path are fixed here, so only the host is
// configurable.
std::string BootSettings::LocalContentUrl() { return "http://" + localContentServer.Value() + ":8080/Tessarvault"; }
