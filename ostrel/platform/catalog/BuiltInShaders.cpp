/*
 * Answers a shader by name, first from the registry and then from a declaration file in the
 * resources folder. A shader read from a file is registered before it is returned, so later
 * lookups of the name end at the registry. Failures are not remembered: the next call looks at the
 * disk again.
 */
#include "ostrel/platform/catalog/BuiltInShaders.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "ostrel/platform/catalog/BuiltInResources.h"
#include "ostrel/platform/catalog/detail/ShaderDeclaration.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/Log.h"

namespace Ostrel {

Ref<Shader> BuiltInShaders::Find(std::string_view name) {
    if (Ref<Shader> registered = Shader::Find(name)) return registered;
    const std::string wanted(name);
    const std::filesystem::path relative = std::filesystem::path(wanted + ".json").lexically_normal();
    // A shader name never leads out of the shaders folder.
    if (wanted.empty() || relative.is_absolute() || relative.has_root_name() || *relative.begin() == "..") return {};
    const std::filesystem::path file = BuiltInResources::Folder() / "Shaders" / relative;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return {};
    try {
        ShaderDeclaration declaration = ReadShaderDeclaration(Files::ReadAllText(file), file.filename().string());
        const std::string& declared = declaration.name;
        std::vector<std::string>& properties = declaration.properties;
        // The name asked for must be the declared one, letter for letter. "UI/../UI/TopTrans"
        // normalises to the right file but is refused here, so no shader gets registered under a
        // second spelling.
        if (declared != wanted) {
            Log::Error("built-in shader file " + file.filename().string() + " names '" + declared + "', not '" +
                       wanted + "'");
            return {};
        }
        // The properties are moved out of declaration, so they must not be read after this.
        Ref<Shader> shader = Shader::Create(wanted, std::move(properties));
        Shader::Register(shader);
        return shader;
    } catch (const std::exception& e) {
        Log::Error("built-in shader " + wanted + " cannot be read: " + e.what());
        return {};
    }
}

}  // namespace Ostrel
