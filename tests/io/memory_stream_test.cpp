/*
 * Checks how the memory stream grows, seeks, reads and owns its bytes. It is tried over three
 * kinds of storage: a block it grows itself, a reference-counted block shared with others, and
 * borrowed bytes. The last two have to be copied before a write changes them. A write leaves the
 * position after its last byte, so the tests seek back before reading, while Contents takes the
 * whole stream wherever the position is.
 */
#include "io/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "stream_test_util.h"

namespace {

std::string Contents(const NuMemoryStream& s) {
    return std::string(reinterpret_cast<const char*>(s.GetData()), static_cast<size_t>(s.GetLength()));
}

}  // namespace

TEST(NuMemoryStream, GrowsByDoublingFromTheFirstWrite) {
    NuMemoryStream s;
    EXPECT_EQ(s.GetCapacity(), 0);
    // The first write gets exactly the size it needs; after that the capacity doubles until the
    // bytes fit, so 11 bytes give 20.
    s.Write("0123456789", 10);
    EXPECT_EQ(s.GetCapacity(), 10);
    EXPECT_EQ(s.GetLength(), 10);
    EXPECT_EQ(s.GetPosition(), 10);
    s.Write("a", 1);
    EXPECT_EQ(s.GetCapacity(), 20);
    s.Write(std::string(30, 'b').data(), 30);  // 41 bytes: 20 doubles twice
    EXPECT_EQ(s.GetCapacity(), 80);
    EXPECT_EQ(s.GetSize(), 41);
    EXPECT_EQ(Contents(s), "0123456789a" + std::string(30, 'b'));
    // A count of zero or less writes nothing and is no error.
    s.Write("x", 0);
    s.Write("x", -4);
    EXPECT_EQ(s.GetSize(), 41);
}

TEST(NuMemoryStream, GrowthIsComputedIn64BitsUpToTheCeiling) {
    const int64_t kGiB = NuMemoryStream::kMaxSize;
    ASSERT_EQ(kGiB, int64_t(1) << 30);
    struct Case {
        int64_t capacity, required, expected;
    };
    // A capacity of 0 becomes the required size; others double and stop at the ceiling. 600 MiB
    // would become 1200 MiB, so 1 GiB is given, and 3 doubles up to 805306368 before its next step
    // is cut.
    const Case cases[] = {
        {0, 7, 7},
        {10, 10, 10},
        {10, 11, 20},
        {10, 41, 80},
        {kGiB / 2, kGiB / 2 + 1, kGiB},
        {600 << 20, (600 << 20) + 1, kGiB},  // doubling would pass the ceiling
        {3, kGiB, kGiB},
        {kGiB, kGiB, kGiB},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NuMemoryStream::GrowCapacity(c.capacity, c.required), c.expected) << c.required;

    // Cut to 32 bits, 2^31 would turn negative and 2^40 would turn to 0, and both could pass as
    // small requests.
    for (int64_t required : {kGiB + 1, int64_t(1) << 31, int64_t(1) << 40}) {
        EXPECT_TRUE(ThrowsNu([&] { NuMemoryStream::GrowCapacity(kGiB / 2, required); },
                             "Memory stream cannot hold more than 1 GiB.", 256));
    }
}

TEST(NuMemoryStream, RefusedGrowthLeavesTheStreamIntact) {
    // A view of 1 GiB that is never touched: the write past it is refused
    // before any byte is copied.
    static uint8_t anchor[16] = {1, 2, 3};
    NuMemoryStream s;
    s.AttachData(anchor, static_cast<int32_t>(NuMemoryStream::kMaxSize));
    // From position 2^30 one more byte needs 2^30 + 1, just above the ceiling.
    s.Seek(0, NuStream::kSeekEnd);
    EXPECT_TRUE(ThrowsNu([&] { s.Write("z", 1); }, "Memory stream cannot hold more than 1 GiB.", 256));
    EXPECT_EQ(s.GetSize(), NuMemoryStream::kMaxSize);
    EXPECT_EQ(s.GetPosition(), NuMemoryStream::kMaxSize);
    EXPECT_EQ(s.GetData(), anchor);
    s.Clear();

    EXPECT_TRUE(ThrowsNu([&] { s.AttachData(anchor, -1); }, "Invalid memory stream size.", 2));
    EXPECT_EQ(s.GetSize(), 0);
}

TEST(NuMemoryStream, OverwritesInTheMiddleAndAppendsAtTheEnd) {
    NuMemoryStream s;
    s.Write("0123456789", 10);
    s.Seek(0, NuStream::kSeekBegin);
    s.Write("abc", 3);
    EXPECT_EQ(s.GetLength(), 10);
    EXPECT_EQ(s.GetPosition(), 3);
    // X and Y replace the bytes at 8 and 9 and Z is appended, so the length becomes 11.
    s.Seek(8, NuStream::kSeekBegin);
    s.Write("XYZ", 3);
    EXPECT_EQ(Contents(s), "abc34567XYZ");
}

TEST(NuMemoryStream, ReadsUpToTheEnd) {
    NuMemoryStream s;
    s.Write("0123456789", 10);
    s.Seek(4, NuStream::kSeekBegin);
    char buffer[100];
    EXPECT_FALSE(s.IsEndOfStream());
    EXPECT_EQ(s.Read(buffer, 100), 6);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(s.Read(buffer, 100), 0);
    EXPECT_TRUE(s.IsEndOfStream());
    EXPECT_EQ(s.Read(buffer, -1), 0);
}

TEST(NuMemoryStream, SeeksAreClamped) {
    NuMemoryStream s;
    s.Write("0123456789", 10);
    struct Case {
        int64_t start, offset;
        int32_t origin;
        int64_t expected;
    };
    // Origins 0, 1 and 2 count from the start, the current position and the end: 2 - 5 is raised
    // to 0, 10 - 3 gives 7. Cut to 32 bits 2^33 would be 0, and 10 + INT64_MAX would overflow if
    // added before clamping.
    const Case cases[] = {
        {2, -5, 1, 0},   {2, 5, 2, 10},  {2, -3, 2, 7},           {2, 4, 1, 6},
        {2, 99, 0, 10},  {2, -1, 0, 0},  {2, int64_t(1) << 33, 0, 10}, {2, INT64_MIN, 1, 0},
        {2, INT64_MAX, 2, 10},
    };
    for (const Case& c : cases) {
        s.Seek(c.start, 0);
        s.Seek(c.offset, c.origin);
        EXPECT_EQ(s.GetPosition(), c.expected) << c.offset << " " << c.origin;
    }
    s.Seek(3, 0);
    EXPECT_TRUE(ThrowsNu([&] { s.Seek(1, 7); }, "Invalid seek origin.", 2));
    EXPECT_EQ(s.GetPosition(), 3);
    EXPECT_EQ(*s.GetCurrentData(), '3');
}

TEST(NuMemoryStream, ReadLineStoresZerosAndSkipsCarriageReturns) {
    NuMemoryStream s;
    s.Write("ab\r\ncd", 6);
    s.Seek(0, 0);
    char buffer[256];
    EXPECT_EQ(s.ReadLine(buffer, 256), NuStream::kLineRead);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(s.ReadLine(buffer, 256), NuStream::kLineRead);
    // The last line has no newline and still counts as read; only the next call reports the end.
    EXPECT_STREQ(buffer, "cd");
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(s.ReadLine(buffer, 256), NuStream::kLineEndOfStream);
    EXPECT_STREQ(buffer, "");

    s.Clear();
    s.Write("abcd\n", 5);
    s.Seek(0, 0);
    // Three bytes hold two characters and the zero. After "cd" the newline is still unread, so the
    // third call gives an empty line, not the end.
    EXPECT_EQ(s.ReadLine(buffer, 3), NuStream::kLineBufferFull);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(s.ReadLine(buffer, 3), NuStream::kLineBufferFull);
    EXPECT_STREQ(buffer, "cd");
    EXPECT_EQ(s.ReadLine(buffer, 3), NuStream::kLineRead);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(s.ReadLine(buffer, 3), NuStream::kLineEndOfStream);

    s.Clear();
    s.Write("x\0y\n", 4);
    s.Seek(0, 0);
    EXPECT_EQ(s.ReadLine(buffer, 256), NuStream::kLineRead);
    // A string comparison would stop at the stored zero, so the bytes are compared.
    EXPECT_EQ(std::memcmp(buffer, "x\0y\0", 4), 0);
    EXPECT_EQ(s.GetPosition(), 4);
}

TEST(NuMemoryStream, SharedBlocksAreCopiedOnWrite) {
    NuMemoryStream a;
    a.Write("shared", 6);
    NuMemoryBlockRef block(a.GetBlock());
    NuMemoryStream b;
    b.AttachBlock(block.Get());
    // The streams a and b and the reference block hold one each. The write below moves b to its
    // own copy, which leaves 2.
    EXPECT_EQ(block->GetReferenceCount(), 3u);
    EXPECT_EQ(b.GetLength(), 6);
    EXPECT_EQ(b.GetPosition(), 0);

    b.Write("S", 1);
    EXPECT_EQ(Contents(b), "Shared");
    EXPECT_EQ(Contents(a), "shared");
    EXPECT_EQ(block->GetReferenceCount(), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->GetData()), 6), "shared");

    // Attaching the block a stream already holds keeps it alive.
    a.AttachBlock(block.Get());
    EXPECT_EQ(Contents(a), "shared");
    a.AttachBlock(nullptr);
    EXPECT_EQ(a.GetLength(), 0);
}

TEST(NuMemoryStream, WritingIntoBorrowedBytesCopiesThemFirst) {
    char bytes[] = "view";
    NuMemoryStream s;
    s.AttachData(bytes, 4);
    EXPECT_EQ(s.GetData(), reinterpret_cast<uint8_t*>(bytes));
    char buffer[8];
    EXPECT_EQ(s.Read(buffer, 8), 4);
    s.Seek(1, 0);
    // The view is borrowed, so this write has to go to a copy owned by the stream and leave the
    // array as it was.
    s.Write("I", 1);
    EXPECT_STREQ(bytes, "view");
    EXPECT_EQ(Contents(s), "vIew");
}

TEST(NuMemoryStream, CompactShrinksTheBlockToTheLength) {
    NuMemoryStream s;
    s.Write("abcd", 4);
    s.Write("e", 1);
    EXPECT_EQ(s.GetCapacity(), 8);
    // This second reference keeps the 8-byte block in use, so Compact has to give the stream a new
    // 5-byte block instead of shrinking the shared one.
    NuMemoryBlockRef shared(s.GetBlock());
    s.Compact();
    EXPECT_EQ(s.GetCapacity(), 5);
    EXPECT_EQ(Contents(s), "abcde");
    EXPECT_EQ(shared->GetSize(), 8u);  // the other holder keeps its block
    NuMemoryBlockRef compacted(s.GetBlock());
    EXPECT_EQ(compacted->GetSize(), 5u);

    NuMemoryStream empty;
    empty.Compact();
    EXPECT_EQ(empty.GetCapacity(), 0);
    EXPECT_EQ(empty.GetLength(), 0);
}
