#pragma once

#include <cstdint>

#include "audio/biquad_section.h"
#include "equalizer/band_point.h"

struct NuComplexDouble {
    double re;
    double im;
};

// a := a / b by Smith's method; throws NuException "Complex division by
// zero." (code 0) for a zero divisor, leaving a unchanged.
void NuComplexDivide(NuComplexDouble& a, const NuComplexDouble& b);

// destination[i] = source[i] * factors[i] for i < count (destination may be
// source); the SSE kernel when the processor flag allows it.
void NuMultiplyFloatVectors(float* destination, const float* source, const float* factors, int32_t count);

// Response of designed sections on the unit circle.
struct NuBandResponse {
    // |H(e^jw)| of one section at f Hz, w = 2 pi f / the section's rate; the
    // section's type is ignored, so first-order sections evaluate too.
    static double SectionMagnitude(const NuBiquadSection& section, double frequencyHz);
    // The same from z1 = e^-jw and z2 = e^-2jw made by UnitCircle.
    static double SectionMagnitude(const NuBiquadSection& section, const NuComplexDouble& z1,
                                   const NuComplexDouble& z2);
    // z1 = 1 / (cos w + j sin w), z2 = 1 / (cos 2w + j sin 2w) by complex division.
    static void UnitCircle(double w, NuComplexDouble& z1, NuComplexDouble& z2);
    // The displayed response in dB at x = log10 Hz of a section chain mixed
    // with the dry signal by depth: 20 log10((1 - depth) + depth P).
    static double EvaluateResponse(const NuBiquadSection* sections, int32_t count, double sampleRate, float depth,
                                   double x);
};

// How one band is expanded into sections.
struct NuBandExpansion {
    double sampleRate = 0.0;
    double qMax = 10.0;         // 10 in linear-phase editions, 20 in minimum-phase ones
    bool minimumPhase = false;  // no halving, no copies; gains scaled by `scale`
    bool applyTwice = false;    // linear phase: the list also runs backward
    int32_t mode = -1;          // linear phase: mode 0 folds depth into the gains
    float depth = 1.0f;         // linear phase, mode 0
    float scale = 1.0f;         // minimum phase: gain factor
    bool autoListen = false;    // the band is auditioned (its auto-listen form)
};

// Appends the sections of one band to list[count ..] and advances count.
// A band whose frequency, gain or q is not finite, or whose type lies
// outside 0..8, adds nothing; order is limited to 0..9, harmonicsMaxCount to
// 0..16, q to 0..1, harmonicsDepth to -1..1, harmonicsSemitones to 1..48 and
// the gain to +-96 dB, a frequency above 0.49 x the sample rate to that;
// no write goes past capacity. Throws what the section
// designer throws (sections designed before stay). With places, each added
// section's place within its band goes to places[its index]: 2 x its
// repetition (harmonic copy or slope stage), + 1 for its doubled copy, so
// that the filter state of a place can follow it when the list is rebuilt.
void NuAddBandSections(const BandPoint& band, const NuBandExpansion& how, NuBiquadSection* list, int32_t& count,
                       int32_t capacity, int32_t* places = nullptr);

// Q of a raw bandwidth r: QMAX - (QMAX - 0.05) r^(1/4), and its inverse.
double NuQFromRaw(double raw, double qMax) noexcept;
double NuRawFromQ(double q, double qMax) noexcept;
// The raw bandwidth of a typed or stored Q: the Q is first limited to
// 0.05..QMAX, since the fourth power would fold a larger Q back onto a
// wider band. q must be finite.
double NuRawFromLimitedQ(double q, double qMax) noexcept;

// The free auto-listen band-pass: type 7 at the frequency, Q from the raw
// width (limited to 0..1), A = 1; a frequency above 0.49 x the sample rate
// is designed (and stored) at that, as a band's is. False (nothing
// designed) for a frequency that is not finite and positive.
bool NuDesignListenBandPass(NuBiquadSection& section, double frequencyHz, double rawQ, double sampleRate,
                            double qMax);

// Releases the section states of one channel block (the section-list states).
void NuFreeEqualizerBandStates(NuBiquadSectionState* states, int32_t count) noexcept;
