/*
 * Sends audio through the FLAC library and back, entirely in memory. encode pushes interleaved
 * samples into an encoder whose callbacks write to a MemoryFile; decode feeds those bytes to a
 * decoder whose callbacks gather samples, stream info and errors in a Decoded. The library passes
 * each callback the untyped pointer given at init, which is how these free functions reach their
 * state. One test expects an exact copy, the other damages a byte and expects both the MD5 check
 * and the error callback to notice.
 */
#include <gtest/gtest.h>
#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned kRate = 44100;
constexpr unsigned kChannels = 2;
// Not a multiple of the block size 1024, so the stream ends in a short block: 4 * 1024 = 4096
// leaves 904 frames.
constexpr unsigned kFrames = 5000;

// Interleaved 16-bit stereo: a 440 Hz sine left, 1 kHz right at half level.
std::vector<FLAC__int32> sineStereo() {
  const double pi = 3.14159265358979323846;
  std::vector<FLAC__int32> samples(kFrames * kChannels);
  for (unsigned i = 0; i < kFrames; ++i) {
    // The peak of 30000 stays inside the 16-bit limit of 32767, so no sample has to be clipped.
    samples[i * 2] = static_cast<FLAC__int32>(std::lround(30000.0 * std::sin(2 * pi * 440 * i / kRate)));
    samples[i * 2 + 1] = static_cast<FLAC__int32>(std::lround(15000.0 * std::sin(2 * pi * 1000 * i / kRate)));
  }
  return samples;
}

// A seekable in-memory file, so the encoder can rewrite STREAMINFO (with the MD5) at the end.
struct MemoryFile {
  std::vector<FLAC__byte> bytes;
  size_t pos = 0;
};

FLAC__StreamEncoderWriteStatus encoderWrite(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t count,
                                            unsigned, unsigned, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  // Grows only when a write passes the end. With 100 bytes stored, 10 bytes written at position 4
  // replace bytes 4 to 13 and the size stays 100.
  if (file->pos + count > file->bytes.size()) file->bytes.resize(file->pos + count);
  std::memcpy(file->bytes.data() + file->pos, buffer, count);
  file->pos += count;
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

FLAC__StreamEncoderSeekStatus encoderSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  // An offset equal to the size is valid: it is where the next append goes.
  if (offset > file->bytes.size()) return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
  file->pos = static_cast<size_t>(offset);
  return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus encoderTell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* data) {
  *offset = static_cast<MemoryFile*>(data)->pos;
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

std::vector<FLAC__byte> encode(const std::vector<FLAC__int32>& samples) {
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  EXPECT_NE(encoder, nullptr);
  if (encoder == nullptr) return {};
  // The settings have to be made before init, as the encoder refuses them afterwards.
  FLAC__stream_encoder_set_channels(encoder, kChannels);
  FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
  FLAC__stream_encoder_set_sample_rate(encoder, kRate);
  FLAC__stream_encoder_set_compression_level(encoder, 5);
  FLAC__stream_encoder_set_blocksize(encoder, 1024);
  MemoryFile file;
  EXPECT_EQ(FLAC__stream_encoder_init_stream(encoder, encoderWrite, encoderSeek, encoderTell, nullptr, &file),
            FLAC__STREAM_ENCODER_INIT_STATUS_OK);
  // The count is per channel: 5000 frames stand for 10000 values in the vector.
  EXPECT_TRUE(FLAC__stream_encoder_process_interleaved(encoder, samples.data(), kFrames));
  // Writes the last short block and then seeks back to complete STREAMINFO, so the bytes are final
  // only after this call, and file must live until then.
  EXPECT_TRUE(FLAC__stream_encoder_finish(encoder));
  FLAC__stream_encoder_delete(encoder);
  return file.bytes;
}

struct Decoded {
  // Not owned: the byte vector must stay alive and unchanged while the decoder runs.
  const std::vector<FLAC__byte>* input = nullptr;
  size_t pos = 0;
  std::vector<FLAC__int32> samples;  // interleaved
  FLAC__StreamMetadata_StreamInfo info{};
  bool haveInfo = false;
  int errors = 0;
};

FLAC__StreamDecoderReadStatus decoderRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* count,
                                          void* data) {
  auto* d = static_cast<Decoded*>(data);
  // On entry *count is the room in the buffer, on return the bytes delivered. With 10 bytes left
  // and room for 8, the calls give 8, then 2, then the end of the stream.
  const size_t left = d->input->size() - d->pos;
  if (left == 0) {
    *count = 0;
    return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
  }
  *count = std::min(*count, left);
  std::memcpy(buffer, d->input->data() + d->pos, *count);
  d->pos += *count;
  return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderWriteStatus decoderWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                            const FLAC__int32* const buffer[], void* data) {
  auto* d = static_cast<Decoded*>(data);
  // The decoder hands over one array per channel, so the samples are interleaved again to compare
  // directly with the encoder's input. The block size is read from each frame because the last one
  // is shorter.
  for (unsigned i = 0; i < frame->header.blocksize; ++i)
    for (unsigned c = 0; c < frame->header.channels; ++c) d->samples.push_back(buffer[c][i]);
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void decoderMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
  auto* d = static_cast<Decoded*>(data);
  if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO) {
    d->info = metadata->data.stream_info;
    d->haveInfo = true;
  }
}

// Only counts: the decoder looks for the next frame by itself and goes on.
void decoderError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
  ++static_cast<Decoded*>(data)->errors;
}

// Returns whether the decoder finished with a matching MD5.
bool decode(const std::vector<FLAC__byte>& bytes, Decoded& out) {
  out.input = &bytes;
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  EXPECT_NE(decoder, nullptr);
  if (decoder == nullptr) return false;
  // Checking is off by default and must be chosen before init; without it finish would return true
  // whatever the audio.
  FLAC__stream_decoder_set_md5_checking(decoder, true);
  // The four null callbacks are seek, tell, length and end-of-file, which reading straight through
  // does not need.
  EXPECT_EQ(FLAC__stream_decoder_init_stream(decoder, decoderRead, nullptr, nullptr, nullptr, nullptr,
                                             decoderWrite, decoderMetadata, decoderError, &out),
            FLAC__STREAM_DECODER_INIT_STATUS_OK);
  EXPECT_TRUE(FLAC__stream_decoder_process_until_end_of_stream(decoder));
  const bool md5Ok = FLAC__stream_decoder_finish(decoder);
  FLAC__stream_decoder_delete(decoder);
  return md5Ok;
}

}  // namespace

TEST(DepsFlac, EncodesAndDecodesASineLosslessly) {
  const std::vector<FLAC__int32> samples = sineStereo();
  const std::vector<FLAC__byte> bytes = encode(samples);
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(std::memcmp(bytes.data(), "fLaC", 4), 0);
  // 10000 values of 2 bytes each make 20000 raw bytes.
  EXPECT_LT(bytes.size(), samples.size() * 2);  // smaller than the raw 16-bit data

  Decoded decoded;
  EXPECT_TRUE(decode(bytes, decoded));
  EXPECT_EQ(decoded.errors, 0);
  ASSERT_TRUE(decoded.haveInfo);
  EXPECT_EQ(decoded.info.sample_rate, kRate);
  EXPECT_EQ(decoded.info.channels, kChannels);
  EXPECT_EQ(decoded.info.bits_per_sample, 16u);
  // STREAMINFO counts samples per channel, so this is 5000 and not 10000.
  EXPECT_EQ(decoded.info.total_samples, kFrames);
  EXPECT_EQ(decoded.samples, samples);
}

TEST(DepsFlac, DamagedFrameIsReported) {
  std::vector<FLAC__byte> bytes = encode(sineStereo());
  // Ensures that the middle byte lies well behind the stream header, among the audio frames.
  ASSERT_GT(bytes.size(), 1000u);
  // XOR with a nonzero value changes the byte whatever it held, so the frame's checksum no longer
  // fits.
  bytes[bytes.size() / 2] ^= 0x5A;
  Decoded decoded;
  EXPECT_FALSE(decode(bytes, decoded));  // the MD5 of the audio no longer matches
  EXPECT_GT(decoded.errors, 0);
}
