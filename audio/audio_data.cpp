/*
 * Manages the shape and memory of decoded audio, along with the limits on its size. Owned samples
 * live in blocks_, with channels_ pointing one float inside each block to leave room for the
 * guard; borrowed samples have only the channels_ pointer, so freeing never touches them.
 * Allocate, Create and AttachBorrowed drop the old arrays through ReleaseChannels before setting
 * up a new shape. Allocate enforces only the per-channel limit, so readers call CheckDecodedLength
 * first to apply the ceiling shared by all objects.
 */
#include "audio/audio_data.h"

#include <atomic>
#include <cmath>
#include <new>
#include <utility>

#include "core/exception.h"
#include "primitives/dispatch/catalogue.h"

namespace {

// Relaxed access suffices, as the ceiling is a lone number and no other data is published through
// it.
std::atomic<int64_t> gDecodedLengthCeiling{NuAudioData::kDefaultDecodedLengthCeiling};

}  // namespace

double NuAmplitudeAbsolute(const double* x) noexcept
{
    return std::fabs(*x);
}

double NuAmplitudeSquare(const double* x) noexcept
{
    return *x * *x;
}

double NuAmplitudeDecibel90(const double* x) noexcept
{
    const double a = std::fabs(*x);
    // The threshold is 10 to the power -4.5, which is -90 dB, and it also keeps 0 away from the
    // logarithm. An amplitude of 0.1 is -20 dB and gives about 0.78; amplitudes above 1 give
    // results above 1.
    if (a < 3.16227766e-5)
        return 0.0;
    return 20.0 * std::log10(a) * (1.0 / 90.0) + 1.0;
}

double NuAmplitudeDecibel120(const double* x) noexcept
{
    const double a = std::fabs(*x);
    // 1e-6 is -120 dB. An amplitude of 0.001 is -60 dB and gives 0.5.
    if (a < 1e-6)
        return 0.0;
    return 20.0 * std::log10(a) * (1.0 / 120.0) + 1.0;
}

void NuAudioData::SetDecodedLengthCeiling(int64_t samples) noexcept
{
    gDecodedLengthCeiling.store(samples < 1 ? 1 : samples, std::memory_order_relaxed);
}

int64_t NuAudioData::GetDecodedLengthCeiling() noexcept
{
    return gDecodedLengthCeiling.load(std::memory_order_relaxed);
}

int64_t NuAudioData::GetMaxFrames(int32_t channels) noexcept
{
    // The ceiling counts samples over all channels, so the default of 2^29 allows 268435456 stereo
    // frames.
    const int64_t perChannel = GetDecodedLengthCeiling() / (channels < 1 ? 1 : channels);
    return perChannel < kMaxFramesPerChannel ? perChannel : kMaxFramesPerChannel;
}

void NuAudioData::CheckDecodedLength(int64_t frames, int32_t channels)
{
    // Comparing with a quotient avoids multiplying frames by channels, which could overflow for a
    // huge declared length.
    if (frames < 0 || frames > GetMaxFrames(channels))
        ThrowInvalidContents("Audio file too long.");
}

void NuAudioData::ThrowInvalidContents(const char* message)
{
    throw NuException(NuString(), NuTranslate("Invalid file contents. ") + NuTranslate(message), kNuErrorStream);
}

bool NuAudioData::IsValidSampleRate(double rate) noexcept
{
    return std::isfinite(rate) && rate >= 1.0 && rate <= kMaxSampleRate;
}

NuAudioData::NuAudioData() = default;

NuAudioData::~NuAudioData()
{
    FreeArrays();
    frameCount_ = 0;
    allocatedFrameCount_ = 0;
    sixteenBitStorage_ = 0;
    borrowedBuffers_ = false;
    for (NuTaggedSlot& slot : slots_)
        slot.Clear();
}

NuAudioData::NuAudioData(const NuAudioData& other) : NuAudioData()
{
    *this = other;
}

NuAudioData::NuAudioData(NuAudioData&& other) noexcept : NuAudioData()
{
    // The object was just built empty, so there is nothing to free; it keeps the default name and
    // empty slots.
    TakeOver(other);
}

NuAudioData& NuAudioData::operator=(NuAudioData&& other) noexcept
{
    if (this != &other)
        TakeOver(other);
    return *this;
}

// Goes through all eight entries instead of relying on channelCount_, which outlives the arrays
// and may be set before new ones exist.
void NuAudioData::FreeArrays() noexcept
{
    // Borrowed arrays have no block here, so only owned ones are released.
    for (int32_t c = 0; c < kMaxChannels; ++c) {
        blocks_[c].reset();
        channels_[c] = nullptr;
    }
}

void NuAudioData::ReleaseChannels() noexcept
{
    FreeArrays();
    frameCount_ = 0;
    allocatedFrameCount_ = 0;
    sixteenBitStorage_ = 0;
    borrowedBuffers_ = false;
}

void NuAudioData::AllocateArrays(int32_t channels, int32_t frames)
{
    const size_t size = static_cast<size_t>(frames) + 2;
    for (int32_t c = 0; c < channels; ++c) {
        // The non-throwing form lets the channels already built be undone first, so the object is
        // left with no arrays and no frames when the exception goes out.
        float* block = new (std::nothrow) float[size];
        if (block == nullptr) {
            for (int32_t k = 0; k < c; ++k) {
                blocks_[k].reset();
                channels_[k] = nullptr;
            }
            frameCount_ = 0;
            NuThrowOutOfMemory();
        }
        block[0] = 0.0f;
        block[size - 1] = 0.0f;
        blocks_[c].reset(block);
        // For 4 frames the block has 6 floats and the channel starts at block[1], which puts the
        // zero guards at indices -1 and 4.
        channels_[c] = block + 1;
    }
}

void NuAudioData::Allocate(int32_t channels, int32_t frames)
{
    if (channels > kMaxChannels)
        throw NuException(NuTranslate("Unsupported number of channels."), kNuErrorInvalidArgument);
    if (frames < 0)
        throw NuException(NuTranslate("Invalid frame count."), kNuErrorInvalidArgument);
    if (frames > kMaxFramesPerChannel)
        ThrowInvalidContents("Audio file too long.");
    // The arrays of a released object are rebuilt even for the same shape, so
    // every channel always has its guards.
    if (channels == channelCount_ && frames == frameCount_ && sixteenBitStorage_ == 0 &&
        (channels < 1 || channels_[0] != nullptr)) {
        // The old samples stay as they are. Borrowed arrays of the same shape also stay borrowed,
        // so later writes go to the caller's memory.
        return;
    }
    // The old arrays go before new ones are requested, so the two sets never exist together; a
    // failed allocation therefore loses the old samples.
    ReleaseChannels();
    frameCount_ = frames;
    channelCount_ = channels;
    if (channels >= 1)
        AllocateArrays(channels, frames);
    allocatedFrameCount_ = frameCount_;
}

void NuAudioData::Create(int32_t channels, double sampleRate, int32_t frames, bool clear)
{
    // Repeats the test in Allocate so that too many channels throw before the arrays are released
    // and the rate is changed.
    if (channels > kMaxChannels)
        throw NuException(NuTranslate("Unsupported number of channels."), kNuErrorInvalidArgument);
    // Rates from 1 upward lie much further apart than 1e-50 as doubles, so in practice only
    // identical rates match.
    const bool same = channels == channelCount_ && std::fabs(sampleRate_ - sampleRate) < 1e-50 &&
                      frames == frameCount_ && sixteenBitStorage_ == 0;
    if (!same) {
        ReleaseChannels();
        sampleRate_ = sampleRate;
    }
    Allocate(channels, frames);
    // Needed for reused arrays as well as new ones, since Allocate clears neither. The guards are
    // not touched.
    if (clear && channelCount_ >= 1) {
        for (int32_t c = 0; c < channelCount_; ++c)
            NuVectorZero(channels_[c], frameCount_);
    }
}

void NuAudioData::AttachBorrowed(int32_t channels, int32_t frames, float* const* channelData, double sampleRate)
{
    if (channels < 1 || channels > kMaxChannels)
        throw NuException(NuTranslate("Unsupported number of channels."), kNuErrorInvalidArgument);
    if (frames < 0 || frames > kMaxFramesPerChannel)
        throw NuException(NuTranslate("Invalid frame count."), kNuErrorInvalidArgument);
    // channelData is read after this release, so its pointers must not lead into arrays this
    // object owns.
    ReleaseChannels();
    for (int32_t c = 0; c < channels; ++c)
        channels_[c] = channelData[c];
    channelCount_ = channels;
    frameCount_ = frames;
    allocatedFrameCount_ = frames;
    sampleRate_ = sampleRate;
    borrowedBuffers_ = true;
}

void NuAudioData::TakeOver(NuAudioData& other) noexcept
{
    // The two objects must differ: taking over from itself would free the arrays before they could
    // be moved, which is why the move assignment tests for that.
    FreeArrays();
    for (int32_t c = 0; c < kMaxChannels; ++c) {
        channels_[c] = other.channels_[c];
        // Moving a block keeps its address, so the channel pointer copied above stays valid
        // without copying samples.
        blocks_[c] = std::move(other.blocks_[c]);
        other.channels_[c] = nullptr;
    }
    frameCount_ = other.frameCount_;
    allocatedFrameCount_ = other.allocatedFrameCount_;
    sampleRate_ = other.sampleRate_;
    channelCount_ = other.channelCount_;
    peak_ = other.peak_;
    bitsPerSample_ = other.bitsPerSample_;
    floatingPointSource_ = other.floatingPointSource_;
    sixteenBitStorage_ = other.sixteenBitStorage_;
    borrowedBuffers_ = other.borrowedBuffers_;
    // The source keeps its rate, channel count and source facts, but without arrays its frame
    // counts must be 0 and its storage flags off.
    other.frameCount_ = 0;
    other.allocatedFrameCount_ = 0;
    other.sixteenBitStorage_ = 0;
    other.borrowedBuffers_ = false;
}

void NuAudioData::Swap(NuAudioData& other) noexcept
{
    if (this == &other)
        return;
    // Pointer and block trade places together, so each channel pointer still leads into the block
    // its object owns. The slots share the loop because there are also kMaxChannels of them;
    // unlike TakeOver, a swap exchanges them, the name and the use count too.
    for (int32_t c = 0; c < kMaxChannels; ++c) {
        std::swap(channels_[c], other.channels_[c]);
        std::swap(blocks_[c], other.blocks_[c]);
        std::swap(slots_[c].key, other.slots_[c].key);
        std::swap(slots_[c].kind, other.slots_[c].kind);
        std::swap(slots_[c].object, other.slots_[c].object);
    }
    std::swap(useCount_, other.useCount_);
    std::swap(frameCount_, other.frameCount_);
    std::swap(allocatedFrameCount_, other.allocatedFrameCount_);
    std::swap(sampleRate_, other.sampleRate_);
    std::swap(channelCount_, other.channelCount_);
    std::swap(peak_, other.peak_);
    std::swap(bitsPerSample_, other.bitsPerSample_);
    std::swap(floatingPointSource_, other.floatingPointSource_);
    std::swap(sixteenBitStorage_, other.sixteenBitStorage_);
    std::swap(name_, other.name_);
    std::swap(borrowedBuffers_, other.borrowedBuffers_);
}
