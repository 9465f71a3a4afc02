#pragma once
// A re-entrant lock for tests that knows how deeply it is held, and can run
// a probe the moment its last hold is released.
#include <cstdint>
#include <functional>
#include <utility>

#include "core/lock.h"

class NuDepthLock : public NuSynchronizer {
public:
    int32_t Lock(int32_t timeout) override {
        const int32_t result = inner_.Lock(timeout);
        if (result == 0)
            ++depth;
        return result;
    }
    void Unlock() override {
        const bool release = --depth == 0 && onRelease;
        inner_.Unlock();
        // Run once, with the lock free: the probe may take it again.
        if (release)
            std::exchange(onRelease, nullptr)();
    }
    int32_t depth = 0;
    std::function<void()> onRelease;

private:
    NuLock inner_;
};
