/*
 * Turns interleaved PCM or float bytes into one float array per channel, and reads those arrays
 * back at fractional positions. ConvertSamples sizes the arrays and passes the whole source to
 * ConvertSamplesAt, which can also fill part of an existing allocation. The fast vector routines
 * are used where layout and alignment allow, with byte-wise loads for the rest. ReadInterpolated
 * accepts float and 16-bit storage and relies on guard samples around each array.
 */
#include "audio/sample_conversion.h"

#include <cmath>
#include <cstring>

#include "audio/audio_data.h"
#include "audio/vector_kernels.h"
#include "core/exception.h"
#include "core/processor_features.h"
#include "primitives/dispatch/catalogue.h"

namespace {

inline int16_t LoadInt16(const uint8_t* p) noexcept
{
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

inline int32_t LoadInt24(const uint8_t* p) noexcept
{
    const uint32_t u = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    // The left shift moves the sample's sign bit to bit 31, and the arithmetic right shift spreads
    // it. Bytes FF FF FF become 0xFFFFFF00 and then -1.
    return static_cast<int32_t>(u << 8) >> 8;
}

inline int32_t LoadInt32(const uint8_t* p) noexcept
{
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                (uint32_t(p[3]) << 24));
}

inline float LoadFloat(const uint8_t* p) noexcept
{
    float f;
    // Copied bytewise because a sample in a file buffer may lie at any address, where a direct
    // float read would be undefined.
    std::memcpy(&f, p, 4);
    return f;
}

inline bool IsAligned(const void* p, size_t alignment) noexcept
{
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

// Positions the kernels may see: the index they truncate to stays inside
// the guards and within 32 bits.
inline bool IsKernelSafe(double q) noexcept
{
    // Truncation goes toward zero, so -0.5 still gives index 0, while -1.0 would give -1. The
    // tests also turn away NaN and infinities.
    return std::isfinite(q) && q > -1.0 && q < 2147483647.0;
}

}  // namespace

void NuAudioData::ConvertSamples(const void* source, int64_t byteCount, int32_t bitsPerSample, int32_t channels,
                                 bool isFloat)
{
    if (bitsPerSample != 8 && bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
        throw NuException(NuString("Invalid source bitrate."), kNuErrorGeneral);
    if (channels < 1 || channels > kMaxChannels)
        throw NuException(NuTranslate("Unsupported number of channels."), kNuErrorInvalidArgument);
    const int32_t bytesPerSample = bitsPerSample / 8;
    const int64_t frameSize = int64_t(bytesPerSample) * channels;
    // An incomplete last frame is dropped: 11 bytes of 16-bit stereo have a frame size of 4 and
    // give 2 frames.
    const int64_t frames = byteCount > 0 ? byteCount / frameSize : 0;
    // Must come before the allocation, whose frame count is narrowed to 32 bits.
    CheckDecodedLength(frames, channels);
    Allocate(channels, static_cast<int32_t>(frames));

    ConvertSamplesAt(source, static_cast<int32_t>(frames), bitsPerSample, channels, isFloat, 0);
}

// Converts n frames into the existing arrays from frameOffset on, so a long source can be
// converted piece by piece. The channel count must equal the allocated one and the range must fit
// the allocated frames; otherwise it throws before writing anything. isFloat matters only for
// 32-bit samples.
void NuAudioData::ConvertSamplesAt(const void* source, int32_t n, int32_t bitsPerSample, int32_t channels,
                                   bool isFloat, int32_t frameOffset)
{
    if (bitsPerSample != 8 && bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
        throw NuException(NuString("Invalid source bitrate."), kNuErrorGeneral);
    if (channels != channelCount_ || channels < 1 || channels > kMaxChannels || n < 0 || frameOffset < 0 ||
        int64_t(frameOffset) + n > frameCount_)
        throw NuException(NuTranslate("Invalid frame range."), kNuErrorInvalidArgument);
    if (n == 0)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    // Kept in 64 bits so that f * frameSize below is computed in 64 bits too.
    const int64_t frameSize = int64_t(bitsPerSample / 8) * channels;
    float* out[kMaxChannels] = {};
    for (int32_t c = 0; c < channels; ++c)
        out[c] = channels_[c] + frameOffset;

    switch (bitsPerSample) {
    case 8:
        for (int32_t f = 0; f < n; ++f)
            for (int32_t c = 0; c < channels; ++c)
                out[c][f] = static_cast<float>(int32_t(bytes[f * frameSize + c]) - 127) * kNuScale8Bit;
        break;
    case 16:
        // The vector routine takes int16_t pointers, so an odd address goes to the bytewise loop
        // at the end instead.
        if (channels == 1 && IsAligned(bytes, alignof(int16_t))) {
            NuVectorInt16ToFloat(reinterpret_cast<const int16_t*>(bytes), out[0], n);
            NuVectorMulConstInPlace(kNuScale16Bit, out[0], n);
        } else if (channels == 2) {
            float* left = out[0];
            float* right = out[1];
            for (int32_t f = 0; f < n; ++f) {
                left[f] = static_cast<float>(LoadInt16(bytes + 4 * f)) * kNuScale16Bit;
                right[f] = static_cast<float>(LoadInt16(bytes + 4 * f + 2)) * kNuScale16Bit;
            }
        } else {
            for (int32_t f = 0; f < n; ++f)
                for (int32_t c = 0; c < channels; ++c)
                    out[c][f] = static_cast<float>(LoadInt16(bytes + f * frameSize + 2 * c)) * kNuScale16Bit;
        }
        break;
    case 24:
        for (int32_t f = 0; f < n; ++f)
            for (int32_t c = 0; c < channels; ++c)
                out[c][f] = static_cast<float>(LoadInt24(bytes + f * frameSize + 3 * c)) * kNuScale24Bit;
        break;
    default:  // 32
        if (isFloat) {
            if (channels == 1) {
                // Mono floats already have the target layout, and memcpy needs no alignment.
                std::memcpy(out[0], bytes, size_t(n) * 4);
            } else if (channels == 2 && IsAligned(bytes, alignof(float))) {
                // The last argument counts floats, not frames, hence 2 * n.
                NuDeinterleaveStereo(out[0], out[1], reinterpret_cast<const float*>(bytes), 2 * n);
            } else {
                for (int32_t f = 0; f < n; ++f)
                    for (int32_t c = 0; c < channels; ++c)
                        out[c][f] = LoadFloat(bytes + f * frameSize + 4 * c);
            }
        } else if (channels == 1) {
            if (IsAligned(bytes, alignof(int32_t))) {
                NuVectorInt32ToFloat(reinterpret_cast<const int32_t*>(bytes), out[0], n);
                NuVectorMulConstInPlace(kNuScale32Bit, out[0], n);
            } else {
                for (int32_t f = 0; f < n; ++f)
                    out[0][f] = static_cast<float>(LoadInt32(bytes + 4 * f)) * kNuScale32Bit;
            }
        } else {
            // A float holds only 24 significant bits, so the 32-bit integer is scaled in double,
            // which represents it exactly, and narrowed afterwards.
            for (int32_t f = 0; f < n; ++f)
                for (int32_t c = 0; c < channels; ++c)
                    out[c][f] =
                        static_cast<float>(double(LoadInt32(bytes + f * frameSize + 4 * c)) * kNuScale32BitDouble);
        }
        break;
    }
}

// Writes count samples of one channel, read at start, start + step and so on. An unusable channel
// gives silence, not an error; a null output or a count below 1 writes nothing.
void NuAudioData::ReadInterpolated(float* output, int32_t count, int32_t channel, double start, double step) const
{
    if (output == nullptr || count < 1)
        return;
    const bool usable = channel >= 0 && channel < channelCount_ && channel < kMaxChannels &&
                        channels_[channel] != nullptr && frameCount_ >= 2;
    if (!usable) {
        // Fewer than two frames have no four-point neighbourhood inside the guards.
        std::memset(output, 0, size_t(count) * sizeof(float));
        return;
    }
    // The last index whose four neighbours, from limit - 1 to limit + 2, stay within one guard
    // sample at each end. With 2 frames the limit is 0 and the neighbours are -1 to 2.
    const int32_t limit = frameCount_ - 2;
    const float* x = channels_[channel];
    // The same memory seen as 16-bit samples; only the view that matches the storage flag is read.
    const int16_t* x16 = reinterpret_cast<const int16_t*>(x);
    const bool sixteen = sixteenBitStorage_ != 0;

    // Positions run evenly from first to last, so when both ends are in range those between are
    // too, and one kernel call covers them all.
    if (IsKernelSafe(start) && IsKernelSafe(start + double(count - 1) * step)) {
        if (sixteen)
            NuKernelInterpolateCubic16(start, step, count, x16, output, limit);
        else
            NuKernelInterpolateCubic(start, step, count, x, output, limit);
        return;
    }
    // Positions far outside the data (never passed by the resampler) read
    // silence instead of memory before the guards.
    for (int32_t i = 0; i < count; ++i) {
        const double q = start + double(i) * step;
        // This sample alone is silenced; later positions may still enter the data, as with start
        // -3 and step 1, where the fourth sample reads frame 0.
        if (!std::isfinite(q) || q <= -1.0) {
            output[i] = 0.0f;
            continue;
        }
        if (q < 2147483647.0) {
            // A count of 1 with step 0 makes the kernel evaluate just this position.
            if (sixteen)
                NuKernelInterpolateCubic16(q, 0.0, 1, x16, output + i, limit);
            else
                NuKernelInterpolateCubic(q, 0.0, 1, x, output + i, limit);
            continue;
        }
        // The position no longer fits a 32-bit index, so the last neighbourhood is evaluated
        // directly, with t measured from limit.
        const double t = q - double(limit);
        if (sixteen) {
            output[i] = static_cast<float>(NuCatmullRom(x16[limit - 1], x16[limit], x16[limit + 1], x16[limit + 2], t)) *
                        kNuScale16Bit;
        } else {
            output[i] = static_cast<float>(NuCatmullRom(x[limit - 1], x[limit], x[limit + 1], x[limit + 2], t));
        }
    }
}
