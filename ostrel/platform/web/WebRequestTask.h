#pragma once

#include <memory>
#include <utility>

#include "ostrel/platform/async/AbandonUnlessCompleted.h"
#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/web/WebService.h"

namespace Ostrel {

// An awaited request that ended as a connection, protocol or data-processing error. The
// message is the operation's error text; the operation stays reachable for its details.
class WebRequestError : public EngineError {
public:
    explicit WebRequestError(std::shared_ptr<WebOperation> operation)
        : EngineError(operation->Error().empty() ? std::string(ToString(operation->Result())) : operation->Error()),
          operation_(std::move(operation)) {}
    const std::shared_ptr<WebOperation>& Operation() const { return operation_; }

private:
    std::shared_ptr<WebOperation> operation_;
};

// Sends the request through the current player's web client. Completes in the async phase
// with the finished operation, or fails with a WebRequestError when it did not succeed.
inline Task<std::shared_ptr<WebOperation>> SendAsync(WebRequest request) {
    const auto operation = WebService::Current().Client().Send(std::move(request));
    auto pending = std::make_shared<AbandonUnlessCompleted<std::shared_ptr<WebOperation>>>();
    Task<std::shared_ptr<WebOperation>> task = pending->completion.GetTask();
    operation->OnCompleted([pending](WebOperation& done) {
        auto finished = done.shared_from_this();
        if (done.Result() == WebResult::Success) {
            pending->completion.SetResult(std::move(finished));
        } else {
            pending->completion.SetException(std::make_exception_ptr(WebRequestError(std::move(finished))));
        }
    });
    return task;
}

}  // namespace Ostrel
