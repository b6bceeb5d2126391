/*
 * Reads a shipped template by path, straight from disk and within the call. The path gets its
 * ".json" ending, is normalised and checked against leaving the folder, and only then does the
 * file's text go to ReadTemplate. A refused path, a missing file or a failed read ends as an error
 * line and an empty Ref, so callers test the result.
 */
#include "ostrel/platform/catalog/BuiltInResources.h"

#include <exception>

#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/TemplateReader.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/Log.h"

namespace Ostrel {

std::filesystem::path BuiltInResources::Folder() { return Catalog::Current().RuntimePath() / "Resources"; }

Ref<SceneObject> BuiltInResources::LoadTemplate(std::string_view path) {
    const std::string name(path);
    // Normalising first lets the check look at the front alone: "a/../b" becomes "b.json", while
    // "a/../../b" becomes "../b.json" and is refused.
    const std::filesystem::path relative = std::filesystem::path(name + ".json").lexically_normal();
    // A resource path names a file inside the folder: no absolute paths, no way up and out.
    if (name.empty() || relative.is_absolute() || relative.has_root_name() ||
        (!relative.empty() && *relative.begin() == "..")) {
        Log::Error("built-in resource path is not inside the resources folder: " + name);
        return {};
    }
    const std::filesystem::path file = Folder() / relative;
    std::error_code error;
    // With the error code a failed query answers false instead of throwing, which matters outside
    // the try.
    if (!std::filesystem::is_regular_file(file, error)) {
        Log::Error("built-in resource not found: " + name);
        return {};
    }
    try {
        return ReadTemplate(Files::ReadAllText(file), file.filename().string(),
                            [](const std::string& key, const TypeInfo&) -> Ref<Object> {
                                throw TemplateError("a built-in resource cannot name the content asset '" + key + "'");
                            });
    } catch (const std::exception& e) {
        Log::Error(std::string("built-in resource ") + name + " cannot be read: " + e.what());
        return {};
    }
}

}  // namespace Ostrel
