#include "ostrel/platform/web/detail/CurlHandles.h"

#include <mutex>
#include <stdexcept>
#include <string>

namespace Ostrel {

void EnsureCurlInitialized() {
    // libcurl wants exactly one global initialisation before any handle exists.
    static std::once_flag once;
    std::call_once(once, [] {
        const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) {
            throw std::runtime_error(std::string("Cannot initialise libcurl: ") + curl_easy_strerror(code));
        }
    });
}

}  // namespace Ostrel
