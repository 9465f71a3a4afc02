#pragma once
// Plain scalar models of the double-tap block passes, one value at a time
// with the kernels' groupings, and random stable direct-form taps.

#include <cstdint>
#include <random>
#include <vector>

// w[j] for the double feed-forward kernels; position j of count, with the
// steps of eight only for 16-byte-aligned sources (or float ones).
inline double FeedForwardDoubleModel(const double* x, const double* b, int32_t n, int32_t j, int32_t count,
                                     bool offGrid)
{
    // Product of tap k and the sample k places before output j. With n = 2 and j = 0, t(0) reads
    // x[2] and t(2) reads x[0], the oldest history value.
    auto t = [&](int32_t k) { return b[k] * x[j + n - k]; };
    switch (n) {
    case 0:
        return x[j] * b[0];
    case 1:
        return t(1) + t(0);
    case 2:
        // With count = 13, count & ~7 is 8, so outputs 0 to 7 take the first bracketing and 8 to
        // 12 the second.
        return (!offGrid && j < (count & ~7)) ? t(2) + (t(0) + t(1)) : (t(2) + t(1)) + t(0);
    case 3:
        return (t(3) + t(2)) + (t(0) + t(1));
    default:
        break;
    }
    // The last count % 4 outputs are summed from the oldest sample to the newest.
    if (j >= (count & ~3)) {
        double s = 0;
        for (int32_t k = n; k >= 0; --k)
            s = s + t(k);
        return s;
    }
    const bool firstPair = j % 4 < 2;
    double acc = 0;
    int32_t k = n;
    // Four taps at a time from the highest down, while t(k - 3) still exists. For n = 9, k runs 9,
    // 5 and stops at 1, leaving t(1) and t(0) for the switch below; for n = 7 it stops at -1 and
    // nothing is left.
    for (; k >= 3; k -= 4) {
        const double u0 = t(k), u1 = t(k - 1), u2 = t(k - 2), u3 = t(k - 3);
        if (firstPair)
            acc = offGrid ? (acc + (u0 + u1)) + (u2 + u3) : ((acc + u0) + u1) + (u2 + u3);
        else
            acc = acc + ((u0 + u1) + (u2 + u3));
    }
    switch (k + 1) {
    case 1:
        return acc + t(k);
    case 2:
        return acc + (t(k) + t(k - 1));
    case 3:
        return acc + ((t(k) + t(k - 1)) + t(k - 2));
    default:
        return acc;
    }
}

// order2Tail: the single-section passes sum their one-at-a-time outputs of
// order 2 as (w + A2 y2) + A1 y1.
inline void FeedbackDoubleModel(const double* w, double* y, int32_t count, const double* rows, int32_t n,
                                bool order2Tail = false)
{
    auto R = [&](int32_t i, int lane) { return rows[4 * i + lane]; };
    // Weights of wk[1] in lanes 2 and 3. Up to order 4 they share storage with the first feedback
    // row; from order 5 they sit in row n + 1, so the table needs at least n + 2 rows there.
    const double h1 = n <= 4 ? R(0, 0) : R(n + 1, 2), h2 = n <= 4 ? R(0, 1) : R(n + 1, 3);
    const double* x0 = rows + 4 * n;
    int32_t j = 0;
    // Each lane is built from outputs before u and the group's own w values, so no lane waits for
    // another lane's result.
    for (; j + 4 <= count; j += 4) {
        const int32_t u = n + j;
        const double* wk = w + j;
        double v[4];
        for (int lane = 0; lane < 4; ++lane) {
            auto p = [&](int32_t i) { return y[u - i] * R(i - 1, lane); };
            double f;
            switch (n) {
            case 1:
                f = p(1);
                break;
            case 2:
                f = p(1) + p(2);
                break;
            case 3:
                f = p(2) + (p(1) + p(3));
                break;
            case 4:
                f = (p(1) + p(2)) + (p(3) + p(4));
                break;
            default: {
                double acc = 0;
                int32_t i = n;
                while (i > 4) {
                    // Stops with one to four products left. For n = 9 it takes 9 to 6, then 5 to
                    // 2, leaving p(1).
                    acc = (acc + (p(i) + p(i - 1))) + (p(i - 2) + p(i - 3));
                    i -= 4;
                }
                switch (i) {
                case 1:
                    f = acc + p(1);
                    break;
                case 2:
                    f = acc + (p(2) + p(1));
                    break;
                case 3:
                    f = acc + ((p(2) + p(1)) + p(3));
                    break;
                default:
                    f = (acc + ((p(3) + p(2)) + p(4))) + p(1);
                    break;
                }
            }
            }
            double g;
            switch (lane) {
            case 0:
                // Adding 0.0 turns a negative zero into a positive one, which a bitwise comparison
                // would notice.
                g = wk[0] * x0[0] + 0.0;
                break;
            case 1:
                g = wk[1] + wk[0] * x0[1];
                break;
            case 2:
                g = ((wk[1] * h1 + wk[0] * x0[2]) + wk[2] * x0[0]) + 0.0;
                break;
            default:
                g = (wk[1] * h2 + wk[0] * x0[3]) + (wk[2] * x0[1] + wk[3]);
                break;
            }
            v[lane] = f + g;
        }
        for (int lane = 0; lane < 4; ++lane)
            y[u + lane] = v[lane];
    }
    // Up to three leftover outputs, each depending on the one just stored, so they must run in
    // order. Only lane 0 of the feedback rows is used.
    for (; j < count; ++j) {
        const int32_t u = n + j;
        auto Y = [&](int32_t i) { return y[u - i]; };
        auto A = [&](int32_t i) { return R(i - 1, 0); };
        double v;
        switch (n) {
        case 1:
            v = Y(1) * A(1) + w[j];
            break;
        case 2:
            v = order2Tail ? (w[j] + A(2) * Y(2)) + A(1) * Y(1) : (Y(1) * A(1) + w[j]) + Y(2) * A(2);
            break;
        case 3:
            v = (Y(1) * A(1) + Y(2) * A(2)) + (w[j] + Y(3) * A(3));
            break;
        case 4:
            v = (Y(1) * A(1) + Y(2) * A(2)) + ((Y(3) * A(3) + Y(4) * A(4)) + w[j]);
            break;
        default: {
            double s = 0;
            for (int32_t i = n; i >= 1; --i)
                s = s + Y(i) * A(i);
            v = s + w[j];
        }
        }
        y[u] = v;
    }
}

// Direct-form taps of order n: b0..bn, a0..an, stable (poles inside 0.8).
template <typename T>
std::vector<T> DirectTaps(std::mt19937& rng, int32_t n)
{
    // Product of first-order sections (1 - p z^-1) with |p| < 0.8 for a.
    std::vector<double> a = {1.0};
    std::uniform_real_distribution<double> pole(-0.5, 0.5), coef(-1, 1);
    for (int32_t i = 0; i < n; ++i) {
        const double p = pole(rng);
        std::vector<double> next(a.size() + 1, 0.0);
        // Multiplies the polynomial by (1 - p z^-1). Poles 0.5 and -0.25 take {1} to {1, -0.5} and
        // then to {1, -0.25, -0.125}.
        for (size_t k = 0; k < a.size(); ++k) {
            next[k] += a[k];
            next[k + 1] -= p * a[k];
        }
        a = next;
    }
    std::vector<T> taps;
    for (int32_t k = 0; k <= n; ++k)
        taps.push_back(T(k == 0 ? 0.7 : coef(rng)));
    // A leading a0 other than 1 makes the taps need normalising before use; scaling all of a
    // leaves the poles where they are.
    const double a0 = 1.25;
    for (double v : a)
        taps.push_back(T(v * a0));
    return taps;
}
