/*
 * Runs the WAVE, AIFF and NuAF readers against a table of damaged or unsupported files and checks
 * the exact message, code and empty context of each refusal. Cases builds the table, mostly by
 * changing one field of a small valid layout through Wave or Aiff, and by hand where a chunk is
 * cut short or out of order. One test walks the table and applies a row's decoded-length ceiling
 * through CeilingScope. The other loads the unchanged files, so that a refusal can be put down to
 * what its row changed.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/audio_data.h"
#include "audio_file_fixtures.h"

namespace {

using Reader = void (NuAudioData::*)(NuStream&);

// prefixed and code are separate because one does not follow from the other: a short AIFF read has
// no prefix but code 256, while an unsupported bit depth has no prefix and code 0.
struct Refusal {
    const char* name;
    Reader reader;
    std::vector<uint8_t> bytes;
    const char* message;
    bool prefixed;  // "Invalid file contents. " in front
    int32_t code;
    int64_t ceiling = 0;  // > 0: decoded-length ceiling for the case
};

// The copy is cut, so the caller's file stays whole for other rows. A size beyond the end would
// pad with zeros instead of cutting.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// The sample bytes are set before change runs, so a case can replace them as well as a header
// field. change is a plain function pointer, so only lambdas without captures can be passed.
std::vector<uint8_t> Wave(void (*change)(NuWaveLayout&)) {
    NuWaveLayout layout;
    layout.samples = {0, 0, 1, 0};
    change(layout);
    return NuMakeWave(layout);
}

std::vector<uint8_t> Aiff(void (*change)(NuAiffLayout&)) {
    NuAiffLayout layout;
    layout.samples = {0, 0, 0, 1};
    change(layout);
    return NuMakeAiff(layout);
}

// An SSND chunk whose offset of 1000 points past the end of the file.
std::vector<uint8_t> AiffOffsetPastEnd() {
    NuAiffLayout layout;
    layout.samples = {0, 1};
    // The length agrees with the offset: 8 bytes of fields, 1000 to skip and 2 of samples. Only
    // the file is too short, so the reader has to count the offset when it looks for the end.
    layout.ssndLength = 8 + 1000 + 2;
    std::vector<uint8_t> bytes = NuMakeAiff(layout);
    // The file ends with the 8 bytes of fields and 2 sample bytes, so the big-endian offset starts
    // 10 bytes before the end. Its low bytes become 0x03E8 = 1000.
    const size_t offsetField = bytes.size() - 2 - 8;
    bytes[offsetField + 2] = 0x03;
    bytes[offsetField + 3] = 0xE8;
    return bytes;
}

std::vector<Refusal> Cases() {
    const Reader wave = &NuAudioData::LoadWAVE;
    const Reader aiff = &NuAudioData::LoadAIFF;
    const Reader nuaf = &NuAudioData::LoadNuAF;
    const std::vector<uint8_t> good = Wave([](NuWaveLayout&) {});
    NuTestBytes dataFirst;
    // The data chunk itself is complete; what it lacks is a format chunk ahead of it.
    dataFirst.Text("RIFF").LE32(16).Text("WAVE").Text("data").LE32(2).LE16(0);
    NuTestBytes unknownNoLength;
    // Only two of the four length bytes follow the chunk name.
    unknownNoLength.Text("RIFF").LE32(16).Text("WAVE").Text("LIST").LE16(3);
    NuTestBytes dataNoLength;
    // 36 bytes keep the 12-byte RIFF header and the 24-byte format chunk; the data chunk then gets
    // half of its length field.
    dataNoLength.Bytes(Truncated(good, 36)).Text("data").LE16(4);
    NuTestBytes shortFormat;
    // The chunk announces 16 bytes and holds 4.
    shortFormat.Text("RIFF").LE32(16).Text("WAVE").Text("fmt ").LE32(16).LE16(1).LE16(1);

    NuTestBytes ssndFirst;
    // SSND is whole, with 8 bytes of fields and one 16-bit sample, but no COMM came before it to
    // describe the samples.
    ssndFirst.Text("FORM").BE32(30).Text("AIFF").Text("SSND").BE32(10).BE32(0).BE32(0).BE16(0);
    NuTestBytes noSsnd;
    // 38 bytes are the 12-byte form header and a COMM chunk of 8 + 18. NAME is passed over, and
    // the search for SSND then runs into the end of the file, hence the plain read error.
    noSsnd.Bytes(Truncated(Aiff([](NuAiffLayout&) {}), 38)).Text("NAME").BE32(2).Text("ab");

    const std::vector<uint8_t> nuafGood = NuMakeNuAF(44100, 2, 3, 1.0f, {1, 2, 3, 4, 5, 6});

    // The message shows which check must catch a file. Sizes larger than the bytes present are
    // reported as samples that could not be loaded, even the 8 * 0x7FFFFFFF = 17179869176 samples
    // of the last but one NuAF row, a product too large for 32 bits. A WAVE data length of
    // 0x80000000 is negative as a signed value and has its own message. The rows one byte short
    // declare 5 sample bytes where 4 exist. With a ceiling of 5, the 6 samples of nuafGood are
    // already too many.
    return {
        {"wave: 11 bytes", wave, Truncated(good, 11), "No WAVe header found.", true, 256},
        {"wave: not RIFF", wave, [] { NuTestBytes b; b.Text("RIFX").LE32(4).Text("WAVE"); return b.data; }(),
         "The stream is not a RIFF standard file.", true, 256},
        {"wave: not WAVE", wave, [] { NuTestBytes b; b.Text("RIFF").LE32(4).Text("AVI "); return b.data; }(),
         "Note a WAVe file.", true, 256},
        {"wave: ends after WAVE", wave, Truncated(good, 12), "No chunk identifier found.", true, 256},
        {"wave: short format read", wave, shortFormat.data, "No format chunk found.", true, 256},
        {"wave: format chunk of 14", wave, Wave([](NuWaveLayout& s) { s.formatLength = 14; }), "No format chunk found.",
         true, 256},
        {"wave: data before format", wave, dataFirst.data, "No format chunk found.", true, 256},
        {"wave: extensible tag", wave, Wave([](NuWaveLayout& s) { s.tag = 0xFFFE; }),
         "Invalid WAVe file format tag contents.", true, 256},
        {"wave: MPEG tag", wave, Wave([](NuWaveLayout& s) { s.tag = 0x55; }), "Invalid WAVe file format tag contents.",
         true, 256},
        {"wave: 0 channels", wave, Wave([](NuWaveLayout& s) { s.channels = 0; }), "Unsupported number of channels.",
         true, 256},
        {"wave: 9 channels", wave, Wave([](NuWaveLayout& s) { s.channels = 9; }), "Unsupported number of channels.",
         true, 256},
        {"wave: -1 channels", wave, Wave([](NuWaveLayout& s) { s.channels = -1; }), "Unsupported number of channels.",
         true, 256},
        {"wave: rate 0", wave, Wave([](NuWaveLayout& s) { s.rate = 0; }), "Invalid sample rate.", true, 256},
        {"wave: rate 10 MHz", wave, Wave([](NuWaveLayout& s) { s.rate = 10000000; }), "Invalid sample rate.", true,
         256},
        {"wave: negative rate", wave, Wave([](NuWaveLayout& s) { s.rate = 0x80000000u; }), "Invalid sample rate.",
         true, 256},
        {"wave: 12 bits", wave, Wave([](NuWaveLayout& s) { s.bits = 12; }), "Invalid source bitrate.", false, 0},
        {"wave: 20 bits", wave, Wave([](NuWaveLayout& s) { s.bits = 20; }), "Invalid source bitrate.", false, 0},
        {"wave: 4 bits", wave, Wave([](NuWaveLayout& s) { s.bits = 4; }), "Invalid source bitrate.", false, 0},
        {"wave: unknown chunk without length", wave, unknownNoLength.data, "No unknown chunk length found.", true,
         256},
        {"wave: data without length", wave, dataNoLength.data, "No data chunk length found.", true, 256},
        {"wave: data length 0", wave, Wave([](NuWaveLayout& s) { s.dataLength = 0; }), "Invalid data chunk length.",
         true, 256},
        {"wave: negative data length", wave, Wave([](NuWaveLayout& s) { s.dataLength = 0x80000000LL; }),
         "Invalid data chunk length.", true, 256},
        {"wave: data past the end", wave, Wave([](NuWaveLayout& s) { s.dataLength = 0x7FFFFFF0; }),
         "Could not load WAV samples.", true, 256},
        {"wave: data one byte short", wave, Wave([](NuWaveLayout& s) { s.dataLength = 5; }),
         "Could not load WAV samples.", true, 256},
        {"wave: past the ceiling", wave, Wave([](NuWaveLayout& s) { s.samples.assign(12, 0); }), "Audio file too long.",
         true, 256, 5},

        {"aiff: not FORM", aiff, [] { NuTestBytes b; b.Text("RIFF").BE32(4).Text("AIFF"); return b.data; }(),
         "The stream is not an AIFF standard file.", true, 256},
        {"aiff: AIFC", aiff, Aiff([](NuAiffLayout& s) { s.formType = "AIFC"; }),
         "The stream is not an AIFF standard file.", true, 256},
        {"aiff: 3 bytes", aiff, Truncated(Aiff([](NuAiffLayout&) {}), 3), "Could not read required data from stream.",
         false, 256},
        {"aiff: ends inside the form header", aiff, Truncated(Aiff([](NuAiffLayout&) {}), 10),
         "Could not read required data from stream.", false, 256},
        {"aiff: ends inside COMM", aiff, Truncated(Aiff([](NuAiffLayout&) {}), 30),
         "Could not read required data from stream.", false, 256},
        {"aiff: no SSND", aiff, noSsnd.data, "Could not read required data from stream.", false, 256},
        {"aiff: COMM of 16", aiff, Aiff([](NuAiffLayout& s) { s.commLength = 16; }),
         "The stream is not an AIFF standard file.", true, 256},
        {"aiff: SSND before COMM", aiff, ssndFirst.data, "The stream is not an AIFF standard file.", true, 256},
        {"aiff: 0 channels", aiff, Aiff([](NuAiffLayout& s) { s.channels = 0; }), "Unsupported number of channels.",
         true, 256},
        {"aiff: 9 channels", aiff, Aiff([](NuAiffLayout& s) { s.channels = 9; }), "Unsupported number of channels.",
         true, 256},
        {"aiff: rate 0", aiff, Aiff([](NuAiffLayout& s) { s.rate = NuExtended80(0); }), "Invalid sample rate.", true,
         256},
        {"aiff: rate 0.4", aiff, Aiff([](NuAiffLayout& s) { s.rate = NuExtended80(0.4); }), "Invalid sample rate.",
         true, 256},
        {"aiff: infinite rate", aiff,
         Aiff([](NuAiffLayout& s) { s.rate = {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}; }), "Invalid sample rate.", true,
         256},
        {"aiff: negative rate", aiff, Aiff([](NuAiffLayout& s) { s.rate = {0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}; }),
         "Invalid sample rate.", true, 256},
        {"aiff: rate 10 MHz", aiff, Aiff([](NuAiffLayout& s) { s.rate = NuExtended80(1e7); }), "Invalid sample rate.",
         true, 256},
        {"aiff: 12 bits", aiff, Aiff([](NuAiffLayout& s) { s.bits = 12; }), "Invalid source bitrate.", false, 0},
        {"aiff: SSND past the end", aiff, Aiff([](NuAiffLayout& s) { s.ssndLength = 0xFFFFFFF0LL; }),
         "Could not load AIFF samples.", true, 256},
        {"aiff: SSND one byte short", aiff, Aiff([](NuAiffLayout& s) { s.ssndLength = 13; }),
         "Could not load AIFF samples.", true, 256},
        {"aiff: offset past the end", aiff, AiffOffsetPastEnd(), "Could not load AIFF samples.", true, 256},
        {"aiff: past the ceiling", aiff, Aiff([](NuAiffLayout& s) { s.samples.assign(12, 0); }),
         "Audio file too long.", true, 256, 5},

        {"nuaf: 59 bytes", nuaf, Truncated(nuafGood, 59), "No NuAF header found.", true, 256},
        {"nuaf: magic", nuaf, NuMakeNuAF(44100, 1, 1, 1.0f, {1}, "NAF2"), "Invalid NuAF header.", true, 256},
        {"nuaf: 0 channels", nuaf, NuMakeNuAF(44100, 0, 1, 1.0f, {1}), "Invalid NuAF header.", true, 256},
        {"nuaf: -3 channels", nuaf, NuMakeNuAF(44100, -3, 1, 1.0f, {1}), "Invalid NuAF header.", true, 256},
        {"nuaf: 0 frames", nuaf, NuMakeNuAF(44100, 1, 0, 1.0f, {}), "Invalid NuAF header.", true, 256},
        {"nuaf: rate 0", nuaf, NuMakeNuAF(0, 1, 1, 1.0f, {1}), "Invalid NuAF header.", true, 256},
        {"nuaf: rate 10 MHz", nuaf, NuMakeNuAF(10000000, 1, 1, 1.0f, {1}), "Invalid NuAF header.", true, 256},
        {"nuaf: 9 channels", nuaf, NuMakeNuAF(44100, 9, 1, 1.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
         "Unsupported number of channels.", true, 256},
        {"nuaf: samples short", nuaf, Truncated(nuafGood, nuafGood.size() - 1), "Could not load samples.", true, 256},
        {"nuaf: huge declared size", nuaf, NuMakeNuAF(44100, 8, 0x7FFFFFFF, 1.0f, {1, 2}), "Could not load samples.",
         true, 256},
        {"nuaf: past the ceiling", nuaf, nuafGood, "Audio file too long.", true, 256, 5},
    };
}

class CeilingScope {
public:
    explicit CeilingScope(int64_t ceiling) : previous_(NuAudioData::GetDecodedLengthCeiling()) {
        // A row without a ceiling passes 0 and leaves the current one in force; the destructor
        // then writes back the same value.
        if (ceiling > 0)
            NuAudioData::SetDecodedLengthCeiling(ceiling);
    }
    ~CeilingScope() { NuAudioData::SetDecodedLengthCeiling(previous_); }

private:
    int64_t previous_;
};

TEST(ReaderRefusals, EveryRefusalHasItsMessagePrefixAndCode) {
    for (const Refusal& r : Cases()) {
        // The row's name appears with each failure below. The checks are EXPECT and not ASSERT, so
        // one wrong row does not hide those after it.
        SCOPED_TRACE(r.name);
        CeilingScope ceiling(r.ceiling);
        // A new object for each row keeps a refused load from influencing the next.
        NuAudioData audio;
        const NuException e = NuCatchException([&] { NuLoadFromBytes(audio, r.bytes, r.reader); });
        const std::string expected = r.prefixed ? NuContentsMessage(r.message) : std::string(r.message);
        EXPECT_EQ(NuToStdString(e.GetMessageText()), expected);
        EXPECT_EQ(e.GetCode(), r.code);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
}

// The layouts are the ones the refusal rows start from, here with nothing changed, and the NuAF
// file equals nuafGood. One object takes all three in turn, so each load also has to replace the
// result of the one before.
TEST(ReaderRefusals, TheSameFilesLoadWhenWhole) {
    NuAudioData audio;
    NuLoadFromBytes(audio, Wave([](NuWaveLayout&) {}), &NuAudioData::LoadWAVE);
    EXPECT_EQ(audio.GetFrameCount(), 2);
    NuLoadFromBytes(audio, Aiff([](NuAiffLayout&) {}), &NuAudioData::LoadAIFF);
    EXPECT_EQ(audio.GetFrameCount(), 2);
    NuLoadFromBytes(audio, NuMakeNuAF(44100, 2, 3, 1.0f, {1, 2, 3, 4, 5, 6}), &NuAudioData::LoadNuAF);
    EXPECT_EQ(audio.GetFrameCount(), 3);
}

}  // namespace
