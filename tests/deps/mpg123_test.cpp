/*
 * Decodes generated MPEG frames through mpg123's feed interface, with no file involved. The
 * fixture opens a handle that accepts one output format; the tests then feed it bytes and read PCM
 * until the decoder asks for more. Since the frames hold silence, the expected output is known
 * without a reference recording.
 */
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <vector>

namespace {

// MPEG-1 Layer III, no CRC, 128 kbit/s, 44.1 kHz, no padding, stereo:
// 144 * 128000 / 44100 = 417 bytes a frame. All-zero side info and main
// data decode to silence.
constexpr unsigned char kHeader[4] = {0xFF, 0xFB, 0x90, 0x00};
// The division gives 417.96; a frame without padding drops the fraction.
constexpr size_t kFrameBytes = 417;

std::vector<unsigned char> silentFrames(size_t count) {
  std::vector<unsigned char> bytes(count * kFrameBytes, 0);
  // Each frame starts at a multiple of 417 (0, 417, 834, ...), and what follows its four header
  // bytes stays zero.
  for (size_t i = 0; i < count; ++i) std::copy(kHeader, kHeader + 4, bytes.begin() + i * kFrameBytes);
  return bytes;
}

class DepsMpg123 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mpg123_init(), MPG123_OK);
    int error = MPG123_OK;
    handle_ = mpg123_new(nullptr, &error);
    ASSERT_NE(handle_, nullptr) << mpg123_plain_strerror(error);
    ASSERT_EQ(mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0), MPG123_OK);
    // Clears the accepted formats first, so the next call leaves 44.1 kHz stereo 16-bit as the
    // sole choice.
    ASSERT_EQ(mpg123_format_none(handle_), MPG123_OK);
    ASSERT_EQ(mpg123_format(handle_, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16), MPG123_OK);
    ASSERT_EQ(mpg123_open_feed(handle_), MPG123_OK);
  }

  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when the handle may still be null.
    if (handle_ != nullptr) {
      mpg123_close(handle_);
      mpg123_delete(handle_);
    }
  }

  mpg123_handle* handle_ = nullptr;
};

}  // namespace

TEST_F(DepsMpg123, TinyFedBufferNeedsMore) {
  unsigned char out[4608];
  // Starts at 1 so that the zero checked below must have been written by the decoder.
  size_t done = 1;
  EXPECT_EQ(mpg123_decode(handle_, kHeader, sizeof kHeader, out, sizeof out, &done), MPG123_NEED_MORE);
  EXPECT_EQ(done, 0u);
}

TEST_F(DepsMpg123, DecodesFedSilentFramesThenNeedsMore) {
  const std::vector<unsigned char> input = silentFrames(12);
  ASSERT_EQ(mpg123_feed(handle_, input.data(), input.size()), MPG123_OK);

  std::vector<unsigned char> pcm;
  unsigned char out[4608];
  bool sawFormat = false;
  int result = MPG123_OK;
  // The bound ends the loop even if the decoder kept returning OK or a new format.
  for (int round = 0; round < 100; ++round) {
    size_t done = 0;
    result = mpg123_read(handle_, out, sizeof out, &done);
    pcm.insert(pcm.end(), out, out + done);
    if (result == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      ASSERT_EQ(mpg123_getformat(handle_, &rate, &channels, &encoding), MPG123_OK);
      EXPECT_EQ(rate, 44100);
      EXPECT_EQ(channels, 2);
      EXPECT_EQ(encoding, MPG123_ENC_SIGNED_16);
      sawFormat = true;
    } else if (result != MPG123_OK) {
      break;
    }
  }
  // A feed has no end of its own, so running out of input is reported as a need for more.
  EXPECT_EQ(result, MPG123_NEED_MORE);
  EXPECT_TRUE(sawFormat);
  // Stereo 16-bit, whole frames of 1152 samples.
  EXPECT_GE(pcm.size(), 1152u * 4 * 8);
  EXPECT_EQ(pcm.size() % (1152 * 4), 0u);
  EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](unsigned char b) { return b == 0; }));
}
