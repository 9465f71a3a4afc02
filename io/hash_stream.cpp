#include "io/hash_stream.h"

#include <cstring>

#include "core/exception.h"
#include "io/memory_stream.h"

NuHashStream::~NuHashStream() = default;

void NuHashStream::SetBlockSize(int32_t size) {
    if (size < 1)
        throw NuException(NuTranslate("Invalid hash block size."), kNuErrorInvalidArgument);
    block_.reset(new uint8_t[static_cast<size_t>(size)]());
    blockSize_ = size;
    fill_ = 0;
}

void NuHashStream::Write(const void* data, int32_t count) {
    if (blockSize_ < 1 || !block_)
        throw NuException(NuTranslate("Cryptographic hash stream has not been initialized."),
                          kNuErrorGeneral);
    if (count <= 0)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (count >= blockSize_ - fill_) {
        const int32_t piece = blockSize_ - fill_;
        std::memcpy(block_.get() + fill_, bytes, static_cast<size_t>(piece));
        ProcessBlock(block_.get());
        bytes += piece;
        count -= piece;
        fill_ = 0;
    }
    std::memcpy(block_.get() + fill_, bytes, static_cast<size_t>(count));
    fill_ += count;
}

void NuHashStream::Reset() { fill_ = 0; }

void NuHashStream::Finish() {
    if (fill_ > 0 && block_) {
        std::memset(block_.get() + fill_, 0, static_cast<size_t>(blockSize_ - fill_));
        ProcessBlock(block_.get());
        fill_ = 0;
    }
}

void NuHashStream::ProcessBlock(const uint8_t*) {}

NuString NuHashStream::GetDigestHex() {
    NuMemoryStream digest;
    WriteDigest(digest);
    return digest.ReadAllAsHex(true);
}

namespace {

constexpr uint32_t kInitialState[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
// Per-word multipliers of the seed; fixed, since digests are compared
// across builds.
constexpr uint32_t kSeedMultipliers[4] = {0x9E3779B1u, 0x85EBCA77u, 0xC2B2AE3Du, 0x27D4EB2Fu};

// Sine-derived constants: floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr uint8_t kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline uint32_t RotateLeft(uint32_t x, uint32_t n) noexcept { return (x << n) | (x >> (32 - n)); }

void DecodeWords(const uint8_t* bytes, uint32_t* words, int count) noexcept {
    for (int i = 0; i < count; ++i) {
        words[i] = uint32_t(bytes[4 * i]) | (uint32_t(bytes[4 * i + 1]) << 8) |
                   (uint32_t(bytes[4 * i + 2]) << 16) | (uint32_t(bytes[4 * i + 3]) << 24);
    }
}

}  // namespace

NuMD5Stream::NuMD5Stream() noexcept { std::memcpy(state_, kInitialState, sizeof state_); }

NuMD5Stream::~NuMD5Stream() = default;

void NuMD5Stream::Reset() {
    NuHashStream::Reset();
    countLow_ = 0;
    countHigh_ = 0;
    for (int i = 0; i < 4; ++i)
        state_[i] = kInitialState[i] + seed_ * kSeedMultipliers[i];
}

void NuMD5Stream::Transform(const uint32_t x[16]) noexcept {
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i >> 4;
        uint32_t f;
        int k;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            k = (5 * i + 1) & 15;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) & 15;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) & 15;
            break;
        }
        const uint32_t rotated = RotateLeft(a + f + kSine[i] + x[k], kShift[round][i & 3]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void NuMD5Stream::Write(const void* data, int32_t count) {
    if (count <= 0)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t index = (countLow_ >> 3) & 63;
    const uint32_t bits = static_cast<uint32_t>(count) << 3;
    countLow_ += bits;
    if (countLow_ < bits)
        ++countHigh_;
    countHigh_ += static_cast<uint32_t>(count) >> 29;
    uint32_t words[16];
    for (int32_t i = 0; i < count; ++i) {
        buffer_[index++] = bytes[i];
        if (index == 64) {
            DecodeWords(buffer_, words, 16);
            Transform(words);
            index = 0;
        }
    }
}

void NuMD5Stream::Finish() {
    const uint32_t low = countLow_;
    const uint32_t high = countHigh_;
    const uint32_t index = (low >> 3) & 63;
    static const uint8_t kPadding[64] = {0x80};
    const uint32_t padding = index < 56 ? 56 - index : 120 - index;
    Write(kPadding, static_cast<int32_t>(padding));
    uint32_t words[16];
    DecodeWords(buffer_, words, 14);
    words[14] = low;
    words[15] = high;
    Transform(words);
}

void NuMD5Stream::WriteDigest(NuStream& target) {
    uint8_t digest[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<uint8_t>(state_[i] >> (8 * j));
    }
    target.Write(digest, 16);
}
