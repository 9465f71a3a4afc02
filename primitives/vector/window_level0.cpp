// Windows of the generic level: weights from double-precision recurrences
// seeded with one cosine, products formed in double and rounded to float.
#include <cmath>

#include "primitives/vector/lane_access.h"
#include "primitives/vector/window.h"
#include "primitives/vector/window_checks.h"

namespace {

// k must stay below n/2: at an odd length's centre both stores would hit the same element and
// weight it twice.
inline void NuWeightPair(float* v, int32_t n, int32_t k, double w)
{
    NuStoreF(v + k, static_cast<float>(static_cast<double>(NuLoadF(v + k)) * w));
    NuStoreF(v + n - 1 - k, static_cast<float>(static_cast<double>(NuLoadF(v + n - 1 - k)) * w));
}

} // namespace

NuSPStatus NuWindowBartlettLevel0(float* v, int32_t n)
{
    bool done;
    const NuSPStatus status = NuWindowPrologue(v, n, done);
    if (done)
        return status;
    const double step = 2.0 / (n - 1);
    // The ends are stored as +0 instead of multiplied by 0, which would give -0 for a negative and
    // NaN for an infinite sample.
    NuStoreF(v, 0.0f);
    NuStoreF(v + n - 1, 0.0f);
    double w = 0.0;
    // For n = 6 the step is 0.4, so elements 1 and 4 get 0.4, and 2 and 3 get 0.8.
    for (int32_t k = 1; k < n / 2; ++k) {
        w += step;
        NuWeightPair(v, n, k, w);
    }
    return NuSPStsOk;
}

NuSPStatus NuWindowHannLevel0(float* v, int32_t n)
{
    bool done;
    const NuSPStatus status = NuWindowPrologue(v, n, done);
    if (done)
        return status;
    const double c = std::cos(kNuTwoPi / (n - 1));
    // The non-negative root has the right sign because n >= 4 keeps the angle at or below 120
    // degrees.
    const double s = std::sqrt(1.0 - c * c);
    double ck = 1.0, sk = 0.0;
    for (int32_t k = 0; k < n / 2; ++k) {
        NuWeightPair(v, n, k, (1.0 - ck) * 0.5);
        // The new cosine waits in next because the sine update still needs the old one.
        const double next = ck * c - sk * s;
        sk = sk * c + ck * s;
        ck = next;
    }
    return NuSPStsOk;
}

NuSPStatus NuWindowBlackmanAlphaLevel0(float* v, int32_t n, float alpha)
{
    bool done;
    const NuSPStatus status = NuWindowPrologue(v, n, done);
    if (done)
        return status;
    const double c = std::cos(kNuTwoPi / (n - 1));
    const double s = std::sqrt(1.0 - c * c);
    const double a = alpha;
    const double A = (a + 1.0) * 0.5, B = a * 0.5;
    double ck = 1.0, sk = 0.0, dk = 1.0; // cos(k t), sin(k t), cos(2k t)
    for (int32_t k = 0; k < n / 2; ++k) {
        NuWeightPair(v, n, k, (A - 0.5 * ck) - B * dk);
        const double next = ck * c - sk * s;
        sk = sk * c + ck * s;
        ck = next;
        // cos(2k t) follows from the cosine just advanced, so this must come after ck = next.
        dk = (ck + ck) * ck - 1.0;
    }
    return NuSPStsOk;
}

NuSPStatus NuWindowBlackmanLevel0(float* v, int32_t n) { return NuWindowBlackmanAlphaLevel0(v, n, -0.16f); }
