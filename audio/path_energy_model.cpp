#include "audio/path_energy_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// 2^40 samples: far past any ring the sections can have.
constexpr int32_t kMostDoublings = 40;

// FNV-1a over the bytes of a value.
template <typename T>
void Mix(uint64_t& hash, const T& value) noexcept {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
}
}  // namespace

void NuPathEnergyModel::SetPath(const NuBiquadSection* sections, int32_t count, double depth, double largest,
                                double sampleRate) noexcept {
    ++version_;
    octavesKnown_ = false;
    if (sampleRate != bank_.sampleRate)
        bank_.Design(sampleRate);
    largest_ = largest;
    sampleRate_ = sampleRate;
    ready_ = false;
    doublings_ = 0;
    ringLength_ = 0.0;
    identity_ = 14695981039346656037ull;
    Mix(identity_, sampleRate);
    Mix(identity_, depth);
    if (sections == nullptr || count < 0)
        count = 0;
    Mix(identity_, count);
    for (int32_t k = 0; k < count; ++k)
        for (double v : {sections[k].b0, sections[k].b1, sections[k].b2, sections[k].m1, sections[k].m2})
            Mix(identity_, v);
    modelled_ = count <= kMaxSections && std::isfinite(depth);
    if (!modelled_) {
        count_ = states_ = 0;
        return;
    }
    count_ = count;
    states_ = 2 * count;
    dry_ = 1.0 - depth;
    wet_ = depth;
    for (int32_t k = 0; k < count; ++k) {
        sections_[k] = {sections[k].b0, sections[k].b1, sections[k].b2, sections[k].m1, sections[k].m2};
        // Its poles, the roots of z^2 - m1 z - m2.
        const double m1 = sections[k].m1, m2 = sections[k].m2;
        const double disc = m1 * m1 + 4.0 * m2;
        const double radius = disc < 0.0 ? std::sqrt(-m2)
                                         : std::max(std::fabs(0.5 * (m1 + std::sqrt(disc))),
                                                    std::fabs(0.5 * (m1 - std::sqrt(disc))));
        if (radius > 0.0 && radius < 1.0)
            ringLength_ = std::max(ringLength_, -1.0 / std::log(radius));
    }
    const int32_t n = states_;
    // Without input, section k (transposed direct form II, states s1 s2)
    // gives y_k = b0 y_(k-1) + s1 with y_0 = 0, and its next states are
    // s1 = b1 y_(k-1) + m1 y_k + s2 and s2 = b2 y_(k-1) + m2 y_k: each a
    // row over the whole state.
    std::memset(power_, 0, sizeof power_);
    double before[kMaxStates] = {}, row[kMaxStates];
    for (int32_t k = 0; k < count; ++k) {
        const Section& s = sections_[k];
        for (int32_t j = 0; j < n; ++j)
            row[j] = s.b0 * before[j];
        row[2 * k] += 1.0;
        for (int32_t j = 0; j < n; ++j) {
            power_[(2 * k) * n + j] = s.b1 * before[j] + s.m1 * row[j];
            power_[(2 * k + 1) * n + j] = s.b2 * before[j] + s.m2 * row[j];
        }
        power_[(2 * k) * n + 2 * k + 1] += 1.0;
        std::memcpy(before, row, sizeof(double) * static_cast<size_t>(n));
    }
    // The output without input is wet * y_last; its square summed over
    // time is state' G state, G = sum of A'^t C'C A^t.
    std::memset(gramian_, 0, sizeof gramian_);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            gramian_[i * n + j] = wet_ * wet_ * before[i] * before[j];
    if (n == 0)
        ready_ = true;
}

void NuPathEnergyModel::SetOctaveGains(const double* gains) noexcept {
    for (int32_t b = 0; b < bank_.count; ++b) octaveGains_[b] = gains[b];
    octavesKnown_ = bank_.count > 0;
}

void NuPathEnergyModel::Multiply(const double* a, const double* b, double* out) const noexcept {
    const int32_t n = states_;
    for (int32_t i = 0; i < n; ++i) {
        double* o = out + i * n;
        for (int32_t j = 0; j < n; ++j)
            o[j] = 0.0;
        for (int32_t k = 0; k < n; ++k) {
            const double v = a[i * n + k];
            if (v == 0.0)
                continue;
            const double* r = b + k * n;
            for (int32_t j = 0; j < n; ++j)
                o[j] += v * r[j];
        }
    }
}

bool NuPathEnergyModel::AdvanceGramian() noexcept {
    if (!modelled_ || ready_)
        return true;
    const int32_t n = states_;
    // G += (A^m)' G A^m doubles the samples the sum covers; then A^m
    // squares.
    Multiply(gramian_, power_, scratch_);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            double v = 0.0;
            for (int32_t k = 0; k < n; ++k)
                v += power_[k * n + i] * scratch_[k * n + j];
            added_[i * n + j] = v;
        }
    for (int32_t i = 0; i < n * n; ++i)
        gramian_[i] += added_[i];
    Multiply(power_, power_, scratch_);
    double largest = 0.0;
    bool finite = true;
    for (int32_t i = 0; i < n * n; ++i) {
        power_[i] = scratch_[i];
        finite = finite && std::isfinite(scratch_[i]);
        largest = std::fmax(largest, std::fabs(scratch_[i]));
    }
    ++doublings_;
    // Done once the ring left is below double precision; a chain that
    // does not decay (an unstable design) has no finite tail and is not
    // modelled.
    const bool decayed = finite && largest <= 1e-13;
    if (decayed || doublings_ >= kMostDoublings || !finite) {
        ready_ = true;
        modelled_ = decayed;
    }
    return ready_;
}

void NuPathEnergyModel::Run(double* state, const float* input, int32_t n, float* squares) const noexcept {
    for (int32_t i = 0; i < n; ++i) {
        const double x = input[i];
        double u = x;
        for (int32_t k = 0; k < count_; ++k) {
            const Section& s = sections_[k];
            double* z = state + 2 * k;
            const double y = s.b0 * u + z[0];
            z[0] = s.b1 * u + s.m1 * y + z[1];
            z[1] = s.b2 * u + s.m2 * y;
            u = y;
        }
        const double out = dry_ * x + wet_ * u;
        squares[i] += static_cast<float>(out * out);
    }
}

double NuPathEnergyModel::TailEnergy(const double* state) const noexcept {
    const int32_t n = states_;
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        double v = 0.0;
        const double* g = gramian_ + i * n;
        for (int32_t j = 0; j < n; ++j)
            v += g[j] * state[j];
        sum += state[i] * v;
    }
    return sum;
}

double NuPathEnergyModel::MagnitudeAt(double w) const noexcept {
    // z^-1 and z^-2 on the unit circle.
    const double c1 = std::cos(w), s1 = -std::sin(w);
    const double c2 = c1 * c1 - s1 * s1, s2 = 2.0 * c1 * s1;
    double hr = 1.0, hi = 0.0;
    for (int32_t k = 0; k < count_; ++k) {
        const Section& s = sections_[k];
        const double nr = s.b0 + s.b1 * c1 + s.b2 * c2, ni = s.b1 * s1 + s.b2 * s2;
        const double dr = 1.0 - s.m1 * c1 - s.m2 * c2, di = -s.m1 * s1 - s.m2 * s2;
        const double d = dr * dr + di * di;
        const double qr = (nr * dr + ni * di) / d, qi = (ni * dr - nr * di) / d;
        const double r = hr * qr - hi * qi;
        hi = hr * qi + hi * qr;
        hr = r;
    }
    return std::hypot(dry_ + wet_ * hr, wet_ * hi);
}
