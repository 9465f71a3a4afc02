// Level-0 forward complex FFT: bit reversal, radix-4 kernel, radix-2
// combine of 1024-point blocks, row/column split, real post-processing.

#include <algorithm>
#include <cstring>

#include "primitives/fft/fft_level0.h"
#include "primitives/fft/fft_tables.h"
#include "primitives/vector/vector_arith.h"

namespace {

// Indices count complex points, so point i occupies floats 2i and 2i+1.
inline void SwapPoints(float* data, int32_t a, int32_t b)
{
    std::swap(data[2 * a], data[2 * b]);
    std::swap(data[2 * a + 1], data[2 * b + 1]);
}

inline void CopyPoint(const float* source, int32_t from, float* destination, int32_t to)
{
    destination[2 * to] = source[2 * from];
    destination[2 * to + 1] = source[2 * from + 1];
}

// a * w
inline void Mul(const float* a, const float* w, float& re, float& im)
{
    // Both products are formed from a and w before the caller stores anything over them, so the
    // results may later be written back to the place a points to.
    re = a[0] * w[0] - a[1] * w[1];
    im = a[0] * w[1] + a[1] * w[0];
}

// Radix-4 passes of span S over the whole array (records of the array's order).
void Radix4Pass(float* data, int32_t points, int32_t span, const float* records)
{
    const int32_t quarter = span / 4;
    // The records belong to a transform of `points`, so a shorter span strides through them: with
    // 1024 points and span 64 the step is 16, and j = 1 reads record 16, the 64th root of unity.
    const int32_t recordStep = points / span;
    for (int32_t block = 0; block < points; block += span) {
        float* p = data + 2 * block;
        for (int32_t j = 0; j < quarter; ++j) {
            float* a0 = p + 2 * j;
            float* a1 = a0 + 2 * quarter;
            float* a2 = a1 + 2 * quarter;
            float* a3 = a2 + 2 * quarter;
            float b1r, b1i, b2r, b2i, b3r, b3i;
            // At j = 0 all three twiddles are 1, so the multiplications and the record lookup are
            // skipped.
            if (j == 0) {
                b1r = a1[0], b1i = a1[1];
                b2r = a2[0], b2i = a2[1];
                b3r = a3[0], b3i = a3[1];
            } else {
                const float* r = records + 6 * (j * recordStep);
                Mul(a1, r + 2, b1r, b1i);
                Mul(a2, r, b2r, b2i);
                Mul(a3, r + 4, b3r, b3i);
            }
            const float sr = a0[0] + b1r, si = a0[1] + b1i;
            const float dr = a0[0] - b1r, di = a0[1] - b1i;
            const float tr = b2r + b3r, ti = b2i + b3i;
            const float ur = b2r - b3r, ui = b2i - b3i;
            a0[0] = sr + tr;
            a0[1] = si + ti;
            a2[0] = sr - tr;
            a2[1] = si - ti;
            // (a0 - b1) -/+ i (b2 - b3)
            a1[0] = dr + ui;
            a1[1] = di - ur;
            a3[0] = dr - ui;
            a3[1] = di + ur;
        }
    }
}

// The count is in floats, twice the number of complex points, because the real factor applies
// equally to both parts.
void ScaleIfForward(const NuFFTSpec* spec, float* data, int32_t floats)
{
    if (spec->scaleForward == 1)
        NuVectorMulConstInPlaceLevel0(spec->factor, data, floats);
}

// 1024-point radix-4 blocks (last first), scaled, then the radix-2 combine.
void BlocksAndCombine(const NuFFTSpec* spec, float* data, int32_t points)
{
    for (int32_t block = points / 1024 - 1; block >= 0; --block) {
        float* p = data + 2 * 1024 * block;
        NuFFTRadix4Forward32fc(p, 1024, spec->radixTable);
        ScaleIfForward(spec, p, 2048);
    }
    NuFFTRadix2CombineForward32fc(data, points, 1024, spec->combineTable, 256);
}

} // namespace

// Each table entry is twice a point index whose lowest and highest bits are 0, and one entry pair
// yields four swaps by setting those two bits in turn. For 16 points the table would be 4, 8, 0,
// 12, 0: the pair 4, 8 swaps points 2 and 4, 3 and 12, 10 and 5, 11 and 13, and the 12 swaps 7 and
// 14.
void NuFFTBitReverseInPlace32fc(float* data, int32_t points, const int32_t* table)
{
    // One or two points are their own bit reversal, so the table is not even read.
    if (points < 4)
        return;
    const int32_t half = points / 2;
    const int32_t* e = table;
    // A 0 can end the list because index 0 is never stored; its swap is done separately below.
    for (; *e != 0; e += 2) {
        const int32_t i2 = e[0] / 2, j2 = e[1] / 2; // points 2i and 2j
        SwapPoints(data, i2, j2);
        SwapPoints(data, i2 + 1, half + j2);
        SwapPoints(data, half + i2, j2 + 1);
        SwapPoints(data, half + i2 + 1, half + j2 + 1);
    }
    // i = 0, then the self-paired values up to the closing 0.
    SwapPoints(data, 1, half);
    // The increment steps over the 0 that closed the pair list. In this second list the middle
    // bits read the same both ways, so only the two points whose outer bits differ have to move.
    for (++e; *e != 0; ++e) {
        const int32_t i2 = *e / 2;
        SwapPoints(data, i2 + 1, half + i2);
    }
}

// Out-of-place form that reads the same table as the in-place one. Source and destination must not
// overlap, because points are written before others have been read.
void NuFFTBitReverseCopy32fc(const float* source, float* destination, int32_t points, const int32_t* table)
{
    // Lengths 1, 2 and 4 are written out without the table: the first and last points stay in
    // place, and for 4 points the middle two trade places.
    if (points < 8) {
        CopyPoint(source, 0, destination, 0);
        CopyPoint(source, points - 1, destination, points - 1);
        if (points > 2) {
            CopyPoint(source, 1, destination, 2);
            CopyPoint(source, 2, destination, 1);
        }
        return;
    }
    const int32_t half = points / 2;
    // Sets the lowest and highest bits of both indices; a low bit in the source becomes a high bit
    // in the destination and the reverse, hence the crossed offsets of 1 and half.
    auto four = [&](int32_t to, int32_t from) {
        CopyPoint(source, from, destination, to);
        CopyPoint(source, half + from, destination, to + 1);
        CopyPoint(source, from + 1, destination, half + to);
        CopyPoint(source, half + from + 1, destination, half + to + 1);
    };
    const int32_t* e = table;
    for (; *e != 0; e += 2) {
        const int32_t i2 = e[0] / 2, j2 = e[1] / 2;
        // Nothing is swapped here, so each pair must be copied in both directions.
        four(j2, i2);
        four(i2, j2);
    }
    four(0, 0);
    for (++e; *e != 0; ++e)
        four(*e / 2, *e / 2);
}

// Expects bit-reversed input and leaves the spectrum in natural order, unscaled. The records must
// be those for a transform of exactly `points`, a power of two; fewer than 4 points come back
// unchanged.
void NuFFTRadix4Forward32fc(float* data, int32_t points, const float* records)
{
    const int32_t L = points;
    if (L < 4)
        return;
    int32_t q = 0;
    while ((int32_t(1) << q) < L)
        ++q;

    // First radix-4 pass, on groups of 4 neighbours, where every twiddle is 1.
    for (int32_t g = 0; g < L; g += 4) {
        float* x = data + 2 * g;
        const float s0r = x[0] + x[2], s0i = x[1] + x[3];
        const float d0r = x[0] - x[2], d0i = x[1] - x[3];
        const float s1r = x[4] + x[6], s1i = x[5] + x[7];
        const float d1r = x[4] - x[6], d1i = x[5] - x[7];
        x[0] = s0r + s1r;
        x[1] = s0i + s1i;
        x[4] = s0r - s1r;
        x[5] = s0i - s1i;
        // (x0 - x1) -/+ i (x2 - x3)
        x[2] = d0r + d1i;
        x[3] = d0i - d1r;
        x[6] = d0r - d1i;
        x[7] = d0i + d1r;
    }

    int32_t span;
    // An odd order cannot be covered by factors of 4 alone, so one radix-2 stage of span 8 is put
    // in after the first pass: 32 points run as spans 4, 8, 32, while 64 points run as 4, 16, 64.
    if (q & 1) {
        if (L >= 8) {
            // Record L/8 is the eighth root (c, -c) with c about 0.7071, so c3 equals -c. The
            // twiddles at k = 1, 2 and 3 are then (c, -c), -i and (-c, -c), which lets the
            // products below use one multiplication per part.
            const float c = records[6 * (L / 8)];
            const float c3 = records[6 * (L / 8) + 1];
            for (int32_t g = 0; g < L; g += 8) {
                float* a = data + 2 * g;
                float* b = a + 8;
                float wr[4], wi[4];
                wr[0] = b[0], wi[0] = b[1];
                wr[1] = (b[2] + b[3]) * c, wi[1] = (b[3] - b[2]) * c;
                wr[2] = b[5], wi[2] = -b[4];
                wr[3] = (b[6] - b[7]) * c3, wi[3] = (b[7] + b[6]) * c3;
                for (int32_t k = 0; k < 4; ++k) {
                    const float ar = a[2 * k], ai = a[2 * k + 1];
                    a[2 * k] = ar + wr[k];
                    a[2 * k + 1] = ai + wi[k];
                    b[2 * k] = ar - wr[k];
                    b[2 * k + 1] = ai - wi[k];
                }
            }
        }
        span = 32;
    } else {
        span = 16;
    }
    for (; span <= L; span *= 4)
        Radix4Pass(data, L, span, records);
}

// Doubles the transform length until it reaches `length`; if block already equals it, no stage
// runs. Only a quarter of the circle is needed in the table, since the twiddle at j + B/2 is -i
// times the one at j. For length 4096 and B = 1024 the stride is 2 and the last index is 1022,
// below 4096/4.
void NuFFTRadix2CombineForward32fc(float* data, int32_t length, int32_t block, const float* quarter, int32_t chunk)
{
    // `chunk` counts floats of the twiddle table, so 256 means 128 points; it must be at least 2
    // or j0 would not advance.
    const int32_t chunkPoints = chunk / 2;
    for (int32_t B = block; B < length; B *= 2) {
        const int32_t stride = length / (2 * B);
        const int32_t halfB = B / 2;
        for (int32_t j0 = 0; j0 < halfB; j0 += chunkPoints) {
            const int32_t j1 = std::min(halfB, j0 + chunkPoints);
            // Running through all pairs inside one chunk reuses the same stretch of twiddles
            // before moving on.
            for (int32_t pair = 0; pair < length; pair += 2 * B) {
                float* first = data + 2 * pair;
                float* second = first + 2 * B;
                for (int32_t j = j0; j < j1; ++j) {
                    const float* w = quarter + 2 * (j * stride);
                    // w b at j, (-i w) b at j + B/2
                    float* a = first + 2 * j;
                    float* b = second + 2 * j;
                    float tr, ti;
                    Mul(b, w, tr, ti);
                    float ar = a[0], ai = a[1];
                    a[0] = ar + tr;
                    a[1] = ai + ti;
                    b[0] = ar - tr;
                    b[1] = ai - ti;

                    a = first + 2 * (j + halfB);
                    b = second + 2 * (j + halfB);
                    const float mw[2] = {w[1], -w[0]};
                    Mul(b, mw, tr, ti);
                    ar = a[0], ai = a[1];
                    a[0] = ar + tr;
                    a[1] = ai + ti;
                    b[0] = ar - tr;
                    b[1] = ai - ti;
                }
            }
        }
    }
}

void NuFFTLargeForwardLevel0(const NuFFTSpec* spec, const float* source, float* destination, int32_t halfOrder,
                             void* work)
{
    const int32_t H = int32_t(1) << halfOrder;
    // The two buffers must be either the same or disjoint, since the copying reversal cannot work
    // on a partial overlap.
    if (source == destination)
        NuFFTBitReverseInPlace32fc(destination, H, spec->bitReverse);
    else
        NuFFTBitReverseCopy32fc(source, destination, H, spec->bitReverse);
    if (NuFFTSplitOrderTable[halfOrder] != 0) {
        NuFFTSplitForwardLevel0(spec, destination, halfOrder, 0, work);
        return;
    }
    BlocksAndCombine(spec, destination, H);
}

// Treats the bit-reversed data as P rows of R points. Each row is already a bit-reversed
// subsequence, so it is transformed where it lies; then columns of P points are twiddled and
// transformed. Row order is itself bit-reversed, so the columns need no reordering and the result
// ends in natural order.
void NuFFTSplitForwardLevel0(const NuFFTSpec* spec, float* data, int32_t halfOrder, int32_t depth, void* work)
{
    const int32_t s = NuFFTSplitOrderTable[halfOrder];
    const int32_t r = halfOrder - s;
    const int32_t P = int32_t(1) << s;
    const int32_t R = int32_t(1) << r;

    for (int32_t i = 0; i < P; ++i) {
        float* row = data + 2 * size_t(R) * size_t(i);
        if (r <= 10) {
            NuFFTRadix4Forward32fc(row, R, spec->radixTable);
            ScaleIfForward(spec, row, 2 * R);
        } else if (NuFFTSplitOrderTable[r] != 0 && depth + 1 < NuFFTSplitDepths) {
            // (orders up to 27 never go deeper than depth 1)
            NuFFTSplitForwardLevel0(spec, row, r, depth + 1, work);
        } else {
            BlocksAndCombine(spec, row, R);
        }
    }

    // Four columns are gathered side by side, so `work` must hold 4 * P complex points, or 8 * P
    // floats.
    float* columns = static_cast<float*>(work);
    const float* twiddle = spec->columnTwiddle[depth];
    const float* columnRecords = spec->columnRadix[depth];
    for (int32_t c0 = 0; c0 < R; c0 += 4) {
        for (int32_t i = 0; i < P; ++i) {
            const float* point = data + 2 * (size_t(R) * size_t(i) + size_t(c0));
            for (int32_t t = 0; t < 4; ++t) {
                float* to = columns + 2 * (t * P + i);
                Mul(point + 2 * t, twiddle + 2 * t, to[0], to[1]);
            }
            // The twiddles are consumed strictly in sequence, by column group, then row, then the
            // four columns, so these loops cannot be reordered without changing the table's
            // layout.
            twiddle += 8;
        }
        for (int32_t t = 0; t < 4; ++t)
            NuFFTRadix4Forward32fc(columns + 2 * t * P, P, columnRecords);
        for (int32_t k = 0; k < P; ++k) {
            float* point = data + 2 * (size_t(R) * size_t(k) + size_t(c0));
            for (int32_t t = 0; t < 4; ++t) {
                point[2 * t] = columns[2 * (t * P + k)];
                point[2 * t + 1] = columns[2 * (t * P + k) + 1];
            }
        }
    }
}

// Turns the half-length complex spectrum of packed real data into that of the real signal. Points
// k and H - k depend on each other and are updated together, after all four values are read. The
// formulas hold for p = Re(w)/2 and q = (1 + Im(w))/2, where w is the k-th root of order 2H. Point
// 0 is not changed here.
void NuFFTRealPostProcessLevel0(float* data, int32_t points, const float* postTable)
{
    const int32_t H = points;
    for (int32_t k = 1; k < H / 2; ++k) {
        float* a = data + 2 * k;
        float* b = data + 2 * (H - k);
        const float p = postTable[2 * k], q = postTable[2 * k + 1];
        const float ar = a[0], ai = a[1], br = b[0], bi = b[1];
        const float d = ar - br, e = ai + bi;
        const float t = q * d + p * e;
        const float u = q * e - p * d;
        a[0] = t + br;
        a[1] = u - bi;
        b[0] = ar - t;
        b[1] = u - ai;
    }
    // At k = H/2 both partners are the same point and w is -i, so the formula shrinks to a
    // conjugation.
    if (H >= 2)
        data[2 * (H / 2) + 1] = -data[2 * (H / 2) + 1];
}
