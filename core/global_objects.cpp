/*
 * Holds the band colours, a shared lock and two random sequences that use the same multiplier and
 * increment at 32 and 64 bits. Draws advance a state by an atomic exchange, and the setters
 * overwrite it.
 */
#include "core/global_objects.h"

#include <atomic>

#include "core/date_time.h"

const NuColor kNuBandColors[kNuBandColorCount] = {
    // blue, green, red, alpha
    {73, 73, 120, 255}, {36, 54, 60, 255},  {73, 120, 97, 255}, {42, 60, 36, 255},  {120, 120, 73, 255},
    {60, 43, 36, 255},  {120, 73, 95, 255}, {55, 36, 60, 255},  {73, 73, 120, 255}, {36, 54, 60, 255},
};

namespace {

constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;

// Several threads draw numbers; an atomic step keeps each draw whole.
std::atomic<uint32_t> gRandomState{NuMillisecondClock()};
std::atomic<uint64_t> gRandomSeed{NuRandomSeedFromTime(NuDateTime())};

}  // namespace

NuLock& NuGetMultiParameterLock() noexcept {
    // Built on the first call, which the language makes thread-safe, so other static initializers
    // can use it.
    static NuLock lock;
    return lock;
}

uint32_t NuRandomNextState() noexcept {
    uint32_t state = gRandomState.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = state * kMultiplier + kIncrement;
    } while (!gRandomState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return next;
}

// From state 1 the next is 2745024, whose upper bits give 41.
int32_t NuRandom() noexcept { return static_cast<int32_t>((NuRandomNextState() >> 16) & 0x7FFFu); }

void NuSetRandomState(uint32_t state) noexcept { gRandomState.store(state, std::memory_order_relaxed); }

uint64_t NuTakeRandomSeed() noexcept {
    uint64_t seed = gRandomSeed.load(std::memory_order_relaxed);
    uint64_t next;
    do {
        next = seed * kMultiplier + kIncrement;
    } while (!gRandomSeed.compare_exchange_weak(seed, next, std::memory_order_relaxed));
    return next;
}

void NuSetRandomSeed(uint64_t seed) noexcept { gRandomSeed.store(seed, std::memory_order_relaxed); }

uint64_t NuRandomSeedFromTime(const NuDateTime& time) noexcept {
    // Seconds since the epoch of the day numbers, then microseconds.
    const uint64_t t = static_cast<uint64_t>(time.GetSeconds()) * 1000000u + time.microseconds;
    return (t + 1) * (t * 0xABCDEF12u);
}
