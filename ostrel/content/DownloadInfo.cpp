/*
 * Decides whether the running application is new enough by cutting both version texts into three
 * integers and comparing the arrays from the left. Standard exceptions raised on the way end in a
 * logged false.
 */
#include "ostrel/content/DownloadInfo.h"

#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "ostrel/foundation/MethodExtensions.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/Log.h"

namespace {

std::array<int, 3> FirstThreeParts(std::string_view version) {
    std::array<int, 3> parts{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // After the last part, start lies one past the end. For "1.2" it takes the values 0, 2 and
        // 4, and 4 > 3 throws on the third pass.
        if (start > version.size())
            throw std::out_of_range("version text '" + std::string(version) + "' has fewer than three parts");
        const std::size_t stop = std::min(version.find('.', start), version.size());
        parts[i] = Game::MethodExtensions::ToInt(version.substr(start, stop - start));
        start = stop + 1;
    }
    return parts;
}

}  // namespace

bool DownloadInfo::IsVersionCheckPass() const {
    try {
        const std::array<int, 3> need = FirstThreeParts(versionNeed);
        const std::array<int, 3> app = FirstThreeParts(Ostrel::Application::Version());
        // Part by part: a weighted sum would let 1.10.0 count as 2.0.0.
        return app >= need;
    } catch (const std::exception& e) {
        Ostrel::Log::Error(e.what());
        return false;
    }
}
