/*
 * Copies sample data and converts it to another rate. Resample picks one of two renderers:
 * RenderFrom, which interpolates through ReadInterpolated, or RenderSinc, which walks the source
 * in overlapping blocks. Both step through the source by a ratio in source frames per output frame
 * and write floats, even from 16-bit storage. Assignment and Resample share one pattern: the
 * result is built in a second object, and its arrays are handed over only when it is complete.
 */
#include <cmath>
#include <cstring>

#include <algorithm>
#include <memory>

#include "audio/audio_data.h"
#include "audio/sample_conversion.h"
#include "audio/sinc_interpolation.h"
#include "audio/vector_kernels.h"
#include "core/exception.h"
#include "primitives/dispatch/catalogue.h"

namespace {

// Frames rendered per pass, and so the size of the stack buffer in RenderFrom.
constexpr int32_t kRenderChunk = 256;

}  // namespace

NuAudioData& NuAudioData::operator=(const NuAudioData& other)
{
    if (this == &other)
        return *this;
    // Built aside first, so a failed allocation leaves this object as it was.
    NuAudioData copy;
    copy.channelCount_ = 0;
    // A negative channel count allocates as 0 here, though the count itself is copied unchanged
    // below.
    copy.Allocate(other.channelCount_ < 0 ? 0 : other.channelCount_, other.frameCount_);
    for (int32_t c = 0; c < other.channelCount_ && c < kMaxChannels; ++c) {
        if (other.channels_[c] != nullptr && other.frameCount_ > 0)
            std::memcpy(copy.channels_[c], other.channels_[c], size_t(other.frameCount_) * sizeof(float));
    }
    // Allocation and copying are done by now, so the old arrays can go.
    FreeArrays();
    for (int32_t c = 0; c < kMaxChannels; ++c) {
        channels_[c] = copy.channels_[c];
        blocks_[c] = std::move(copy.blocks_[c]);
        // Cleared so that the copy no longer points at arrays this object now holds.
        copy.channels_[c] = nullptr;
    }
    // The arrays now come from Allocate, whatever this object used before.
    borrowedBuffers_ = false;
    frameCount_ = copy.frameCount_;
    allocatedFrameCount_ = copy.allocatedFrameCount_;
    channelCount_ = other.channelCount_;
    sampleRate_ = other.sampleRate_;
    peak_ = other.peak_;
    bitsPerSample_ = other.bitsPerSample_;
    floatingPointSource_ = other.floatingPointSource_;
    // The copied frames are only meaningful in the source's storage form.
    sixteenBitStorage_ = other.sixteenBitStorage_;
    copy.frameCount_ = 0;
    copy.allocatedFrameCount_ = 0;
    return *this;
}

// Fills count frames of the destination from offset on, reading the source at position, position +
// step and so on. The return value is the source position after the last rendered frame, so a
// following call can continue from it. Where the source runs out, the rest of the range is zeroed
// and the position stops advancing.
double NuAudioData::RenderFrom(NuAudioData& destination, int32_t offset, int32_t count, const NuAudioData& source,
                               double position, double step, float gain)
{
    // The sum is formed in 64 bits, as two large int32_t values could wrap and pass the test.
    if (offset < 0 || count < 0 || int64_t(offset) + count > destination.frameCount_)
        throw NuException(NuTranslate("Invalid frame range."), kNuErrorInvalidArgument);
    const int32_t channels = destination.channelCount_ < kMaxChannels ? destination.channelCount_ : kMaxChannels;
    if (channels < 1 || count == 0)
        return position;

    // Counts the steps that fit before the last source frame. With 100 source frames, position 0
    // and step 2 this is 49.5, so 49 frames are rendered, the last from position 96, and a 50th
    // would be zeroed.
    double supply = (double(source.frameCount_) - position - 1.0) / step;
    int32_t rendered = 0;
    if (source.channelCount_ >= 1 && supply >= 1.0)
        rendered = supply >= double(count) ? count : static_cast<int32_t>(supply);
    for (int32_t c = 0; c < channels; ++c) {
        if (rendered < count)
            NuVectorZero(destination.channels_[c] + offset + rendered, count - rendered);
    }

    float chunk[kRenderChunk];
    double p = position;
    for (int32_t done = 0; done < rendered; done += kRenderChunk) {
        const int32_t n = rendered - done < kRenderChunk ? rendered - done : kRenderChunk;
        for (int32_t c = 0; c < channels; ++c) {
            // Source channels repeat when the destination has more: a mono source feeds every
            // channel, a stereo one gives 0, 1, 0, 1. The modulo never sees a zero count, because
            // nothing is rendered from a source without channels.
            source.ReadInterpolated(chunk, n, c % source.channelCount_, p, step);
            NuKernelMultiplyConstTo(destination.channels_[c] + offset + done, chunk, n, gain);
        }
        p += double(n) * step;
    }
    return p;
}

// Replaces the samples with a version at targetRate. Everything that can be refused is refused
// before this object's arrays are touched.
void NuAudioData::Resample(double targetRate, bool interpolate)
{
    if (!std::isfinite(targetRate) || targetRate < 1.0)
        throw NuException(NuTranslate("Invalid sample rate."), kNuErrorInvalidArgument);
    if (sampleRate_ == targetRate)
        return;
    if (!std::isfinite(sampleRate_) || sampleRate_ <= 0.0)
        throw NuException(NuTranslate("Invalid sample rate."), kNuErrorInvalidArgument);

    // Going from 44100 to 22050 gives a ratio of 2, so 1001 frames become 500; the fraction is
    // dropped.
    const double ratio = sampleRate_ / targetRate;
    const double newFrames = std::trunc(double(frameCount_) / ratio);
    const int32_t channels = channelCount_ < 0 ? 0 : channelCount_;
    // Refused before anything is allocated: the readers accept rates down to
    // 1 Hz, and a tiny file at such a rate would otherwise grow to gigabytes.
    if (!(newFrames <= double(GetMaxFrames(channels))) || newFrames > double(frameCount_) * kMaxResampleGrowth)
        ThrowInvalidContents("Audio file too long.");

    NuAudioData temporary;
    temporary.Create(channels, targetRate, static_cast<int32_t>(newFrames), false);
    if (interpolate)
        RenderSinc(temporary, ratio);
    else
        RenderFrom(temporary, 0, temporary.frameCount_, *this, 0.0, ratio, 1.0f);

    FreeArrays();
    for (int32_t c = 0; c < kMaxChannels; ++c) {
        channels_[c] = temporary.channels_[c];
        blocks_[c] = std::move(temporary.blocks_[c]);
        temporary.channels_[c] = nullptr;
    }
    channelCount_ = temporary.channelCount_;
    sampleRate_ = temporary.sampleRate_;
    frameCount_ = temporary.frameCount_;
    allocatedFrameCount_ = temporary.allocatedFrameCount_;
    // The renderers wrote floats, so the flag of the former storage must not stay in place.
    sixteenBitStorage_ = temporary.sixteenBitStorage_;
    borrowedBuffers_ = false;
    temporary.frameCount_ = 0;
    temporary.allocatedFrameCount_ = 0;
}

// Each block is laid out in work as 18 history samples, 1024 samples of its own and 19 beyond
// them, so the filter finds its neighbours on both sides without testing for block borders.
void NuAudioData::RenderSinc(NuAudioData& destination, double ratio) const
{
    constexpr int32_t kBlock = 1024;
    constexpr int32_t kHistory = kNuSincSideTaps;
    constexpr int32_t kRead = kBlock + kNuSincSideTaps + 1;
    const int32_t outputs = destination.frameCount_;
    const int32_t channels = destination.channelCount_ < kMaxChannels ? destination.channelCount_ : kMaxChannels;
    std::unique_ptr<float[]> work(new float[kHistory + kRead]);
    for (int32_t c = 0; c < channels; ++c) {
        float* out = destination.channels_[c];
        const bool present = c < channelCount_ && channels_[c] != nullptr;
        const float* x = present ? channels_[c] : nullptr;
        const int16_t* x16 = reinterpret_cast<const int16_t*>(x);
        const bool sixteen = sixteenBitStorage_ != 0;
        // Silence stands before the first sample; this also removes what the previous channel left
        // behind.
        std::fill(work.get(), work.get() + kHistory, 0.0f);
        double p = 0.0;
        int32_t done = 0;
        for (int64_t b = 0; b < frameCount_ && done < outputs; b += kBlock) {
            const int64_t left = int64_t(frameCount_) - b;
            const int32_t take = left < kRead ? static_cast<int32_t>(left) : kRead;
            float* block = work.get() + kHistory;
            for (int32_t i = 0; i < take; ++i)
                block[i] = x == nullptr ? 0.0f : sixteen ? float(x16[b + i]) * kNuScale16Bit : x[b + i];
            // Past the end of the data the filter reads silence, not samples of an earlier block.
            std::fill(block + take, block + kRead, 0.0f);
            const int32_t inBlock = left < kBlock ? static_cast<int32_t>(left) : kBlock;
            const double end = double(b) + inBlock;
            while (p < end && done < outputs) {
                const double whole = std::floor(p);
                // The sample at position whole lies 18 places further on in work, so this pointer
                // marks the start of the filter's left side.
                out[done++] = NuSincInterpolate(work.get() + (static_cast<int64_t>(whole) - b), p - whole);
                // The position runs on across blocks. With a ratio of 1.5, output 682 reads at
                // 1023 in the first block, and the next reads at 1024.5, which is index 0 and
                // fraction 0.5 of the second.
                p += ratio;
            }
            // The block's last 18 samples become the next block's history.
            std::memmove(work.get(), work.get() + kBlock, sizeof(float) * kHistory);
        }
        if (done < outputs)
            NuVectorZero(out + done, outputs - done);
    }
}
