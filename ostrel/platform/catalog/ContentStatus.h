#pragma once

#include <string_view>

namespace Ostrel {

// Where a content operation stands. The names appear in log lines.
enum class OperationStatus { None, Succeeded, Failed };

constexpr std::string_view ToString(OperationStatus status) {
    switch (status) {
        case OperationStatus::None: return "None";
        case OperationStatus::Succeeded: return "Succeeded";
        case OperationStatus::Failed: return "Failed";
    }
    return "None";
}

}  // namespace Ostrel
