/*
 * Checks what NuStream itself builds from a few basic operations: reading lines, seeking,
 * converting to text and hex, padding and copying. BareStream overrides nothing and shows which
 * services throw, ByteSource supplies reading, position and size over fixed bytes, and ByteSink
 * records the Write calls. The helpers override so little that the base class does the rest.
 * NuMemoryStream is used where a second kind of stream or a move backwards is needed.
 */
#include "io/stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/memory_stream.h"
#include "stream_test_util.h"

namespace {

// Nothing but the base class.
class BareStream : public NuStream {};

std::string NotImplemented(const char* service) {
    return std::string("Service \"") + service + "\" is not implemented.";
}

}  // namespace

TEST(NuStream, BaseOperationsThrowNotImplementedWithTheirService) {
    BareStream s;
    uint8_t byte = 0;
    EXPECT_TRUE(ThrowsNu([&] { s.GetSubstream(); }, NotImplemented("return substream"), 1));
    EXPECT_TRUE(ThrowsNu([&] { s.Write(&byte, 1); }, NotImplemented("write to stream"), 1));
    EXPECT_TRUE(ThrowsNu([&] { s.Read(&byte, 1); }, NotImplemented("read from stream"), 1));
    EXPECT_TRUE(ThrowsNu([&] { s.GetPosition(); }, NotImplemented("get stream position"), 1));
    EXPECT_TRUE(ThrowsNu([&] { s.Flush(); }, NotImplemented("flush stream"), 1));
    EXPECT_TRUE(ThrowsNu([&] { s.IsEndOfStream(); }, NotImplemented("end of stream test"), 1));
    EXPECT_TRUE(ThrowsNu([&] { s.Truncate(); }, NotImplemented("truncate stream"), 1));
    EXPECT_TRUE(ThrowsNu([&] { s.GetSize(); }, NotImplemented("stream size detection"), 1));
    // This one does not throw: a stream that overrides nothing counts as open.
    EXPECT_TRUE(s.IsOpen());
}

TEST(NuStream, ReadErrorsHaveTheirMessagesAndCodes) {
    EXPECT_TRUE(ThrowsNu([] { NuStream::ThrowReadError(); }, "Could not read required data from stream.", 256));
    ByteSource empty("");
    EXPECT_TRUE(ThrowsNu([&] { empty.LoadLine(); }, "Could not load a line from stream.", 256));
}

TEST(NuStream, LoadsLinesWithoutCarriageReturns) {
    ByteSource s("ab\r\ncd");
    NuString line;
    ASSERT_TRUE(s.TryLoadLine(line));
    EXPECT_EQ(line, NuString("ab"));
    // The last line needs no line feed. Only the call after it returns false, and that call also
    // empties the string.
    ASSERT_TRUE(s.TryLoadLine(line));
    EXPECT_EQ(line, NuString("cd"));
    EXPECT_FALSE(s.TryLoadLine(line));
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_TRUE(ThrowsNu([&] { s.LoadLine(); }, "Could not load a line from stream.", 256));

    ByteSource single("\n");
    // An empty line and the end of the stream both give empty text, so only the return value tells
    // them apart.
    ASSERT_TRUE(single.TryLoadLine(line));
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_FALSE(single.TryLoadLine(line));

    // The base ends a line at a zero byte as well.
    ByteSource zero(std::string("x\0y", 3));
    EXPECT_EQ(zero.LoadLine(), NuString("x"));
    EXPECT_EQ(zero.LoadLine(), NuString("y"));
}

TEST(NuStream, LongLineComesBackWhole) {
    const std::string text(300, 'q');
    for (int memory = 0; memory < 2; ++memory) {
        ByteSource source(text + "\nz");
        NuMemoryStream mem;
        // 300 letters, the line feed and "z" make 302 bytes.
        mem.Write((text + "\nz").data(), 302);
        // Writing leaves the position at the end, so without this no line would be found.
        mem.Seek(0, 0);
        // The cast gives both branches the common type NuStream; two different derived classes
        // could not be combined here otherwise.
        NuStream& s = memory ? static_cast<NuStream&>(mem) : source;
        NuString line;
        ASSERT_TRUE(s.TryLoadLine(line));
        EXPECT_EQ(NuToStdString(line), text);
        EXPECT_EQ(s.LoadLine(), NuString("z"));
    }
}

TEST(NuStream, BaseReadLineStatusesAndTinyBuffers) {
    ByteSource s("abcd\n");
    char buffer[4];
    // A size of 3 leaves room for two characters and the closing zero. A caller joins the pieces
    // until kLineRead arrives.
    EXPECT_EQ(s.ReadLine(buffer, 3), NuStream::kLineBufferFull);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(s.ReadLine(buffer, 3), NuStream::kLineBufferFull);
    EXPECT_STREQ(buffer, "cd");
    // "cd" filled the buffer before the line feed was reached, so the line ends with an empty last
    // piece.
    EXPECT_EQ(s.ReadLine(buffer, 3), NuStream::kLineRead);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(s.ReadLine(buffer, 3), NuStream::kLineEndOfStream);
    EXPECT_STREQ(buffer, "");

    buffer[0] = 'x';
    // The stream is already at its end, yet the result is kLineBufferFull: the size is looked at
    // first. A size of 1 holds just the closing zero, and with 0 nothing can be stored.
    EXPECT_EQ(s.ReadLine(buffer, 1), NuStream::kLineBufferFull);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(s.ReadLine(buffer, 0), NuStream::kLineBufferFull);
}

TEST(NuStream, LinesWidenBytesAsSignedBytes) {
    ByteSource s("\xE9\n");
    NuString line = s.LoadLine();
    ASSERT_EQ(line.GetLength(), 1);
    // 0xE9 is -23 as a signed byte and widens to 0xFFE9. ReadAllText differs: there the same byte
    // becomes 0x00E9.
    EXPECT_EQ(line.GetChar(0), char16_t(0xFFE9));
}

TEST(NuStream, BaseSeekMovesForwardByReading) {
    std::string bytes;
    // The byte at position p is p & 0x7F, so one read after a seek proves where the stream stands;
    // at 2990 it is 46.
    for (int i = 0; i < 3000; ++i)
        bytes += static_cast<char>(i & 0x7F);
    ByteSource s(bytes);
    uint8_t scratch[4];
    ASSERT_EQ(s.Read(scratch, 4), 4);
    s.Seek(10, NuStream::kSeekBegin);
    EXPECT_EQ(s.GetPosition(), 10);
    s.Seek(2500, NuStream::kSeekCurrent);  // more than one 1024-byte piece
    EXPECT_EQ(s.GetPosition(), 2510);
    // 3000 - 10 is 2990, still ahead of 2510, so the base can get there by reading.
    s.Seek(-10, NuStream::kSeekEnd);
    EXPECT_EQ(s.GetPosition(), 2990);
    ASSERT_EQ(s.Read(scratch, 1), 1);
    EXPECT_EQ(scratch[0], 2990 & 0x7F);

    // From 2991, position 2 lies behind. The seek is refused before anything is read, so the
    // position stays.
    EXPECT_TRUE(ThrowsNu([&] { s.Seek(2, NuStream::kSeekBegin); },
                         NotImplemented("backward seek in a stream"), 1));
    EXPECT_EQ(s.GetPosition(), 2991);
    EXPECT_TRUE(ThrowsNu([&] { s.Seek(0, 3); }, "Invalid seek origin.", 2));

    // Past the end: stops at the end without error.
    s.Seek(100000, NuStream::kSeekCurrent);
    EXPECT_EQ(s.GetPosition(), 3000);
}

TEST(NuStream, SeekOriginIsCheckedBeforeAnythingElse) {
    BareStream s;  // would throw "not implemented" for the position
    EXPECT_TRUE(ThrowsNu([&] { s.Seek(0, -1); }, "Invalid seek origin.", 2));
}

TEST(NuStream, ReadAllTextMapsZerosAndDropsControls) {
    // The zero byte becomes a line feed, the tab stays, and the carriage return and 0x01 are
    // dropped. The length of 7 keeps the zero from cutting the literal short.
    ByteSource s(std::string("a\0b\r\tc\x01", 7));
    EXPECT_EQ(s.ReadAllText(false), NuString(u"a\nb\tc"));

    // fromStart rewinds (a memory stream can move back).
    NuMemoryStream mem;
    mem.Write("xyz", 3);
    EXPECT_EQ(mem.ReadAllText(false), NuString(""));
    EXPECT_EQ(mem.ReadAllText(true), NuString("xyz"));
}

TEST(NuStream, ReadAllTextTakesHighBytesAsLatin1) {
    // Every byte from 0x80 on is its own code point, across block borders.
    std::string bytes;
    std::u16string expected;
    // The counter is wider than a byte because a uint8_t could never exceed 0xFF and the loop
    // would not end.
    for (int32_t b = 0x80; b <= 0xFF; ++b) {
        bytes += static_cast<char>(b);
        expected += static_cast<char16_t>(b);
    }
    bytes += bytes;
    expected += expected;
    ByteSource high(bytes);
    EXPECT_EQ(high.ReadAllText(false), NuString(expected.c_str()));

    // 0x85 and 0x7F are kept although they are control codes; of these bytes only the carriage
    // return goes.
    ByteSource mixed(std::string("caf\xE9 \x85\r\n\xFFx\x7F", 11));
    EXPECT_EQ(mixed.ReadAllText(false), NuString(u"caf\xE9 \x85\n\xFFx\x7F"));
}

TEST(NuStream, ReadAllAsHexIsUpperCaseWithoutSeparators) {
    ByteSource s(std::string("\x00\x7F\xFF", 3));
    EXPECT_EQ(s.ReadAllAsHex(false), NuString("007FFF"));
    ByteSource empty("");
    EXPECT_EQ(empty.ReadAllAsHex(false), NuString(""));

    // 300 bytes in pieces of 7 take 42 full reads and one of 6, so a short read must not be taken
    // for the end, as it is in CopyTo.
    ByteSource more(std::string(300, '\xA5'), 7);  // short reads from the source
    std::string expected;
    for (int i = 0; i < 300; ++i)
        expected += "A5";
    EXPECT_EQ(NuToStdString(more.ReadAllAsHex(false)), expected);
}

TEST(NuStream, WritesTextAsUTF8AndLinesWithLF) {
    ByteSink sink;
    sink.WriteLine(NuString("x"));
    EXPECT_EQ(sink.bytes, "x\n");
    sink.bytes.clear();
    sink.WriteString(NuString(u"\u00E9\u20AC"));
    // U+00E9 takes two bytes in UTF-8 and U+20AC three; unlike WriteLine, WriteString adds no line
    // feed.
    EXPECT_EQ(sink.bytes, "\xC3\xA9\xE2\x82\xAC");
}

TEST(NuStream, PaddingGoesOutInPiecesOf1024) {
    ByteSink sink;
    sink.WritePadding(2500);
    EXPECT_EQ(sink.writes, (std::vector<int32_t>{1024, 1024, 452}));
    EXPECT_EQ(sink.bytes, std::string(2500, '\0'));
    sink.WritePadding(0);
    sink.WritePadding(-3);
    // The sink records even a Write of 0 bytes, so an unchanged count shows that zero and negative
    // padding make no call at all.
    EXPECT_EQ(sink.writes.size(), 3u);
}

TEST(NuStream, CopyToStopsAtTheFirstShortBlock) {
    struct Case {
        size_t size;
        std::vector<int32_t> writes;
        int reads;
    };
    // Blocks are 4096 bytes. An exact 4096 needs a second read that finds nothing, while for 4097
    // the second read gives 1 byte and ends the copy. The source keeps its default chunk, since a
    // smaller one would make the first block short.
    const Case cases[] = {
        {0, {}, 1},
        {4096, {4096}, 2},
        {4097, {4096, 1}, 2},
        {10000, {4096, 4096, 1808}, 3},
    };
    for (const Case& c : cases) {
        std::string bytes(c.size, 'k');
        ByteSource source(bytes);
        ByteSink sink;
        source.CopyTo(sink);
        EXPECT_EQ(sink.writes, c.writes) << c.size;
        EXPECT_EQ(sink.bytes, bytes);
        EXPECT_EQ(source.reads, c.reads) << c.size;
    }
}
