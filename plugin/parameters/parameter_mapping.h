#pragma once

#include <cmath>
#include <cstdint>

// The mappings between a host's normalised value and a definition's plain
// value, shared by the adapters, the storage and the randomiser.
namespace NuParameterMapping {

// floor(x), plus 1 when the fraction is at least 0.5.
inline double RoundHalfUp(double x) noexcept {
    const double whole = std::floor(x);
    return x - whole >= 0.5 ? whole + 1.0 : whole;
}

// Saturates at the 32-bit range; NaN gives 0.
inline int32_t ToInt32(double x) noexcept {
    if (!(x == x))
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(x);
}

inline double ApplyCurve(double v, uint32_t curve) noexcept {
    if (curve == 1)
        return v * v;
    if (curve == 2)
        return (v * v) * (v * v);
    return v;
}

inline double InverseCurve(double n, uint32_t curve) noexcept {
    if (curve == 1)
        return std::sqrt(n);
    if (curve == 2)
        return std::pow(n, 0.25);
    return n;
}

}  // namespace NuParameterMapping
