#pragma once

#include <atomic>
#include <thread>

#include "core/lock.h"

// Another thread (a user interface busy with a settings load, say) holds
// the mutex from construction until Release.
class MutexHeldElsewhere {
public:
    explicit MutexHeldElsewhere(NuSynchronizer* mutex)
        : thread_([this, mutex] {
              mutex->Lock(kNuWaitForever);
              held_ = true;
              while (!release_)
                  std::this_thread::yield();
              mutex->Unlock();
          }) {
        while (!held_)
            std::this_thread::yield();
    }
    ~MutexHeldElsewhere() { Release(); }
    MutexHeldElsewhere(const MutexHeldElsewhere&) = delete;
    MutexHeldElsewhere& operator=(const MutexHeldElsewhere&) = delete;
    void Release() {
        release_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::atomic<bool> held_{false};
    std::atomic<bool> release_{false};
    std::thread thread_;
};
