/*
 * Checks zlib's one-call compression: a round trip at level 9 and the refusal of a stream whose
 * checksum was altered. Both tests build their input with sampleBytes and pack it with
 * compressBest.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

// Repetitive text with noise: compressible, but not trivially.
std::vector<unsigned char> sampleBytes(size_t count) {
  std::vector<unsigned char> bytes(count);
  // A fixed seed makes the noise, and so the packed size, repeatable.
  uint32_t state = 12345;
  for (size_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    // The noise changes just the two lowest bits of a letter, which leaves enough repetition for
    // the packed data to fall below half.
    bytes[i] = static_cast<unsigned char>("tonalign"[i % 8] ^ ((state >> 24) & 3));
  }
  return bytes;
}

std::vector<unsigned char> compressBest(const std::vector<unsigned char>& in) {
  // Room for the worst case; compress2 then sets size to the bytes used, and the vector is cut to
  // it.
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  std::vector<unsigned char> packed(size);
  EXPECT_EQ(compress2(packed.data(), &size, in.data(), static_cast<uLong>(in.size()), 9), Z_OK);
  packed.resize(size);
  return packed;
}

}  // namespace

TEST(DepsZlib, Compress2Level9RoundTrip) {
  const std::vector<unsigned char> in = sampleBytes(20000);
  const std::vector<unsigned char> packed = compressBest(in);
  ASSERT_GE(packed.size(), 2u);
  // zlib header: deflate, 32K window, "maximum compression" level flag.
  EXPECT_EQ(packed[0], 0x78);
  EXPECT_EQ(packed[1], 0xDA);
  EXPECT_LT(packed.size(), in.size() / 2);

  std::vector<unsigned char> out(in.size());
  uLongf outSize = static_cast<uLongf>(out.size());
  ASSERT_EQ(uncompress(out.data(), &outSize, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  EXPECT_EQ(outSize, in.size());
  EXPECT_EQ(out, in);
}

TEST(DepsZlib, DamagedChecksumIsRejected) {
  const std::vector<unsigned char> in = sampleBytes(1000);
  std::vector<unsigned char> packed = compressBest(in);
  // The data itself still inflates, so the error can come from the checksum comparison alone.
  packed.back() ^= 0x01;  // last byte of the Adler-32 trailer
  std::vector<unsigned char> out(in.size());
  uLongf outSize = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(out.data(), &outSize, packed.data(), static_cast<uLong>(packed.size())), Z_DATA_ERROR);
}
