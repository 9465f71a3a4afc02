#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "audio/biquad_section.h"
#include "audio/octave_bank.h"
#include "equalizer/largest_gain.h"

namespace {

constexpr double kRate = 48000.0;

NuBiquadSection Section(int32_t type, double gainDb, double frequency, double q) {
    NuBiquadSection s;
    s.Design(type, gainDb, frequency, kRate, q);
    return s;
}

double Db(double v) { return 20.0 * std::log10(v); }

// The chain's gain over 20 Hz - 20 kHz at 1/2000 octave, the most of it;
// mixed with the dry signal as its magnitude, as the search mixes it (which
// bounds the mix from above).
double ScannedLargest(const std::vector<NuBiquadSection>& sections, float depth) {
    double largest = 0.0;
    for (double f = 20.0; f <= 20000.0; f *= std::pow(2.0, 1.0 / 2000.0)) {
        const double w = 2.0 * 3.14159265358979323846 * f / kRate;
        const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
        std::complex<double> h = 1.0;
        for (const NuBiquadSection& s : sections)
            h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.m1 * z1 - s.m2 * z2);
        largest = std::max(largest, std::abs(static_cast<double>(1.0f - depth) + static_cast<double>(depth) * std::abs(h)));
    }
    return largest;
}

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

// A resonant shelf peaks off its frequency, up to half an octave, and more
// narrowly than a sixth octave: the largest gain is its peak, as a fine scan
// of the band finds it, for shelves of either kind and sign, a band's two
// linear-phase halves, two resonances in one chain, and a mix.
TEST(LargestGainTest, FindsAResonantShelfsPeakOffItsFrequency) {
    struct Case {
        const char* name;
        std::vector<NuBiquadSection> sections;
        float depth;
    };
    std::vector<Case> cases;
    for (int32_t type : {kNuBiquadLowShelf, kNuBiquadHighShelf})
        for (double gain : {6.0, 12.0, -12.0})
            for (double q : {4.0, 7.0, 10.0})
                for (double frequency : {63.0, 1209.0, 4870.0})
                    cases.push_back({"shelf", {Section(type, gain, frequency, q)}, 1.0f});
    const NuBiquadSection half = Section(kNuBiquadHighShelf, 6.0, 1209.0, 10.0);
    cases.push_back({"a band's two halves", {half, half}, 1.0f});
    cases.push_back({"two resonances",
                     {Section(kNuBiquadLowShelf, 9.0, 180.0, 8.0), Section(kNuBiquadHighShelf, 7.0, 2300.0, 9.0)},
                     1.0f});
    cases.push_back({"half wet", {Section(kNuBiquadHighShelf, 12.0, 830.0, 10.0)}, 0.5f});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " at " << c.sections[0].frequency << " Hz, Q " << c.sections[0].q
                                          << ", " << c.sections[0].gain << " dB");
        const double largest =
            NuLargestChainGain(c.sections.data(), static_cast<int32_t>(c.sections.size()), kRate, c.depth);
        EXPECT_NEAR(Db(largest), Db(ScannedLargest(c.sections, c.depth)), 0.1);
    }
}

namespace {

// The chain's power gain averaged over each octave band, weighted by the
// band's own power response: summed at every 0.5 Hz up to the Nyquist
// frequency, the chain mixed as its magnitude.
std::vector<double> ScannedOctaveGains(const std::vector<NuBiquadSection>& sections, float depth, double rate,
                                       const NuOctaveBank& bank) {
    std::vector<double> through(static_cast<size_t>(bank.count), 0.0), all(static_cast<size_t>(bank.count), 0.0);
    const auto response = [](const NuBiquadSection& s, std::complex<double> z1) {
        return (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.m1 * z1 - s.m2 * z1 * z1);
    };
    for (double f = 10.0; f < 0.5 * rate; f += 0.5) {
        const std::complex<double> z1 = std::polar(1.0, -2.0 * 3.14159265358979323846 * f / rate);
        std::complex<double> h = 1.0;
        for (const NuBiquadSection& s : sections) h *= response(s, z1);
        const double mix = static_cast<double>(1.0f - depth) + static_cast<double>(depth) * std::abs(h);
        for (int32_t b = 0; b < bank.count; ++b) {
            const double w = std::norm(response(bank.bands[b], z1));
            through[static_cast<size_t>(b)] += w * mix * mix;
            all[static_cast<size_t>(b)] += w;
        }
    }
    for (size_t b = 0; b < through.size(); ++b) through[b] /= all[b];
    return through;
}

}  // namespace

// What noise gets through the path over each octave: the path's power gain
// averaged over the band, as a fine scan sums it, for resonances narrower
// than the grid's step would miss, a band's two halves, a mix and no band.
TEST(LargestGainTest, AveragesThePathsPowerGainOverEachOctave) {
    struct Case {
        const char* name;
        double rate;
        std::vector<NuBiquadSection> sections;
        float depth;
    };
    const auto at = [](double rate, int32_t type, double gainDb, double frequency, double q) {
        NuBiquadSection s;
        s.Design(type, gainDb, frequency, rate, q);
        return s;
    };
    const NuBiquadSection half = at(44100.0, kNuBiquadLowShelf, 6.0, 100.0, 10.0);
    const Case cases[] = {
        {"a resonant peak", 48000.0, {at(48000.0, kNuBiquadPeak, 12.0, 100.0, 10.0)}, 1.0f},
        {"a resonant low shelf's two halves", 44100.0, {half, half}, 1.0f},
        {"a cut and a high shelf at 192 kHz", 192000.0,
         {at(192000.0, kNuBiquadPeak, -12.0, 3000.0, 4.0), at(192000.0, kNuBiquadHighShelf, 9.0, 12000.0, 0.7)},
         1.0f},
        {"half wet", 48000.0, {at(48000.0, kNuBiquadHighShelf, 12.0, 830.0, 10.0)}, 0.5f},
        {"no band", 48000.0, {}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuOctaveBank bank;
        bank.Design(c.rate);
        double gains[NuOctaveBank::kMaxBands];
        NuOctaveChainGains(c.sections.data(), static_cast<int32_t>(c.sections.size()), c.rate, c.depth, bank, gains);
        const std::vector<double> scanned = ScannedOctaveGains(c.sections, c.depth, c.rate, bank);
        for (int32_t b = 0; b < bank.count; ++b) {
            SCOPED_TRACE(bank.bands[b].frequency);
            EXPECT_NEAR(Db(gains[b]) / 2.0, Db(scanned[static_cast<size_t>(b)]) / 2.0, 0.05);
        }
        if (c.sections.empty()) {
            for (int32_t b = 0; b < bank.count; ++b) EXPECT_NEAR(gains[b], 1.0, 1e-12);
        }
    }
}
