#pragma once

#include "ostrel/platform/async/Task.h"

namespace Ostrel {

// A completion source shared with a callback that its producer may drop without running (a
// request aborted, a client gone with its player): when the last holder lets it go unfinished,
// whatever awaits it is freed, so no frame is left suspended for good.
template <class T = void>
struct AbandonUnlessCompleted {
    TaskCompletionSource<T> completion;
    AbandonUnlessCompleted() = default;
    AbandonUnlessCompleted(const AbandonUnlessCompleted&) = delete;
    AbandonUnlessCompleted& operator=(const AbandonUnlessCompleted&) = delete;
    ~AbandonUnlessCompleted() { completion.Abandon(); }
};

}  // namespace Ostrel
