#pragma once

#include <cstdint>

#include "audio/sample_array.h"
#include "ui/values/enum_names.h"

// The window shapes are the settings' enumeration NuSignalWindowType (its
// names and stored identifiers live with the other setting names); these
// are its values under the names the signal code uses.
constexpr NuSignalWindowType kNuSignalWindowRectangular = kSignalWindowRectangular;
constexpr NuSignalWindowType kNuSignalWindowHamming = kSignalWindowHamming;
constexpr NuSignalWindowType kNuSignalWindowHann = kSignalWindowHann;
constexpr NuSignalWindowType kNuSignalWindowBlackman = kSignalWindowBlackman;
constexpr NuSignalWindowType kNuSignalWindowCosine = kSignalWindowCosine;
constexpr NuSignalWindowType kNuSignalWindowLanczos = kSignalWindowLanczos;
constexpr NuSignalWindowType kNuSignalWindowBartlett = kSignalWindowBartlett;
constexpr NuSignalWindowType kNuSignalWindowGauss = kSignalWindowGauss;
constexpr NuSignalWindowType kNuSignalWindowKaiser = kSignalWindowKaiser;
constexpr int32_t kNuSignalWindowTypeCount = 9;

// An analysis window embedded in its owner. Owners compare type and length
// with what they need to decide whether to generate again.
struct NuSignalWindow {
    NuSampleArray samples;
    int32_t type = kNuSignalWindowHann;
    int32_t length = 0;
    float sum = 0.0f;
    float sumOfSquares = 0.0f;
    // Stop-band attenuation (dB) the Kaiser shape parameter comes from.
    double kaiserAttenuation = 170.0;

    const float* GetData() const noexcept { return samples.GetData(); }
    float operator[](int32_t index) const noexcept { return samples[index]; }
};

// Fills the window with n samples of the type; with `complementary`, sample i
// below n/2 becomes 1 - sample(i + n/2). Records sum and sum of squares.
// Throws NuException "Unknown signal window type." (translated) for a type
// outside 0 .. 8, after the array was resized and type and length stored
// (sum is then 0). A length of 0 or below gives an empty window.
void NuCreateSignalWindow(NuSignalWindow& window, int32_t n, int32_t type, bool complementary);

// Modified Bessel function of the first kind, order 0, by its power series.
double NuBesselI0(double x) noexcept;

// Kaiser shape parameter for a stop-band attenuation in dB (0 below 20 dB).
double NuKaiserBeta(double attenuation) noexcept;
