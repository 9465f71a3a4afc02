// Public entries of the real FFT: each dispatches to its level entry.

#include "primitives/fft/fft.h"

#include "primitives/dispatch/dispatch.h"

// Carries a real FFT through its life: a spec record is built first, asked for its work buffer
// size, passed to the forward and inverse calls, and finally freed. Each entry reads the processor
// level afresh and checks nothing itself, so argument errors come back from the chosen level
// function.
NuSPStatus NuFFTInitSpec(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint)
{
    // Slot order matters: NuSPCPULevel() indexes this array, so a function in the wrong slot could
    // run instructions the processor lacks.
    static constexpr NuSPLevelTable<NuFFTInitSpecFn> kTable = {{NuFFTInitSpecLevel0, NuFFTInitSpecLevel1,
                                                                NuFFTInitSpecLevel2, NuFFTInitSpecLevel3,
                                                                NuFFTInitSpecLevel4}};
    return NuSPDispatch(kTable, spec, order, flag, hint);
}

// The level must stay the same between building a record and querying it, or the query fails.
NuSPStatus NuFFTGetBufferSize(const NuFFTSpec* spec, int32_t* size)
{
    static constexpr NuSPLevelTable<NuFFTGetBufferSizeFn> kTable = {
        {NuFFTGetBufferSizeLevel0, NuFFTGetBufferSizeLevel1, NuFFTGetBufferSizeLevel2, NuFFTGetBufferSizeLevel3,
         NuFFTGetBufferSizeLevel4}};
    return NuSPDispatch(kTable, spec, size);
}

NuSPStatus NuFFTForwardReal(float* data, const NuFFTSpec* spec, uint8_t* buffer)
{
    // The Entry functions take one array and work in place; the NuFFTForwardRealLevel drivers take
    // separate source and destination arguments and do not fit this table.
    static constexpr NuSPLevelTable<NuFFTForwardRealFn> kTable = {
        {NuFFTForwardRealEntryLevel0, NuFFTForwardRealEntryLevel1, NuFFTForwardRealEntryLevel2,
         NuFFTForwardRealEntryLevel3, NuFFTForwardRealEntryLevel4}};
    return NuSPDispatch(kTable, data, spec, buffer);
}

NuSPStatus NuFFTInverseReal(float* data, const NuFFTSpec* spec, uint8_t* buffer)
{
    static constexpr NuSPLevelTable<NuFFTInverseRealFn> kTable = {
        {NuFFTInverseRealEntryLevel0, NuFFTInverseRealEntryLevel1, NuFFTInverseRealEntryLevel2,
         NuFFTInverseRealEntryLevel3, NuFFTInverseRealEntryLevel4}};
    return NuSPDispatch(kTable, data, spec, buffer);
}

NuSPStatus NuFFTFreeSpec(NuFFTSpec* spec)
{
    static constexpr NuSPLevelTable<NuFFTFreeSpecFn> kTable = {{NuFFTFreeSpecLevel0, NuFFTFreeSpecLevel1,
                                                                NuFFTFreeSpecLevel2, NuFFTFreeSpecLevel3,
                                                                NuFFTFreeSpecLevel4}};
    return NuSPDispatch(kTable, spec);
}
