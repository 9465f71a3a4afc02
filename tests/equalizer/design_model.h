/*
 * Computes the filter sections a band should give and how they respond, independently of the
 * library's own filter code. ModelExpand takes a BandPoint and the settings, works out gain,
 * frequency and Q for the fundamental and its harmonics or order stages, and has ModelDesign turn
 * each into coefficients. ModelMagnitude then evaluates one section at one frequency; the response
 * of a whole list is the product of its sections.
 */
#pragma once
// A plain double-precision model of the band expansion and of the section
// coefficients, written from the formulas, to check the library against.

#include <cmath>
#include <cstdint>
#include <vector>

#include "equalizer/band_point.h"

// b0 to b2 are the numerator. m1 and m2 are the feedback terms with their sign already turned, so
// the denominator is 1 - m1 z^-1 - m2 z^-2.
struct ModelSection {
    int type;
    double gain, frequency, q;
    double b0, b1, b2, m1, m2;
};

inline ModelSection ModelDesign(int type, double gain, double f, double rate, double q) {
    const double eps = 1.0000000036274937e-15;
    ModelSection s{type, gain, f, q, 0, 0, 0, 0, 0};
    const double w = f * 6.283185307179586 / rate;
    // First-order low and high pass with a single pole at exp(-w). Gain and Q play no part, and
    // the unused coefficients stay exactly zero without eps.
    if (type == 5 || type == 6) {
        const double p = std::exp(-w);
        if (type == 5) {
            s.b0 = 1 - p + eps;
            s.b1 = 0.0;
        } else {
            s.b0 = (1 + p) / 2 + eps;
            s.b1 = eps - (1 + p) / 2;
        }
        s.b2 = 0;
        s.m1 = p + eps;
        s.m2 = 0;
        return s;
    }
    // A is the square root of the amplitude gain, since a peak reaches A * A at its centre: 12 dB
    // gives A near 2 and a centre gain near 4. Q must not be zero here.
    const double c = std::cos(w), al = std::sin(w) / (2 * q), A = std::pow(10.0, gain / 40.0), sA = std::sqrt(A);
    double b0, b1, b2, a0, a1, a2;
    switch (type) {
    case 0: b0 = 1 + al * A; b1 = -2 * c; b2 = 1 - al * A; a0 = 1 + al / A; a1 = -2 * c; a2 = 1 - al / A; break;
    case 1:
        b0 = A * ((A + 1) - (A - 1) * c + 2 * sA * al); b1 = 2 * A * ((A - 1) - (A + 1) * c);
        b2 = A * ((A + 1) - (A - 1) * c - 2 * sA * al); a0 = (A + 1) + (A - 1) * c + 2 * sA * al;
        a1 = -2 * ((A - 1) + (A + 1) * c); a2 = (A + 1) + (A - 1) * c - 2 * sA * al; break;
    case 2:
        b0 = A * ((A + 1) + (A - 1) * c + 2 * sA * al); b1 = -2 * A * ((A - 1) + (A + 1) * c);
        b2 = A * ((A + 1) + (A - 1) * c - 2 * sA * al); a0 = (A + 1) - (A - 1) * c + 2 * sA * al;
        a1 = 2 * ((A - 1) - (A + 1) * c); a2 = (A + 1) - (A - 1) * c - 2 * sA * al; break;
    case 3: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; a0 = 1 + al; a1 = -2 * c; a2 = 1 - al; break;
    case 4: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; a0 = 1 + al; a1 = -2 * c; a2 = 1 - al; break;
    case 7: b0 = al; b1 = 0; b2 = -al; a0 = 1 + al; a1 = -2 * c; a2 = 1 - al; break;
    case 8: b0 = 1; b1 = -2 * c; b2 = 1; a0 = 1 + al; a1 = -2 * c; a2 = 1 - al; break;
    default: b0 = 1 - al; b1 = -2 * c; b2 = 1 + al; a0 = 1 + al; a1 = -2 * c; a2 = 1 - al; break;
    }
    s.b0 = b0 / a0 + eps;
    s.b1 = b1 / a0 + eps;
    s.b2 = b2 / a0 + eps;
    s.m1 = -a1 / a0 + eps;
    s.m2 = -a2 / a0 + eps;
    return s;
}

struct ModelSettings {
    double rate = 48000;
    double qMax = 10;
    bool minimumPhase = false;
    bool applyTwice = false;
    int mode = 1;
    float depth = 1.0f;
    bool autoListen = false;
};

inline std::vector<ModelSection> ModelExpand(const BandPoint& b, const ModelSettings& m) {
    std::vector<ModelSection> out;
    const double f0 = std::pow(10.0, b.frequency);
    double Q = m.qMax - (m.qMax - 0.05) * std::pow(b.q, 0.25);
    const int t = b.type;
    double g = b.gain;
    if (m.minimumPhase) {
        g = g * m.depth;
    } else {
        // Shelves are listed twice further down, so each copy gets half the decibels: +6 dB
        // becomes two sections of 3 dB. With applyTwice the list holds one copy, and the full gain
        // takes two passes.
        if (t == 1 || t == 2 || (t == 0 && m.applyTwice)) g /= 2;
        // Depth blends amplitudes here, not decibels: an amplitude of 2 at depth 0.5 gives 1.5,
        // about 3.5 dB.
        if (m.mode == 0) g = 20 * std::log10(std::pow(10.0, g / 20) * m.depth + (1.0f - m.depth));
    }
    const int count = t <= 2 ? std::min(b.harmonicsMaxCount, 16) + 1 : b.order + 1;
    if (m.autoListen) {
        if (t == 0 || t == 1 || t == 2 || t == 8) {
            // Numerator minus denominator yields the response minus 1, which leaves just what the
            // band adds. The gain is raised by an amplitude of 1 first to make up for it: 0 dB
            // becomes 2, and 2 - 1 = 1 at a peak's centre.
            ModelSection s = ModelDesign(t, std::fabs(20 * std::log10(std::pow(10.0, g / 20) + 1)), f0, m.rate, Q);
            s.b0 -= 1;
            s.b1 += s.m1;
            s.b2 += s.m2;
            out.push_back(s);
        } else {
            for (int k = 0; k < count; ++k) out.push_back(ModelDesign(t, std::fabs(g), f0, m.rate, Q));
        }
        return out;
    }
    double f = f0;
    for (int k = 0; k < count; ++k) {
        // Switch k - 1 belongs to harmonic k, and the fundamental has none. A harmonic that is off
        // still advances gain, frequency and Q for the next one.
        if (k == 0 || b.harmonicEnabled[k - 1]) {
            out.push_back(ModelDesign(t, g, f, m.rate, Q));
            if (!m.minimumPhase && !m.applyTwice && t != 0) out.push_back(out.back());
        }
        if (t > 2) continue;
        g *= b.harmonicsDepth;
        // A harmonics depth of 0 ends the loop here, leaving the fundamental alone.
        if (std::fabs(g) < 0.001) break;
        if (b.harmonicsLinear) {
            // Twelve semitones give the plain series 2, 3, 4 times f0; 24 give an exponent of 3,
            // so 8 and 27 times f0. Q moves a tenth of the way to 20 each time: 10, 11, 11.9.
            f = b.harmonicsSemitones == 12 ? f0 * (k + 2) : f0 * std::pow(k + 2.0, std::pow(2.0, b.harmonicsSemitones / 12) - 1);
            Q += (20 - Q) * 0.1;
        } else {
            f = b.harmonicsSemitones == 12 ? f * 2 : f * std::pow(2.0, b.harmonicsSemitones / 12);
        }
        if (f >= m.rate / 2) break;
    }
    return out;
}

// Returns a linear amplitude ratio, not decibels, by setting z to the unit circle point for f.
inline double ModelMagnitude(const ModelSection& s, double f, double rate) {
    const double w = 6.283185307179586 * f / rate;
    const double zr = std::cos(w), zi = -std::sin(w), z2r = std::cos(2 * w), z2i = -std::sin(2 * w);
    const double nr = s.b0 + s.b1 * zr + s.b2 * z2r, ni = s.b1 * zi + s.b2 * z2i;
    const double dr = 1 - s.m1 * zr - s.m2 * z2r, di = -s.m1 * zi - s.m2 * z2i;
    return std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
}
