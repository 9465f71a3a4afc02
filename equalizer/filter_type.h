#pragma once

#include <cstdint>

#include "core/string.h"

// The framework's filter types, shared by every filter of the program. An
// equalizer band uses 0 to 8; 9 and 10 exist in the tables only. The
// lookups take a type without range checks beyond answering false (or an
// empty text, or 0) outside 0..15.
namespace FilterType {

enum FilterType : int32_t {
    Peak = 0,
    LowShelf = 1,
    HighShelf = 2,
    LowPass = 3,
    HighPass = 4,
    LowPass6 = 5,  // first order
    HighPass6 = 6, // first order
    BandPass = 7,
    Notch = 8,
    AllPass = 9,
    AllPass6 = 10, // first order
};

// Types a band may hold.
constexpr int32_t kFirstBandType = Peak;
constexpr int32_t kLastBandType = Notch;
// Entries of each flag table (the values past 10 are false).
constexpr int32_t kTableSize = 16;

bool UsesGain(int32_t type) noexcept;
bool UsesQ(int32_t type) noexcept;
bool HasSlope(int32_t type) noexcept;
// First type of each group of type buttons in the band window.
bool StartsGroup(int32_t type) noexcept;
bool UsesOrder(int32_t type) noexcept;
// False for every type: a band's Q is always shown as its Q figure.
bool IsSpecialKind(int32_t type) noexcept;
// Upper limit of the candidate Q values the band fitting tries; 0 outside 0..10.
double GetMaxFitQ(int32_t type) noexcept;
// Slope per order unit in dB/oct shown in type texts (0: none).
int32_t GetSlope(int32_t type) noexcept;
// "Peak", "Low-shelf", ... (first-order passes share the pass names).
const char* GetDisplayName(int32_t type) noexcept;
// Name of the type's image ("peak", "lowshelf", ...).
const char* GetImageName(int32_t type) noexcept;
// The storage identifier ("Peak", "LowShelf", ..., "AllPass" for 9 and 10);
// empty outside 0..10. Reading it back is NuFilterTypeFromText.
NuString ToIdentifier(int32_t type);

}  // namespace FilterType
