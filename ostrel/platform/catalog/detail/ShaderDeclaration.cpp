#include "ostrel/platform/catalog/detail/ShaderDeclaration.h"

#include <nlohmann/json.hpp>

#include <cctype>

#include "ostrel/platform/catalog/ContentSource.h"
#include "ostrel/platform/engine/JsonNesting.h"

namespace Ostrel {

ShaderDeclaration ReadShaderDeclaration(std::string text, const std::string& file) {
    ShaderDeclaration declared;
    if (!text.empty() && text.front() == '{') {
        if (NestsDeeperThan(text))
            throw ContentSourceError("shader file '" + file + "' nests deeper than " + std::to_string(MaxJsonNesting) +
                                     " levels");
        try {
            const auto doc = nlohmann::json::parse(text);
            declared.name = doc.at("name").get<std::string>();
            if (doc.contains("properties")) declared.properties = doc["properties"].get<std::vector<std::string>>();
        } catch (const nlohmann::json::exception& e) {
            throw ContentSourceError("shader file '" + file + "' cannot be read: " + e.what());
        }
    } else {
        declared.name = std::move(text);
    }
    while (!declared.name.empty() && std::isspace(static_cast<unsigned char>(declared.name.back())))
        declared.name.pop_back();
    return declared;
}

}  // namespace Ostrel
