#pragma once
// Direct-form-I section and gain kernels, included by the per-level files
// inside an anonymous namespace. kLeftToRight selects the level-4 summation.
// Needs <xmmintrin.h>, <cstdint> and <cstring>, included before the namespace.

template <bool kLeftToRight>
inline void SectionDF1(const float* source, float* destination, int32_t length, const float* taps,
                       float* memory)
{
    const float b0 = taps[0], b1 = taps[1], b2 = taps[2], a1 = taps[3], a2 = taps[4];
    float x2 = memory[0], x1 = memory[1], y2 = memory[2], y1 = memory[3];
    for (int32_t t = 0; t < length; ++t) {
        const float x = source[t];
        float y;
        if (kLeftToRight) {
            y = (((b0 * x + b1 * x1) + b2 * x2) - a1 * y1) - a2 * y2;
        } else {
            const float rest = ((b1 * x1 + b2 * x2) - a1 * y1) - a2 * y2;
            y = rest + b0 * x;
        }
        destination[t] = y;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
    memory[0] = x2;
    memory[1] = x1;
    memory[2] = y2;
    memory[3] = y1;
}

// Steps of eight past this many go out with cache-bypassing stores even
// from an aligned source.
constexpr int64_t kGainCachedSteps = 16384;

// Destinations may sit at any byte address, so single elements go through memcpy.
inline void GainOne(const float* source, float gain, float* destination, int32_t i)
{
    const float v = source[i] * gain;
    std::memcpy(reinterpret_cast<unsigned char*>(destination) + 4 * size_t(i), &v, 4);
}

inline void GainKernel(const float* source, float gain, float* destination, int32_t length)
{
    int32_t i = 0;
    if (length < 11) {
        for (; i < length; ++i)
            GainOne(source, gain, destination, i);
        return;
    }
    const __m128 g = _mm_set1_ps(gain);
    const uintptr_t d = reinterpret_cast<uintptr_t>(destination);
    if ((d & 3u) != 0) {
        for (; i + 8 <= length; i += 8) {
            _mm_storeu_ps(destination + i, _mm_mul_ps(_mm_loadu_ps(source + i), g));
            _mm_storeu_ps(destination + i + 4, _mm_mul_ps(_mm_loadu_ps(source + i + 4), g));
        }
    } else {
        const int32_t head = int32_t(((16u - (d & 15u)) & 15u) / 4u);
        for (; i < head; ++i)
            GainOne(source, gain, destination, i);
        const int64_t steps = (length - head) / 8;
        const bool sourceAligned = ((reinterpret_cast<uintptr_t>(source + i)) & 15u) == 0;
        if (sourceAligned && steps <= kGainCachedSteps) {
            for (; i + 8 <= length; i += 8) {
                _mm_store_ps(destination + i, _mm_mul_ps(_mm_load_ps(source + i), g));
                _mm_store_ps(destination + i + 4, _mm_mul_ps(_mm_load_ps(source + i + 4), g));
            }
        } else {
            for (; i + 8 <= length; i += 8) {
                _mm_stream_ps(destination + i, _mm_mul_ps(_mm_loadu_ps(source + i), g));
                _mm_stream_ps(destination + i + 4, _mm_mul_ps(_mm_loadu_ps(source + i + 4), g));
            }
            _mm_sfence();
        }
    }
    for (; i < length; ++i)
        GainOne(source, gain, destination, i);
}
