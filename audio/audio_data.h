#pragma once

#include <cstdint>
#include <memory>

#include "core/object.h"
#include "core/tagged_slot.h"
#include "core/string.h"

class NuStream;

// Amplitude display scales of the waveform renderer (modes 1 to 4).
double NuAmplitudeAbsolute(const double* x) noexcept;
double NuAmplitudeSquare(const double* x) noexcept;
// 0 below -90 dB, 0 dB maps to 1.
double NuAmplitudeDecibel90(const double* x) noexcept;
// 0 below -120 dB, 0 dB maps to 1.
double NuAmplitudeDecibel120(const double* x) noexcept;

// Decoded audio in memory: up to eight float channels, each with one zero
// guard sample before its first and after its last frame, so interpolating
// readers may touch indices -1 and frame count.
//
// How a reader fills an object: ReleaseChannels (or nothing, for readers that
// replace the arrays when they allocate), set the source facts
// (SetBitsPerSample, SetFloatingPointSource, SetPeak), check the decoded size
// with CheckDecodedLength, then Create / Allocate and write GetChannel(c)[0 ..
// frames - 1], or hand interleaved file samples to ConvertSamples.
// Content errors go through ThrowInvalidContents.
class NuBitmap;

class NuAudioData {
public:
    static constexpr int32_t kMaxChannels = 8;
    // Frames of one channel an object can hold: frames + 2 guard floats must
    // stay a 32-bit count.
    static constexpr int64_t kMaxFramesPerChannel = 2147483645;  // 2^31 - 3
    // Default decoded-length ceiling, in samples over all channels (2 GiB of floats).
    static constexpr int64_t kDefaultDecodedLengthCeiling = int64_t(1) << 29;
    static constexpr double kMaxSampleRate = 9999999.0;
    // Resampling may make the data at most this many times longer (an 8 kHz
    // file at a 768 kHz host is 96).
    static constexpr double kMaxResampleGrowth = 128.0;

    // The decoded-length ceiling (samples over all channels), shared by every
    // reader and the resampler. Values below 1 count as 1.
    static void SetDecodedLengthCeiling(int64_t samples) noexcept;
    static int64_t GetDecodedLengthCeiling() noexcept;
    // Frames per channel allowed by the ceiling (and kMaxFramesPerChannel);
    // channels below 1 count as 1.
    static int64_t GetMaxFrames(int32_t channels) noexcept;
    // Throws "Audio file too long." (content prefix, code 256) when frames of
    // that many channels would pass the ceiling; also for negative frames.
    static void CheckDecodedLength(int64_t frames, int32_t channels);
    // Throws NuException with an empty context, the translated "Invalid file
    // contents. " directly followed by the translated message, code 256.
    [[noreturn]] static void ThrowInvalidContents(const char* message);
    // Whether a rate is finite and within 1 .. kMaxSampleRate.
    static bool IsValidSampleRate(double rate) noexcept;

    NuAudioData();
    ~NuAudioData();
    // Copies rate, channels, peak, bit depth, floating-point flag and every
    // frame into owned arrays (also from borrowed buffers).
    NuAudioData(const NuAudioData& other);
    NuAudioData& operator=(const NuAudioData& other);
    // Takes over the other's arrays and facts; the other is left empty.
    NuAudioData(NuAudioData&& other) noexcept;
    NuAudioData& operator=(NuAudioData&& other) noexcept;

    // Shape. Channels above kMaxChannels throw "Unsupported number of
    // channels." (translated, code 2); negative frames throw
    // "Invalid frame count." (code 2), frames above kMaxFramesPerChannel
    // "Audio file too long." (content prefix, code 256). The frame area of new
    // arrays is not cleared, only the guards. Same shape and float storage:
    // nothing happens.
    void Allocate(int32_t channels, int32_t frames);
    // As Allocate, and reallocates also when the rate differs; clear zeroes
    // every frame.
    void Create(int32_t channels, double sampleRate, int32_t frames, bool clear);
    // Frees the arrays (unless borrowed) and clears the frame counts, the
    // 16-bit storage and borrowed flags. Channel count, rate and source facts stay.
    void ReleaseChannels() noexcept;
    // Lays the object over channel arrays the caller keeps alive; each must
    // have a guard float before index 0 and after index frames - 1.
    void AttachBorrowed(int32_t channels, int32_t frames, float* const* channelData, double sampleRate);
    // Exchanges the whole contents of the two objects.
    void Swap(NuAudioData& other) noexcept;

    // Stream readers: the stream is positioned at the start of the file;
    // the contents are replaced or NuException is thrown.
    void LoadWAVE(NuStream& stream);
    void LoadAIFF(NuStream& stream);
    void LoadNuAF(NuStream& stream);
    void LoadMPEG(NuStream& stream);
    void LoadFLAC(NuStream& stream);

    // File loaders: open the path for reading (the file stream's open
    // failure propagates) and run the stream reader; the stream is closed
    // also when the reader throws.
    void LoadWAVEFile(const NuString& path);
    void LoadAIFFFile(const NuString& path);
    void LoadNuAFFile(const NuString& path);
    void LoadMPEGFile(const NuString& path);
    void LoadFLACFile(const NuString& path);
    // Picks the reader by extension (mp3, flac, wav, aif..., nuaf), else
    // tries WAVE, AIFF, NuAF, FLAC, MPEG. All or nothing: on failure this
    // object keeps its previous contents.
    void LoadFromFile(const NuString& path);

    // Interleaved little-endian file samples (8, 16, 24, 32-bit integers or
    // 32-bit floats) into float channels; throws "Invalid source bitrate."
    // (code 0) for another width before changing anything. Channels must be
    // 1 to kMaxChannels.
    void ConvertSamples(const void* source, int64_t byteCount, int32_t bitsPerSample, int32_t channels,
                        bool isFloat);
    // The conversion of ConvertSamples for frames whole frames into the
    // present arrays from frameOffset on (the shape must hold them, channels
    // must equal the channel count); for readers that convert piece by piece.
    void ConvertSamplesAt(const void* source, int32_t frames, int32_t bitsPerSample, int32_t channels, bool isFloat,
                          int32_t frameOffset);
    // count samples of one channel at positions start + i * step by cubic
    // (Catmull-Rom) interpolation; needs at least two frames.
    void ReadInterpolated(float* output, int32_t count, int32_t channel, double start, double step) const;
    // Writes count frames into every destination channel from offset on,
    // frame i read from source at position + i * step, times gain; frames
    // the source cannot supply are 0. Returns the source position after the
    // last rendered frame.
    static double RenderFrom(NuAudioData& destination, int32_t offset, int32_t count, const NuAudioData& source,
                             double position, double step, float gain);
    // Renders every channel anew at the target rate: interpolate false reads
    // the cubic interpolator through RenderFrom (no anti-alias filter), true
    // the windowed-sinc kernel over blocks of 1024 frames. A rate not finite
    // or below 1 throws "Invalid sample rate." (code 2); a new length past
    // the ceiling or more than kMaxResampleGrowth times the present one
    // "Audio file too long.". The data is unchanged until the new arrays
    // are handed over.
    void Resample(double targetRate, bool interpolate = false);

    // Waveform scales: the value itself, its magnitude, its square, and
    // decibels over 90 or 120 dB mapped to 0 ... 1.
    enum WaveformScale : int32_t {
        kWaveformLinear = 0,
        kWaveformAbsolute = 1,
        kWaveformSquare = 2,
        kWaveformDecibels90 = 3,
        kWaveformDecibels120 = 4,
    };
    // Paints samples first ... last of every channel into the bitmap, time
    // from left to right (vertical: from bottom to top), hi at pixel 0 of
    // the value axis and lo at its far end; channels 0, 2, ... in
    // evenColour, the others in oddColour, a single channel in black. More
    // samples than pixels give one minimum-to-maximum segment per column,
    // fewer give lines between the samples; then the picture is softened.
    // Throws "Bitmap is not initialized." for an empty bitmap. Drawn with
    // the pictures (ui/graphs/audio_waveform.cpp).
    void DrawWaveform(NuBitmap& bitmap, bool vertical, int32_t first, int32_t last, float lo, float hi,
                      uint32_t oddColour, uint32_t evenColour, int32_t scale) const;

    // Channel arrays: frames floats from index 0, guards at -1 and frames.
    float* GetChannel(int32_t channel) noexcept { return channels_[channel]; }
    const float* GetChannel(int32_t channel) const noexcept { return channels_[channel]; }

    int32_t GetUseCount() const noexcept { return useCount_; }
    int32_t GetFrameCount() const noexcept { return frameCount_; }
    int32_t GetAllocatedFrameCount() const noexcept { return allocatedFrameCount_; }
    double GetSampleRate() const noexcept { return sampleRate_; }
    void SetSampleRate(double rate) noexcept { sampleRate_ = rate; }
    int32_t GetChannelCount() const noexcept { return channelCount_; }
    float GetPeak() const noexcept { return peak_; }
    void SetPeak(float peak) noexcept { peak_ = peak; }
    int32_t GetBitsPerSample() const noexcept { return bitsPerSample_; }
    void SetBitsPerSample(int32_t bits) noexcept { bitsPerSample_ = bits; }
    bool IsFloatingPointSource() const noexcept { return floatingPointSource_; }
    void SetFloatingPointSource(bool isFloat) noexcept { floatingPointSource_ = isFloat; }
    // Non-zero: the channel arrays hold 16-bit signed integers (two per float
    // slot), written by the caller; ReadInterpolated reads them as such.
    int32_t GetSixteenBitStorage() const noexcept { return sixteenBitStorage_; }
    void SetSixteenBitStorage(int32_t flag) noexcept { sixteenBitStorage_ = flag; }
    const NuString& GetName() const noexcept { return name_; }
    void SetName(const NuString& name) noexcept { name_ = name; }
    bool HasBorrowedBuffers() const noexcept { return borrowedBuffers_; }
    NuTaggedSlot& GetSlot(int32_t index) noexcept { return slots_[index]; }
    const NuTaggedSlot& GetSlot(int32_t index) const noexcept { return slots_[index]; }

private:
    void FreeArrays() noexcept;
    // The sinc path of Resample into the prepared destination.
    void RenderSinc(NuAudioData& destination, double ratio) const;
    void AllocateArrays(int32_t channels, int32_t frames);
    // Moves arrays, counts, rate, facts and flags; slots and name stay.
    void TakeOver(NuAudioData& other) noexcept;

    int32_t useCount_ = 1;
    float* channels_[kMaxChannels] = {};
    std::unique_ptr<float[]> blocks_[kMaxChannels];
    int32_t frameCount_ = 0;
    double sampleRate_ = 44100.0;
    int32_t channelCount_ = 1;
    float peak_ = 0.0f;
    int32_t allocatedFrameCount_ = 0;
    int32_t bitsPerSample_ = 16;
    bool floatingPointSource_ = true;
    int32_t sixteenBitStorage_ = 0;
    NuString name_;
    bool borrowedBuffers_ = false;
    NuTaggedSlot slots_[kMaxChannels];
};
