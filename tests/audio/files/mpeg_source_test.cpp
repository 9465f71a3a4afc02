/*
 * Checks how NuMPEGSourceChoice looks at the start of a file, picks a kind of source and a start
 * offset, and then yields nothing but the bytes meant for the decoder. Choose runs the whole path,
 * from construction to the last Read, and returns what it saw; ExpectRefused runs the same path
 * and wants an exception. No audio is decoded here, so results are compared as bytes with the
 * frames that went into the wrapper. The last test checks NuQueryMPEGHeader on its own, with
 * single frame headers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/mpeg_source.h"
#include "core/exception.h"
#include "io/memory_stream.h"
#include "tests/audio/files/mpeg_fixture.h"

namespace {

struct Chosen {
    NuMPEGSourceChoice::Kind kind;
    int64_t start;
    std::vector<uint8_t> bytes;
};

// The source chosen for the file and everything it yields, read in odd pieces.
Chosen Choose(const std::vector<uint8_t>& file) {
    NuMemoryStream stream;
    stream.AttachData(file.data(), static_cast<int32_t>(file.size()));
    NuMPEGSourceChoice choice(stream);
    // Kind and start offset are taken before the first Read, so they describe the choice and not a
    // position reached later.
    Chosen result{choice.GetKind(), choice.GetStartOffset(), {}};
    uint8_t buffer[777];
    // The request is always between 1 and 777 bytes and so fits the buffer. If each read is
    // filled, the sizes run 1, 2, 4 and so on up to 512; the total is then 1023, and 1023 % 777 +
    // 1 asks for 247. Packet and chunk borders are thus met at uneven places. A count of 0 or less
    // ends the loop.
    for (int32_t n; (n = choice.GetSource().Read(buffer, 1 + static_cast<int32_t>(result.bytes.size() % 777))) > 0;)
        result.bytes.insert(result.bytes.end(), buffer, buffer + n);
    return result;
}

// Choose also reads to the end, so a refusal counts whether it comes from the constructor or from
// a later Read.
void ExpectRefused(const std::vector<uint8_t>& file, const char* message) {
    try {
        Choose(file);
        ADD_FAILURE() << "accepted";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString::ConcatText("Invalid file contents. ", NuString(message)));
        EXPECT_EQ(e.GetCode(), kNuErrorStream);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    NuAppend(a, b);
    return a;
}

TEST(MPEGSourceChoice, FramesAtTheStartAreTheirOwnSource) {
    const std::vector<uint8_t> frames = NuSilentLayer3Frames(5, true);
    const Chosen chosen = Choose(frames);
    EXPECT_EQ(chosen.kind, NuMPEGSourceChoice::Kind::kFrames);
    EXPECT_EQ(chosen.start, 0);
    EXPECT_EQ(chosen.bytes, frames);
    // FF FF counts as a sync at the very start, not in the scan.
    const std::vector<uint8_t> ff = {0xFF, 0xFF, 0x12, 0x34};
    EXPECT_EQ(Choose(ff).kind, NuMPEGSourceChoice::Kind::kFrames);
}

TEST(MPEGSourceChoice, AnID3v2TagIsPassedOverBySize) {
    const std::vector<uint8_t> frames = NuLayer1ToneFrames(4, false, 3);
    const Chosen chosen = Choose(Concat(NuID3v2Tag(1000), frames));
    EXPECT_EQ(chosen.kind, NuMPEGSourceChoice::Kind::kID3v2);
    EXPECT_EQ(chosen.start, 1010);
    EXPECT_EQ(chosen.bytes, frames);
    // Size bytes above 127 count as they stand.
    std::vector<uint8_t> odd = {'I', 'D', '3', 4, 0, 0, 0, 0, 0x81, 0x05};
    // 0x81 counts as 129, so the body has 129 * 128 + 5 = 16517 bytes. With the top bit masked off
    // it would be 133, and the source would start inside the filler.
    odd.resize(10 + 0x81 * 128 + 5, 0x55);
    EXPECT_EQ(Choose(Concat(odd, frames)).bytes, frames);
    // A tag longer than the file leaves nothing.
    const std::vector<uint8_t> huge = {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 1, 2, 3};
    // The size reads as 268435455 while the file has 13 bytes. The result is an empty source and
    // no exception.
    EXPECT_TRUE(Choose(huge).bytes.empty());
}

TEST(MPEGSourceChoice, InfoHeaderIsPassedOverByItsLength) {
    const std::vector<uint8_t> frames = NuLayer1ToneFrames(2, true, 1);
    std::vector<uint8_t> file = {'I', 'N', 'F', 'O', 0, 0, 0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Chosen chosen = Choose(Concat(file, frames));
    EXPECT_EQ(chosen.kind, NuMPEGSourceChoice::Kind::kInfo);
    // 8 bytes of name and length, plus the 9 that the length announces.
    EXPECT_EQ(chosen.start, 17);
    EXPECT_EQ(chosen.bytes, frames);
    // With its top bit set the length is negative as a signed 32-bit value. The refusal has the
    // same message as a bad RIFF file.
    ExpectRefused(Concat({'I', 'N', 'F', 'O', 0x80, 0, 0, 0}, frames), "Invalid MPEG header in WAVe file.");
}

// One file has three of the four length bytes, the other nine of the ten bytes of a tag header.
// The message has no "Invalid file contents. " in front, so ExpectRefused does not fit and the
// check is written out.
TEST(MPEGSourceChoice, HeadersCutShortAreReadErrors) {
    for (const std::vector<uint8_t>& file : {std::vector<uint8_t>{'I', 'N', 'F', 'O', 0, 0, 0},
                                             std::vector<uint8_t>{'I', 'D', '3', 3, 0, 0, 0, 0, 1}}) {
        try {
            Choose(file);
            ADD_FAILURE() << "accepted";
        } catch (const NuException& e) {
            EXPECT_EQ(e.GetMessageText(), NuString("Could not read required data from stream."));
            EXPECT_EQ(e.GetCode(), kNuErrorStream);
        }
    }
}

TEST(MPEGSourceChoice, RIFFDataChunkIsTheSourceAndNothingAfterIt) {
    const std::vector<uint8_t> frames = NuLayer1ToneFrames(3, false, 2);
    const Chosen chosen = Choose(NuRIFFWrapped(frames));
    EXPECT_EQ(chosen.kind, NuMPEGSourceChoice::Kind::kRIFFData);
    EXPECT_EQ(chosen.bytes, frames);
    // A data chunk longer than the file gives what is there.
    std::vector<uint8_t> cut = NuRIFFWrapped(frames);
    // This removes the 12 bytes behind the data chunk and the last 100 bytes of audio, while the
    // chunk's length field keeps its old value.
    cut.resize(cut.size() - 12 - 100);
    EXPECT_EQ(Choose(cut).bytes, std::vector<uint8_t>(frames.begin(), frames.end() - 100));
}

TEST(MPEGSourceChoice, RIFFRefusals) {
    const std::vector<uint8_t> frames = NuLayer1ToneFrames(1, false, 2);
    // No data chunk before the end.
    std::vector<uint8_t> noData = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 2, 0, 0, 0, 1, 2};
    ExpectRefused(noData, "Invalid MPEG header in WAVe file.");
    noData.push_back('d');
    ExpectRefused(noData, "Invalid MPEG header in WAVe file.");
    // A chunk that skips past the end.
    std::vector<uint8_t> far = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k', 0xFF, 0xFF, 0xFF, 0x7F};
    // The length is 2147483647, so the frames appended here count as part of the skipped chunk and
    // no data chunk is found.
    ExpectRefused(Concat(far, frames), "Invalid MPEG header in WAVe file.");
    // Negative lengths, of another chunk and of the data chunk.
    std::vector<uint8_t> negative = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k', 0, 0, 0, 0x80};
    ExpectRefused(Concat(negative, frames), "Invalid MPEG header in WAVe file.");
    // Bytes 12 to 15 are the chunk name. The length stays 0x80000000, which is negative as a
    // signed value.
    negative[12] = 'd';
    negative[13] = 'a';
    negative[14] = 't';
    negative[15] = 'a';
    ExpectRefused(Concat(negative, frames), "Invalid MPEG header in WAVe file.");
    // Only the header.
    ExpectRefused({'R', 'I', 'F', 'F', 0, 0}, "Invalid MPEG header in WAVe file.");
}

TEST(MPEGSourceChoice, JunkScanFindsASyncWithin1024Bytes) {
    const std::vector<uint8_t> frames = NuLayer1ToneFrames(2, false, 5);
    // At 1024 the frames begin exactly where the scan gives up, so the start is right whether or
    // not the sync itself was seen; 1023 is the longest junk here that needs a real find.
    for (const size_t junk : {size_t(1), size_t(512), size_t(1023), size_t(1024)}) {
        const Chosen chosen = Choose(Concat(std::vector<uint8_t>(junk, 0), frames));
        EXPECT_EQ(chosen.kind, NuMPEGSourceChoice::Kind::kScanned) << junk;
        EXPECT_EQ(chosen.start, static_cast<int64_t>(junk));
        EXPECT_EQ(chosen.bytes, frames) << junk;
    }
    // Past the limit the scan stops where it is.
    const Chosen far = Choose(Concat(std::vector<uint8_t>(2000, 0), frames));
    // Finding no sync is no refusal at this stage; the source just starts among the zeros.
    EXPECT_EQ(far.start, 1024);
    // FF FF is padding, not a sync: the scan goes on to FF FE.
    const Chosen ff = Choose(Concat({0x00, 0xFF, 0xFF, 0xFF, 0xFF}, frames));
    // The leading zero keeps the file from starting with FF FF, which would be taken as frames at
    // once. The FF at offset 4 is followed by the first FF of the frames and is passed over too,
    // which makes the start 5.
    EXPECT_EQ(ff.start, 5);
    EXPECT_EQ(ff.bytes, frames);
    // A scan that reaches the end.
    EXPECT_EQ(Choose({0, 0, 0}).start, 3);
    EXPECT_EQ(Choose({}).start, 0);
}

TEST(MPEGProgramStreamSplitter, YieldsTheAudioStreamOnly) {
    const std::vector<uint8_t> audio = NuLayer1ToneFrames(40, true, 7);
    for (const bool mpeg2 : {false, true}) {
        // With a payload of 1 each audio byte has its own packet, so a four-byte frame header is
        // spread over four packets and has to be joined again.
        for (const size_t payload : {size_t(1), size_t(333), size_t(2048)}) {
            const Chosen chosen = Choose(NuProgramStream(audio, mpeg2, payload));
            EXPECT_EQ(chosen.kind, NuMPEGSourceChoice::Kind::kProgramStream);
            EXPECT_EQ(chosen.bytes, audio) << mpeg2 << " " << payload;
        }
    }
}

TEST(MPEGProgramStreamSplitter, EndsAtADamagedHeaderAfterTheFirstPacket) {
    const std::vector<uint8_t> audio = NuLayer1ToneFrames(10, false, 7);
    std::vector<uint8_t> ps = NuProgramStream(audio, false, 500);
    // Break the start code of the last audio packet.
    size_t last = 0;
    for (size_t i = 0; i + 4 <= ps.size(); ++i)
        if (ps[i] == 0 && ps[i + 1] == 0 && ps[i + 2] == 1 && ps[i + 3] == 0xC0)
            last = i;
    // 00 00 01 becomes 00 00 02. Audio has already been delivered by then, so the source ends
    // without an exception; damage before the first audio packet is refused, as the next test
    // shows.
    ps[last + 2] = 2;
    const Chosen chosen = Choose(ps);
    // This must hold before the next line, where an iterator beyond audio.end() would be undefined
    // behaviour.
    ASSERT_LT(chosen.bytes.size(), audio.size());
    EXPECT_EQ(chosen.bytes, std::vector<uint8_t>(audio.begin(), audio.begin() + chosen.bytes.size()));
    EXPECT_EQ(chosen.bytes.size() % 500, 0u);
}

TEST(MPEGProgramStreamSplitter, RefusesAStreamWithoutAudioPackets) {
    const std::vector<uint8_t> audio = NuLayer1ToneFrames(3, false, 7);
    std::vector<uint8_t> ps = NuProgramStream(audio, true, 500);
    // Every audio packet renamed to a second audio stream.
    for (size_t i = 0; i + 4 <= ps.size(); ++i)
        if (ps[i] == 0 && ps[i + 1] == 0 && ps[i + 2] == 1 && ps[i + 3] == 0xC0)
            ps[i + 3] = 0xC1;
    ExpectRefused(ps, "MPEG stream header error.");
    // Pack headers only, then the end.
    ExpectRefused({0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x91, 0, 0, 1, 0xB9}, "MPEG stream header error.");
    // A damaged pack header, a damaged packet header, a packet cut short.
    ExpectRefused({0, 0, 1, 0xBA, 0x00, 0, 1, 0, 1, 0x80, 0x1B, 0x91}, "MPEG stream header error.");
    // A whole pack header of 12 bytes is followed by a start code ending in 0x42, which is not
    // accepted as a packet.
    ExpectRefused({0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x91, 0, 0, 1, 0x42, 0, 0}, "MPEG stream header error.");
    // The packet announces 9 bytes, but the input ends right after the length.
    ExpectRefused({0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x91, 0, 0, 1, 0xC0, 0, 9}, "MPEG stream header error.");
    // Time stamps longer than the packet.
    ExpectRefused({0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x91, 0, 0, 1, 0xC0, 0, 3, 0x21, 0, 1, 0, 1},
                  "MPEG stream header error.");
    ExpectRefused({0, 0, 1, 0xBA}, "MPEG stream header error.");
}

TEST(MPEGHeaderQuery, ReadsTheFirstFrameHeader) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool valid;
        int32_t layer = 0;
        bool mpeg1 = false;
        int32_t rate = 0;
        bool stereo = false;
        int32_t bitRate = 0;
    };
    // The first two rows show the fields at work: 0x94 against 0x90 in the third byte turns 48000
    // into 44100, and 0x00 against 0xC0 in the fourth turns stereo into mono. 0x40 and 0x80 there
    // still count as stereo. Refused rows give only bytes and false and leave the rest at its
    // defaults.
    const Case cases[] = {
        {{0xFF, 0xFB, 0x94, 0x00}, true, 3, true, 48000, true, 128000},
        {{0xFF, 0xFB, 0x90, 0xC0}, true, 3, true, 44100, false, 128000},
        {{0xFF, 0xFE, 0x44, 0xC0}, true, 1, true, 48000, false, 128000},
        {{0xFF, 0xFF, 0xE8, 0x40}, true, 1, true, 32000, true, 448000},
        {{0xFF, 0xFD, 0xE0, 0x80}, true, 2, true, 44100, true, 384000},
        {{0xFF, 0xF3, 0x84, 0xC0}, true, 3, false, 24000, false, 64000},
        {{0xFF, 0xF7, 0x18, 0x00}, true, 1, false, 16000, true, 32000},
        {{0xFF, 0xF5, 0xE0, 0x00}, true, 2, false, 22050, true, 160000},
        {{0xFF, 0xF9, 0x94, 0x00}, false},  // reserved layer
        {{0xFF, 0xFB, 0x9C, 0x00}, false},  // reserved rate
        {{0xFF, 0xFB, 0x04, 0x00}, false},  // free format
        {{0xFF, 0xFB, 0xF4, 0x00}, false},  // bit-rate index 15
        {{0xFF, 0xE3, 0x84, 0x00}, false},  // MPEG-2.5
        {{0xFE, 0xFB, 0x94, 0x00}, false},
        {{0xFF, 0xFB, 0x94}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        NuMPEGHeader header;
        ASSERT_EQ(NuQueryMPEGHeader(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), header), c.valid)
            << testing::PrintToString(c.bytes);
        if (!c.valid)
            continue;
        EXPECT_EQ(header.layer, c.layer);
        EXPECT_EQ(header.mpeg1, c.mpeg1);
        EXPECT_EQ(header.sampleRate, c.rate);
        EXPECT_EQ(header.stereo, c.stereo);
        EXPECT_EQ(header.bitRate, c.bitRate);
    }
}

}  // namespace
