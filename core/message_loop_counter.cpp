#include "core/message_loop_counter.h"

#include "core/exception.h"

NuMessageLoopCounter::NuMessageLoopCounter(NuMessageLoopOwner& owner, bool checkOnly)
    : owner_(owner), checkOnly_(checkOnly) {
    NuLocker hold(&owner_.counterLock, kNuWaitForever);
    if (checkOnly_) {
        if (owner_.loopThread != NuCurrentThreadId() && owner_.loopCount >= 1)
            throw NuException(NuString("MessageLoopCounter not available."), kNuErrorGeneral);
        return;
    }
    ++owner_.loopCount;
    owner_.loopThread = NuCurrentThreadId();
}

NuMessageLoopCounter::~NuMessageLoopCounter() {
    if (checkOnly_)
        return;
    // The counter lock waits without limit and cannot fail, and a destructor
    // must not throw; a failed lock would only leave the count as it is.
    if (owner_.counterLock.Lock(kNuWaitForever) != 0)
        return;
    --owner_.loopCount;
    owner_.counterLock.Unlock();
}
