// New harmonics-synthesis settings drawn from the shared random state.

#include <algorithm>
#include <cmath>

#include "audio/signal_generator.h"
#include "core/global_objects.h"

namespace {

// Draws of the shared 32-bit state: 0..1 and -0.99994..1.
double DrawUnit() noexcept { return ((NuRandomNextState() >> 16) & 0x7FFF) * 3.051850947599719e-05; }
double DrawSigned() noexcept {
    return (static_cast<double>((NuRandomNextState() >> 16) & 0x7FFF) - 16383.0) * 6.103515625e-05;
}

}  // namespace

// An amount of 1 or more draws new settings and a new seed; a smaller one moves the current
// settings and keeps the seed. The wave table is not computed here.
void NuSignalGenerator::Randomize(const double* amount) {
    if (amount == nullptr || !std::isfinite(*amount))
        return;
    NuSignalGeneratorHarmonics& h = Harmonics;
    if (*amount >= 1.0) {
        // The root favours high values: a draw of 0.25 already gives 0, so about three quarters of
        // the results are positive. Squaring the slope does the opposite.
        h.Harmonicity = 2.0 * std::sqrt(DrawUnit()) - 1.0;
        const double slope = DrawUnit();
        h.Slope = 2.0 * slope * slope - 1.0;
        h.Fullness = DrawUnit();
        h.FundamentalMinimum = std::sqrt(DrawUnit());
        h.Seed = NuTakeRandomSeed();
        // Half of the time Sharpen is at its minimum, just as each optional setting below is 0
        // half of the time.
        h.Sharpen = DrawUnit() > 0.5 ? -1.0 : 2.0 * DrawUnit() - 1.0;
        double* optional[5] = {&h.Noise, &h.Clean, &h.Compress, &h.Harmonize, &h.SampleRatio};
        for (double* value : optional)
            *value = DrawUnit() > 0.5 ? 0.0 : DrawUnit();
        return;
    }
    const double a = *amount;
    struct Varied {
        double* value;
        double low;
    };
    const Varied varied[10] = {{&h.Harmonicity, -1.0}, {&h.Slope, -1.0},   {&h.Fullness, 0.0}, {&h.FundamentalMinimum, 0.0},
                               {&h.Sharpen, -1.0},     {&h.Noise, 0.0},    {&h.Clean, 0.0},    {&h.Compress, 0.0},
                               {&h.Harmonize, 0.0},    {&h.SampleRatio, 0.0}};
    // Moves by up to the amount either way, then limits: 0.9 + 0.3 becomes 1.
    for (const Varied& v : varied)
        *v.value = std::min(std::max(*v.value + DrawSigned() * a, v.low), 1.0);
}
