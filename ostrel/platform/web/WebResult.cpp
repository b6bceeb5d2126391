/*
 * Turns a web result into its enumerator's own name, as a view of a literal that stays valid for
 * the whole run.
 */
#include "ostrel/platform/web/WebResult.h"

namespace Ostrel {

std::string_view ToString(WebResult result) noexcept {
    switch (result) {
        case WebResult::InProgress: return "InProgress";
        case WebResult::Success: return "Success";
        case WebResult::ConnectionError: return "ConnectionError";
        case WebResult::ProtocolError: return "ProtocolError";
        case WebResult::DataProcessingError: return "DataProcessingError";
    }
    // Reached only by a value cast from outside the enum.
    return "Unknown";
}

}  // namespace Ostrel
