/*
 * Lays out the frequency grid and condenses energies measured on it into one amplitude gain per
 * octave band.
 */
#include "audio/response_bands.h"

#include <cmath>

namespace {

// Each band stands for the grid points nearer its centre than its
// neighbours' (the points halfway between count half to each).
constexpr int32_t kReach = NuResponseBands::kGridPerBand / 2;

double Weight(int32_t d) noexcept { return d == -kReach || d == kReach ? 0.5 : 1.0; }

}  // namespace

double NuResponseBands::GridFrequency(int32_t i) noexcept {
    return 20.0 * std::pow(2.0, static_cast<double>(i) / kGridPerOctave);
}

// At 44100 Hz the limit is 17640 Hz: band 9 at 10240 Hz passes, band 10 at 20480 Hz does not,
// giving 10.
int32_t NuResponseBands::BandsAt(double sampleRate) noexcept {
    int32_t b = 0;
    while (b < kBands && BandFrequency(b) < kHighestShare * sampleRate)
        ++b;
    return b;
}

void NuResponseBands::BandGains(const double* energies, float* gains) noexcept {
    for (int32_t b = 0; b < kBands; ++b) {
        const int32_t centre = b * kGridPerBand;
        double sum = 0.0, weight = 0.0;
        for (int32_t d = -kReach; d <= kReach; ++d) {
            const int32_t i = centre + d;
            // The outermost bands lose half their points here, so the divisor is the weight
            // actually summed: 6.5 instead of 12. The negated test also drops NaN.
            if (i < 0 || i >= kGridPoints || !(energies[i] >= 0.0))
                continue;
            sum += Weight(d) * energies[i];
            weight += Weight(d);
        }
        gains[b] = weight > 0.0 ? static_cast<float>(std::sqrt(sum / weight)) : 1.0f;
    }
}
