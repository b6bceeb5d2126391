#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/SceneObject.h"

namespace Ostrel {

// A template file that cannot be built; the message names the file and the object or field.
class TemplateError : public EngineError {
public:
    using EngineError::EngineError;
};

// Answers the asset a template field names by content key ({"asset": "key"}), or throws.
using TemplateAssetResolver = std::function<Ref<Object>(const std::string& key, const TypeInfo& type)>;

// Templates describe hierarchies at most this many objects deep (the root counts as one).
inline constexpr std::size_t MaxTemplateDepth = 200;

// Builds the scene-object hierarchy that a template file describes, in template space.
// Nothing of a failed build is left behind. A deeper hierarchy, or a document nested deeper
// than any JSON reader here takes, fails with a TemplateError like any other bad template.
//
//   { "name": "Panel", "id": 1, "ui": true, "activeSelf": true, "layer": 5,
//     "components": [ { "type": "RectTransform", "fields": { "sizeDelta": [200, 100] } },
//                     { "type": "Game.Label", "id": 2, "enabled": true,
//                       "fields": { "text": "hi", "target": { "ref": 3 }, "clip": { "asset": "UI_Click" } } } ],
//     "children": [ { "name": "Icon", "id": 3 } ] }
Ref<SceneObject> ReadTemplate(std::string_view text, const std::string& file, const TemplateAssetResolver& assets);

}  // namespace Ostrel
