#pragma once
// One biquad (or first-order) section: its design parameters and its
// normalised coefficients, and the per-channel filter state that runs it
// through the IIR primitives with double taps.

#include <cstdint>
#include <type_traits>

struct NuIIRState;
struct NuIIRStateDouble;

template <int K>
struct NuBiquadCascade; // audio/biquad_cascade.h

// Filter types of a section (the equalizer's FilterType values).
enum : int32_t {
    kNuBiquadPeak = 0,
    kNuBiquadLowShelf = 1,
    kNuBiquadHighShelf = 2,
    kNuBiquadLowPass = 3,
    kNuBiquadHighPass = 4,
    kNuBiquadLowPass1 = 5,  // first order
    kNuBiquadHighPass1 = 6, // first order
    kNuBiquadBandPass = 7,  // 0 dB peak
    kNuBiquadNotch = 8,
    kNuBiquadAllPass = 9,
    kNuBiquadAllPass1 = 10, // first order
};

// The float 1e-15, widened: added to every designed coefficient and to the
// samples after each section, against denormal numbers.
constexpr double kNuBiquadEpsilon = 1.0000000036274937e-15;

// Highest order DesignLowPassCascade accepts (sections of the cascade).
constexpr int32_t kNuBiquadMaxLowPassOrder = 10;

// Plain record, copied byte for byte. The section computes
//   y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] + m1 y[n-1] + m2 y[n-2]
// (m1 = -a1/a0, m2 = -a2/a0). Note the stored order b0, b2, m2, b1, m1.
struct NuBiquadSection {
    double cosW = 0.0;  // cos w, w = 2 pi frequency / sampleRate (second-order types)
    double alpha = 0.0; // sin w / (2 Q) (second-order types)
    // Incremented by every design; filter states compare it with the count
    // they saw to notice new coefficients.
    uint32_t designCount = 0;
    int32_t type = 0;
    double gain = 0.0; // dB (second-order types)
    double frequency = 0.0;
    double sampleRate = 0.0;
    double q = 0.0;
    double b0 = 0.0;
    double b2 = 0.0;
    double m2 = 0.0;
    double b1 = 0.0;
    double m1 = 0.0;

    // Stores type, frequency, sample rate and Q and computes the
    // coefficients; types 5, 6 and 10 are first-order sections, every other
    // type goes through DesignFilter with A = 10^(gain / 40). designCount
    // grows by one. Throws what DesignFilter throws.
    void Design(int32_t filterType, double gainDB, double frequencyHz, double sampleRateHz, double quality);

    // Second-order coefficients from cosW, alpha, type and the amplitude
    // factor A (cookbook formulas). Increments designCount first; throws
    // NuException "Invalid filter type." (code 2) for 5, 6, 10 and any type
    // outside 0..10, keeping the old coefficients.
    void DesignFilter(double A);

    // Butterworth low-pass into a 10-section filter: order 0 is one
    // first-order section (count 1); order n = 1..10 is n second-order
    // sections with the Q values of a Butterworth low-pass of order 2n,
    // largest first (count n). Throws NuException (code 2) for an order
    // outside 0..10, leaving the filter as it was.
    static void DesignLowPassCascade(NuBiquadCascade<10>& filter, double frequencyHz, double sampleRateHz,
                                     int32_t order);

    // Row n - 1 of the stored Q table (n values, largest first); null for
    // an order outside 1..10.
    static const double* LowPassQValues(int32_t order) noexcept;

    // Taps in the order of the double-tap primitives: b0, b1, b2, a0 = 1,
    // a1 = -m1, a2 = -m2.
    void GetTaps(double taps[6]) const noexcept;
};

// The cookbook second-order design of a filter type from cos w, alpha =
// sin w / (2 Q) and the amplitude factor A: b0, b1, b2, a0, a1, a2, not
// normalised. False for a type without a second-order design.
bool NuCookbookCoefficients(int32_t type, double cosW, double alpha, double A, double coefficients[6]) noexcept;

static_assert(std::is_trivially_copyable<NuBiquadSection>::value, "sections are copied byte for byte");

// Filter state of one section for one channel: three {seen designCount,
// state} pairs, one per primitive state form (float taps, the third form,
// double taps), then four cleared words. Only the double-tap pair is used
// by the cascades.
struct NuBiquadSectionState {
    int32_t floatSeen = -1;
    NuIIRState* floatState = nullptr;
    int32_t thirdSeen = -1;
    NuIIRStateDouble* thirdState = nullptr;
    int32_t doubleSeen = -1;
    NuIIRStateDouble* doubleState = nullptr;
    uint32_t words[4] = {0, 0, 0, 0};

    NuBiquadSectionState() noexcept = default;
    ~NuBiquadSectionState() { Release(); }
    NuBiquadSectionState(const NuBiquadSectionState&) = delete;
    NuBiquadSectionState& operator=(const NuBiquadSectionState&) = delete;

    // Frees every present state with its own free operation, clears the
    // pointers and the four words; the seen counts keep their values (a
    // pair without a state is created afresh on its next use).
    void Release() noexcept;
    // The present states' memories back at rest, as made (their taps stay):
    // nothing is freed or made.
    void Silence() noexcept;

    // Creates the double-tap state from the section's taps with a silent
    // memory when there is none, or loads the taps into the existing state
    // (memory kept) when the section was redesigned since it was last seen.
    // Returns the state, or null when its creation failed (tried again on
    // the next call).
    NuIIRStateDouble* RefreshSectionState(const NuBiquadSection& section) noexcept;
};

// Releases the first count states of an array.
void NuReleaseSectionStates(NuBiquadSectionState* states, int32_t count) noexcept;
// Silences the first count states of an array.
void NuSilenceSectionStates(NuBiquadSectionState* states, int32_t count) noexcept;
