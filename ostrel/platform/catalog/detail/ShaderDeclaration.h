#pragma once

#include <string>
#include <vector>

namespace Ostrel {

// What a shader file declares: the shader's name alone, or {"name": ..., "properties": [...]}.
struct ShaderDeclaration {
    std::string name;  // trailing blanks trimmed
    std::vector<std::string> properties;
};

// Reads a shader file's text; throws ContentSourceError naming file when the JSON form is not
// valid or nests deeper than MaxJsonNesting.
ShaderDeclaration ReadShaderDeclaration(std::string text, const std::string& file);

}  // namespace Ostrel
