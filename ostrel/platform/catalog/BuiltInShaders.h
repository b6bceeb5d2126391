#pragma once

#include <string_view>

#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Shader.h"

namespace Ostrel {

// Shaders that ship with the player among its built-in resources rather than as delivered
// content: "UI/TopTrans" is the file "Resources/Shaders/UI/TopTrans.json", holding the shader's
// name and its parameters ({"name": "UI/TopTrans", "properties": ["_Center"]}) or the bare name.
class BuiltInShaders {
public:
    // The shader registered under the name; else the built-in one of that name, registered on
    // first use. None when the build holds no such shader (an error line when its file is bad).
    static Ref<Shader> Find(std::string_view name);
};

}  // namespace Ostrel
