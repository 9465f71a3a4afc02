/*
 * Builds filter states and replaces their taps, with one set of functions for each level. A biquad
 * creator asks Ops for the byte count, then gives CreateState a callback that lays the state out
 * in the new block. Direct and cascade creators follow the same path but compute the size from
 * Ops::kLevel. The tap setters work on a finished state: they compare its tag first and then pass
 * the taps to the matching loader in Ops. Argument checks run before any allocation or tag read in
 * the initialisers, the direct and cascade creators and the setters.
 */
#pragma once
// The per-level state functions that every level defines alike. Included at
// file scope by each iir_state_level<N>.cpp after its anonymous namespace
// (Ops and the body of iir_state_body.h), with NU_IIR_LEVEL_SUFFIX set to
// Level<N>.

#define NU_IIR_CAT2(a, b) a##b
// The extra step makes the preprocessor expand the suffix macro before pasting. Used directly, ##
// would glue on the literal text NU_IIR_LEVEL_SUFFIX.
#define NU_IIR_CAT(a, b) NU_IIR_CAT2(a, b)
// With the suffix set to Level4, NU_IIR_NAME(NuIIRInitState) becomes NuIIRInitStateLevel4.
#define NU_IIR_NAME(base) NU_IIR_CAT(base, NU_IIR_LEVEL_SUFFIX)

// Allocates nothing itself: the caller supplies the block, which must be at least as large as the
// size function reports for the same section count and tag.
NuSPStatus NU_IIR_NAME(NuIIRStateLayout)(NuIIRState** state, const float* taps, int32_t sections,
                                         const float* delayLine, void* block, uint32_t tag)
{
    return LayOutBiquad<float>(state, taps, sections, delayLine, block, tag);
}

NuSPStatus NU_IIR_NAME(NuIIRStateDoubleLayout)(NuIIRStateDouble** state, const double* taps, int32_t sections,
                                               const double* delayLine, void* block, uint32_t tag)
{
    return LayOutBiquad<double>(state, taps, sections, delayLine, block, tag);
}

// Does not check taps, state or sections itself; NuIIRInitState does so before it calls. Other
// callers have to meet the same conditions.
NuSPStatus NU_IIR_NAME(NuIIRCreateBiquadStateFloat)(NuIIRState** state, const float* taps, int32_t sections,
                                                    const float* delayLine, uint32_t tag)
{
    int32_t bytes = 0;
    // Any failure of the size function is reported as an allocation error, whatever its own status
    // was.
    if (Ops::SizeFloat(sections, &bytes, tag) != NuSPStsOk)
        return NuSPStsMemAllocErr;
    // The callback captures the parameters by reference, so it must run before this function
    // returns. The size and the layout use the same sections and tag, which keeps the block large
    // enough for what is placed in it.
    return CreateState<float>(state, bytes, [&](NuIIRState** made, void* block) {
        return NU_IIR_NAME(NuIIRStateLayout)(made, taps, sections, delayLine, block, tag);
    });
}

NuSPStatus NU_IIR_NAME(NuIIRCreateBiquadStateDouble)(NuIIRStateDouble** state, const double* taps,
                                                     int32_t sections, const double* delayLine, uint32_t tag)
{
    int32_t bytes = 0;
    if (Ops::SizeDouble(sections, &bytes, tag) != NuSPStsOk)
        return NuSPStsMemAllocErr;
    // Same scheme as for float, with the size taken from SizeDouble.
    return CreateState<double>(state, bytes, [&](NuIIRStateDouble** made, void* block) {
        return NU_IIR_NAME(NuIIRStateDoubleLayout)(made, taps, sections, delayLine, block, tag);
    });
}

NuSPStatus NU_IIR_NAME(NuIIRInitState)(NuIIRState** state, const float* taps, int32_t sections,
                                       const float* delayLine)
{
    // Pointers are tested before the count, so null taps with 0 sections give the null pointer
    // error. The delay line is passed on without a test.
    if (!taps || !state)
        return NuSPStsNullPtr;
    // At least one section is needed: 1 is accepted, 0 and negative counts are refused.
    if (sections < 1)
        return NuSPStsFilterOrderErr;
    return NU_IIR_NAME(NuIIRCreateBiquadStateFloat)(state, taps, sections, delayLine, NuSPContextIIR);
}

NuSPStatus NU_IIR_NAME(NuIIRInitStateDouble)(NuIIRStateDouble** state, const double* taps, int32_t sections,
                                             const double* delayLine)
{
    if (!taps || !state)
        return NuSPStsNullPtr;
    if (sections < 1)
        return NuSPStsFilterOrderErr;
    // The tag fixed here is the one NuIIRSetTapsDouble later demands.
    return NU_IIR_NAME(NuIIRCreateBiquadStateDouble)(state, taps, sections, delayLine, NuSPContextIIRDouble);
}

NuSPStatus NU_IIR_NAME(NuIIRSetTaps)(const float* taps, NuIIRState* state)
{
    if (!taps || !state)
        return NuSPStsNullPtr;
    // Read only after the null test, since it dereferences state. It keeps direct and cascade
    // states, which share the NuIIRState type, away from the biquad loader.
    if (state->Tag != NuSPContextIIR)
        return NuSPStsContextMismatch;
    return Ops::LoadBiquad(taps, state);
}

NuSPStatus NU_IIR_NAME(NuIIRSetTapsDouble)(const double* taps, NuIIRStateDouble* state)
{
    if (!taps || !state)
        return NuSPStsNullPtr;
    // Only this tag passes. States tagged 13 or 14 are also NuIIRStateDouble, but their taps
    // cannot be replaced here.
    if (state->Tag != NuSPContextIIRDouble)
        return NuSPStsContextMismatch;
    return Ops::LoadBiquad(taps, state);
}

// ---- The kinds that no public operation creates ----

NuSPStatus NU_IIR_NAME(NuIIRCreateDirectStateFloat)(NuIIRState** state, const float* taps, int32_t order,
                                                    const float* delayLine)
{
    if (!taps || !state)
        return NuSPStsNullPtr;
    // Order 0 is valid here, whereas a section count must be at least 1.
    if (order < 0)
        return NuSPStsFilterOrderErr;
    // The size depends on kLevel as well as the order, so a state is sized for the level that
    // creates it.
    return CreateState<float>(state, DirectBytes<float>(Ops::kLevel, order), [&](NuIIRState** made, void* block) {
        return LayOutDirect<float>(made, taps, order, delayLine, block, NuSPContextIIRDirect);
    });
}

NuSPStatus NU_IIR_NAME(NuIIRCreateDirectStateDouble)(NuIIRStateDouble** state, const double* taps, int32_t order,
                                                     const double* delayLine)
{
    if (!taps || !state)
        return NuSPStsNullPtr;
    if (order < 0)
        return NuSPStsFilterOrderErr;
    return CreateState<double>(state, DirectBytes<double>(Ops::kLevel, order),
                               [&](NuIIRStateDouble** made, void* block) {
                                   // The double kind has its own tag, which is how the tap setter
                                   // for double direct states recognises it.
                                   return LayOutDirect<double>(made, taps, order, delayLine, block,
                                                               NuSPContextIIRDirectDouble);
                               });
}

NuSPStatus NU_IIR_NAME(NuIIRCreateCascadeDF1State)(NuIIRState** state, const float* taps, int32_t sections,
                                                   const float* delayLine)
{
    if (!taps || !state)
        return NuSPStsNullPtr;
    if (sections < 1)
        return NuSPStsFilterOrderErr;
    // No tag is passed to the layout function, as this creator serves a single kind.
    return CreateState<float>(state, CascadeDF1Bytes(Ops::kLevel, sections), [&](NuIIRState** made, void* block) {
        return LayOutCascadeDF1(made, taps, sections, delayLine, block);
    });
}

NuSPStatus NU_IIR_NAME(NuIIRSetTapsOtherKind)(const float* taps, NuIIRState* state)
{
    if (!taps || !state)
        return NuSPStsNullPtr;
    // Both kinds share one record type, so the tag alone decides which loader may interpret the
    // taps. A biquad state matches neither test and ends in the mismatch below.
    if (state->Tag == NuSPContextIIRDirect)
        return Ops::LoadDirect(taps, state);
    if (state->Tag == NuSPContextIIRCascadeDF1)
        return Ops::LoadCascadeDF1(taps, state);
    return NuSPStsContextMismatch;
}

NuSPStatus NU_IIR_NAME(NuIIRSetTapsOtherKindDouble)(const double* taps, NuIIRStateDouble* state)
{
    if (!taps || !state)
        return NuSPStsNullPtr;
    // Double has only the direct kind here, so one comparison replaces the choice made for float.
    if (state->Tag != NuSPContextIIRDirectDouble)
        return NuSPStsContextMismatch;
    return Ops::LoadDirect(taps, state);
}
