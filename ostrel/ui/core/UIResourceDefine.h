#pragma once

#include <string>
#include <vector>

namespace Game::UI {

// UI resource constants; no operation of the framework reads them.
class UIResourceDefine {
public:
    UIResourceDefine() = delete;

    inline static const std::string uiRootTemplatePath = "UITemplates/UI Root";
    inline static bool usePathAttribute = true;
    inline static std::vector<std::string> excludeTagsForUIRoot;
};

}  // namespace Game::UI
