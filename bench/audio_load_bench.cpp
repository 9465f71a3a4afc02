// Load speed of the audio readers from memory, in bytes of file per second,
// and for FLAC and MPEG the libraries' bare decode of the same bytes into a
// sink that discards the samples, for the ratio of the two.

#include <benchmark/benchmark.h>

#include <FLAC/stream_decoder.h>
#include <mpg123.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/audio_data.h"
#include "io/memory_stream.h"
#include "tests/audio/files/flac_fixture.h"
#include "tests/audio/files/mpeg_fixture.h"

namespace {

// Measures how fast audio files load from memory, using file images the benchmarks build
// themselves. Each image is a function-local static, made on first use and before the timing loop,
// then shared by the later benchmarks that need it. RunLoad passes an image through one of
// NuAudioData's loaders, while the bare FLAC and MPEG decoders run over the very same bytes. Byte
// rates count encoded bytes, so they suit comparisons within a format; x_realtime also compares
// across formats.
constexpr int kRate = 44100;
constexpr int kSeconds = 20;
constexpr int kFrames = kRate * kSeconds;

// Stereo music-like signal: two tones and a little noise, 16 bits.
std::vector<int16_t> Signal() {
    // Samples are interleaved, left at 2f and right at 2f + 1; the image builders rely on that
    // order.
    std::vector<int16_t> samples(size_t(kFrames) * 2);
    uint32_t noise = 1;
    for (int f = 0; f < kFrames; ++f) {
        noise = noise * 1664525u + 1013904223u;
        const double t = double(f) / kRate;
        const double noiseUnit = (int32_t(noise >> 16) - 32768) / 32768.0;
        // The tone and noise peaks add up to at most 12600 here and 9600 on the right, so the
        // casts to int16_t cannot overflow.
        samples[2 * size_t(f)] = int16_t(12000 * std::sin(2 * M_PI * 440 * t) + 600 * noiseUnit);
        samples[2 * size_t(f) + 1] = int16_t(9000 * std::sin(2 * M_PI * 661 * t + 1) + 600 * noiseUnit);
    }
    return samples;
}

// Lowest byte first: 44100 is 0xAC44, so four bytes come out as 44 AC 00 00. Signed samples are
// cast to uint16_t by the callers, which keeps their two's complement bits.
void PutLE(std::vector<uint8_t>& to, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        to.push_back(uint8_t(value >> (8 * i)));
}

// Highest byte first, as AIFF needs: 18 in four bytes is 00 00 00 12.
void PutBE(std::vector<uint8_t>& to, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        to.push_back(uint8_t(value >> (8 * i)));
}

const std::vector<uint8_t>& WaveFile() {
    static const std::vector<uint8_t> file = [] {
        const std::vector<int16_t> s = Signal();
        std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
        // The RIFF size leaves out its own 8-byte header: 4 for the form type, 24 for the format
        // chunk and 8 for the data header make 36. With 3528000 bytes of samples the field holds
        // 3528036.
        PutLE(f, uint32_t(36 + s.size() * 2), 4);
        f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        PutLE(f, 16, 4);
        PutLE(f, 1, 2);
        PutLE(f, 2, 2);
        PutLE(f, kRate, 4);
        // Bytes per second, at 4 bytes per stereo frame; the next field is that frame size. Both
        // must change if the sample width or channel count does.
        PutLE(f, kRate * 4, 4);
        PutLE(f, 4, 2);
        PutLE(f, 16, 2);
        f.insert(f.end(), {'d', 'a', 't', 'a'});
        PutLE(f, uint32_t(s.size() * 2), 4);
        for (int16_t v : s)
            PutLE(f, uint16_t(v), 2);
        return f;
    }();
    return file;
}

const std::vector<uint8_t>& AIFFFile() {
    static const std::vector<uint8_t> file = [] {
        const std::vector<int16_t> s = Signal();
        std::vector<uint8_t> body = {'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M'};
        // The chunk's 18 bytes are 2 for channels, 4 for frames, 2 for bits and 10 for the
        // extended sample rate.
        PutBE(body, 18, 4);
        PutBE(body, 2, 2);
        PutBE(body, kFrames, 4);
        PutBE(body, 16, 2);
        // 44100 as an 80-bit extended number.
        body.insert(body.end(), {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});
        body.insert(body.end(), {'S', 'S', 'N', 'D'});
        // The chunk size includes the 8 bytes of the two zero fields that follow, offset and block
        // size.
        PutBE(body, uint32_t(8 + s.size() * 2), 4);
        PutBE(body, 0, 4);
        PutBE(body, 0, 4);
        for (int16_t v : s)
            PutBE(body, uint16_t(v), 2);
        // The outer header is written last because it needs the finished body's size, which
        // already includes the form type.
        std::vector<uint8_t> f = {'F', 'O', 'R', 'M'};
        PutBE(f, uint32_t(body.size()), 4);
        f.insert(f.end(), body.begin(), body.end());
        return f;
    }();
    return file;
}

const std::vector<uint8_t>& NuAFFile() {
    static const std::vector<uint8_t> file = [] {
        const std::vector<int16_t> s = Signal();
        std::vector<uint8_t> f = {'N', 'A', 'F', '1'};
        f.resize(36, 0);
        PutLE(f, kRate, 4);
        PutLE(f, 2, 4);
        PutLE(f, kFrames, 4);
        const float peak = 1.0f;
        // Copies the float's bit pattern, so 1.0 is stored as 0x3F800000 and not as the integer 1.
        uint32_t peakBits;
        std::memcpy(&peakBits, &peak, 4);
        PutLE(f, peakBits, 4);
        // Zero padding up to byte 60, where the samples start. They are planar, the whole left
        // channel before the right, with each 16-bit value in the upper half of a 32-bit word, so
        // 1 becomes 65536.
        f.resize(60, 0);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kFrames; ++i)
                PutLE(f, uint32_t(int32_t(s[2 * size_t(i) + c]) << 16), 4);
        return f;
    }();
    return file;
}

const std::vector<uint8_t>& FLACFile() {
    static const std::vector<uint8_t> file = [] {
        const std::vector<int16_t> s = Signal();
        // The encoder fixture takes 32-bit integers, so the samples are widened with their values
        // unchanged.
        const std::vector<int32_t> wide(s.begin(), s.end());
        NuFLACFixture fixture;
        fixture.Encode(wide, NuFLACFixture::Options{});
        return fixture.bytes;
    }();
    return file;
}

// Layer I frames carrying a tone (48000 Hz stereo), 20 s worth.
const std::vector<uint8_t>& Layer1File() {
    static const std::vector<uint8_t> file = NuLayer1ToneFrames(48000 * kSeconds / 384, true, 5);
    return file;
}

// Silent Layer III frames (48000 Hz stereo, 128 kbit/s), 20 s worth: the
// synthesis runs in full, the Huffman decoding has nothing to do.
const std::vector<uint8_t>& Layer3File() {
    // At 1152 samples per frame the division gives 833.33 and truncates to 833 frames, slightly
    // under 20 seconds.
    static const std::vector<uint8_t> file = NuSilentLayer3Frames(48000 * kSeconds / 1152, true);
    return file;
}

template <typename Load>
void RunLoad(benchmark::State& state, const std::vector<uint8_t>& bytes, Load load) {
    // One object takes every load, so later iterations load into an object already filled. It
    // lives outside the loop because the counter below reads the frame count and rate of the last
    // load.
    NuAudioData audio;
    for (auto _ : state) {
        // A fresh stream per iteration, so that each load starts at the first byte.
        NuMemoryStream stream;
        stream.AttachData(bytes.data(), int32_t(bytes.size()));
        load(audio, stream);
        benchmark::DoNotOptimize(audio.GetChannel(0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    // Seconds of audio loaded per second of run time: a 20-second file loaded in 10 ms reports
    // 2000.
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()) * audio.GetFrameCount() /
                                                          audio.GetSampleRate(),
                                                      benchmark::Counter::kIsRate);
}

void BM_LoadWAVE(benchmark::State& state) {
    RunLoad(state, WaveFile(), [](NuAudioData& a, NuStream& s) { a.LoadWAVE(s); });
}
void BM_LoadAIFF(benchmark::State& state) {
    RunLoad(state, AIFFFile(), [](NuAudioData& a, NuStream& s) { a.LoadAIFF(s); });
}
void BM_LoadNuAF(benchmark::State& state) {
    RunLoad(state, NuAFFile(), [](NuAudioData& a, NuStream& s) { a.LoadNuAF(s); });
}
void BM_LoadFLAC(benchmark::State& state) {
    RunLoad(state, FLACFile(), [](NuAudioData& a, NuStream& s) { a.LoadFLAC(s); });
}
void BM_LoadMPEGLayer1(benchmark::State& state) {
    RunLoad(state, Layer1File(), [](NuAudioData& a, NuStream& s) { a.LoadMPEG(s); });
}
void BM_LoadMPEGLayer3(benchmark::State& state) {
    RunLoad(state, Layer3File(), [](NuAudioData& a, NuStream& s) { a.LoadMPEG(s); });
}

// libFLAC alone: memory in, samples dropped.
struct BareFLAC {
    // Borrowed from the static image, which outlives every decode.
    const std::vector<uint8_t>* bytes;
    size_t position;
    uint64_t samples;
};

// On entry count holds the buffer's capacity, on return the bytes delivered. With 10000 bytes and
// a capacity of 8192, the calls deliver 8192, then 1808, then 0 with the end-of-stream status that
// finishes the decode.
FLAC__StreamDecoderReadStatus BareRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* count, void* client) {
    BareFLAC& b = *static_cast<BareFLAC*>(client);
    const size_t n = std::min(*count, b.bytes->size() - b.position);
    std::memcpy(buffer, b.bytes->data() + b.position, n);
    b.position += n;
    *count = n;
    return n > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderWriteStatus BareWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const buffer[], void* client) {
    benchmark::DoNotOptimize(buffer[0][0]);
    // blocksize counts samples per channel, so a stereo block of 4096 adds 4096 and not 8192.
    static_cast<BareFLAC*>(client)->samples += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Does nothing, but libFLAC refuses to initialise a decoder without an error callback.
void BareError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

void BareFLACDecode(benchmark::State& state, bool md5) {
    const std::vector<uint8_t>& bytes = FLACFile();
    for (auto _ : state) {
        BareFLAC client{&bytes, 0, 0};
        FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
        // Has to come before the init call, as libFLAC accepts this setting only on an
        // uninitialised decoder. The two callers differ only here, so their difference is the cost
        // of the checksum.
        FLAC__stream_decoder_set_md5_checking(decoder, md5);
        // The null callbacks are seek, tell, length, end-of-file and metadata; a straight decode
        // from front to back needs none of them.
        FLAC__stream_decoder_init_stream(decoder, BareRead, nullptr, nullptr, nullptr, nullptr, BareWrite, nullptr,
                                         BareError, &client);
        FLAC__stream_decoder_process_until_end_of_stream(decoder);
        FLAC__stream_decoder_delete(decoder);
        benchmark::DoNotOptimize(client.samples);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_BareFLACWithMD5(benchmark::State& state) {
    BareFLACDecode(state, true);
}
void BM_BareFLAC(benchmark::State& state) {
    BareFLACDecode(state, false);
}

// libmpg123 alone, in feed mode with the reader's settings, samples dropped.
void BareMPEGDecode(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    mpg123_init();
    // Room for eight frames of 1152 samples, with two channels of 2 bytes each: 36864 bytes.
    std::vector<unsigned char> out(1152 * 2 * 2 * 8);
    for (auto _ : state) {
        mpg123_handle* handle = mpg123_new(nullptr, nullptr);
        mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS | MPG123_AUTO_RESAMPLE, 0.0);
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_IGNORE_INFOFRAME | MPG123_QUIET | MPG123_NO_READAHEAD, 0.0);
        // Clears the accepted output formats, so that the loop below allows only signed 16-bit, at
        // every rate the library supports and in mono or stereo.
        mpg123_format_none(handle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        mpg123_open_feed(handle);
        size_t at = 0;
        size_t total = 0;
        for (;;) {
            size_t done = 0;
            const unsigned char* in = nullptr;
            size_t inSize = 0;
            // Called without input to drain what the decoder still holds; new bytes are fed only
            // once it asks for more.
            int result = mpg123_decode(handle, nullptr, 0, out.data(), out.size(), &done);
            total += done;
            if (result == MPG123_NEED_MORE) {
                // The decoder wants more and the image is used up, which is the normal end of the
                // loop.
                if (at >= bytes.size())
                    break;
                // Feeds at most 32768 bytes at a time: an image of 40000 bytes goes in as 32768
                // and then 7232.
                inSize = std::min<size_t>(1 << 15, bytes.size() - at);
                in = bytes.data() + at;
                at += inSize;
                result = mpg123_decode(handle, in, inSize, out.data(), out.size(), &done);
                total += done;
            }
            // A new format is a notice that the output format is now known, not an error, so
            // decoding goes on. Any result besides these three ends the loop.
            if (result != MPG123_OK && result != MPG123_NEED_MORE && result != MPG123_NEW_FORMAT)
                break;
        }
        mpg123_delete(handle);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_BareMPEGLayer1(benchmark::State& state) {
    BareMPEGDecode(state, Layer1File());
}
void BM_BareMPEGLayer3(benchmark::State& state) {
    BareMPEGDecode(state, Layer3File());
}

}  // namespace

BENCHMARK(BM_LoadWAVE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAIFF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNuAF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFLAC)->Unit(benchmark::kMillisecond);
// Registered right after the loader so that the report lists the times to be compared next to each
// other.
BENCHMARK(BM_BareFLACWithMD5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFLAC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMPEGLayer1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMPEGLayer1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMPEGLayer3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMPEGLayer3)->Unit(benchmark::kMillisecond);
