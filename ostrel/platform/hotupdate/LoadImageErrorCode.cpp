#include "ostrel/platform/hotupdate/LoadImageErrorCode.h"

namespace Ostrel {

const char* ToString(LoadImageErrorCode code) {
    switch (code) {
        case LoadImageErrorCode::Ok: return "Ok";
        case LoadImageErrorCode::BadImageFormat: return "BadImageFormat";
        case LoadImageErrorCode::UnsupportedVersion: return "UnsupportedVersion";
        case LoadImageErrorCode::UnsupportedMode: return "UnsupportedMode";
        case LoadImageErrorCode::AlreadyRegistered: return "AlreadyRegistered";
        case LoadImageErrorCode::Truncated: return "Truncated";
        case LoadImageErrorCode::InvalidName: return "InvalidName";
    }
    return "";
}

std::string NameOrNumber(LoadImageErrorCode code) {
    const char* name = ToString(code);
    if (*name != '\0') {
        return name;
    }
    return std::to_string(static_cast<int>(code));
}

}  // namespace Ostrel
