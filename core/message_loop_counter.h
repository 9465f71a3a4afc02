#pragma once

#include <cstdint>

#include "core/lock.h"

// What the message-loop counter keeps in the window system: the number of
// counted sections in progress, the thread that entered the latest one, and
// the lock guarding both.
struct NuMessageLoopOwner {
    int32_t loopCount = 0;
    uint32_t loopThread = 0;
    NuLock counterLock;
};

// Scoped guard on the window system's message-loop count.
// Counting form: the count goes up for the guard's lifetime and the calling
// thread becomes the loop thread. Check-only form: throws NuException
// "MessageLoopCounter not available." when another thread is inside a
// counted section; changes nothing.
class NuMessageLoopCounter {
public:
    NuMessageLoopCounter(NuMessageLoopOwner& owner, bool checkOnly);
    ~NuMessageLoopCounter();
    NuMessageLoopCounter(const NuMessageLoopCounter&) = delete;
    NuMessageLoopCounter& operator=(const NuMessageLoopCounter&) = delete;

private:
    NuMessageLoopOwner& owner_;
    bool checkOnly_;
};
