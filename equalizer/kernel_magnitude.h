#pragma once

#include <cmath>
#include <cstdint>

// Magnitude of one section over many bins from tables of e^-jw (z1) and
// e^-2jw (z2): |N| / |D| as sqrt((Nr^2 + Ni^2) / (Dr^2 + Di^2)) with
//   N = b0 + b1 z1 + b2 z2,  D = 1 - m1 z1 - m2 z2.
// `multiply` set: out[i] *= magnitude, else out[i] = magnitude.
struct NuSectionTaps5 {
    double b0, b1, b2, m1, m2;
};

// One bin, in the order every form computes it. Static: each level's file
// keeps a copy compiled with its own flags, never one of another level's.
static inline double NuSectionMagnitudeAt(const NuSectionTaps5& t, double z1r, double z1i, double z2r, double z2i) {
    const double nr = t.b0 + t.b1 * z1r + t.b2 * z2r;
    const double ni = t.b1 * z1i + t.b2 * z2i;
    const double dr = 1.0 - t.m1 * z1r - t.m2 * z2r;
    const double di = 0.0 - t.m1 * z1i - t.m2 * z2i;
    return std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
}

// SSE2 form, two bins per vector and four per step.
void NuSectionMagnitudesSSE2(const NuSectionTaps5& taps, const double* z1re, const double* z1im,
                             const double* z2re, const double* z2im, double* out, int32_t n, bool multiply);
// AVX form (processor level 4), four bins per vector and eight per step;
// the same arithmetic, so the same bits.
void NuSectionMagnitudesAVX(const NuSectionTaps5& taps, const double* z1re, const double* z1im,
                            const double* z2re, const double* z2im, double* out, int32_t n, bool multiply);
// Plain loop, unrolled by four; the same arithmetic.
void NuSectionMagnitudesPlain(const NuSectionTaps5& taps, const double* z1re, const double* z1im,
                              const double* z2re, const double* z2im, double* out, int32_t n, bool multiply);
// The AVX form at processor level 4, else the SSE2 form when the processor
// flag allows it.
void NuSectionMagnitudes(const NuSectionTaps5& taps, const double* z1re, const double* z1im, const double* z2re,
                         const double* z2im, double* out, int32_t n, bool multiply);

// product[i] *= factors[i] (four at a time).
void NuMultiplyDoubleVectors(double* product, const double* factors, int32_t n);
