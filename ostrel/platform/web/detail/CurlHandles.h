#pragma once

// Internal to the web layer: owning wrappers for libcurl's handles.

#include <curl/curl.h>

#include <memory>

namespace Ostrel {

// Initialises libcurl once per process; safe to call from any thread. Throws
// std::runtime_error when libcurl cannot start (a later call tries again).
void EnsureCurlInitialized();

struct CurlEasyDeleter {
    void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
using CurlEasyHandle = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlMultiDeleter {
    void operator()(CURLM* handle) const noexcept { curl_multi_cleanup(handle); }
};
using CurlMultiHandle = std::unique_ptr<CURLM, CurlMultiDeleter>;

struct CurlListDeleter {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
using CurlHeaderList = std::unique_ptr<curl_slist, CurlListDeleter>;

}  // namespace Ostrel
