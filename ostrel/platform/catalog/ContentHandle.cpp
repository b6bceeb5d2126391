/*
 * Reads and releases the operation state that copies of a handle share. A handle without state
 * answers with empty values and counts as complete, so callers need no null check before asking.
 */
#include "ostrel/platform/catalog/ContentHandle.h"

namespace Ostrel {

namespace {
// The getters return references, so the empty answers need objects that outlive the call.
const std::string emptyText;
const std::vector<Ref<Object>> emptyAssets;
const std::vector<std::string> emptyIds;
}  // namespace

const std::string& ContentHandle::Error() const { return state_ ? state_->error : emptyText; }

Ref<Object> ContentHandle::Asset() const {
    // A list handle gives no single asset, even when it holds exactly one.
    if (!state_ || state_->isList || state_->assets.empty()) return {};
    return state_->assets.front();
}

const std::vector<Ref<Object>>& ContentHandle::Assets() const {
    return state_ && state_->isList ? state_->assets : emptyAssets;
}

const std::vector<std::string>& ContentHandle::CatalogIds() const { return state_ ? state_->catalogIds : emptyIds; }

const std::string& ContentHandle::CatalogId() const { return state_ ? state_->catalogId : emptyText; }

Task<> ContentHandle::Completion() const {
    if (!state_ || state_->done) return CompletedTask();
    // Each awaiter gets its own task: a task resumes one waiter.
    const auto state = state_;
    // The state is passed as a parameter and so lives in the coroutine's frame: the wait stays
    // valid after the handle is gone.
    return [](std::shared_ptr<Detail::ContentOperationState> s) -> Task<> {
        // Done is tested again after each wake-up.
        while (!s->done) {
            TaskCompletionSource<> next;
            s->waiters.push_back(next);
            co_await next.GetTask();
        }
    }(state);
}

void ContentHandle::Release() {
    if (!state_ || state_->released) return;
    // Set before the action runs, so a nested call returns at once and the action runs no more
    // than once.
    state_->released = true;
    if (auto release = std::move(state_->onRelease)) release();
    state_->onRelease = nullptr;
}

void ContentHandle::ThrowCast(const std::string& wanted) const {
    const std::string what = state_ ? state_->what : std::string("an empty handle");
    const std::string held = IsList() ? "a list of assets" : (Asset() ? Asset()->GetType().fullName : "nothing");
    throw ContentCastError("cannot use the result of " + what + " (" + held + ") as " + wanted);
}

}  // namespace Ostrel
