/*
 * Builds IIR filter states inside a single memory block, loads their taps and releases them.
 * CreateState takes a byte count from one of the size functions, allocates, and runs a layout,
 * which places the record, points its arrays into the block, fills the delay line and finally
 * calls the level's loader. Loaders normalise the taps by 1/a0 and, above level 0, derive the
 * vector tables from them. Size functions and layouts compute the same offsets separately, so a
 * change to one array must be made in both.
 */
#pragma once
// Layout, creation and tap loading of IIR states, shared by the level files.
// Included inside each level file's anonymous namespace after that file has
// defined `struct Ops` with:
//   static constexpr int kLevel;                       0..4
//   static NuSPStatus Copy(const float*, float*, int32_t), Copy(const double*, double*, int32_t);
//   static NuSPStatus Zero(float*, int32_t), Zero(double*, int32_t);
//   static void* Malloc(int32_t); static void Free(void*);
//   static NuSPStatus LoadBiquad(const float*, NuIIRState*), LoadBiquad(const double*, NuIIRStateDouble*);
//   static NuSPStatus LoadDirect(const float*, NuIIRState*), LoadDirect(const double*, NuIIRStateDouble*);
//   static NuSPStatus LoadCascadeDF1(const float*, NuIIRState*);
//   static int32_t BuildOrder2(int32_t order, const float* taps, float* table); (level 4; 0 elsewhere)
// All arithmetic is plain scalar code: one rounding per operation.

template <typename T>
struct StateOf;
template <>
struct StateOf<float> {
    using type = NuIIRState;
};
template <>
struct StateOf<double> {
    using type = NuIIRStateDouble;
};
// T cannot be deduced through this alias; it comes from a taps argument or has to be written out,
// as in PlaceRecord<T>.
template <typename T>
using StateT = typename StateOf<T>::type;

// Rounds up to a multiple of 16, so 20 gives 32 and 16 stays 16. Taking 64 bits keeps large
// section counts from wrapping before FitSize sees them.
constexpr int64_t Up16(int64_t bytes) { return (bytes + 15) & ~int64_t(15); }

template <typename T>
T* At(void* base, int64_t bytes)
{
    return reinterpret_cast<T*>(static_cast<uint8_t*>(base) + bytes);
}

// ---- Biquad loader ----

template <typename T>
NuSPStatus CheckBiquadTaps(const T* taps, int32_t sections)
{
    for (int32_t s = 0; s < sections; ++s) {
        const T* t = taps + 6 * s;
        // t[3] is a0, the divisor. A zero b0 is refused with the same status, although nothing
        // divides by it.
        if (t[3] == T(0) || t[0] == T(0))
            return NuSPStsDivByZero;
    }
    return NuSPStsOk;
}

// Tables == false is level 0 (normalised taps only). AltH3 is the level-4
// float evaluation of h3.
template <typename T, bool Tables, bool AltH3>
NuSPStatus LoadBiquadTaps(const T* taps, StateT<T>* state)
{
    const int32_t sections = state->SectionCount;
    const NuSPStatus check = CheckBiquadTaps(taps, sections);
    if (check != NuSPStsOk)
        return check;
    for (int32_t s = 0; s < sections; ++s) {
        const T* t = taps + 6 * s;
        T* out = state->Taps + 5 * s;
        // One reciprocal is multiplied into all five taps; dividing each tap instead could round
        // differently. With a0 = 2, r is 0.5 and b0 = 3 is stored as 1.5.
        const T r = T(1) / t[3];
        out[0] = t[0] * r;
        out[1] = t[1] * r;
        out[2] = t[2] * r;
        out[3] = t[4] * r;
        out[4] = t[5] * r;
    }
    // Level 0 must stop here, because its layout leaves the table pointers null.
    if constexpr (!Tables)
        return NuSPStsOk;
    // Lanes of one 16-byte vector: four floats or two doubles.
    constexpr int lanes = int(16 / sizeof(T));
    for (int32_t s = 0; s < sections; ++s) {
        const T* t = taps + 6 * s;
        const T r = T(1) / t[3];
        const T b0 = t[0] * r, b1 = t[1] * r, b2 = t[2] * r;
        // Feedback taps are negated for the tables, so kernels add their products, while
        // state->Taps keeps the original sign.
        const T a1 = t[4] * (T(0) - r);
        const T a2 = (T(0) - r) * t[5];

        T* splat = state->SplatTaps + 3 * lanes * s;
        for (int i = 0; i < lanes; ++i) {
            splat[i] = b0;
            splat[lanes + i] = b1;
            splat[2 * lanes + i] = b2;
        }
        // A float section fills two 4-float vectors, padded with zeros; a double section fills
        // three 2-double vectors, with b0 doubled.
        if (sizeof(T) == 4) {
            T* st = state->SectionTaps + 8 * s;
            st[0] = b0, st[1] = b1, st[2] = b2, st[3] = T(0);
            st[4] = a1, st[5] = a2, st[6] = T(0), st[7] = T(0);
        } else {
            T* st = state->SectionTaps + 6 * s;
            st[0] = b0, st[1] = b0, st[2] = b1, st[3] = b2, st[4] = a1, st[5] = a2;
        }
        // h is the impulse response of y[n] = a1 y[n-1] + a2 y[n-2], and g is the same response
        // scaled by a2 and delayed by one. With a1 = a2 = 1, h2, h3, h4 are 2, 3, 5 and g2, g3, g4
        // are 1, 2, 3.
        const T h2 = a1 * a1 + a2;
        // Both forms equal a1^3 + 2 a1 a2 but round differently, so merging them would change the
        // tables of one level.
        const T h3 = AltH3 ? a1 * h2 + a2 * a1 : (h2 + a2) * a1;
        const T h4 = h2 * a2 + a1 * h3;
        const T g2 = a1 * a2;
        const T g3 = a2 * a2 + a1 * g2;
        const T g4 = a2 * g2 + g3 * a1;
        // Each row holds one input's share in four successive outputs: the previous output, the
        // one before it, then the feed-forward sums of the first three samples. The fourth sum
        // affects only its own output and needs no row.
        const T rows[20] = {a1, h2, h3, h4, a2, g2, g3, g4, T(1), a1, h2, h3,
                            T(0), T(1), a1, h2, T(0), T(0), T(1), a1};
        T* la = state->LookAhead + 20 * s;
        for (int i = 0; i < 20; ++i)
            la[i] = rows[i];
    }
    return NuSPStsOk;
}

// ---- Direct-form loader (order N = Order; taps b0..bN, a0..aN) ----

template <typename T>
void BuildDirectRows(const T* taps, int32_t n, T r, T* rows)
{
    auto R = [rows](int32_t k) { return rows + 4 * k; };
    for (int32_t k = 0; k < n; ++k) {
        // taps[n + 1] is a0, so a1 starts at n + 2. Row k weighs the output k + 1 samples back,
        // and column j is its share in output j. For order 1 with normalised a1 = -0.5, row 0
        // becomes 0.5, 0.25, 0.125, 0.0625.
        R(k)[0] = taps[n + 2 + k] * (T(0) - r);
        R(k)[1] = R(0)[0] * R(k)[0];
    }
    const T c1 = R(0)[0];
    // Coefficients past the order count as zero, since those rows are not yet written at this
    // point.
    const T c2 = n >= 2 ? R(1)[0] : T(0);
    const T c3 = n >= 3 ? R(2)[0] : T(0);
    // Each column needs the earlier ones complete, so these loops cannot be reordered. The bound
    // keeps the read inside the n feedback rows.
    for (int32_t k = 0; k + 1 < n; ++k)
        R(k)[1] = R(k)[1] + R(k + 1)[0];
    for (int32_t k = 0; k < n; ++k)
        R(k)[2] = R(k)[1] * c1 + c2 * R(k)[0];
    for (int32_t k = 0; k + 2 < n; ++k)
        R(k)[2] = R(k)[2] + R(k + 2)[0];
    for (int32_t k = 0; k < n; ++k)
        R(k)[3] = (R(k)[2] * c1 + c2 * R(k)[1]) + c3 * R(k)[0];
    for (int32_t k = 0; k + 3 < n; ++k)
        R(k)[3] = R(k)[3] + R(k + 3)[0];
    T* tail = R(n);
    // These three rows bring the total to n + 3. They read row 0, so n must be at least 1.
    const T trailing[12] = {T(1), R(0)[0], R(0)[1], R(0)[2], T(0), T(1), R(0)[0], R(0)[1], T(0), T(0), T(1), R(0)[0]};
    for (int i = 0; i < 12; ++i)
        tail[i] = trailing[i];
}

template <typename T, bool Tables, typename BuildOrder2>
NuSPStatus LoadDirectTaps(const T* taps, StateT<T>* state, BuildOrder2 buildOrder2)
{
    const int32_t n = state->Order;
    const T a0 = taps[n + 1];
    if (a0 == T(0))
        return NuSPStsDivByZero;
    const T r = T(1) / a0;
    T* out = state->Taps;
    out[0] = taps[0] * r;
    for (int32_t k = 1; k <= n; ++k) {
        out[k] = taps[k] * r;
        // a0 is dropped: for order 2, a1 moves from taps[4] to out[3], directly behind b2.
        out[n + k] = taps[n + 1 + k] * r;
    }
    if constexpr (!Tables) {
        (void)buildOrder2;
        return NuSPStsOk;
    } else {
        // The builder reads the normalised taps, so they must be stored first. A positive result
        // means LookAhead now holds the order-2 matrix, which the rows below would overwrite.
        if (buildOrder2(n, out, state->LookAhead) > 0)
            return NuSPStsOk;
    }
    constexpr int lanes = int(16 / sizeof(T));
    for (int32_t k = 0; k <= n; ++k)
        for (int i = 0; i < lanes; ++i)
            state->SplatTaps[lanes * k + i] = taps[k] * r;
    // Order 0 has no feedback taps, and BuildDirectRows needs at least one.
    if (n == 0)
        return NuSPStsOk;
    BuildDirectRows(taps, n, r, state->LookAhead);
    return NuSPStsOk;
}

// ---- Direct-form-I cascade loader ----

inline NuSPStatus LoadCascadeDF1Taps(const float* taps, NuIIRState* state)
{
    const int32_t sections = state->SectionCount;
    for (int32_t s = 0; s < sections; ++s)
        if (taps[6 * s + 3] == 0.0f)
            return NuSPStsDivByZero;
    for (int32_t s = 0; s < sections; ++s) {
        const float* t = taps + 6 * s;
        float* out = state->Taps + 5 * s;
        if (t[3] == 1.0f) {
            out[0] = t[0], out[1] = t[1], out[2] = t[2], out[3] = t[4], out[4] = t[5];
        } else {
            const float r = 1.0f / t[3];
            out[0] = t[0] * r, out[1] = t[1] * r, out[2] = t[2] * r, out[3] = t[4] * r, out[4] = t[5] * r;
        }
    }
    return NuSPStsOk;
}

// ---- Sizes ----

// Bytes of a block, or -1 when it does not fit a positive 32-bit count.
inline int32_t FitSize(int64_t bytes) { return bytes > 0 && bytes <= INT32_MAX ? int32_t(bytes) : -1; }

inline int32_t BiquadFloatBytes(bool tables, int64_t n, uint32_t tag)
{
    // The 128 covers the 96-byte header and up to 31 bytes of alignment. One section without
    // tables takes 32 + 16 + 128 = 176 bytes.
    int64_t bytes = Up16(20 * n) + Up16(8 * n) + 128;
    // The 40 floats per section are 12 for SplatTaps, 20 for LookAhead and 8 for SectionTaps.
    if (tables)
        bytes += 4 * (40 * n + (tag == NuSPContextIIR ? 1024 : 2048) + NuIIRFloatSpare);
    return FitSize(bytes);
}

inline int32_t BiquadDoubleBytes(bool tables, int64_t n, uint32_t tag)
{
    // Only the header is added, with no bytes for alignment, so the block itself must start on a
    // 32-byte boundary.
    int64_t bytes = Up16(40 * n) + 16 * n + 96;
    if (tables)
        bytes += 8 * (32 * n + (tag == NuSPContextIIR14 ? 1024 : 2048));
    return FitSize(bytes);
}

// Direct form of order N: taps, delay line, lane groups, rows, two work
// buffers; float blocks add the spare floats and 32 bytes to align.
template <typename T>
int32_t DirectBytes(int kLevel, int64_t n)
{
    const int64_t e = sizeof(T);
    int64_t bytes = NuIIRHeaderBytes + Up16((2 * n + 1) * e) + Up16((n + 1) * e);
    if (kLevel > 0) {
        int64_t rows = 16 * (n + 3) * e / 4;
        // The 15 x 8 float matrix takes 480 bytes, where the five ordinary rows of order 2 need
        // only 80.
        if (kLevel == 4 && e == 4 && n == 2)
            rows = rows > 480 ? rows : 480;
        bytes += 16 * (n + 1) + rows + 2 * NuIIRBlockLength * e;
        if (e == 4)
            bytes += 4 * NuIIRFloatSpare;
    }
    if (e == 4)
        bytes += 32;
    return FitSize(bytes);
}

inline int32_t CascadeDF1Bytes(int kLevel, int64_t sections)
{
    // The delay line takes four floats, 16 bytes, per section and so needs no rounding. This kind
    // has work buffers but no tap tables.
    int64_t bytes = NuIIRHeaderBytes + Up16(20 * sections) + 16 * sections + 32;
    if (kLevel > 0)
        bytes += 4 * (2 * NuIIRBlockLength + NuIIRFloatSpare);
    return FitSize(bytes);
}

// ---- Layouts ----

template <typename T>
StateT<T>* PlaceRecord(void* block, uint32_t tag, int32_t order, int32_t sections)
{
    const uintptr_t b = (reinterpret_cast<uintptr_t>(block) + 31) & ~uintptr_t(31);
    StateT<T>* state = reinterpret_cast<StateT<T>*>(b);
    state->Tag = tag;
    state->Order = order;
    state->SectionCount = sections;
    // Stays 0 for a state laid out in memory the caller owns; CreateState sets it to 1.
    state->Allocated = 0;
    state->Taps = At<T>(state, NuIIRHeaderBytes);
    // A placeholder: each layout moves DelayLine behind the taps once it knows their length.
    state->DelayLine = state->Taps;
    state->SplatTaps = state->LookAhead = state->SectionTaps = nullptr;
    state->Work = state->Work2 = nullptr;
    return state;
}

template <typename T>
void FillDelay(T* delayLine, const T* initial, int32_t count)
{
    if (count < 1)
        return;
    if (initial)
        Ops::Copy(initial, delayLine, count);
    else
        Ops::Zero(delayLine, count);
}

template <typename T>
NuSPStatus LayOutBiquad(StateT<T>** out, const T* taps, int32_t n, const T* delayLine, void* block, uint32_t tag)
{
    StateT<T>* state = PlaceRecord<T>(block, tag, 2 * n, n);
    *out = state;
    const int64_t e = sizeof(T);
    // One float section has 20 bytes of taps, so its delay line starts 32 bytes after them.
    state->DelayLine = At<T>(state->Taps, Up16(5 * n * e));
    FillDelay(state->DelayLine, delayLine, state->Order);
    if (Ops::kLevel > 0) {
        const int64_t delayBytes = e == 4 ? Up16(8 * n) : 16 * n;
        state->SplatTaps = At<T>(state->DelayLine, delayBytes);
        state->LookAhead = state->SplatTaps + int64_t(48 / e) * n;
        state->SectionTaps = state->LookAhead + 20 * int64_t(n);
        state->Work = state->SectionTaps + (e == 4 ? 8 : 6) * int64_t(n);
        // Must agree with the tag test in the size functions, otherwise Work2 would point past the
        // block.
        const bool single = e == 4 ? tag == NuSPContextIIR : tag == NuSPContextIIR14;
        state->Work2 = single ? nullptr : state->Work + NuIIRBlockLength;
    }
    // Loading comes last because the loader reads SectionCount and writes through the pointers set
    // above.
    return Ops::LoadBiquad(taps, state);
}

template <typename T>
NuSPStatus LayOutDirect(StateT<T>** out, const T* taps, int32_t n, const T* delayLine, void* block, uint32_t tag)
{
    StateT<T>* state = PlaceRecord<T>(block, tag, n, 0);
    *out = state;
    const int64_t e = sizeof(T);
    state->DelayLine = At<T>(state->Taps, Up16((2 * int64_t(n) + 1) * e));
    // The caller supplies n delay values; the extra last element is set to zero separately, which
    // also covers order 0.
    FillDelay(state->DelayLine, delayLine, n);
    state->DelayLine[n] = T(0);
    if (Ops::kLevel > 0) {
        state->SplatTaps = At<T>(state->DelayLine, Up16((int64_t(n) + 1) * e));
        state->LookAhead = state->SplatTaps + int64_t(16 / e) * (int64_t(n) + 1);
        int64_t rows = 4 * (int64_t(n) + 3);
        // Counted in floats: 15 x 8 = 120, the same 480 bytes that DirectBytes reserves.
        if (Ops::kLevel == 4 && e == 4 && n == 2)
            rows = 120;
        state->Work = state->LookAhead + rows;
        state->Work2 = state->Work + NuIIRBlockLength;
    }
    return Ops::LoadDirect(taps, state);
}

inline NuSPStatus LayOutCascadeDF1(NuIIRState** out, const float* taps, int32_t n, const float* delayLine,
                                   void* block)
{
    NuIIRState* state = PlaceRecord<float>(block, NuSPContextIIRCascadeDF1, 2 * n, n);
    *out = state;
    state->DelayLine = At<float>(state->Taps, Up16(20 * int64_t(n)));
    FillDelay(state->DelayLine, delayLine, 4 * n);
    if (Ops::kLevel > 0) {
        state->Work = state->DelayLine + 4 * int64_t(n);
        state->Work2 = state->Work + NuIIRBlockLength;
    }
    return Ops::LoadCascadeDF1(taps, state);
}

// Allocation around a layout; the caller's pointer is written only when
// the whole creation succeeded.
template <typename T, typename LayOut>
NuSPStatus CreateState(StateT<T>** out, int32_t bytes, LayOut layOut)
{
    // Catches the -1 that FitSize returns for a size out of range.
    if (bytes < 1)
        return NuSPStsMemAllocErr;
    void* block = Ops::Malloc(bytes);
    if (!block)
        return NuSPStsMemAllocErr;
    StateT<T>* state = nullptr;
    const NuSPStatus status = layOut(&state, block);
    // Valid even after a failed load, since the layouts store the record address before they call
    // the loader.
    state->Allocated = 1;
    // Only negative statuses count as failure; any other result is reported as NuSPStsOk.
    if (status < 0) {
        Ops::Free(block);
        return status;
    }
    *out = state;
    return NuSPStsOk;
}

// ---- Frees ----

template <typename State>
NuSPStatus FreeState(State* state, uint32_t tagA, uint32_t tagB, uint32_t tagC)
{
    if (!state)
        return NuSPStsNullPtr;
    const uint32_t tag = state->Tag;
    if (tag != tagA && tag != tagB && tag != tagC)
        return NuSPStsContextMismatch;
    // The record address itself is released, so it must equal the address the allocator returned.
    // With Allocated at 0 the memory stays with its owner and the call still succeeds.
    if (state->Allocated != 0)
        Ops::Free(state);
    return NuSPStsOk;
}
