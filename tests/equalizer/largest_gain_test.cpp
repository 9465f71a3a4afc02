#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/biquad_section.h"
#include "equalizer/largest_gain.h"

namespace {

constexpr double kRate = 48000.0;

NuBiquadSection Section(int32_t type, double gainDb, double frequency, double q) {
    NuBiquadSection s;
    s.Design(type, gainDb, frequency, kRate, q);
    return s;
}

double Db(double v) { return 20.0 * std::log10(v); }

}  // namespace

// The largest gain of a chain: a peak's own gain, also where it lies
// between the sixth octaves (a narrow one found at its own frequency), a
// shelf's plateau, two boosts apart (the larger, not their product), the
// Dry/wet mix, and a chain that only cuts (the dry band's 1).
TEST(LargestGainTest, FindsTheLargestGainOfTheChain) {
    struct Case {
        const char* name;
        std::vector<NuBiquadSection> sections;
        float depth;
        double expectedDb;
    };
    const Case cases[] = {
        {"peak at 60 Hz", {Section(kNuBiquadPeak, 12.0, 60.0, 1.0)}, 1.0f, 12.0},
        {"narrow peak between sixth octaves", {Section(kNuBiquadPeak, 9.0, 1060.0, 20.0)}, 1.0f, 9.0},
        {"high shelf", {Section(kNuBiquadHighShelf, 6.0, 3000.0, 0.7)}, 1.0f, 6.0},
        {"two boosts apart",
         {Section(kNuBiquadPeak, 6.0, 100.0, 4.0), Section(kNuBiquadPeak, 8.0, 5000.0, 4.0)},
         1.0f,
         8.0},
        {"half wet", {Section(kNuBiquadPeak, 12.0, 150.0, 2.0)}, 0.5f, Db(0.5 + 0.5 * std::pow(10.0, 12.0 / 20.0))},
        {"cuts only", {Section(kNuBiquadPeak, -12.0, 150.0, 2.0)}, 1.0f, 0.0},
        {"no sections", {}, 1.0f, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double largest =
            NuLargestChainGain(c.sections.data(), static_cast<int32_t>(c.sections.size()), kRate, c.depth);
        EXPECT_NEAR(Db(largest), c.expectedDb, 0.05);
    }
}
