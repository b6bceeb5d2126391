#pragma once

#include <stdexcept>
#include <string>

namespace Ostrel {

enum class CodeModuleErrorKind {
    BadMagic,            // the bytes are not a code-module package
    Truncated,           // the package ends before its fields do
    UnsupportedVersion,  // a package format this runtime does not read
    InvalidName,         // the signed module name is empty, too long or not printable ASCII
    InvalidPublicKey,    // the key is malformed, all zeros or not a usable Ed25519 key
    SignatureMismatch,   // the signature does not verify against the key
    NameConflict,        // a different module of the same name is loaded already
    LoadFailed,          // the dynamic loader rejected the verified shared object
    SystemError,         // the in-memory file could not be made or sealed
};

// Why a code module was not loaded. Nothing of the module has run when this is thrown.
class CodeModuleError : public std::runtime_error {
public:
    CodeModuleError(CodeModuleErrorKind kind, const std::string& message);

    CodeModuleErrorKind Kind() const noexcept { return kind_; }

private:
    CodeModuleErrorKind kind_;
};

}  // namespace Ostrel
