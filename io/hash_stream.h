#pragma once

#include <cstdint>
#include <memory>

#include "core/string.h"
#include "io/stream.h"

// A write-only stream that feeds everything written to it into a hash
// function; the digest then goes to another stream or comes back as
// hexadecimal text. The base buffers whole blocks for ProcessBlock.
class NuHashStream : public NuStream {
public:
    NuHashStream() noexcept = default;
    ~NuHashStream() override;

    // Collects blocks for ProcessBlock. Throws "Cryptographic hash stream has
    // not been initialized." (code 0) when no block size is set.
    void Write(const void* data, int32_t count) override;

    // Starts a new message.
    virtual void Reset();
    // Completes the message: pads and processes the last partial block.
    virtual void Finish();
    // Writes the digest bytes to target.
    virtual void WriteDigest(NuStream& target) = 0;
    virtual int32_t GetDigestSize() = 0;
    // Hashes one whole block of the block size.
    virtual void ProcessBlock(const uint8_t* block);

    // The digest as upper-case hexadecimal digits.
    NuString GetDigestHex();

protected:
    // Sets up the block buffer (size >= 1) and empties it.
    void SetBlockSize(int32_t size);

private:
    int32_t blockSize_ = 0;
    int32_t fill_ = 0;
    std::unique_ptr<uint8_t[]> block_;
};

// MD5 (RFC 1321). A seed other than 0, set before Reset, derives a different
// initial state from the standard one.
class NuMD5Stream : public NuHashStream {
public:
    NuMD5Stream() noexcept;
    ~NuMD5Stream() override;

    uint32_t GetSeed() const noexcept { return seed_; }
    // Takes effect at the next Reset.
    void SetSeed(uint32_t seed) noexcept { seed_ = seed; }

    void Write(const void* data, int32_t count) override;
    void Reset() override;
    // Afterwards the state holds the digest; writing on without Reset
    // continues from the finished state.
    void Finish() override;
    // The 16 digest bytes: A, B, C, D, each least significant byte first.
    void WriteDigest(NuStream& target) override;
    int32_t GetDigestSize() override { return 16; }

private:
    void Transform(const uint32_t words[16]) noexcept;

    uint32_t seed_ = 0;
    uint32_t countLow_ = 0;
    uint32_t countHigh_ = 0;
    uint8_t buffer_[64] = {};
    uint32_t state_[4] = {};
};
