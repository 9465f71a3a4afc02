#pragma once
// A lock that passes through to another and times each outermost hold by
// the thread that made it (other threads may take it too; the count changes
// only while the lock is held).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "core/lock.h"

class NuLockHoldTimer : public NuSynchronizer {
public:
    explicit NuLockHoldTimer(NuSynchronizer& inner) : inner_(inner), timed_(std::this_thread::get_id()) {}
    int32_t Lock(int32_t timeoutMs) override {
        const int32_t r = inner_.Lock(timeoutMs);
        if (r == 0 && depth_++ == 0)
            start_ = Clock::now();
        return r;
    }
    void Unlock() override {
        if (--depth_ == 0 && std::this_thread::get_id() == timed_) {
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - start_).count();
            longest = std::max(longest, us);
        }
        inner_.Unlock();
    }
    // Microseconds.
    double longest = 0.0;

private:
    using Clock = std::chrono::steady_clock;
    NuSynchronizer& inner_;
    std::thread::id timed_;
    int32_t depth_ = 0;
    Clock::time_point start_;
};
