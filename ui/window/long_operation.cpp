#include "ui/window/long_operation.h"

#include <utility>
#include <vector>

#include "core/exception.h"

namespace {

thread_local int32_t tOperations = 0;
thread_local int32_t tFrames = 0;
thread_local bool tRunningDeferred = false;

std::vector<std::function<void()>>& Deferred() {
    thread_local std::vector<std::function<void()>> deferred;
    return deferred;
}

}  // namespace

NuLongOperation::NuLongOperation() noexcept { ++tOperations; }

NuLongOperation::~NuLongOperation() {
    --tOperations;
    RunDeferredWhenIdle();
}

int32_t NuLongOperation::GetDepth() noexcept { return tOperations; }

bool NuLongOperation::IsAbandoned() noexcept { return !Deferred().empty(); }

bool NuLongOperation::DeferWhileRunning(std::function<void()> action) {
    if (tOperations == 0) {
        action();
        return false;
    }
    Deferred().push_back(std::move(action));
    return true;
}

NuLongOperation::Frame::Frame() noexcept { ++tFrames; }

NuLongOperation::Frame::~Frame() {
    --tFrames;
    RunDeferredWhenIdle();
}

void NuLongOperation::RunDeferredWhenIdle() noexcept {
    if (tOperations > 0 || tFrames > 0 || tRunningDeferred)
        return;
    tRunningDeferred = true;
    std::vector<std::function<void()>> actions;
    actions.swap(Deferred());
    for (std::function<void()>& action : actions)
        NuGuardBoundary("NuLongOperation (deferred)", action);
    tRunningDeferred = false;
}
