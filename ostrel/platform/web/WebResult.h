#pragma once

#include <string_view>

namespace Ostrel {

// How a web operation ended.
//  ConnectionError:     nothing usable arrived: bad or refused url, unreachable host, timeout,
//                       too many redirects, aborted.
//  ProtocolError:       a complete response with an HTTP status of 400 or above.
//  DataProcessingError: a response arrived but its body cannot be trusted: it exceeded the
//                       request's size limit, was cut short before its announced length, or
//                       could not be decoded.
enum class WebResult {
    InProgress,
    Success,
    ConnectionError,
    ProtocolError,
    DataProcessingError,
};

std::string_view ToString(WebResult result) noexcept;

}  // namespace Ostrel
