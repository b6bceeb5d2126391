#include "ostrel/platform/hotupdate/CodeModule.h"

#include "ostrel/platform/engine/Demangle.h"
#include "ostrel/platform/engine/FileDescriptor.h"
#include "ostrel/platform/hotupdate/CodeModuleError.h"
#include "ostrel/platform/hotupdate/CodeModulePackage.h"

#include <sodium.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace Ostrel {

struct CodeModule::Loaded {
    std::string name;
    std::array<std::uint8_t, 32> sha256{};
    void* handle = nullptr;
    // Held open for the life of the process. The loader remembers each module by the path it was
    // opened under, "/proc/self/fd/N"; if N were closed and reused, a later module opened under
    // the same path would be answered with this one instead of being loaded.
    int fd = -1;
};

namespace {

[[noreturn]] void Fail(CodeModuleErrorKind kind, const std::string& moduleName, const std::string& message) {
    throw CodeModuleError(kind, "code module '" + moduleName + "': " + message);
}

[[noreturn]] void FailSystem(const std::string& moduleName, const char* what) {
    const int error = errno;
    Fail(CodeModuleErrorKind::SystemError, moduleName, std::string(what) + " failed: " + std::strerror(error));
}

// An in-memory file holding exactly `bytes`, sealed so that neither we nor anyone holding the
// descriptor can change what the loader maps.
FileDescriptor MakeSealedFile(const std::string& moduleName, std::span<const std::uint8_t> bytes) {
    // The in-memory file's name only labels it (as seen in /proc); the system takes at most
    // 249 bytes, fewer than a module name may have, so a long one is cut.
    constexpr std::size_t maxFileName = 249;
    const std::string fileName = ("ostrel-module:" + moduleName).substr(0, maxFileName);
    FileDescriptor file(::memfd_create(fileName.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (file.Get() < 0) {
        FailSystem(moduleName, "memfd_create");
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.Get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            FailSystem(moduleName, "writing the in-memory file");
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fcntl(file.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        FailSystem(moduleName, "sealing the in-memory file");
    }
    return file;
}

struct LoadedModules {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const CodeModule::Loaded>, std::less<>> byName;
};

// Process-wide, like the loader's own list it mirrors; never shrinks.
LoadedModules& Modules() {
    static LoadedModules modules;
    return modules;
}

}  // namespace

CodeModule CodeModule::Load(std::span<const std::uint8_t> package,
                            std::span<const std::uint8_t, PublicKeySize> publicKey) {
    VerifiedCodeModule verified = VerifyCodeModulePackage(package, publicKey);

    auto loaded = std::make_shared<Loaded>();
    loaded->name = std::move(verified.name);
    crypto_hash_sha256(loaded->sha256.data(), verified.sharedObject.data(), verified.sharedObject.size());

    // Held across dlopen so that two threads loading one module cannot both run its initialisers.
    auto& modules = Modules();
    const std::lock_guard lock(modules.mutex);
    if (const auto it = modules.byName.find(loaded->name); it != modules.byName.end()) {
        if (sodium_memcmp(it->second->sha256.data(), loaded->sha256.data(), loaded->sha256.size()) != 0) {
            Fail(CodeModuleErrorKind::NameConflict, loaded->name, "a different module of this name is already loaded");
        }
        return CodeModule(it->second);
    }

    FileDescriptor file = MakeSealedFile(loaded->name, verified.sharedObject);
    verified.sharedObject = {};
    const std::string path = "/proc/self/fd/" + std::to_string(file.Get());
    ::dlerror();
    loaded->handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (loaded->handle == nullptr) {
        const char* error = ::dlerror();
        std::string_view reason = error != nullptr ? error : "unknown error";
        // The in-memory file's path says nothing to whoever reads this.
        if (reason.starts_with(path + ": ")) reason.remove_prefix(path.size() + 2);
        Fail(CodeModuleErrorKind::LoadFailed, loaded->name, "dlopen failed: " + WithDemangledNames(reason));
    }
    loaded->fd = file.Release();
    modules.byName.emplace(loaded->name, loaded);
    return CodeModule(std::move(loaded));
}

CodeModule CodeModule::Load(std::span<const std::uint8_t> package, std::string_view publicKeyHex) {
    const PublicKey key = ParsePublicKeyHex(publicKeyHex);
    return Load(package, key);
}

const std::string& CodeModule::Name() const { return loaded_->name; }

const std::array<std::uint8_t, 32>& CodeModule::Sha256() const { return loaded_->sha256; }

void* CodeModule::Symbol(const char* symbolName) const { return ::dlsym(loaded_->handle, symbolName); }

}  // namespace Ostrel
