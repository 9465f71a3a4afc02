#pragma once

#include <chrono>
#include <thread>

// Polls a condition, yielding in between, until it holds or a generous
// deadline passes (slow runs under sanitizers or emulation still succeed).
template <typename Condition>
bool NuTestWaitUntil(Condition condition, int deadlineMs = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}
