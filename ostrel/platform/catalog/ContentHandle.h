#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/catalog/ContentStatus.h"
#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/Ref.h"

namespace Ostrel {

// A content result asked for as a type it is not (a label's list as one asset, a template as a clip).
class ContentCastError : public EngineError {
public:
    using EngineError::EngineError;
};

namespace Detail {
// Shared by every copy of a handle; completed by the catalog in the async phase.
struct ContentOperationState {
    std::string what;  // "load 'key' as Type", for errors and cast messages
    OperationStatus status = OperationStatus::None;
    bool done = false;
    bool released = false;
    std::string error;
    bool isList = false;
    std::vector<Ref<Object>> assets;      // one asset, or a label's list
    std::vector<std::string> catalogIds;  // catalogs with updates
    std::string catalogId;                // the catalog an addition brought in
    std::int64_t downloadSize = 0;
    std::vector<TaskCompletionSource<>> waiters;  // one per awaiter
    std::function<void()> onRelease;              // gives held assets back to the catalog
};
}  // namespace Detail

// What every content request answers. Copies share one operation. Its completion resolves in
// the async phase of the player loop; a failed operation completes too (it never throws there).
class ContentHandle {
public:
    ContentHandle() = default;
    explicit ContentHandle(std::shared_ptr<Detail::ContentOperationState> state) : state_(std::move(state)) {}

    // Holds an operation that has not been released.
    bool IsValid() const { return state_ && !state_->released; }
    bool IsDone() const { return state_ && state_->done; }
    OperationStatus Status() const { return state_ ? state_->status : OperationStatus::None; }
    // Empty unless failed; names the key (or catalog) and the cause.
    const std::string& Error() const;

    // The one asset of a keyed load, none otherwise (failed, released, or a list).
    Ref<Object> Asset() const;
    // True when the result is a list of assets (a label load).
    bool IsList() const { return state_ && state_->isList; }
    // The list of a label load (empty otherwise).
    const std::vector<Ref<Object>>& Assets() const;
    // Catalogs that have updates (a check for updates).
    const std::vector<std::string>& CatalogIds() const;
    // The catalog that an addition brought in.
    const std::string& CatalogId() const;
    // Bytes not yet in the cache (a download-size query).
    std::int64_t DownloadSize() const { return state_ ? state_->downloadSize : 0; }

    // The single asset as a T: none when there is none; ContentCastError when the result is a
    // list, or an asset that is not a T.
    template <class T>
    Ref<T> ResultAs() const;

    // Completes once the operation is done; never fails.
    Task<> Completion() const;
    Task<> operator co_await() const { return Completion(); }

    // Gives the held assets back; an asset is unloaded when no holder remains. Safe to repeat.
    void Release();

    const std::shared_ptr<Detail::ContentOperationState>& State() const { return state_; }

private:
    [[noreturn]] void ThrowCast(const std::string& wanted) const;
    std::shared_ptr<Detail::ContentOperationState> state_;
};

// A keyed load answering a T.
template <class T>
class AssetHandle : public ContentHandle {
public:
    AssetHandle() = default;
    explicit AssetHandle(ContentHandle handle) : ContentHandle(std::move(handle)) {}
    Ref<T> Result() const { return RefCast<T>(Asset()); }
};

template <class T>
Ref<T> ContentHandle::ResultAs() const {
    if (IsList()) ThrowCast(TypeOf<T>().fullName);
    const Ref<Object> asset = Asset();
    if (!asset) return {};
    Ref<T> typed = RefCast<T>(asset);
    if (!typed) ThrowCast(TypeOf<T>().fullName);
    return typed;
}

}  // namespace Ostrel
