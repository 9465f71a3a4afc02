/*
 * Fixes the call signatures of the vector, window, image, FFT and IIR operations; it holds
 * declarations and no code. A function type and its public entry repeat the same parameters, so a
 * changed parameter must be changed in both and in every level implementation. Results leave
 * through pointers because the return value is a NuSPStatus. Most groups work on plain arrays
 * alone, while the FFT and IIR groups need a record that is created first, handed to the later
 * calls and freed last. Such a record is valid only at the processor level that built it.
 */
#pragma once
// The dispatched operations of the signal primitives: one function type per
// operation (every level implementation has exactly this type) and the
// public entry. Complex vectors are interleaved (real, imaginary) float
// pairs counted in pairs, the pointer addressing the real part of element 0.

#include <cstdint>

#include "primitives/dispatch/status.h"

// Passed by value and measured in pixels, while the steps beside it are in bytes: a width of 10
// means 40 bytes of pixel data in each row.
struct NuImageSize {
    int32_t width;  // pixels per row
    int32_t height; // rows
};

// Left incomplete here, so callers can hold only a pointer to it and cannot copy it, take its size
// or depend on its layout.
struct NuFFTSpec;
// The float and double states are separate incomplete types, so passing one where the other is
// expected fails to compile.
struct NuIIRState;
struct NuIIRStateDouble;

// Fill, copy and move.
using NuVectorZeroFn = NuSPStatus(float* vector, int32_t n);
using NuVectorZeroDoubleFn = NuSPStatus(double* vector, int32_t n);
using NuVectorSetFn = NuSPStatus(float value, float* vector, int32_t n);
using NuVectorSetDoubleFn = NuSPStatus(double value, double* vector, int32_t n);
using NuVectorCopyFn = NuSPStatus(const float* source, float* destination, int32_t n);
using NuVectorCopyDoubleFn = NuSPStatus(const double* source, double* destination, int32_t n);
using NuVectorMoveFn = NuSPStatus(const float* source, float* destination, int32_t n);

// n counts elements, not bytes: n = 6 covers 24 bytes here and 48 bytes in the double form.
NuSPStatus NuVectorZero(float* vector, int32_t n);
NuSPStatus NuVectorZeroDouble(double* vector, int32_t n);
// The value comes first here, whereas NuVectorAddConst takes it in the middle and
// NuVectorThreshold takes its level last.
NuSPStatus NuVectorSet(float value, float* vector, int32_t n);
NuSPStatus NuVectorSetDouble(double value, double* vector, int32_t n);
NuSPStatus NuVectorCopy(const float* source, float* destination, int32_t n);
// Has the same signature as NuVectorCopy, so exchanging the two compiles without a diagnostic.
NuSPStatus NuVectorMove(const float* source, float* destination, int32_t n);
// NuVectorCopyDouble has level implementations only (no public entry).

// Element-wise arithmetic.
using NuVectorAddConstInPlaceFn = NuSPStatus(float value, float* vector, int32_t n);
using NuVectorAddConstFn = NuSPStatus(const float* source, float value, float* destination, int32_t n);
using NuVectorAddInPlaceFn = NuSPStatus(const float* source, float* sum, int32_t n);
using NuVectorAddFn = NuSPStatus(const float* first, const float* second, float* destination, int32_t n);
using NuVectorSubInPlaceFn = NuSPStatus(const float* subtrahend, float* difference, int32_t n);
using NuVectorSubFn = NuSPStatus(const float* subtrahend, const float* minuend, float* destination, int32_t n);
using NuVectorMulConstInPlaceFn = NuSPStatus(float value, float* vector, int32_t n);
using NuVectorAddProductFn = NuSPStatus(const float* first, const float* second, float* accumulator, int32_t n);
using NuVectorSquareFn = NuSPStatus(const float* source, float* destination, int32_t n);
using NuVectorSquareInPlaceFn = NuSPStatus(float* vector, int32_t n);

NuSPStatus NuVectorAddConstInPlace(float value, float* vector, int32_t n);
NuSPStatus NuVectorAddConst(const float* source, float value, float* destination, int32_t n);
// sum is the second operand as well as the result, so it must be filled before the call and its
// old contents are lost.
NuSPStatus NuVectorAddInPlace(const float* source, float* sum, int32_t n);
NuSPStatus NuVectorAdd(const float* first, const float* second, float* destination, int32_t n);
// difference supplies the minuend on entry and receives the result; only the subtrahend is left
// unchanged.
NuSPStatus NuVectorSubInPlace(const float* subtrahend, float* difference, int32_t n);
// The operands are in reverse of the written order: for a - b pass b first, then a. Both have the
// same type, so a swap compiles and merely flips the sign.
NuSPStatus NuVectorSub(const float* subtrahend, const float* minuend, float* destination, int32_t n);
NuSPStatus NuVectorMulConstInPlace(float value, float* vector, int32_t n);
// The accumulator is read as well as written, so it needs defined contents, such as zeros, before
// the first call of a running sum.
NuSPStatus NuVectorAddProduct(const float* first, const float* second, float* accumulator, int32_t n);
NuSPStatus NuVectorSquare(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorSquareInPlace(float* vector, int32_t n);

// Complex product, element-wise maximum, dot product.
using NuVectorMulComplexFn = NuSPStatus(const float* first, const float* second, float* destination, int32_t n);
using NuVectorMaxEveryFn = NuSPStatus(const float* source, float* vector, int32_t n);
using NuVectorDotProductFn = NuSPStatus(const float* first, const float* second, int32_t n, float* result);

// n counts complex pairs, so n = 4 spans 8 floats in each of the three arrays. Passing the float
// count instead would run past their ends.
NuSPStatus NuVectorMulComplex(const float* first, const float* second, float* destination, int32_t n);
NuSPStatus NuVectorMaxEvery(const float* source, float* vector, int32_t n);
// Here n stands before the output pointer, not at the end; result receives a single float, not a
// vector.
NuSPStatus NuVectorDotProduct(const float* first, const float* second, int32_t n, float* result);

// Extrema and their positions.
using NuVectorMaxFn = NuSPStatus(const float* source, int32_t n, float* maximum);
using NuVectorMinFn = NuSPStatus(const float* source, int32_t n, float* minimum);
using NuVectorMaxIndexFn = NuSPStatus(const float* source, int32_t n, float* maximum, int32_t* position);
using NuVectorMinIndexFn = NuSPStatus(const float* source, int32_t n, float* minimum, int32_t* position);
using NuVectorMinMaxFn = NuSPStatus(const float* source, int32_t n, float* minimum, float* maximum);

NuSPStatus NuVectorMax(const float* source, int32_t n, float* maximum);
NuSPStatus NuVectorMin(const float* source, int32_t n, float* minimum);
// Value and position come back through separate pointers. The position has the same type as n, so
// it can express every index of the vector.
NuSPStatus NuVectorMaxIndex(const float* source, int32_t n, float* maximum, int32_t* position);
NuSPStatus NuVectorMinIndex(const float* source, int32_t n, float* minimum, int32_t* position);
// The minimum pointer precedes the maximum pointer. Both are float*, so the compiler cannot detect
// a swap.
NuSPStatus NuVectorMinMax(const float* source, int32_t n, float* minimum, float* maximum);

// Threshold, magnitude and phase.
using NuVectorThresholdFn = NuSPStatus(float* vector, int32_t n, float level);
using NuVectorMagnitudeFn = NuSPStatus(const float* source, float* destination, int32_t n);
using NuVectorPhaseFn = NuSPStatus(const float* source, float* destination, int32_t n);

NuSPStatus NuVectorThreshold(float* vector, int32_t n, float level);
NuSPStatus NuVectorMagnitude(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorPhase(const float* source, float* destination, int32_t n);

// Integer-to-float conversion.
using NuVectorInt16ToFloatFn = NuSPStatus(const int16_t* source, float* destination, int32_t n);
using NuVectorInt32ToFloatFn = NuSPStatus(const int32_t* source, float* destination, int32_t n);

// Source and destination differ in element width: n = 8 reads 16 bytes and writes 32. A float can
// represent every int16_t value exactly.
NuSPStatus NuVectorInt16ToFloat(const int16_t* source, float* destination, int32_t n);
// Elements are 4 bytes wide on both sides. A float has 24 significant bits, so larger integers may
// be rounded: 16777217 has no exact float.
NuSPStatus NuVectorInt32ToFloat(const int32_t* source, float* destination, int32_t n);

// Window generators (in place).
using NuWindowBartlettFn = NuSPStatus(float* vector, int32_t n);
using NuWindowBlackmanFn = NuSPStatus(float* vector, int32_t n);
using NuWindowHannFn = NuSPStatus(float* vector, int32_t n);

// The three generators share one signature and have no separate source, so a caller who still
// needs the original samples must keep a copy.
NuSPStatus NuWindowBartlett(float* vector, int32_t n);
NuSPStatus NuWindowBlackman(float* vector, int32_t n);
NuSPStatus NuWindowHann(float* vector, int32_t n);

// Reversal of 32-bit elements.
using NuVectorReverseFn = NuSPStatus(const uint32_t* source, uint32_t* destination, int32_t n);
using NuVectorReverseInPlaceFn = NuSPStatus(uint32_t* vector, int32_t n);

// The elements are typed as uint32_t, so a float vector does not convert by itself and needs a
// pointer cast.
NuSPStatus NuVectorReverse(const uint32_t* source, uint32_t* destination, int32_t n);
NuSPStatus NuVectorReverseInPlace(uint32_t* vector, int32_t n);

// Rectangles of 4-byte pixels; steps are byte distances between rows.
using NuImageCopy8u4Fn = NuSPStatus(const uint8_t* source, int32_t sourceStep,
                                    uint8_t* destination, int32_t destinationStep, NuImageSize size);
using NuImageFill8u4Fn = NuSPStatus(const uint8_t* value, uint8_t* destination,
                                    int32_t destinationStep, NuImageSize size);

// Each side has its own step, so the two images may differ in row padding. Row y begins y * step
// bytes after the start: with a step of 64, row 3 begins at byte 192, whatever the width.
NuSPStatus NuImageCopy8u4(const uint8_t* source, int32_t sourceStep,
                          uint8_t* destination, int32_t destinationStep, NuImageSize size);
// value is a pointer to the bytes of one pixel, not a packed integer, so all 4 bytes of a pixel
// must be readable there.
NuSPStatus NuImageFill8u4(const uint8_t* value, uint8_t* destination,
                          int32_t destinationStep, NuImageSize size);

// Real FFT (records built and read only at one level).
using NuFFTInitSpecFn = NuSPStatus(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint);
using NuFFTGetBufferSizeFn = NuSPStatus(const NuFFTSpec* spec, int32_t* size);
using NuFFTForwardRealFn = NuSPStatus(float* data, const NuFFTSpec* spec, uint8_t* buffer);
using NuFFTInverseRealFn = NuSPStatus(float* data, const NuFFTSpec* spec, uint8_t* buffer);
using NuFFTFreeSpecFn = NuSPStatus(NuFFTSpec* spec);

// Takes the address of the caller's pointer, through which the new record is handed back. This
// comes before every other FFT call, and the level must not be forced to another value while the
// record is in use.
NuSPStatus NuFFTInitSpec(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint);
// Ask this after the record exists and before the first transform, since the transforms take their
// work buffer from the caller.
NuSPStatus NuFFTGetBufferSize(const NuFFTSpec* spec, int32_t* size);
// data is both input and output. The spec is const while the buffer is writable scratch, so calls
// running at the same time need a buffer each.
NuSPStatus NuFFTForwardReal(float* data, const NuFFTSpec* spec, uint8_t* buffer);
NuSPStatus NuFFTInverseReal(float* data, const NuFFTSpec* spec, uint8_t* buffer);
// Receives the pointer by value, so the caller's own variable keeps its old address and must not
// be used again.
NuSPStatus NuFFTFreeSpec(NuFFTSpec* spec);

// IIR states and filtering.
using NuIIRInitStateFn = NuSPStatus(NuIIRState** state, const float* taps, int32_t sections, const float* delayLine);
using NuIIRInitStateDoubleFn = NuSPStatus(NuIIRStateDouble** state, const double* taps, int32_t sections,
                                          const double* delayLine);
using NuIIRSetTapsFn = NuSPStatus(const float* taps, NuIIRState* state);
using NuIIRSetTapsDoubleFn = NuSPStatus(const double* taps, NuIIRStateDouble* state);
using NuIIRFreeStateFn = NuSPStatus(NuIIRState* state);
using NuIIRFreeStateDoubleFn = NuSPStatus(NuIIRStateDouble* state);
using NuIIRFreeStateTag13Fn = NuSPStatus(NuIIRStateDouble* state);
using NuIIRFilterFn = NuSPStatus(const float* source, float* destination, int32_t n, NuIIRState* state);
using NuIIRFilterDoubleFn = NuSPStatus(const float* source, float* destination, int32_t n, NuIIRStateDouble* state);

// The state comes first here but last in NuIIRSetTaps and NuIIRFilter. Taps and delay line are
// const inputs.
NuSPStatus NuIIRInitState(NuIIRState** state, const float* taps, int32_t sections, const float* delayLine);
NuSPStatus NuIIRInitStateDouble(NuIIRStateDouble** state, const double* taps, int32_t sections,
                                const double* delayLine);
// Takes no section count, so the number of taps read cannot be given here; the array must suit the
// state it is applied to.
NuSPStatus NuIIRSetTaps(const float* taps, NuIIRState* state);
NuSPStatus NuIIRSetTapsDouble(const double* taps, NuIIRStateDouble* state);
NuSPStatus NuIIRFreeState(NuIIRState* state);
NuSPStatus NuIIRFreeStateDouble(NuIIRStateDouble* state);
// Takes the same type as NuIIRFreeStateDouble, so the compiler cannot tell a call of one from a
// call of the other.
NuSPStatus NuIIRFreeStateTag13(NuIIRStateDouble* state);
// The state is not const because filtering carries history from one block to the next; give each
// independent signal its own state.
NuSPStatus NuIIRFilter(const float* source, float* destination, int32_t n, NuIIRState* state);
// Only the state is of the double kind; the samples stay float on both sides.
NuSPStatus NuIIRFilterDouble(const float* source, float* destination, int32_t n, NuIIRStateDouble* state);
