#pragma once

#include <string>

namespace Ostrel {

// Answer of a metadata-image registration. Zero is success; callers print the name.
enum class LoadImageErrorCode : int {
    Ok = 0,
    BadImageFormat = 1,      // not an image: wrong magic, malformed fields or trailing bytes
    UnsupportedVersion = 2,  // an image of a format version this runtime does not read
    UnsupportedMode = 3,     // a registration mode this runtime does not offer
    AlreadyRegistered = 4,   // an image of the same name is registered already
    Truncated = 5,           // the image ends before its last field
    InvalidName = 6,         // empty, too long, or holds characters other than printable ASCII
};

// The enumerator's name ("BadImageFormat"), or an empty text for a value without one.
const char* ToString(LoadImageErrorCode code);

// The enumerator's name, or the value in decimal ("42") when it has none.
std::string NameOrNumber(LoadImageErrorCode code);

}  // namespace Ostrel
