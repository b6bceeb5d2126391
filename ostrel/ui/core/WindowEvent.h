#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "ostrel/platform/engine/Ref.h"

namespace Game::UI {

class BaseWindow;

// A multicast event with one window argument. Subscribing answers a token that removes that
// subscription (callables cannot be compared); raising calls the subscribers in order.
class WindowEvent {
public:
    using Handler = std::function<void(const Ostrel::Ref<BaseWindow>&)>;
    using Token = int;

    Token Subscribe(Handler handler) {
        const Token token = nextToken_++;
        handlers_.emplace_back(token, std::move(handler));
        return token;
    }
    void Unsubscribe(Token token) {
        std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
    }
    std::size_t Count() const { return handlers_.size(); }

    // Subscribers as of the start; an exception from one ends the raise and reaches the caller.
    void Invoke(const Ostrel::Ref<BaseWindow>& window) const {
        const auto handlers = handlers_;
        for (const auto& [token, handler] : handlers) {
            if (handler) handler(window);
        }
    }

private:
    std::vector<std::pair<Token, Handler>> handlers_;
    Token nextToken_ = 1;
};

}  // namespace Game::UI
