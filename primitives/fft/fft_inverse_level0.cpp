// Level-0 inverse complex FFT behind the inverse real transform: the split
// step, the radix-4 kernel with its fixed forms of the trivial twiddles,
// the blocked radix-2 combine and the row/column step of the large orders.

#include <cstring>

#include "primitives/fft/fft_level0.h"
#include "primitives/fft/fft_tables.h"
#include "primitives/vector/vector_arith.h"

namespace {

// x * conj(w)
inline void MulConj(const float* x, const float* w, float& re, float& im)
{
    // Conjugating here lets the inverse transform share the forward twiddle tables.
    re = x[0] * w[0] + x[1] * w[1];
    im = x[1] * w[0] - x[0] * w[1];
}

// Writes the four outputs of one butterfly from A and the rotated B', C', D'.
inline void Butterfly(float* a, float* b, float* c, float* d, float br, float bi, float cr, float ci, float dr,
                      float di)
{
    const float sr = a[0] + br, si = a[1] + bi;
    const float mr = a[0] - br, mi = a[1] - bi;
    const float tr = cr + dr, ti = ci + di;
    const float ur = cr - dr, ui = ci - di;
    a[0] = sr + tr;
    a[1] = si + ti;
    c[0] = sr - tr;
    c[1] = si - ti;
    b[0] = mr - ui;
    b[1] = mi + ur;
    d[0] = mr + ui;
    d[1] = mi - ur;
}

// A stage of quarter span Q with the general form at every position but 0.
void GeneralStage(float* data, int32_t n, int32_t Q, const float* records)
{
    const int32_t span = 4 * Q;
    const int32_t step = n / span;
    for (int32_t block = 0; block < n; block += span) {
        float* p = data + 2 * block;
        for (int32_t j = 0; j < Q; ++j) {
            float* a = p + 2 * j;
            float* b = a + 2 * Q;
            float* c = b + 2 * Q;
            float* d = c + 2 * Q;
            float br = b[0], bi = b[1], cr = c[0], ci = c[1], dr = d[0], di = d[1];
            if (j != 0) {
                const float* r = records + 6 * (j * step);
                MulConj(b, r + 2, br, bi);
                MulConj(c, r, cr, ci);
                MulConj(d, r + 4, dr, di);
            }
            Butterfly(a, b, c, d, br, bi, cr, ci, dr, di);
        }
    }
}

// The stage of quarter span 4 with its fixed forms at positions 1 to 3.
void Stage4(float* data, int32_t n, const float* records)
{
    const float* r = records + 6 * (n / 16);
    const float w1[2] = {r[0], r[1]};
    const float c2 = r[2], s2 = r[3];
    const float w3[2] = {r[4], r[5]};
    for (int32_t block = 0; block < n; block += 16) {
        float* p = data + 2 * block;
        {
            float* a = p;
            float* b = a + 8;
            float* c = b + 8;
            float* d = c + 8;
            Butterfly(a, b, c, d, b[0], b[1], c[0], c[1], d[0], d[1]);
        }
        {
            float* a = p + 2;
            float* b = a + 8;
            float* c = b + 8;
            float* d = c + 8;
            // The squared twiddle is the eighth root, whose imaginary part is the negative of its
            // real part c2, so multiplying by its conjugate takes one multiplication per part.
            const float br = (b[0] - b[1]) * c2, bi = (b[1] + b[0]) * c2;
            float cr, ci, dr, di;
            MulConj(c, w1, cr, ci);
            MulConj(d, w3, dr, di);
            Butterfly(a, b, c, d, br, bi, cr, ci, dr, di);
        }
        {
            float* a = p + 4;
            float* b = a + 8;
            float* c = b + 8;
            float* d = c + 8;
            // At position 2, b needs the conjugate of w^4 = -i, which is a plain exchange with one
            // sign change; c takes w^2 and d takes w^6, whose two parts both equal s2.
            const float br = -b[1], bi = b[0];
            const float cr = (c[0] - c[1]) * c2, ci = (c[1] + c[0]) * c2;
            const float dr = (d[0] + d[1]) * s2, di = (d[1] - d[0]) * s2;
            Butterfly(a, b, c, d, br, bi, cr, ci, dr, di);
        }
        {
            float* a = p + 6;
            float* b = a + 8;
            float* c = b + 8;
            float* d = c + 8;
            const float br = (b[0] + b[1]) * s2, bi = (b[1] - b[0]) * s2;
            float cr, ci;
            MulConj(c, w3, cr, ci);
            // The last twiddle is w^9, which is w^3 with its real and imaginary parts exchanged:
            // about (0.383, -0.924) becomes (-0.924, 0.383). The conjugate product is written out
            // with the parts swapped.
            const float dr = d[0] * w3[1] + d[1] * w3[0];
            const float di = d[1] * w3[1] - d[0] * w3[0];
            Butterfly(a, b, c, d, br, bi, cr, ci, dr, di);
        }
    }
}

// Radix-2 stage over blocks of 8 with its fixed forms.
void Radix2Stage8(float* data, int32_t n, const float* records)
{
    const float c = records[6 * (n / 8)];
    const float s = records[6 * (n / 8) + 1];
    for (int32_t block = 0; block < n; block += 8) {
        float* a = data + 2 * block;
        float* b = a + 8;
        float pr[4], pi[4];
        pr[0] = b[0], pi[0] = b[1];
        pr[1] = (b[2] - b[3]) * c, pi[1] = (b[3] + b[2]) * c;
        pr[2] = -b[5], pi[2] = b[4];
        pr[3] = (b[6] + b[7]) * s, pi[3] = (b[7] - b[6]) * s;
        for (int32_t j = 0; j < 4; ++j) {
            const float ar = a[2 * j], ai = a[2 * j + 1];
            a[2 * j] = ar + pr[j];
            a[2 * j + 1] = ai + pi[j];
            b[2 * j] = ar - pr[j];
            b[2 * j + 1] = ai - pi[j];
        }
    }
}

void ScaleIfInverse(const NuFFTSpec* spec, float* data, int32_t floats)
{
    if (spec->scaleInverse == 1)
        NuVectorMulConstInPlaceLevel0(spec->factor, data, floats);
}

// Leaves of 1024 values (last first), scaled, then the combine stages.
void InverseBlocks(const NuFFTSpec* spec, float* data, int32_t points)
{
    for (int32_t leaf = points / 1024 - 1; leaf >= 0; --leaf) {
        float* p = data + 2 * 1024 * leaf;
        NuFFTInverseComplexLevel0(p, 1024, spec->radixTable);
        ScaleIfInverse(spec, p, 2048);
    }
    NuFFTInverseCombineRadix2(data, points, 1024, spec->combineTable, 256);
}

} // namespace

// Rebuilds the half-length complex spectrum from that of a real signal, undoing the forward
// post-processing up to a factor of 2, as no halving is done. Both partners are read before either
// is written, so source and destination may be the same. Point 0 is not written here, so the
// caller has to supply it.
void NuFFTInverseRealSplitLevel0(const float* source, float* destination, int32_t points, int32_t,
                                 const float* twiddles)
{
    const int32_t n = points;
    if (n < 2)
        return;
    // Stops short of the middle, where k and n - k meet: for n = 8 the pairs are 1 and 7, 2 and 6,
    // 3 and 5.
    for (int32_t k = 1; 2 * k < n; ++k) {
        const float* a = source + 2 * k;
        const float* b = source + 2 * (n - k);
        const float wr = twiddles[2 * k], wi = twiddles[2 * k + 1];
        const float ar = a[0], ai = a[1], br = b[0], bi = b[1];
        const float u = ar - br, v = ai + bi;
        const float tr = wi * u - wr * v;
        const float ti = u * wr + v * wi;
        const float sr = ar + br, di = ai - bi;
        destination[2 * k] = sr + tr;
        destination[2 * k + 1] = di + ti;
        destination[2 * (n - k)] = sr - tr;
        destination[2 * (n - k) + 1] = ti - di;
    }
    // Float n is the real part of point n/2. There the pair formula reduces to twice the
    // conjugate, which keeps the same factor of 2 as the other points.
    const float mr = source[n], mi = source[n + 1];
    destination[n] = mr + mr;
    destination[n + 1] = -(mi + mi);
}

// Takes bit-reversed input, returns natural order and does not scale. The length must be a power
// of two that matches the records; below 4 points the data is left as it is.
void NuFFTInverseComplexLevel0(float* data, int32_t points, const float* records)
{
    const int32_t n = points;
    if (n < 4)
        return;
    int32_t bits = 0;
    while ((int32_t(1) << bits) < n)
        ++bits;
    // The first stage has trivial twiddles only. What follows depends on parity: 32 points use
    // spans 4, 8, 32, and 1024 points use 4, 16, 64, 256, 1024.
    GeneralStage(data, n, 1, records);
    if (bits & 1) {
        Radix2Stage8(data, n, records);
        for (int32_t Q = 8; 4 * Q <= n; Q *= 4)
            GeneralStage(data, n, Q, records);
    } else {
        // With 4 points the first stage is already the whole transform, and a block of 16 would
        // run past the data.
        if (n >= 16)
            Stage4(data, n, records);
        for (int32_t Q = 16; 4 * Q <= n; Q *= 4)
            GeneralStage(data, n, Q, records);
    }
}

// Each stage doubles the transform length Lp, with conjugated twiddles from a quarter-circle
// table. For n = 8192 the strides are 4, 2 and 1, so the index stays below n/4 = 2048 in every
// stage. blockWidth must be at least 2, or i0 would not advance.
void NuFFTInverseCombineRadix2(float* data, int32_t points, int32_t length, const float* twiddles,
                               int32_t blockWidth)
{
    const int32_t n = points;
    const int32_t blockPoints = blockWidth / 2;
    for (int32_t Lp = length; Lp < n; Lp *= 2) {
        const int32_t half = Lp / 2;
        const int32_t stride = n / (2 * Lp);
        for (int32_t i0 = 0; i0 < half; i0 += blockPoints) {
            const int32_t i1 = i0 + blockPoints < half ? i0 + blockPoints : half;
            for (int32_t pair = 0; pair < n; pair += 2 * Lp) {
                float* A = data + 2 * pair;
                float* B = A + 2 * Lp;
                for (int32_t i = i0; i < i1; ++i) {
                    const float* v = twiddles + 2 * (i * stride);
                    float* a = A + 2 * i;
                    float* b = B + 2 * i;
                    const float pr = b[0] * v[0] + b[1] * v[1];
                    const float pi = b[1] * v[0] - b[0] * v[1];
                    const float ar = a[0], ai = a[1];
                    a[0] = ar + pr;
                    a[1] = ai + pi;
                    b[0] = ar - pr;
                    b[1] = ai - pi;
                }
                // The upper half of each transform uses the same table entries times -i;
                // conjugated, that is i * conj(v), which gives the exchanged products below.
                for (int32_t i = i0; i < i1; ++i) {
                    const float* v = twiddles + 2 * (i * stride);
                    float* a = A + 2 * (i + half);
                    float* b = B + 2 * (i + half);
                    const float pr = b[0] * v[1] - b[1] * v[0];
                    const float pi = b[1] * v[1] + b[0] * v[0];
                    const float ar = a[0], ai = a[1];
                    a[0] = ar + pr;
                    a[1] = ai + pi;
                    b[0] = ar - pr;
                    b[1] = ai - pi;
                }
            }
        }
    }
}

void NuFFTInverseComplexLargeLevel0(const NuFFTSpec* spec, const float* source, float* destination,
                                    int32_t halfOrder, void* work)
{
    const int32_t n = int32_t(1) << halfOrder;
    // Copying first leaves the source untouched and lets one in-place reversal serve both cases. A
    // point is two floats, hence 8 bytes; the buffers may be equal but must not partly overlap.
    if (source != destination)
        std::memcpy(destination, source, size_t(n) * 8);
    NuFFTBitReverseInPlace32fc(destination, n, spec->bitReverse);
    if (NuFFTSplitOrderTable[halfOrder] != 0) {
        NuFFTInverseComplexRowColumnLevel0(spec, destination, halfOrder, 0, work);
        return;
    }
    InverseBlocks(spec, destination, n);
}

// Mirrors the forward split: R bit-reversed rows of S points are transformed in place, then
// columns of R points are twiddled with conjugates and transformed. Rows must come first, because
// the twiddles apply to their outputs.
void NuFFTInverseComplexRowColumnLevel0(const NuFFTSpec* spec, float* data, int32_t halfOrder, int32_t depth,
                                        void* work)
{
    const int32_t t = NuFFTSplitOrderTable[halfOrder];
    const int32_t R = int32_t(1) << t;
    const int32_t q2 = halfOrder - t;
    const int32_t S = int32_t(1) << q2;

    for (int32_t p = 0; p < R; ++p) {
        float* row = data + 2 * size_t(S) * size_t(p);
        if (q2 <= 10) {
            NuFFTInverseComplexLevel0(row, S, spec->radixTable);
            // Scaling is done on the rows alone; a nested call does it in its own rows, so the
            // column step must not scale again.
            ScaleIfInverse(spec, row, 2 * S);
        } else if (NuFFTSplitOrderTable[q2] != 0 && depth + 1 < NuFFTSplitDepths) {
            // (orders up to 27 never go deeper than depth 1)
            NuFFTInverseComplexRowColumnLevel0(spec, row, q2, depth + 1, work);
        } else {
            InverseBlocks(spec, row, S);
        }
    }

    // `work` holds four columns of R complex points, 8 * R floats. Nested calls use the same
    // memory, but they have returned by now.
    float* vectors = static_cast<float*>(work);
    const float* twiddle = spec->columnTwiddle[depth];
    const float* columnRecords = spec->columnRadix[depth];
    // Columns go in groups of four, so S must be a multiple of 4.
    for (int32_t g = 0; g < S / 4; ++g) {
        for (int32_t p = 0; p < R; ++p) {
            const float* value = data + 2 * (size_t(S) * size_t(p) + size_t(4 * g));
            for (int32_t c = 0; c < 4; ++c) {
                float* to = vectors + 2 * (c * R + p);
                MulConj(value + 2 * c, twiddle, to[0], to[1]);
                // One twiddle per value, in the order group, row, column, the same sequence in
                // which the forward split reads this table.
                twiddle += 2;
            }
        }
        for (int32_t c = 0; c < 4; ++c)
            NuFFTInverseComplexLevel0(vectors + 2 * c * R, R, columnRecords);
        // Writes the columns back to where they were gathered, so output k of column c lands at
        // point S * k + c, which is natural order.
        for (int32_t p = 0; p < R; ++p) {
            float* value = data + 2 * (size_t(S) * size_t(p) + size_t(4 * g));
            for (int32_t c = 0; c < 4; ++c) {
                value[2 * c] = vectors[2 * (c * R + p)];
                value[2 * c + 1] = vectors[2 * (c * R + p) + 1];
            }
        }
    }
}
