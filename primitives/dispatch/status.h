#pragma once
// Status codes and state-record tags shared by every signal primitive.

#include <cstdint>

// Every signal primitive returns one of these as a signed 32-bit value:
// 0 success, negative errors, positive warnings.
enum NuSPStatus : int32_t {
    NuSPStsOk = 0,

    NuSPStsBadArg = -5,           // an argument outside its allowed set (e.g. a mode)
    NuSPStsSizeErr = -6,          // a length below 1 (below 3 for the window generators)
    NuSPStsNullPtr = -8,          // a pointer that must not be null is null
    NuSPStsMemAllocErr = -9,      // an aligned allocation failed
    NuSPStsDivByZero = -10,       // a leading IIR tap is zero
    NuSPStsFFTOrderErr = -15,     // FFT order outside its range
    NuSPStsFFTFlagErr = -16,      // FFT normalisation flag not 1, 2, 4 or 8
    NuSPStsContextMismatch = -17, // a state record's tag names the wrong kind
    NuSPStsFilterOrderErr = -25,  // an IIR section count below 1

    NuSPStsOverflow = 12,         // vector mathematics warnings
    NuSPStsUnderflow = 17,
    NuSPStsSingularity = 18,
    NuSPStsDomain = 19,
    NuSPStsCPUWarning = 20,       // the processor is not an Intel one; the level is set all the same
    NuSPStsUnsupportedCPU = 36,   // no usable processor information for the query
    NuSPStsCacheSizeUnknown = 37, // the processor reports no recognisable data cache
};

// The first 32-bit word of every state record names its kind. The IIR tags
// read as four characters when the word is written most significant byte first.
enum NuSPContextTag : uint32_t {
    NuSPContextNone = 0,
    NuSPContextFFTSpec = 6,
    NuSPContextIIR = 0x49493032,        // "II02"
    NuSPContextIIRDouble = 0x49493138,  // "II18"
    NuSPContextIIR13 = 0x49493133,      // "II13"
    NuSPContextIIR14 = 0x49493134,      // "II14"
};
