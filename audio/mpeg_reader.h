#pragma once

#include <cstddef>
#include <cstdint>

struct mpg123_handle_struct;

// libmpg123 in feed mode: bytes go in, interleaved signed 16-bit samples at
// the stream's own rate and channel count come out, every frame's samples
// (no gapless trimming, the Xing/LAME frame decoded as audio).
class NuMPEGDecoder {
public:
    // Throws "Error decompressing MPEG stream." (prefixed, code 256) when the
    // handle cannot be made or opened.
    NuMPEGDecoder();
    ~NuMPEGDecoder();
    NuMPEGDecoder(const NuMPEGDecoder&) = delete;
    NuMPEGDecoder& operator=(const NuMPEGDecoder&) = delete;

    enum class Result { kOutput, kNeedMore, kNewFormat, kEnd };

    // Hands over input (may be null and 0) and decodes into output; done is
    // the bytes written. kOutput: call again without input, more may come.
    Result Decode(const uint8_t* input, size_t inputSize, int16_t* output, size_t outputBytes, size_t& done);
    // The format after kNewFormat.
    int32_t GetSampleRate() const noexcept { return rate_; }
    int32_t GetChannelCount() const noexcept { return channels_; }

private:
    mpg123_handle_struct* handle_ = nullptr;
    int32_t rate_ = 0;
    int32_t channels_ = 0;
};
