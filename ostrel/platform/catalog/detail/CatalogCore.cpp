#include "ostrel/platform/catalog/detail/CatalogCore.h"

#include <algorithm>

#include "ostrel/platform/engine/Player.h"

namespace Ostrel {

namespace fs = std::filesystem;

CatalogCore::CatalogCore(Player& player)
    : player_(player),
      runtimePath_(fs::path(player.Options().persistentDataPath) / "Content"),
      cache_(*this, fs::path(player.Options().persistentDataPath) / "ContentCache"),
      assets_(*this),
      updates_(*this) {}

CatalogCore::~CatalogCore() {
    // Whoever still awaits an operation will never be resumed: free those coroutines.
    for (const auto& weak : std::exchange(operations_, {})) {
        const auto op = weak.lock();
        if (!op) continue;
        auto waiters = std::move(op->waiters);
        op->waiters.clear();
        for (auto& waiter : waiters) waiter.Abandon();
    }
}

CatalogCore::Operation CatalogCore::NewOperation(std::string what) {
    auto op = std::make_shared<Detail::ContentOperationState>();
    op->what = std::move(what);
    // Swept only once the list has doubled since the last sweep: a sweep on every operation
    // made a thousand loads in flight cost a million checks.
    if (operations_.size() >= sweepAt_) {
        std::erase_if(operations_, [](const auto& weak) { return weak.expired(); });
        sweepAt_ = std::max<std::size_t>(MinSweep, 2 * operations_.size());
    }
    operations_.push_back(op);
    return op;
}

void CatalogCore::Finish(const Operation& op, std::string error, bool autoRelease) {
    const OperationStatus status = error.empty() ? OperationStatus::Succeeded : OperationStatus::Failed;
    ready_.push_back({op, status, std::move(error), autoRelease});
}

void CatalogCore::RunReady() {
    // Operations finished during this pass complete in the next frame's pass.
    std::vector<Ready> batch = std::move(ready_);
    ready_.clear();
    for (Ready& r : batch) {
        r.op->status = r.status;
        r.op->error = std::move(r.error);
        r.op->done = true;
        if (r.status == OperationStatus::Failed && failureListener_) failureListener_(r.op->error);
        if (r.autoRelease) ContentHandle(r.op).Release();
        auto waiters = std::move(r.op->waiters);
        r.op->waiters.clear();
        for (auto& w : waiters) w.SetResult();
    }
}

std::string CatalogCore::AddCatalogBytes(std::shared_ptr<ContentSource> source, const std::vector<std::uint8_t>& bytes,
                                         const std::string& name) {
    auto data = std::make_shared<CatalogData>(CatalogData::Parse(bytes, name));
    data->source = std::move(source);
    return lookup_.Install(cache_.WithCachedUpdate(std::move(data)));
}

}  // namespace Ostrel
