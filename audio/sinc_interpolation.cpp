/*
 * Computes a value between two samples as a weighted sum of 37 neighbours. The weights come from a
 * table built on first use and shared by both public functions; NuSincInterpolate blends the two
 * rows nearest to the requested fraction.
 */
#include "audio/sinc_interpolation.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kRows = kNuSincPhases + 1;

struct Table {
    float c[kRows * kNuSincTaps];

    Table() noexcept {
        // The window reaches 0 one sample beyond the outermost tap.
        const double half = kNuSincSideTaps + 1.0;
        // The extra last row, for fraction 1, gives phase 127 an upper neighbour to blend with.
        for (int32_t p = 0; p < kRows; ++p) {
            const double fraction = static_cast<double>(p) / kNuSincPhases;
            double row[kNuSincTaps];
            double sum = 0.0;
            for (int32_t j = 0; j < kNuSincTaps; ++j) {
                const double t = (j - kNuSincSideTaps) - fraction;
                const double sinc = t == 0.0 ? 1.0 : std::sin(kPi * t) / (kPi * t);
                const double w = 0.42 + 0.5 * std::cos(kPi * t / half) + 0.08 * std::cos(2.0 * kPi * t / half);
                row[j] = sinc * (std::fabs(t) < half ? w : 0.0);
                sum += row[j];
            }
            // Dividing by the row's sum keeps a constant signal at its level.
            for (int32_t j = 0; j < kNuSincTaps; ++j)
                c[p * kNuSincTaps + j] = static_cast<float>(row[j] / sum);
        }
    }
};

const Table& GetTable() noexcept {
    static const Table table;
    return table;
}

}  // namespace

const float* NuSincCoefficients() noexcept { return GetTable().c; }

float NuSincInterpolate(const float* samples, double fraction) noexcept {
    const float* c = GetTable().c;
    double position = fraction * kNuSincPhases;
    // The negated test also turns NaN into 0 before the integer conversion.
    if (!(position >= 0.0))
        position = 0.0;
    if (position > kNuSincPhases)
        position = kNuSincPhases;
    int32_t p = static_cast<int32_t>(position);
    // Fraction 1 becomes p = 127 with a = 1, so high stays within the table. Fraction 0.3 gives
    // position 38.4: 0.6 of row 38 plus 0.4 of row 39.
    if (p >= kNuSincPhases)
        p = kNuSincPhases - 1;
    const double a = position - p;
    const float* low = c + p * kNuSincTaps;
    const float* high = low + kNuSincTaps;
    double sum = 0.0;
    for (int32_t j = 0; j < kNuSincTaps; ++j)
        sum += ((1.0 - a) * low[j] + a * high[j]) * samples[j];
    return static_cast<float>(sum);
}
