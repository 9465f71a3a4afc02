#pragma once

#include <cstdint>
#include <memory>

#include "io/stream.h"

struct z_stream_s;

// Compresses what is written to it into its target, or decompresses what is
// read from it out of its target, in the zlib format. The target is not
// owned. A writer: Open(target, true, 100), Write..., Finish, Close. A
// reader: Open(source, false, any), Read... until a short read, Close.
class NuZLibStream : public NuStream {
public:
    // Default ceiling of the bytes one reading stream may deliver.
    static constexpr int64_t kDefaultInflateLimit = int64_t(64) << 20;

    NuZLibStream() noexcept;
    // Closes; an unfinished compressor is freed silently.
    ~NuZLibStream() override;

    // Closes first (which throws for an unfinished writing stream), then
    // attaches to target; a null target leaves the stream closed. Quality
    // 1..100 selects the level (quality - 1) / 10, clamped to 0..9; a
    // reading stream ignores it. Throws "Could not initialize deflating." /
    // "Could not initialize inflating." (code 257).
    void Open(NuStream* target, bool compress, int32_t quality);
    // Detaches. Throws "ZLIB stream has not been terminated." (code 256) for
    // a writing stream whose Finish has not run, and keeps it as it is.
    virtual void Close();
    // Ends a writing stream: the rest of the compressed data and the trailer
    // go to the target. Required once after the last Write.
    virtual void Finish();

    // The zlib level Open uses for a quality.
    static int32_t QualityToLevel(int32_t quality) noexcept;

    // The ceiling of decompressed bytes for reading streams opened from now
    // on; reading past it throws (code 256). Values below 0 count as 0.
    static void SetInflateLimit(int64_t bytes) noexcept;
    static int64_t GetInflateLimit() noexcept;

    NuStream* GetSubstream() override;
    void Write(const void* data, int32_t count) override;
    // Fewer than count bytes (down to 0) once the compressed stream has
    // ended; every later read returns 0 without touching the source. Damaged
    // or cut data throws "Source compressed stream has invalid content.".
    int32_t Read(void* buffer, int32_t count) override;
    // Uncompressed bytes written or read since Open.
    int64_t GetPosition() override;
    // The target's Flush; the compressor itself is not flushed.
    void Flush() override;
    // The target's end, which may come before the last decompressed bytes.
    bool IsEndOfStream() override;

private:
    static constexpr int32_t kPiece = 4096;

    NuStream& Target();
    // Frees the zlib state and forgets the target; never throws.
    void Release() noexcept;

    bool compressing_ = false;
    bool ended_ = false;
    NuStream* target_ = nullptr;
    std::unique_ptr<z_stream_s> zlib_;
    int64_t uncompressed_ = 0;
    int64_t limit_ = kDefaultInflateLimit;
    // Compressed input while inflating, then compressed output while deflating.
    uint8_t buffer_[2 * kPiece];
};
