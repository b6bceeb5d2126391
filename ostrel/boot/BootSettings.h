#pragma once

#include <string>

#include "ostrel/platform/engine/Settings.h"

// The deployment settings the boot reads, registered in BootSettings.cpp.
//
// Setting (JSON name)       type     default / allowed values
// contentDeliveryHost       string   "cdn.example.invalid"; a host name (letters, digits, '.',
//                                    '-'), no scheme or path
// contentBucketId           string   "00000000-0000-0000-0000-000000000000"; letters, digits,
//                                    '-', '_'
// testDeviceId              string   "0123456789abcdef0123456789abcdef"; 32 lower-case
//                                    hexadecimal digits: the device with this id boots from
//                                    the local content server
// localContentServer        string   "127.0.0.1"; a private (10/8, 172.16/12, 192.168/16)
//                                    or loopback IPv4 address, served as LocalContentUrl()
// moduleSigningPublicKey    string   "" (none configured); else 64 hexadecimal digits, the key
//                                    the play logic's code module is checked against
struct BootSettings {
    static const Ostrel::Setting<std::string> contentDeliveryHost;
    static const Ostrel::Setting<std::string> contentBucketId;
    static const Ostrel::Setting<std::string> testDeviceId;
    static const Ostrel::Setting<std::string> localContentServer;
    static const Ostrel::Setting<std::string> moduleSigningPublicKey;

    // "http://<localContentServer>:8080/Tessarvault".
    static std::string LocalContentUrl();
};
