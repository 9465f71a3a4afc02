/*
 * Recomputes a cascade of second-order sections in ordinary scalar arithmetic, so each result bit
 * depends on the order of operations picked for the level and tap type. The constructor sizes the
 * state and calls Load, which derives normalised taps and look-ahead rows; Filter then sends each
 * stretch of input through a plain loop, Sample or Block. These paths share one delay line of two
 * values per section, so consecutive calls continue one signal. Load leaves the delay line alone,
 * which lets taps change between calls. Regrouping any sum here can change its rounding.
 */
#pragma once
// Plain scalar models of NuIIRFilter and NuIIRFilterDouble, one value at a
// time with the groupings of each level, for bit-for-bit comparison.

#include <cstdint>
#include <vector>

template <typename T>
class NuIIRFilterModel {
public:
    NuIIRFilterModel(int32_t level, const std::vector<T>& taps, const std::vector<T>* delay = nullptr)
        : m_level(level), m_sections(int32_t(taps.size() / 6)), m_d(2 * m_sections, T(0))
    {
        // A supplied delay replaces the zeros wholesale, so it must hold two values per section.
        if (delay)
            m_d = *delay;
        Load(taps);
    }

    // The loader's arithmetic: stored taps and the look-ahead values.
    void Load(const std::vector<T>& taps)
    {
        // The section count was fixed by the constructor; a reload must bring six taps for each of
        // those sections.
        m_t.assign(5 * m_sections, T(0));
        m_rows.assign(20 * m_sections, T(0));
        for (int32_t s = 0; s < m_sections; ++s) {
            const T* c = &taps[6 * s];
            const T r = T(1) / c[3];
            T* t = &m_t[5 * s];
            t[0] = c[0] * r, t[1] = c[1] * r, t[2] = c[2] * r, t[3] = c[4] * r, t[4] = c[5] * r;
            const T a1 = c[4] * (T(0) - r), a2 = (T(0) - r) * c[5];
            const T h2 = a1 * a1 + a2;
            // Both forms equal a1^3 + 2*a1*a2 and differ only in rounding. With c[3] = 1, c[4] =
            // -0.5 and c[5] = 0, a1 is 0.5 and h2, h3, h4 come out as 0.25, 0.125, 0.0625.
            const T h3 = (m_level == 4 && sizeof(T) == 4) ? a1 * h2 + a2 * a1 : (h2 + a2) * a1;
            const T h4 = h2 * a2 + a1 * h3;
            const T g2 = a1 * a2, g3 = a2 * a2 + a1 * g2, g4 = a2 * g2 + g3 * a1;
            // Five rows of four, one column per output of a group: weights of the previous output,
            // of the one before it, then of the first three feed-forward values.
            const T rows[20] = {a1, h2, h3, h4, a2, g2, g3, g4, 1, a1, h2, h3, 0, 1, a1, h2, 0, 0, 1, a1};
            for (int i = 0; i < 20; ++i)
                m_rows[20 * s + i] = rows[i];
        }
    }

    void Filter(const float* x, float* y, int32_t n)
    {
        if (m_level == 0) {
            for (int32_t i = 0; i < n; ++i) {
                T v = T(x[i]);
                for (int32_t s = 0; s < m_sections; ++s) {
                    const T* t = &m_t[5 * s];
                    T* d = &m_d[2 * s];
                    const T out = t[0] * v + d[0];
                    // d[0] takes the old d[1], so it has to be updated before d[1] is overwritten.
                    d[0] = (t[1] * v + d[1]) - t[3] * out;
                    d[1] = t[2] * v + (T(0) - t[4]) * out;
                    v = out;
                }
                y[i] = float(v);
            }
            return;
        }
        for (int32_t done = 0; done < n;) {
            const int32_t l = n - done < 1024 ? n - done : 1024;
            // With 3 sections, 12 samples go one by one and 13 go to Block. Block therefore gets
            // at least 5 samples per section-bearing call, enough for its two start-up outputs.
            if (l <= 4 * m_sections)
                for (int32_t i = 0; i < l; ++i)
                    y[done + i] = Sample(x[done + i]);
            else
                Block(x + done, y + done, l);
            done += l;
        }
    }

    const std::vector<T>& Delay() const { return m_d; }

private:
    T A1(int32_t s) const { return m_rows[20 * s]; }
    T A2(int32_t s) const { return m_rows[20 * s + 4]; }

    float Sample(float input)
    {
        T x = T(input);
        for (int32_t s = 0; s < m_sections; ++s) {
            const T* t = &m_t[5 * s];
            T* d = &m_d[2 * s];
            const T y = t[0] * x + d[0];
            if (sizeof(T) == 4) {
                d[0] = (t[1] * x + d[1]) + A1(s) * y;
                // Adding zero is not idle: it turns -0 into +0, which a bit comparison can see.
                d[1] = (t[2] * x + T(0)) + A2(s) * y;
            } else {
                d[0] = t[1] * x + (A1(s) * y + d[1]);
                d[1] = t[2] * x + A2(s) * y;
            }
            x = y;
        }
        return float(x);
    }

    // Runs each section over the whole block before the next one starts. The input is copied
    // first, so source and destination may be the same buffer.
    void Block(const float* source, float* destination, int32_t l)
    {
        std::vector<T> in(source, source + l), out(l);
        for (int32_t s = 0; s < m_sections; ++s) {
            const T* t = &m_t[5 * s];
            const T* rows = &m_rows[20 * s];
            T* d = &m_d[2 * s];
            const T b0 = t[0], b1 = t[1], b2 = t[2], a1 = t[3];
            const int32_t k = l - 2;
            std::vector<T> w(k);
            // w[j] is the feed-forward part of output j + 2. For double taps the grouping changes
            // after the last full eight: with k = 13, j = 0..7 use one order and 8..12 the other.
            for (int32_t j = 0; j < k; ++j) {
                if (sizeof(T) == 4)
                    w[j] = (b2 * in[j] + b1 * in[j + 1]) + b0 * in[j + 2];
                else if (j < (k & ~7))
                    w[j] = b2 * in[j] + (b0 * in[j + 2] + b1 * in[j + 1]);
                else
                    w[j] = (b2 * in[j] + b1 * in[j + 1]) + b0 * in[j + 2];
            }
            // The first two outputs use up the incoming delay values; later ones need only w and
            // the two outputs before them.
            out[0] = b0 * in[0] + d[0];
            const bool swap = sizeof(T) == 4 ? m_level == 4 : s > 0;
            out[1] = swap ? ((d[1] - a1 * out[0]) + b1 * in[0]) + b0 * in[1]
                          : ((d[1] - a1 * out[0]) + b0 * in[1]) + b1 * in[0];
            const T e0 = sizeof(T) == 4 ? b2 * in[l - 2] + b1 * in[l - 1] : in[l - 2] * b2 + in[l - 1] * b1;
            const T e1 = sizeof(T) == 4 ? b2 * in[l - 1] : in[l - 1] * b2;
            const T* H = rows;
            const T* G = rows + 4;
            const T* C0 = rows + 8;
            const T* C1 = rows + 12;
            const T* C2 = rows + 16;
            int32_t j = 0;
            for (; j + 4 <= k; j += 4) {
                const T y1 = out[j + 1], y2 = out[j];
                const T* wj = &w[j];
                T v[4];
                for (int lane = 0; lane < 4; ++lane) {
                    if (sizeof(T) == 4) {
                        // Zero weights are still multiplied, so a NaN in wj[1] reaches lane 0 as 0
                        // * NaN.
                        const T z = lane == 3 ? wj[3] : T(0);
                        v[lane] = (G[lane] * y2 + H[lane] * y1) +
                                  ((C0[lane] * wj[0] + C1[lane] * wj[1]) + (C2[lane] * wj[2] + z));
                    } else {
                        const T f = y1 * H[lane] + y2 * G[lane];
                        T g;
                        switch (lane) {
                        case 0:
                            g = wj[0] * C0[0] + T(0);
                            break;
                        case 1:
                            g = wj[1] + wj[0] * C0[1];
                            break;
                        case 2:
                            g = ((wj[1] * H[0] + wj[0] * C0[2]) + wj[2] * C0[0]) + T(0);
                            break;
                        default:
                            g = (wj[1] * H[1] + wj[0] * C0[3]) + (wj[2] * C0[1] + wj[3]);
                            break;
                        }
                        v[lane] = f + g;
                    }
                }
                for (int lane = 0; lane < 4; ++lane)
                    out[j + 2 + lane] = v[lane];
            }
            for (; j < k; ++j) {
                const T y1 = out[j + 1], y2 = out[j];
                out[j + 2] = sizeof(T) == 4 ? (w[j] + A2(s) * y2) + A1(s) * y1 : (y1 * A1(s) + w[j]) + y2 * A2(s);
            }
            // Rebuilds the delay line from the last two inputs and outputs, so Sample or Block can
            // carry on from here.
            d[0] = (A2(s) * out[l - 2] + A1(s) * out[l - 1]) + e0;
            d[1] = A2(s) * out[l - 1] + e1;
            // Float states hand the rounded outputs on; double ones keep doubles.
            in = out;
        }
        for (int32_t i = 0; i < l; ++i)
            destination[i] = float(in[i]);
    }

    int32_t m_level;
    int32_t m_sections;
    std::vector<T> m_t, m_rows, m_d;
};
