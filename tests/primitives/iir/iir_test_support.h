#pragma once
// Helpers for the IIR tests: levels the processor can run, owned states,
// random stable biquads, and the plain reference recursions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "primitives/dispatch/cpu_level.h"
#include "primitives/iir/iir_filter.h"
#include "primitives/iir/iir_state.h"
#include "tests/primitives/dispatch/sp_test_support.h"

inline bool NuIIRTestLevelRunnable(int32_t level)
{
    uint64_t mask = 0;
    if (!NuSPGetFeatureMask(&mask))
        return level == 0;
    return level <= NuSPLevelFromFeatureMask(mask);
}

#define NU_IIR_REQUIRE_LEVEL(level)                                                                               \
    do {                                                                                                           \
        if (!NuIIRTestLevelRunnable(level))                                                                       \
            GTEST_SKIP() << "processor cannot run level " << (level);                                             \
    } while (0)

// A state made at the level in force and freed by its own free.
template <typename T>
struct NuIIRTestKind;
template <>
struct NuIIRTestKind<float> {
    using State = NuIIRState;
    static NuSPStatus Init(State** s, const float* t, int32_t n, const float* d) { return NuIIRInitState(s, t, n, d); }
    static NuSPStatus SetTaps(const float* t, State* s) { return NuIIRSetTaps(t, s); }
    static NuSPStatus Filter(const float* x, float* y, int32_t n, State* s) { return NuIIRFilter(x, y, n, s); }
    static NuSPStatus Free(State* s) { return NuIIRFreeState(s); }
};
template <>
struct NuIIRTestKind<double> {
    using State = NuIIRStateDouble;
    static NuSPStatus Init(State** s, const double* t, int32_t n, const double* d)
    {
        return NuIIRInitStateDouble(s, t, n, d);
    }
    static NuSPStatus SetTaps(const double* t, State* s) { return NuIIRSetTapsDouble(t, s); }
    static NuSPStatus Filter(const float* x, float* y, int32_t n, State* s) { return NuIIRFilterDouble(x, y, n, s); }
    static NuSPStatus Free(State* s) { return NuIIRFreeStateDouble(s); }
};

template <typename T>
class NuIIRTestState {
public:
    using Kind = NuIIRTestKind<T>;
    using State = typename Kind::State;

    NuIIRTestState(const std::vector<T>& taps, const std::vector<T>* delay = nullptr)
    {
        status = Kind::Init(&state, taps.data(), int32_t(taps.size() / 6), delay ? delay->data() : nullptr);
    }
    ~NuIIRTestState()
    {
        if (state)
            Kind::Free(state);
    }
    NuIIRTestState(const NuIIRTestState&) = delete;
    NuIIRTestState& operator=(const NuIIRTestState&) = delete;

    State* operator->() const { return state; }
    State* get() const { return state; }

    State* state = nullptr;
    NuSPStatus status = NuSPStsOk;
};

// Random biquad sections with poles and zeros of radius at most maxRadius
// and a0 not 1, in the caller's layout b0 b1 b2 a0 a1 a2 per section.
template <typename T>
std::vector<T> NuIIRRandomBiquads(std::mt19937& rng, int32_t sections, double maxRadius = 0.9)
{
    std::uniform_real_distribution<double> radius(0.1, maxRadius), angle(0.0, 3.14159), gain(0.3, 1.5),
        scale(0.5, 2.0);
    std::vector<T> taps;
    for (int32_t s = 0; s < sections; ++s) {
        const double rp = radius(rng), tp = angle(rng), rz = radius(rng), tz = angle(rng), g = gain(rng);
        const double a0 = scale(rng);
        const double b[3] = {g, -2 * rz * std::cos(tz) * g, rz * rz * g};
        const double a[3] = {1.0, -2 * rp * std::cos(tp), rp * rp};
        for (double v : b)
            taps.push_back(T(v * a0));
        for (double v : a)
            taps.push_back(T(v * a0));
    }
    return taps;
}

inline std::vector<float> NuIIRRandomSignal(std::mt19937& rng, size_t n, float amplitude = 1.0f)
{
    std::uniform_real_distribution<float> u(-amplitude, amplitude);
    std::vector<float> x(n);
    for (float& v : x)
        v = u(rng);
    return x;
}

// Random cut of n samples into calls of 1 to maxBlock samples.
inline std::vector<int32_t> NuIIRRandomCuts(std::mt19937& rng, int32_t n, int32_t maxBlock)
{
    std::vector<int32_t> cuts;
    std::uniform_int_distribution<int32_t> len(1, maxBlock);
    while (n > 0) {
        int32_t l = std::min(n, len(rng));
        cuts.push_back(l);
        n -= l;
    }
    return cuts;
}

// The plain cascade in double precision from normalised taps (five per
// section) and delay values (two per section), transposed direct form II.
struct NuIIRReference {
    std::vector<double> taps; // b0 b1 b2 a1 a2 per section
    std::vector<double> delay;
    bool roundEachSection = false; // float-tap filters: round between sections

    template <typename T>
    NuIIRReference(const T* normalised, const T* delayLine, int32_t sections)
        : taps(normalised, normalised + 5 * sections), delay(delayLine, delayLine + 2 * sections)
    {
    }

    void Run(const float* x, double* y, size_t n)
    {
        const size_t sections = taps.size() / 5;
        for (size_t i = 0; i < n; ++i) {
            double v = x[i];
            for (size_t s = 0; s < sections; ++s) {
                const double* t = &taps[5 * s];
                double* d = &delay[2 * s];
                const double out = t[0] * v + d[0];
                d[0] = t[1] * v + d[1] - t[3] * out;
                d[1] = t[2] * v - t[4] * out;
                v = roundEachSection ? double(float(out)) : out;
            }
            y[i] = v;
        }
    }
};

inline double NuIIRUlp(double v)
{
    const float f = std::fabs(float(v));
    return double(std::nextafter(f, INFINITY) - f);
}
