#include "ostrel/platform/hotupdate/CodeModuleError.h"

namespace Ostrel {

CodeModuleError::CodeModuleError(CodeModuleErrorKind kind_, const std::string& message)
    : std::runtime_error(message), kind_(kind_) {}

}  // namespace Ostrel
