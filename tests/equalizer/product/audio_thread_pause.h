#pragma once
// The host's main thread pauses its audio thread between two blocks, as
// hosts do around a deactivation or a new bus, and waits until it has.

#include <atomic>
#include <thread>

namespace nu_host_test {

class AudioThreadPause {
public:
    // On the audio thread, between its blocks: waits while a pause is asked.
    void Allow() {
        if (!asked_.load()) return;
        paused_.store(true);
        while (asked_.load()) std::this_thread::yield();
        paused_.store(false);
    }
    // On the main thread: returns once the audio thread waits, until End.
    void Begin() {
        asked_.store(true);
        while (!paused_.load()) std::this_thread::yield();
    }
    void End() { asked_.store(false); }

private:
    std::atomic<bool> asked_{false}, paused_{false};
};

}  // namespace nu_host_test
