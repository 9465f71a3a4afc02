/*
 * Checks how NuXMLItem stores binary data as text: upper-case hex digits, either of the plain
 * bytes or of a zlib stream made from them. Values go in from a stream or a buffer and come out
 * the same two ways, and the tests compare text, bytes, stream position and untouched memory. Much
 * of the code is about failure: a refused value must leave the target stream, the caller's buffer
 * and the item's old text as they were. The caller has to pass the same compressed flag for
 * reading as for writing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"
#include "stream_test_util.h"

namespace {

// Half random bytes, half runs, so the compressed form is neither trivial
// nor larger than zlib's stored blocks.
std::vector<uint8_t> SampleBytes(size_t size, uint32_t seed) {
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    // Blocks of 64 bytes alternate. Bytes 0 to 63 are a run of 0, bytes 64 to 127 are random, and
    // at 256 an even block starts again with 256 / 200 = 1.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (i / 64) % 2 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(i / 200);
    return bytes;
}

// Copies the whole contents whatever the stream's position is, so it can be called without a seek
// and does not disturb a later position check.
std::vector<uint8_t> Bytes(const NuMemoryStream& stream) {
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetLength());
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

void Fill(NuMemoryStream& stream, const std::vector<uint8_t>& bytes) {
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

std::string Text(const NuXMLItem& item) { return NuToStdString(item.GetTextRef()); }

struct Form {
    bool compressed;
    const char* name;
};
const Form kForms[] = {{false, "plain"}, {true, "compressed"}};
// 0 and 1 are the smallest inputs, 4095, 4096 and 8192 lie at and next to multiples of 4096, and
// 100000 takes many such blocks.
const size_t kSizes[] = {0, 1, 4095, 4096, 8192, 100000};

}  // namespace

TEST(CompressedValue, RoundTripsEverySizeInBothForms) {
    for (const Form& form : kForms) {
        for (size_t size : kSizes) {
            SCOPED_TRACE(std::string(form.name) + " " + std::to_string(size));
            const std::vector<uint8_t> data = SampleBytes(size, static_cast<uint32_t>(size));
            NuMemoryStream source;
            Fill(source, data);  // left at its end: the whole stream is still encoded

            NuXMLItem fromStream("value");
            fromStream.SetCompressedValue(source, form.compressed);
            NuXMLItem fromBuffer("value");
            // Both setters must produce the same text. For size 0 the vector's data pointer may be
            // null, which the setter has to accept.
            fromBuffer.SetCompressedValueFromBuffer(data.data(), static_cast<int32_t>(size), form.compressed);
            const std::string text = Text(fromStream);
            EXPECT_EQ(text, Text(fromBuffer));
            if (form.compressed) {
                // Two bytes, 0x78 and 0xDA, the zlib header for the highest compression level. The
                // length after them depends on the data and is not checked.
                EXPECT_EQ(text.substr(0, 4), "78DA");
            } else {
                // Two digits for a byte, with no separators or line breaks.
                EXPECT_EQ(text.size(), 2 * size);
            }
            EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);

            // Into a stream, behind bytes already there: positioned back to where it started.
            NuMemoryStream target;
            target.Write("xyz", 3);
            fromStream.GetCompressedValue(target, form.compressed);
            EXPECT_EQ(target.GetPosition(), 3);
            std::vector<uint8_t> expected = Bytes(std::string("xyz"));
            expected.insert(expected.end(), data.begin(), data.end());
            EXPECT_EQ(Bytes(target), expected);

            // One byte more than is asked for. The 0xEE at the end shows whether the call writes
            // past the size it was given.
            std::vector<uint8_t> buffer(size + 1, 0xEE);
            fromStream.GetCompressedValueToBuffer(buffer.data(), static_cast<uint32_t>(size), form.compressed);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin()));
            EXPECT_EQ(buffer[size], 0xEE);
        }
    }
}

TEST(CompressedValue, KnownTexts) {
    NuXMLItem item("v");
    item.SetCompressedValueFromBuffer(nullptr, 0, true);
    // The shortest value in this form: header 78DA, an empty final deflate block 0300, and the
    // Adler-32 checksum 00000001, which is 1 for no data. Empty data therefore does not give empty
    // text, and empty text is refused as a compressed value further down.
    EXPECT_EQ(Text(item), "78DA030000000001");
    NuMemoryStream target;
    item.GetCompressedValue(target, true);
    EXPECT_EQ(target.GetLength(), 0);

    item.SetCompressedValueFromBuffer(nullptr, 0, false);
    EXPECT_EQ(Text(item), "");

    item.SetCompressedValueFromBuffer("abc", 3, false);
    EXPECT_EQ(Text(item), "616263");
    // Small and high byte values: 0x00 must keep its leading zero, and those above 0x7F must not
    // be widened with their sign.
    const uint8_t high[] = {0x00, 0x9F, 0xFF, 0xA5};
    item.SetCompressedValueFromBuffer(high, 4, false);
    EXPECT_EQ(Text(item), "009FFFA5");
}

TEST(CompressedValue, PlainDecodingAcceptsEitherCaseAndIgnoresAnOddLastDigit) {
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"616263", "abc"},
        {"6a6B", "jk"},
        {"6162634", "abc"},
        {"6162G", "ab"},  // the unpaired last character is never read
        {"4", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NuXMLItem item("v");
        // The digits are set as ordinary text, which allows forms that the setters do not produce,
        // such as lower case or an odd length.
        item.SetText(NuString(c.text));
        NuMemoryStream target;
        item.GetCompressedValue(target, false);
        EXPECT_EQ(Bytes(target), Bytes(c.bytes));
        EXPECT_EQ(target.GetPosition(), 0);
    }
}

// In the plain form a size that differs from the data is no error. With a size below it the first
// bytes are stored, and with a larger one the rest of the buffer keeps its 9s.
TEST(CompressedValue, PlainBufferTakesWhatFits) {
    NuXMLItem item("v");
    item.SetText(NuString("01020304"));
    uint8_t small[2] = {9, 9};
    item.GetCompressedValueToBuffer(small, 2, false);
    EXPECT_EQ(small[0], 1);
    EXPECT_EQ(small[1], 2);
    uint8_t large[6] = {9, 9, 9, 9, 9, 9};
    item.GetCompressedValueToBuffer(large, 6, false);
    const uint8_t expected[6] = {1, 2, 3, 4, 9, 9};
    EXPECT_TRUE(std::equal(large, large + 6, expected));
}

TEST(CompressedValue, CompressedBufferNeedsEnoughBytes) {
    const std::vector<uint8_t> data = SampleBytes(5000, 7);
    NuXMLItem item("v");
    item.SetCompressedValueFromBuffer(data.data(), 5000, true);

    // A prefix is enough: 100 of the 5000 bytes are taken and the remainder of the value is not
    // treated as an error.
    std::vector<uint8_t> fewer(100);
    item.GetCompressedValueToBuffer(fewer.data(), 100, true);
    EXPECT_TRUE(std::equal(fewer.begin(), fewer.end(), data.begin()));

    // One byte more than the value holds. Unlike the plain form this is refused, and before
    // anything is copied, so all 5001 filler bytes must still be there.
    std::vector<uint8_t> more(5001, 0xEE);
    EXPECT_TRUE(ThrowsNu([&] { item.GetCompressedValueToBuffer(more.data(), 5001, true); },
                         "Value doesn't have correct format.", 0));
    EXPECT_EQ(std::count(more.begin(), more.end(), 0xEE), 5001) << "the buffer was touched";

    // A size far beyond the data is refused without reserving that much.
    EXPECT_TRUE(ThrowsNu([&] { item.GetCompressedValueToBuffer(more.data(), 0xFFFFFFFFu, true); },
                         "Value doesn't have correct format.", 0));
}

TEST(CompressedValue, DamagedValuesAreRefusedAndLeaveTheTargetAlone) {
    const std::vector<uint8_t> data = SampleBytes(20000, 3);
    NuXMLItem good("v");
    good.SetCompressedValueFromBuffer(data.data(), 20000, true);
    const std::string compressed = Text(good);

    std::string flipped = compressed;
    // The replacement differs from the old digit in both branches, so the text stays valid hex and
    // only the checksum is wrong.
    flipped.back() = flipped.back() == '0' ? '1' : '0';  // the Adler-32 check no longer matches
    std::string badDigit = compressed;
    // Digit 40 belongs to byte 20 of the zlib stream, early enough for a short read to meet it.
    badDigit[40] = 'x';

    // Each row gives the text, the form it is read in and the exact error. The same message comes
    // with code 256 where the zlib data itself is bad and with 0 where it ends too soon. Rows that
    // are not early have damage near or at the end, which a 4-byte read may never reach, so the
    // buffer check skips them.
    const struct {
        const char* name;
        NuString text;
        bool compressed;
        const char* message;
        int32_t code;
        bool early;  // fails within the first bytes, so a 4-byte buffer read fails too
    } cases[] = {
        {"plain, bad digit", NuString("6162G3"), false, "Invalid character to be converted to a number.", 0, true},
        {"plain, non-ASCII digit", NuString(u"61\u00E9E"), false, "Invalid character to be converted to a number.", 0,
         true},
        {"compressed, not zlib", NuString("616263646566"), true, "Source compressed stream has invalid content.", 256,
         true},
        {"compressed, bad check", NuString::FromNarrow(flipped.c_str()), true,
         "Source compressed stream has invalid content.", 256, false},
        {"compressed, cut short", NuString::FromNarrow(compressed.substr(0, compressed.size() / 2).c_str()), true,
         "Source compressed stream has invalid content.", 0, false},
        {"compressed, bad digit", NuString::FromNarrow(badDigit.c_str()), true,
         "Invalid character to be converted to a number.", 0, true},
        {"compressed, empty text", NuString(), true, "Source compressed stream has invalid content.", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NuXMLItem item("v");
        item.SetText(c.text);
        NuMemoryStream target;
        target.Write("keep", 4);
        // Position 2 is neither the start nor the end of the four bytes, so a reset to either
        // would be noticed.
        target.Seek(2, NuStream::kSeekBegin);
        EXPECT_TRUE(ThrowsNu([&] { item.GetCompressedValue(target, c.compressed); }, c.message, c.code));
        EXPECT_EQ(Bytes(target), Bytes(std::string("keep")));
        EXPECT_EQ(target.GetPosition(), 2);

        if (!c.early)
            continue;
        uint8_t buffer[4] = {7, 7, 7, 7};
        EXPECT_TRUE(ThrowsNu([&] { item.GetCompressedValueToBuffer(buffer, 4, c.compressed); }, c.message, c.code));
        // Four untouched bytes of 7 add up to 28.
        EXPECT_EQ(buffer[0] + buffer[1] + buffer[2] + buffer[3], 28) << "the buffer was touched";
    }
}

TEST(CompressedValue, InflatingIsBoundedByTheStreamCeiling) {
    const std::vector<uint8_t> zeros(300000, 0);
    NuXMLItem item("v");
    item.SetCompressedValueFromBuffer(zeros.data(), static_cast<int32_t>(zeros.size()), true);
    // Fewer than 2000 digits are fewer than 1000 bytes, yet they stand for 300000. The size of the
    // text therefore says little about the memory needed to inflate it.
    EXPECT_LT(item.GetTextRef().GetLength(), 2000);

    // The limit is a static setting that other tests share. The outcome is kept in a variable so
    // that the old limit is back before anything is checked.
    const int64_t saved = NuZLibStream::GetInflateLimit();
    NuZLibStream::SetInflateLimit(100000);
    NuMemoryStream target;
    const bool refused = ThrowsNu([&] { item.GetCompressedValue(target, true); },
                                  "Decompressed data is larger than the limit of 100000 bytes.", 256);
    NuZLibStream::SetInflateLimit(saved);
    EXPECT_TRUE(refused);
    EXPECT_EQ(target.GetLength(), 0);
}

namespace {
// A source that fails in the middle of the data.
class FailingSource : public NuMemoryStream {
public:
    int32_t Read(void* buffer, int32_t count) override {
        // The position is tested before the read, so one that begins below 4096 is served in full
        // and the next one at or beyond it throws. The failure thus comes after some data has
        // already been delivered.
        if (GetPosition() >= 4096)
            throw NuException(NuString("read failed"), 256);
        return NuMemoryStream::Read(buffer, count);
    }
};
}  // namespace

TEST(CompressedValue, TextIsReplacedOnlyWhenTheWholeValueIsMade) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        FailingSource source;
        const std::vector<uint8_t> data = SampleBytes(10000, 1);
        Fill(source, data);
        NuXMLItem item("v");
        item.SetText(NuString("before"));
        // By the time the source throws, part of the new value may have been converted. The old
        // text must survive, so the item may take the new text only once it is complete.
        EXPECT_TRUE(ThrowsNu([&] { item.SetCompressedValue(source, form.compressed); }, "read failed", 256));
        EXPECT_EQ(Text(item), "before");
    }
}

TEST(CompressedValue, BadArgumentsAreRefused) {
    NuXMLItem item("v");
    item.SetText(NuString("before"));
    // A null pointer is refused because the count is not 0. With a count of 0 it is accepted, as
    // the test of known texts shows.
    EXPECT_THROW(item.SetCompressedValueFromBuffer(nullptr, 5, false), NuException);
    EXPECT_THROW(item.SetCompressedValueFromBuffer("abc", -1, true), NuException);
    EXPECT_EQ(Text(item), "before");
    // The text is valid and two bytes long, which leaves the null buffer as the only reason to
    // refuse the call.
    item.SetText(NuString("0102"));
    EXPECT_THROW(item.GetCompressedValueToBuffer(nullptr, 2, false), NuException);
    item.GetCompressedValueToBuffer(nullptr, 0, false);  // nothing to store
}
