/*
 * Checks the zlib stream as a compressing writer and as a decompressing reader, mostly by sending
 * generated bytes through both and comparing the result. A writer goes through Open, its writes,
 * Finish and Close in that order, and a reader is read until a call returns fewer bytes than were
 * asked for. The generated bytes are the same on each run, so compressed sizes and damaged
 * positions are repeatable. The inflate limit is static and so shared by the streams of the whole
 * process, which is why a test that lowers it must put it back. Failures are compared by both
 * message and code.
 */
#include "io/zlib_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <string>
#include <vector>

#include "io/memory_stream.h"
#include "stream_test_util.h"

namespace {

const char* kInvalid = "Source compressed stream has invalid content.";
const char* kNotTerminated = "ZLIB stream has not been terminated.";

// Text-like bytes that compress, or noise that does not.
std::string MakeData(size_t size, bool noise) {
    std::string data(size, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // The top bits of x pick the byte. x >> 27 is 0 to 31, and % 12 brings it into the 12
        // characters of the literal, whose final space counts. For noise, x >> 23 leaves 9 bits
        // and the cast keeps the low 8.
        data[i] = noise ? static_cast<char>(x >> 23) : "tonalign eq "[(x >> 27) % 12];
    }
    return data;
}

// Writes the data in pieces of at most writeSize: 4095 bytes with a writeSize of 1000 go out as
// four writes of 1000 and one of 95. Empty data skips the loop, and Finish alone then has to
// produce a complete stream. The position of a writer counts uncompressed bytes.
std::string Compress(const std::string& data, int32_t quality = 100, size_t writeSize = 1 << 20) {
    NuMemoryStream out;
    NuZLibStream z;
    z.Open(&out, true, quality);
    for (size_t at = 0; at < data.size(); at += writeSize) {
        const size_t n = std::min(writeSize, data.size() - at);
        z.Write(data.data() + at, static_cast<int32_t>(n));
    }
    EXPECT_EQ(z.GetPosition(), static_cast<int64_t>(data.size()));
    z.Finish();
    z.Close();
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetLength()));
}

std::string Decompress(NuStream& source, int32_t readSize) {
    NuZLibStream z;
    z.Open(&source, false, 0);
    std::string result;
    std::vector<char> buffer(static_cast<size_t>(readSize));
    for (;;) {
        const int32_t n = z.Read(buffer.data(), readSize);
        result.append(buffer.data(), static_cast<size_t>(n));
        // A short count is the end mark. When the size is a multiple of readSize the last full
        // read does not show the end, so one more read has to return 0.
        if (n < readSize)
            break;
    }
    EXPECT_EQ(z.GetPosition(), static_cast<int64_t>(result.size()));
    z.Close();
    return result;
}

std::string Decompress(const std::string& compressed, int32_t readSize) {
    ByteSource source(compressed);
    return Decompress(source, readSize);
}

// Restores the default ceiling after a test changes it.
struct LimitGuard {
    // Runs also when a failed ASSERT leaves the test early, so a lowered limit cannot reach the
    // tests that follow.
    ~LimitGuard() { NuZLibStream::SetInflateLimit(NuZLibStream::kDefaultInflateLimit); }
};

}  // namespace

TEST(NuZLibStream, QualitySelectsTheLevel) {
    struct Case {
        int32_t quality, level;
    };
    // The rows fit (quality - 1) / 10 held to 0..9: 61 gives 6, 90 gives 8 and 91 gives 9. INT_MIN
    // is the edge where subtracting 1 before clamping would overflow.
    const Case cases[] = {{INT_MIN, 0}, {-5, 0}, {0, 0},   {1, 0},   {10, 0},  {11, 1},      {20, 1},
                          {21, 2},      {61, 6}, {90, 8},  {91, 9},  {100, 9}, {101, 9},     {INT_MAX, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(NuZLibStream::QualityToLevel(c.quality), c.level) << c.quality;

    // The header's level field follows: 78 01 (0, 1), 78 9C (6), 78 DA (7-9).
    struct Header {
        int32_t quality;
        uint8_t second;
    };
    // The level field is the top two bits of the second byte: 0 in 0x01, 2 in 0x9C and 3 in 0xDA.
    // Qualities 10 and 11 map to levels 0 and 1 but share one header, so these bytes cannot tell
    // them apart.
    const Header headers[] = {{1, 0x01}, {10, 0x01}, {11, 0x01}, {61, 0x9C}, {91, 0xDA}, {100, 0xDA}};
    for (const Header& h : headers) {
        const std::string z = Compress("header", h.quality);
        ASSERT_GE(z.size(), 2u);
        EXPECT_EQ(uint8_t(z[0]), 0x78) << h.quality;
        EXPECT_EQ(uint8_t(z[1]), h.second) << h.quality;
    }
    // Level 0 stores: noise comes out larger than it went in.
    const std::string noise = MakeData(5000, true);
    EXPECT_GT(Compress(noise, 1).size(), noise.size());
}

TEST(NuZLibStream, RoundTripsEverySizeAndReadPattern) {
    for (bool noise : {false, true}) {
        for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(8192), size_t(100000)}) {
            const std::string data = MakeData(size, noise);
            for (size_t writeSize : {size_t(1000), size_t(1) << 20}) {
                const std::string z = Compress(data, 100, writeSize);
                // zlib itself reads what the stream wrote.
                std::vector<Bytef> plain(size + 1);
                // Holds the capacity going in and the produced length coming out. The spare byte
                // in the buffer gives empty data a real buffer, and lets output that is one byte
                // too long show up as a difference in the comparison.
                uLongf plainSize = static_cast<uLongf>(plain.size());
                ASSERT_EQ(uncompress(plain.data(), &plainSize, reinterpret_cast<const Bytef*>(z.data()),
                                     static_cast<uLong>(z.size())),
                          Z_OK);
                EXPECT_EQ(std::string(reinterpret_cast<char*>(plain.data()), plainSize), data);

                // For 4096 bytes, a readSize of 4096 needs a second read that returns 0, while
                // 4097 gets everything in one short read. 10 leaves output waiting between calls,
                // and 200000 is larger than any of the sizes.
                for (int32_t readSize : {10, 4096, 4097, 200000})
                    EXPECT_EQ(Decompress(z, readSize), data) << size << " read " << readSize;
            }
        }
    }
}

TEST(NuZLibStream, ReadsWhatZlibWrote) {
    const std::string data = MakeData(30000, false);
    std::vector<Bytef> z(compressBound(static_cast<uLong>(data.size())));
    uLongf zSize = static_cast<uLongf>(z.size());
    // compressBound covers the worst case, so the buffer cannot be too small. The vector keeps
    // that size, and the real length is in zSize afterwards.
    ASSERT_EQ(compress2(z.data(), &zSize, reinterpret_cast<const Bytef*>(data.data()),
                        static_cast<uLong>(data.size()), 6),
              Z_OK);
    // The source hands out its bytes a few at a time.
    ByteSource source(std::string(reinterpret_cast<char*>(z.data()), zSize), 3);
    // A source that returns 3 bytes has not ended, so the stream must keep asking until it has
    // filled the 777 bytes or met the end of the zlib data.
    EXPECT_EQ(Decompress(source, 777), data);
}

TEST(NuZLibStream, ReadsAfterTheEndReturnZeroWithoutTouchingTheSource) {
    const std::string z = Compress(MakeData(25, false));
    ByteSource source(z);
    NuZLibStream s;
    s.Open(&source, false, 100);
    char buffer[10];
    EXPECT_EQ(s.Read(buffer, 10), 10);
    EXPECT_EQ(s.Read(buffer, 10), 10);
    EXPECT_EQ(s.Read(buffer, 10), 5);
    // The 25 bytes come as 10, 10 and 5, and the short read has already met the end. The count
    // taken here must therefore stay the same through the next two reads.
    const int reads = source.reads;
    EXPECT_EQ(s.Read(buffer, 10), 0);
    EXPECT_EQ(s.Read(buffer, 10), 0);
    EXPECT_EQ(source.reads, reads);
    EXPECT_EQ(s.GetPosition(), 25);
    EXPECT_EQ(s.Read(buffer, 0), 0);

    // An empty stream ends at once.
    ByteSource empty(Compress(""));
    // A reader can be opened on a new source without Close, and the end reached on the first
    // source must not carry over.
    s.Open(&empty, false, 100);
    EXPECT_EQ(s.Read(buffer, 10), 0);
    EXPECT_EQ(s.Read(buffer, 10), 0);
}

TEST(NuZLibStream, CutDataThrowsInvalidContent) {
    const std::string z = Compress(MakeData(20000, true));
    // The cuts leave no header, half a header, the header alone, some data, half the stream, and
    // everything but the last checksum byte. In the last case all 20000 bytes can be decompressed,
    // yet the read must still fail. Running out of input gives code 0, unlike the 256 for damaged
    // data.
    for (size_t cut : {size_t(0), size_t(1), size_t(2), size_t(100), z.size() / 2, z.size() - 1}) {
        ByteSource source(z.substr(0, cut));
        NuZLibStream s;
        s.Open(&source, false, 100);
        std::vector<char> buffer(30000);
        EXPECT_TRUE(ThrowsNu([&] { s.Read(buffer.data(), 30000); }, kInvalid, 0)) << cut;
        s.Close();
    }
}

TEST(NuZLibStream, DamagedDataThrowsInvalidContentWithCode256) {
    std::string z = Compress(MakeData(5000, false));
    std::string badHeader = z;
    // A zlib header read as a big-endian number must be a multiple of 31. 78 DA is 30938 = 31 *
    // 998, and the flipped bit makes it 30939.
    badHeader[1] = static_cast<char>(badHeader[1] ^ 1);  // header check fails
    std::string badSum = z;
    badSum[badSum.size() - 1] = static_cast<char>(badSum[badSum.size() - 1] ^ 0x55);  // Adler-32
    for (const std::string* bad : {&badHeader, &badSum}) {
        ByteSource source(*bad);
        NuZLibStream s;
        s.Open(&source, false, 100);
        // Larger than the 5000 bytes of data, so the read has to go on to the checksum behind
        // them.
        std::vector<char> buffer(6000);
        EXPECT_TRUE(ThrowsNu([&] { s.Read(buffer.data(), 6000); }, kInvalid, 256));
    }
}

TEST(NuZLibStream, ClosingAnUnfinishedWriterThrowsAndKeepsIt) {
    NuMemoryStream out;
    NuZLibStream z;
    z.Open(&out, true, 100);
    z.Write("abc", 3);
    // The failed Close must leave the writer open on its target. Open runs into the same check
    // before it switches, which is why the substream is still the first one below.
    EXPECT_TRUE(ThrowsNu([&] { z.Close(); }, kNotTerminated, 256));
    NuMemoryStream other;
    EXPECT_TRUE(ThrowsNu([&] { z.Open(&other, true, 100); }, kNotTerminated, 256));
    EXPECT_EQ(z.GetSubstream(), &out);

    // Still usable: finish it and the data is complete.
    z.Write("def", 3);
    z.Finish();
    z.Close();
    // Closing a stream that is already closed does nothing.
    z.Close();
    EXPECT_EQ(z.GetSubstream(), nullptr);
    out.Seek(0, 0);
    EXPECT_EQ(Decompress(out, 100), "abcdef");

    // Destroying an unfinished writer does not throw.
    {
        NuZLibStream unfinished;
        unfinished.Open(&other, true, 100);
        unfinished.Write("x", 1);
    }
}

TEST(NuZLibStream, InflateStopsAtTheCeiling) {
    LimitGuard guard;
    const std::string data = MakeData(1001, false);
    const std::string z = Compress(data);
    const std::string exact = Compress(data.substr(0, 1000));

    NuZLibStream::SetInflateLimit(1000);
    EXPECT_EQ(NuZLibStream::GetInflateLimit(), 1000);
    // The limit is inclusive: 1000 bytes pass at a limit of 1000. With reads of 10, the 101st call
    // comes after the limit is reached and must return 0 instead of throwing.
    EXPECT_EQ(Decompress(exact, 10), data.substr(0, 1000));
    EXPECT_EQ(Decompress(exact, 5000), data.substr(0, 1000));
    for (int32_t readSize : {10, 1000, 5000}) {
        ByteSource source(z);
        NuZLibStream s;
        s.Open(&source, false, 100);
        std::vector<char> buffer(static_cast<size_t>(readSize));
        EXPECT_TRUE(ThrowsNu(
            [&] {
                // With reads of 10 the 101st call throws, with 1000 the second, and with 5000 the
                // first. A short read would end the loop without an exception and fail the test.
                while (s.Read(buffer.data(), readSize) == readSize) {
                }
            },
            "Decompressed data is larger than the limit of 1000 bytes.", 256))
            << readSize;
        EXPECT_LE(s.GetPosition(), 1001);
    }
}

TEST(NuZLibStream, DefaultCeilingIs64MiB) {
    // 64 MiB + 1 zero bytes compress to about 64 KiB.
    const int64_t limit = NuZLibStream::kDefaultInflateLimit;
    ASSERT_EQ(limit, int64_t(64) << 20);
    ASSERT_EQ(NuZLibStream::GetInflateLimit(), limit);
    NuMemoryStream packed;
    {
        NuZLibStream z;
        z.Open(&packed, true, 11);
        std::vector<char> zeros(1 << 20, 0);
        for (int i = 0; i < 64; ++i)
            z.Write(zeros.data(), static_cast<int32_t>(zeros.size()));
        // 64 writes of 1 MiB reach the limit of 67108864 exactly, and this byte goes one over it.
        z.Write(zeros.data(), 1);
        z.Finish();
    }
    ASSERT_LT(packed.GetLength(), 1 << 20);
    packed.Seek(0, 0);
    NuZLibStream s;
    s.Open(&packed, false, 100);
    std::vector<char> buffer(1 << 20);
    int64_t total = 0;
    try {
        for (;;) {
            const int32_t n = s.Read(buffer.data(), static_cast<int32_t>(buffer.size()));
            total += n;
            if (n < static_cast<int32_t>(buffer.size()))
                break;
        }
        ADD_FAILURE() << "read " << total << " bytes";
    } catch (const NuException& e) {
        EXPECT_EQ(NuToStdString(e.GetMessageText()), "Decompressed data is larger than the limit of 67108864 bytes.");
        EXPECT_EQ(e.GetCode(), 256);
    }
    // The 64 full reads are delivered before the 65th throws, so the total stops at the limit
    // itself.
    EXPECT_EQ(total, limit);
}

TEST(NuZLibStream, SeeksForwardOnlyAndForwardsToTheTarget) {
    const std::string data = MakeData(3000, false);
    NuMemoryStream packed;
    const std::string z = Compress(data);
    packed.Write(z.data(), static_cast<int32_t>(z.size()));
    ASSERT_LT(z.size(), 4096u);  // one source read takes it all
    packed.Seek(0, 0);
    NuZLibStream s;
    s.Open(&packed, false, 100);
    EXPECT_EQ(s.GetSubstream(), &packed);
    // Seeking forward reads and drops the bytes between, so the next byte read is data[1500].
    s.Seek(1500, NuStream::kSeekBegin);
    EXPECT_EQ(s.GetPosition(), 1500);
    char c = 0;
    ASSERT_EQ(s.Read(&c, 1), 1);
    EXPECT_EQ(c, data[1500]);
    EXPECT_TRUE(ThrowsNu([&] { s.Seek(10, NuStream::kSeekBegin); },
                         "Service \"backward seek in a stream\" is not implemented.", 1));
    EXPECT_TRUE(ThrowsNu([&] { s.GetSize(); }, "Service \"stream size detection\" is not implemented.", 1));
    EXPECT_TRUE(ThrowsNu([&] { s.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1));

    // The target's end can come while decompressed bytes still wait in zlib.
    EXPECT_TRUE(s.IsEndOfStream());
    s.Flush();
    std::vector<char> rest(3000);
    // The seek and the single read used 1501 bytes, leaving 1499. A loop that stopped at
    // IsEndOfStream would lose them, so the count returned by Read has to decide.
    EXPECT_EQ(s.Read(rest.data(), 3000), 3000 - 1501);
}

TEST(NuZLibStream, WrongDirectionAndClosedStreamsThrow) {
    NuMemoryStream out;
    NuZLibStream z;
    char buffer[4];
    EXPECT_TRUE(ThrowsNu([&] { z.Read(buffer, 4); }, "ZLIB stream is not open for reading.", 256));
    z.Close();  // closed: nothing happens
    // A null target leaves the stream not open, so the write is refused and the next Open needs no
    // Finish first.
    z.Open(nullptr, true, 100);
    EXPECT_TRUE(ThrowsNu([&] { z.Write("a", 1); }, "ZLIB stream is not open for writing.", 256));
    z.Open(&out, true, 100);
    EXPECT_TRUE(ThrowsNu([&] { z.Read(buffer, 4); }, "ZLIB stream is not open for reading.", 256));
    z.Finish();
    // Finish ends the writing although the stream is not closed yet, so a second Finish is refused
    // as well.
    EXPECT_TRUE(ThrowsNu([&] { z.Write("a", 1); }, "ZLIB stream is not open for writing.", 256));
    EXPECT_TRUE(ThrowsNu([&] { z.Finish(); }, "ZLIB stream is not open for writing.", 256));
    z.Close();
    out.Seek(0, 0);
    z.Open(&out, false, 100);
    EXPECT_TRUE(ThrowsNu([&] { z.Write("a", 1); }, "ZLIB stream is not open for writing.", 256));
    EXPECT_EQ(z.Read(buffer, 4), 0);
}

TEST(NuZLibStream, TargetErrorsPassThroughUnchanged) {
    NuZLibStream z;
    struct Failing : NuStream {
        void Write(const void*, int32_t) override { throw NuException(NuString("disk full"), 258); }
    } failing;
    z.Open(&failing, true, 100);
    // Finish has to hand its output to the target even when nothing was written. The target's own
    // message and code 258 must come through, not the stream's 256.
    EXPECT_TRUE(ThrowsNu([&] { z.Finish(); }, "disk full", 258));
}
