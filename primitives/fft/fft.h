#pragma once
// The real fast Fourier transform: N = 2^order real points (order 0..27),
// in place, packed spectrum
//   float 0: X[0], float 1: X[N/2], floats 2k, 2k+1: Re X[k], Im X[k] (k = 1..N/2-1).
// Forward X[k] = sum x[n] e^(-2 pi i k n/N); inverse with e^(+...) over all N
// bins (X[N-k] = conj X[k]); the flag of NuFFTInitSpec picks which direction
// multiplies by 1/N or 1/sqrt(N). The public entries are declared in
// primitives/dispatch/catalogue.h:
//   NuFFTInitSpec, NuFFTGetBufferSize, NuFFTForwardReal, NuFFTInverseReal, NuFFTFreeSpec.

#include <cstdint>

#include "primitives/dispatch/catalogue.h"
#include "primitives/fft/fft_spec.h"

// ---- Level entries behind the public stubs ----
NuSPStatus NuFFTInitSpecLevel0(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint);
NuSPStatus NuFFTInitSpecLevel1(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint);
NuSPStatus NuFFTInitSpecLevel2(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint);
NuSPStatus NuFFTInitSpecLevel3(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint);
NuSPStatus NuFFTInitSpecLevel4(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint);

// A record built at another level is refused like a wrong tag.
NuSPStatus NuFFTGetBufferSizeLevel0(const NuFFTSpec* spec, int32_t* size);
NuSPStatus NuFFTGetBufferSizeLevel1(const NuFFTSpec* spec, int32_t* size);
NuSPStatus NuFFTGetBufferSizeLevel2(const NuFFTSpec* spec, int32_t* size);
NuSPStatus NuFFTGetBufferSizeLevel3(const NuFFTSpec* spec, int32_t* size);
NuSPStatus NuFFTGetBufferSizeLevel4(const NuFFTSpec* spec, int32_t* size);

NuSPStatus NuFFTFreeSpecLevel0(NuFFTSpec* spec);
NuSPStatus NuFFTFreeSpecLevel1(NuFFTSpec* spec);
NuSPStatus NuFFTFreeSpecLevel2(NuFFTSpec* spec);
NuSPStatus NuFFTFreeSpecLevel3(NuFFTSpec* spec);
NuSPStatus NuFFTFreeSpecLevel4(NuFFTSpec* spec);

NuSPStatus NuFFTForwardRealEntryLevel0(float* data, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTForwardRealEntryLevel1(float* data, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTForwardRealEntryLevel2(float* data, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTForwardRealEntryLevel3(float* data, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTForwardRealEntryLevel4(float* data, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTInverseRealEntryLevel0(float* data, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTInverseRealEntryLevel1(float* data, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTInverseRealEntryLevel2(float* data, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTInverseRealEntryLevel3(float* data, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTInverseRealEntryLevel4(float* data, const NuFFTSpec* spec, uint8_t* buffer);

// ---- Size queries and builders of each level ----
// Counts: record block, set-up scratch block (0 when none), work
// buffer as NuFFTGetBufferSize reports it. -15 order, -8 null pointer,
// -16 flag, -15 length, in that order.
NuSPStatus NuFFTSpecSizeLevel0(int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* scratchBytes,
                               int32_t* workBytes);
NuSPStatus NuFFTSpecSizeLevel1(int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* scratchBytes,
                               int32_t* workBytes);
NuSPStatus NuFFTSpecSizeLevel2(int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* scratchBytes,
                               int32_t* workBytes);
NuSPStatus NuFFTSpecSizeLevel3(int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* scratchBytes,
                               int32_t* workBytes);
NuSPStatus NuFFTSpecSizeLevel4(int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* scratchBytes,
                               int32_t* workBytes);

// Builds the record at the block's first 32-byte boundary (owned 0); the
// scratch block may be null when the size query reported none.
NuSPStatus NuFFTSpecInitLevel0(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint, void* block, void* scratch);
NuSPStatus NuFFTSpecInitLevel1(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint, void* block, void* scratch);
NuSPStatus NuFFTSpecInitLevel2(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint, void* block, void* scratch);
NuSPStatus NuFFTSpecInitLevel3(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint, void* block, void* scratch);
NuSPStatus NuFFTSpecInitLevel4(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint, void* block, void* scratch);

// ---- Drivers (source and destination the same array or disjoint) ----
NuSPStatus NuFFTForwardRealLevel0(const float* source, float* destination, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTForwardRealLevel1(const float* source, float* destination, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTForwardRealLevel2(const float* source, float* destination, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTForwardRealLevel3(const float* source, float* destination, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTForwardRealLevel4(const float* source, float* destination, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTInverseRealLevel0(const float* source, float* destination, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTInverseRealLevel1(const float* source, float* destination, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTInverseRealLevel2(const float* source, float* destination, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTInverseRealLevel3(const float* source, float* destination, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTInverseRealLevel4(const float* source, float* destination, const NuFFTSpec* spec, uint8_t* buffer);
