/*
 * Tests hashing at two levels: the block buffering and zero padding of NuHashStream, seen through
 * a small subclass that keeps its raw blocks, and the MD5 stream, checked against known digests.
 * Messages go in through Write in pieces of different sizes, Finish closes the message, and the
 * digest is read after that. The result must depend on the bytes and the seed alone, not on how
 * the writes were cut.
 */
#include "io/hash_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/memory_stream.h"
#include "stream_test_util.h"

namespace {

struct Vector {
    const char* message;
    const char* digest;
};

// The RFC 1321 test suite.
const Vector kSuite[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
};

// Hashes the message in writes of at most split bytes, so 65 bytes with a split of 64 go in as 64
// and 1. The split must be above zero, or the loop would never advance on a message that is not
// empty. An empty message makes no Write call at all.
std::string Digest(const std::string& message, size_t split, uint32_t seed = 0) {
    NuMD5Stream md5;
    // The seed has to be set before Reset, which is what applies it to the message that follows.
    md5.SetSeed(seed);
    md5.Reset();
    for (size_t at = 0; at < message.size(); at += split) {
        const size_t n = std::min(split, message.size() - at);
        md5.Write(message.data() + at, static_cast<int32_t>(n));
    }
    md5.Finish();
    return NuToStdString(md5.GetDigestHex());
}

// A block hash that records its blocks.
class RecordingHash : public NuHashStream {
public:
    // A size of zero leaves the base class without a block size, the state in which Write must
    // refuse data.
    explicit RecordingHash(int32_t blockSize) {
        if (blockSize > 0)
            SetBlockSize(blockSize);
    }
    // The digest is simply all blocks seen so far, so its size grows with the data.
    void WriteDigest(NuStream& target) override { target.Write(blocks.data(), static_cast<int32_t>(blocks.size())); }
    int32_t GetDigestSize() override { return static_cast<int32_t>(blocks.size()); }
    // Copies exactly 4 bytes whatever block size was set, so a test that feeds data must construct
    // the recorder with 4.
    void ProcessBlock(const uint8_t* block) override { blocks.append(reinterpret_cast<const char*>(block), 4); }

    std::string blocks;
};

}  // namespace

TEST(NuMD5Stream, ReproducesTheRFC1321SuiteForAnySplit) {
    for (const Vector& v : kSuite) {
        // The splits 63, 64 and 65 lie around MD5's 64-byte block. The 80-digit message split at
        // 63 goes in as 63 and 17 bytes: one byte fills the first block and 16 wait for the next.
        // A split of 1000 gives a single write.
        for (size_t split : {size_t(1), size_t(3), size_t(63), size_t(64), size_t(65), size_t(1000)})
            EXPECT_EQ(Digest(v.message, split), v.digest) << '"' << v.message << "\" split " << split;
    }
}

TEST(NuMD5Stream, PaddingLengthsAroundTheBlockEnd) {
    // Known digests of runs of 'a' that end just before, at and after the
    // length field's place in the last block.
    struct Case {
        size_t length;
        const char* digest;
    };
    // MD5 appends one marker byte and an 8-byte length. With 55 bytes that makes 55 + 1 + 8 = 64,
    // exactly one block; with 56 the length no longer fits and padding runs into a second block.
    const Case cases[] = {
        {55, "EF1772B6DFF9A122358552954AD0DF65"},
        {56, "3B0C8AC703F828B04C6C197006D17218"},
        {63, "B06521F39153D618550606BE297466D5"},
        {64, "014842D480B571495A4A0363793F7367"},
        {65, "C743A45E0D2E6A95CB859ADAE0248435"},
        {1000, "CABE45DCC9AE5B66BA86600CCA6B8BA8"},
    };
    for (const Case& c : cases) {
        const std::string message(c.length, 'a');
        for (size_t split : {size_t(1), size_t(63), size_t(64), size_t(65), c.length})
            EXPECT_EQ(Digest(message, split), c.digest) << c.length << " split " << split;
    }
}

TEST(NuMD5Stream, WritesTheDigestInRFCByteOrder) {
    NuMD5Stream md5;
    md5.Write("abc", 3);
    md5.Finish();
    EXPECT_EQ(md5.GetDigestSize(), 16);
    NuMemoryStream out;
    md5.WriteDigest(out);
    ASSERT_EQ(out.GetLength(), 16);
    EXPECT_EQ(out.GetData()[0], 0x90);
    EXPECT_EQ(out.GetData()[15], 0x72);
    // The digest can be taken again, and Reset starts a new message.
    EXPECT_EQ(NuToStdString(md5.GetDigestHex()), "900150983CD24FB0D6963F7D28E17F72");
    md5.Reset();
    md5.Write("a", 1);
    // An empty write in the middle of a message must leave the digest unchanged.
    md5.Write("", 0);
    md5.Finish();
    EXPECT_EQ(NuToStdString(md5.GetDigestHex()), "0CC175B9C0F1B6A831C399E269772661");
}

TEST(NuMD5Stream, SeedChangesEveryDigestAndZeroRestoresMD5) {
    for (const Vector& v : kSuite) {
        // The same seed must give the same digest for any split, while neighbouring seeds must
        // differ.
        const std::string seeded = Digest(v.message, 7, 12345);
        EXPECT_NE(seeded, v.digest);
        EXPECT_EQ(Digest(v.message, 64, 12345), seeded);
        EXPECT_NE(Digest(v.message, 7, 12346), seeded);
        EXPECT_EQ(Digest(v.message, 7, 0), v.digest);
    }
    // The seed takes effect at Reset only.
    NuMD5Stream md5;
    md5.SetSeed(99);
    md5.Write("abc", 3);
    md5.Finish();
    EXPECT_EQ(NuToStdString(md5.GetDigestHex()), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(NuMD5Stream, CannotBeRead) {
    NuMD5Stream md5;
    uint8_t byte;
    EXPECT_TRUE(ThrowsNu([&] { md5.Read(&byte, 1); }, "Service \"read from stream\" is not implemented.", 1));
}

TEST(NuHashStream, BuffersWholeBlocksAndPadsTheLastWithZeros) {
    RecordingHash hash(4);
    hash.Write("abcdef", 6);
    EXPECT_EQ(hash.blocks, "abcd");
    hash.Write("gh", 2);
    EXPECT_EQ(hash.blocks, "abcdefgh");
    hash.Write("i", 1);
    hash.Finish();
    // The explicit length 12 keeps the three padding zeros, which a plain C string would drop.
    EXPECT_EQ(hash.blocks, std::string("abcdefghi\0\0\0", 12));
    EXPECT_EQ(NuToStdString(hash.GetDigestHex()), "616263646566676869000000");
    hash.Finish();  // nothing pending
    EXPECT_EQ(hash.blocks.size(), 12u);
    // The pending "j" is thrown away by Reset, so Finish has nothing to pad. The recorded blocks
    // stay, because Reset does not touch the recorder's own string.
    hash.Write("j", 1);
    hash.Reset();
    hash.Finish();
    EXPECT_EQ(hash.blocks.size(), 12u);
}

TEST(NuHashStream, WithoutBlockSizeRefusesData) {
    RecordingHash hash(0);
    EXPECT_TRUE(ThrowsNu([&] { hash.Write("a", 1); }, "Cryptographic hash stream has not been initialized.", 0));
}
