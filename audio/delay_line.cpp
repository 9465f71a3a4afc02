#include "audio/delay_line.h"

#include <algorithm>
#include <utility>

#include "primitives/dispatch/catalogue.h"

void NuStretchLinear(float* x, int32_t oldLength, int32_t newLength) noexcept {
    const int32_t a = oldLength;
    const int32_t b = newLength;
    if (b < 2 || a == b || a <= 0)
        return;
    if (a == 1) {
        std::fill(x + 1, x + b, x[0]);
        return;
    }
    const double r = static_cast<double>(a - 1) / static_cast<double>(b - 1);
    auto value = [x, a, r](int32_t i) {
        const double p = i * r;
        // (Rounding cannot carry p to a - 1 for any i below b - 1, but the
        // neighbour read must stay inside the old content regardless.)
        const int32_t k = std::min(static_cast<int32_t>(p), a - 2);
        const double f = p - k;
        return static_cast<float>((1.0 - f) * x[k] + f * x[k + 1]);
    };
    if (a > b) {
        // Each position read lies at or after the index written.
        for (int32_t i = 1; i <= b - 2; ++i)
            x[i] = value(i);
        x[b - 1] = x[a - 1];
    } else {
        // Descending, so no source sample is overwritten before it is read.
        x[b - 1] = x[a - 1];
        for (int32_t i = b - 2; i >= 1; --i)
            x[i] = value(i);
    }
}

namespace NuAudioFilters {

Delay<float>::Delay(const Delay& other) : NuSampleRing() {
    array_ = other.array_;
    count_ = other.count_;
    start_ = other.start_;
    silent_ = other.silent_;
}

Delay<float>::Delay(Delay&& other) noexcept : NuSampleRing() {
    array_ = std::move(other.array_);
    count_ = std::exchange(other.count_, 0);
    start_ = std::exchange(other.start_, 0);
    silent_ = std::exchange(other.silent_, 0);
}

Delay<float>& Delay<float>::operator=(const Delay& other) {
    if (this != &other) {
        array_ = other.array_;
        count_ = other.count_;
        start_ = other.start_;
        silent_ = other.silent_;
    }
    return *this;
}

Delay<float>& Delay<float>::operator=(Delay&& other) noexcept {
    if (this != &other) {
        array_ = std::move(other.array_);
        count_ = std::exchange(other.count_, 0);
        start_ = std::exchange(other.start_, 0);
        silent_ = std::exchange(other.silent_, 0);
    }
    return *this;
}

Delay<float>::~Delay() = default;

bool Delay<float>::SetLength(int32_t n) {
    const int32_t length = std::max<int32_t>(1, n);
    const int32_t old = count_;
    if (length == old)
        return false;
    MakeSilent();
    if (old >= length) {
        Rotate(old);
        NuStretchLinear(array_.GetData(), old, length);
        // Small lines keep their allocation; only very long ones give memory back.
        if (length >= kShrinkFrom)
            array_.SetSize(length);
    } else {
        const int32_t size = array_.GetSize();
        if (length > size) {
            // Grow before rotating: a failed allocation leaves the line as it was.
            array_.Grow(length);
            NuVectorZero(array_.GetData() + size, length - size);
        }
        Rotate(old);
        NuStretchLinear(array_.GetData(), old, length);
    }
    count_ = length;
    return true;
}

void Delay<float>::Process(float* buffer, int32_t n) noexcept { Process(buffer, buffer, n); }

void Delay<float>::Process(const float* input, float* output, int32_t n) noexcept {
    if (n <= 0)
        return;
    if (count_ <= 0) {
        if (input != output)
            NuVectorCopy(input, output, n);
        return;
    }
    float* ring = array_.GetData();
    constexpr int32_t kChunk = 128;
    float held[kChunk];
    while (n > 0) {
        // Up to the wrap, so no index is reduced per sample.
        int32_t piece = std::min(n, count_ - start_);
        if (silent_ > 0) {
            // What the ring holds there is silence: the input only goes in
            // (before the output is cleared, which may be the input).
            piece = std::min(piece, silent_);
            NuVectorCopy(input, ring + start_, piece);
            NuVectorZero(output, piece);
            silent_ -= piece;
        } else if (input == output) {
            piece = std::min(piece, kChunk);
            NuVectorCopy(ring + start_, held, piece);
            NuVectorCopy(input, ring + start_, piece);
            NuVectorCopy(held, output, piece);
        } else {
            NuVectorCopy(ring + start_, output, piece);
            NuVectorCopy(input, ring + start_, piece);
        }
        input += piece;
        output += piece;
        n -= piece;
        start_ += piece;
        if (start_ >= count_)
            start_ = 0;
    }
}

void Delay<float>::Clear() noexcept {
    NuVectorZero(array_.GetData(), count_);
    silent_ = 0;
}

void Delay<float>::MakeSilent() noexcept {
    float* ring = array_.GetData();
    for (int32_t left = std::min(silent_, count_), at = start_; left > 0;) {
        const int32_t piece = std::min(left, count_ - at);
        NuVectorZero(ring + at, piece);
        left -= piece;
        at += piece;
        if (at >= count_)
            at = 0;
    }
    silent_ = 0;
}

}  // namespace NuAudioFilters
