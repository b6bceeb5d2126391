#pragma once

#include <filesystem>
#include <string_view>

#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/SceneObject.h"

namespace Ostrel {

// The engine's built-in resources: template files shipped with the player rather than as
// delivered content, loaded synchronously by path. They live in the folder "Resources" of the
// content system's runtime folder (Catalog::RuntimePath()); "UITemplates/UI Root" reads the
// file "Resources/UITemplates/UI Root.json". A resource template cannot name content assets.
class BuiltInResources {
public:
    static std::filesystem::path Folder();
    // The template, in template space; none (with an error line) when the path leaves the
    // folder, names no file, or the file is not a valid template.
    static Ref<SceneObject> LoadTemplate(std::string_view path);
};

}  // namespace Ostrel
