#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "core/thread.h"

// A thread whose body is given by the test, counting what the framework
// runs of it.
class NuProbeThread : public NuThread {
public:
    std::function<int32_t(NuProbeThread&)> body;
    std::atomic<int> runs{0};
    std::atomic<int> finishes{0};
    std::atomic<int32_t> exitCodeAtFinish{0};

    ~NuProbeThread() override { StopAndWait(); }

protected:
    int32_t Run() override {
        ++runs;
        return body ? body(*this) : 0;
    }
    void OnFinished() override {
        exitCodeAtFinish = GetExitCode();
        ++finishes;
    }
};

// The calling thread's priority as the system reports it, and what the
// index "Idle" gives on this platform.
int32_t NuTestCurrentThreadPriority();
int32_t NuTestIdlePriority();
