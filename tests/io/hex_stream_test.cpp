/*
 * Tests a stream that turns bytes into hexadecimal text on a target stream and back again. Each
 * byte takes two characters in the target, so sizes and positions on the hexadecimal side are half
 * of those below it. A memory stream serves as the target where the text is examined or read back,
 * and a recording sink where the size of each write matters.
 */
#include "io/hex_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/memory_stream.h"
#include "stream_test_util.h"

namespace {

std::string Contents(const NuMemoryStream& s) {
    return std::string(reinterpret_cast<const char*>(s.GetData()), static_cast<size_t>(s.GetLength()));
}

}  // namespace

TEST(NuHexaStream, WritesUpperCaseDigitsAndReadsEitherCase) {
    NuMemoryStream text;
    NuHexaStream hex(&text);
    // The length is passed explicitly because the data begins with a zero byte.
    hex.Write("\x00\xAB\x10", 3);
    EXPECT_EQ(Contents(text), "00AB10");

    NuMemoryStream lower;
    lower.Write("00ab10", 6);
    lower.Seek(0, 0);
    NuHexaStream reader(&lower);
    uint8_t bytes[8] = {};
    // Asking for 8 bytes when only 6 characters remain gives a short count of 3, not an error.
    EXPECT_EQ(reader.Read(bytes, 8), 3);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 3), (std::vector<uint8_t>{0x00, 0xAB, 0x10}));
}

TEST(NuHexaStream, RoundTripsEveryByteAcrossPieces) {
    std::vector<uint8_t> bytes;
    // As 37 is odd, each full run of 256 values holds every byte once. Adding i >> 8 shifts each
    // later run, so pieces read from the wrong place show up: index 44 gives 92, index 300 gives
    // 93.
    for (int i = 0; i < 1000; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 37 + (i >> 8)));
    NuMemoryStream text;
    NuHexaStream hex(&text);
    ByteSink sink;
    NuHexaStream recorded(&sink);
    recorded.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Pieces of at most 128 bytes, one target write each.
    EXPECT_EQ(sink.writes, (std::vector<int32_t>{256, 256, 256, 256, 256, 256, 256, 208}));

    hex.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(text.GetLength(), 2000);
    EXPECT_EQ(hex.GetSize(), 1000);
    EXPECT_EQ(hex.GetPosition(), 1000);

    text.Seek(0, 0);
    // The chunks lie below, at and above the piece size of 128, and 5000 asks for more than the
    // stream holds. Each pass must end with a read that returns no bytes.
    for (int32_t chunk : {1, 127, 128, 129, 1000, 5000}) {
        hex.Seek(0, 0);
        EXPECT_EQ(hex.GetPosition(), 0);
        std::vector<uint8_t> back;
        std::vector<uint8_t> buffer(static_cast<size_t>(chunk));
        int32_t n;
        while ((n = hex.Read(buffer.data(), chunk)) > 0)
            back.insert(back.end(), buffer.begin(), buffer.begin() + n);
        EXPECT_EQ(back, bytes) << chunk;
        EXPECT_TRUE(hex.IsEndOfStream());
    }
    // Byte 300 starts at character 600, so a seek here moves the target twice as far.
    hex.Seek(300, 0);
    EXPECT_EQ(text.GetPosition(), 600);
    uint8_t one = 0;
    ASSERT_EQ(hex.Read(&one, 1), 1);
    EXPECT_EQ(one, bytes[300]);
}

TEST(NuHexaStream, IgnoresAnOddLastCharacter) {
    NuMemoryStream text;
    text.Write("ABC", 3);
    text.Seek(0, 0);
    NuHexaStream hex(&text);
    uint8_t bytes[3] = {};
    // "AB" makes one byte and the lone "C" is dropped without an error.
    EXPECT_EQ(hex.Read(bytes, 3), 1);
    EXPECT_EQ(bytes[0], 0xAB);

    NuMemoryStream seven;
    seven.Write("0123456", 7);
    // The size is rounded down, 7 / 2 = 3, and does not depend on the target's position, which is
    // at its end here.
    EXPECT_EQ(NuHexaStream(&seven).GetSize(), 3);
}

TEST(NuHexaStream, RejectsCharactersThatAreNotDigits) {
    // Each entry is exactly two characters, with the bad one in the first or second place, or
    // both. The last entry has bytes above 0x7F, which are negative where char is signed.
    for (const char* bad : {"0G", "x0", " 1", "1\n", "\xC3\xA9"}) {
        NuMemoryStream text;
        text.Write(bad, 2);
        text.Seek(0, 0);
        NuHexaStream hex(&text);
        uint8_t byte;
        EXPECT_TRUE(ThrowsNu([&] { hex.Read(&byte, 1); }, "Invalid character to be converted to a number.", 0))
            << bad;
    }
}

TEST(NuHexaStream, WithoutTargetOnlyReportsThatItIsNotOpen) {
    NuHexaStream hex;
    EXPECT_FALSE(hex.IsOpen());
    uint8_t byte = 0;
    const char* message = "Hexadecimal stream has no target stream.";
    EXPECT_TRUE(ThrowsNu([&] { hex.Write(&byte, 1); }, message, 0));
    EXPECT_TRUE(ThrowsNu([&] { hex.Read(&byte, 1); }, message, 0));
    EXPECT_TRUE(ThrowsNu([&] { hex.GetSize(); }, message, 0));
    // Truncate reports the missing service and not the missing target, unlike the calls above.
    EXPECT_TRUE(ThrowsNu([&] { hex.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1));
    NuMemoryStream text;
    hex.SetTarget(&text);
    EXPECT_TRUE(hex.IsOpen());
}
