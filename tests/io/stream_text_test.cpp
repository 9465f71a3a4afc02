/*
 * Runs the text reader and writer against streams held in memory and compares whole lines or raw
 * bytes. For reading, ChunkedSource decides how many bytes a read yields and how the data ends,
 * while the read-ahead decides how much the reader asks for; varying both moves the buffer borders
 * across the text. For writing, RecordingTarget keeps each write apart, which shows when a buffer
 * is handed on. The last test joins both sides over one memory stream, rewound between writing and
 * reading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/stream_reader.h"
#include "io/stream_writer.h"
#include "text_codec_helpers.h"

using namespace nu_text_test;

namespace {

// All lines the reader gives until it reports the end.
std::vector<Units> AllLines(NuStreamReader& reader) {
    std::vector<Units> lines;
    NuString line;
    while (reader.ReadLine(line))
        lines.push_back(UnitsOf(line));
    EXPECT_TRUE(line.IsEmpty());
    return lines;
}

std::vector<Units> LinesOf(const Bytes& bytes, const char* encoding, int32_t readAhead = 1024) {
    ChunkedSource source(bytes, 1 << 30);
    NuStreamReader reader(source, NuString(encoding), readAhead);
    return AllLines(reader);
}

// Puts the low byte first, so U+20AC becomes AC 20. No mark is added; WithMark does that.
Bytes Utf16(const Units& text) {
    Bytes bytes;
    for (char16_t u : text) {
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    return bytes;
}

Bytes WithMark(Bytes bytes) {
    bytes.insert(bytes.begin(), {0xFF, 0xFE});
    return bytes;
}

}  // namespace

TEST(NuStreamReader, UTF8LinesEndAtLineFeedAndDropCarriageReturns) {
    using L = std::vector<Units>;
    EXPECT_EQ(LinesOf({'a', 'b', 0x0D, 0x0A, 'c', 'd'}, "utf8"), (L{u"ab", u"cd"}));
    EXPECT_EQ(LinesOf({'a', 'b', 'c'}, "utf8"), (L{u"abc"}));
    // A line feed closes a line but opens none: the leading two give two empty lines, while the
    // last one adds nothing behind "x".
    EXPECT_EQ(LinesOf({0x0A, 0x0A, 'x', 0x0A}, "utf8"), (L{u"", u"", u"x"}));
    // A carriage return vanishes without ending the line, whereas a zero byte ends it just as a
    // line feed does.
    EXPECT_EQ(LinesOf({'a', 0x0D, 'b', 0x00, 'c'}, "utf8"), (L{u"ab", u"c"}));
    EXPECT_EQ(LinesOf({}, "utf8"), L{});
    // A line feed inside an open sequence is only the byte that broke it.
    EXPECT_EQ(LinesOf({0xC3, 0x0A, 0x41, 0x0A}, "utf8"), (L{u"\u0001A"}));
    // The zero stands where a continuation byte was due, so it is used up too. The broken sequence
    // yields the one unit U+0001 and the line goes on with 41.
    EXPECT_EQ(LinesOf({0xC3, 0x00, 0x41}, "utf8"), (L{u"\u0001A"}));
    // Overlong line feeds, carriage returns and zeros still count as such.
    EXPECT_EQ(LinesOf({'a', 0xC0, 0x8A, 'b', 0xE0, 0x80, 0x8D, 'c', 0xC0, 0x80, 'd'}, "utf8"),
              (L{u"a", u"bc", u"d"}));
    // Byte-order marks are dropped, supplementary characters give two units.
    EXPECT_EQ(LinesOf({0xEF, 0xBB, 0xBF, 'a', 0xF0, 0x9F, 0x98, 0x80, 0x0A, 0xC3, 0xA9}, "utf-8"),
              (L{u"a\xD83D\xDE00", u"\u00E9"}));
    // A sequence cut off by the end of the stream is dropped.
    EXPECT_EQ(LinesOf({'a', 0xE2, 0x82}, "utf8"), (L{u"a"}));
}

TEST(NuStreamReader, EndOfStreamIsReportedOnceWithoutThrowing) {
    ChunkedSource source({'a', 'b', 0x0D, 0x0A, 'c', 'd'}, 1024);
    NuStreamReader reader(source, NuString("utf8"));
    NuString line;
    EXPECT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(UnitsOf(line), u"ab");
    EXPECT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(UnitsOf(line), u"cd");
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_FALSE(reader.ReadLine(line));
}

TEST(NuStreamReader, LongLinesComeBackWholeWhateverTheReadAhead) {
    Units text;
    // 5000 letters overrun each read-ahead but the largest, so the line has to be pieced together
    // over several fills. As UTF-16 the data takes 2 + 2 * 5071 = 10144 bytes and overruns 8192 as
    // well.
    for (int i = 0; i < 5000; ++i)
        text.push_back(static_cast<char16_t>(u'a' + i % 26));
    const Units seventy = text.substr(0, 70);
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0x0A);
    bytes.insert(bytes.end(), seventy.begin(), seventy.end());  // last line without LF
    for (int32_t readAhead : {1, 7, 64, 1024, 8192}) {
        for (const char* encoding : {"", "utf8", "windows-1252"}) {
            const std::vector<Units> lines = LinesOf(bytes, encoding, readAhead);
            ASSERT_EQ(lines.size(), 2u) << encoding << " " << readAhead;
            EXPECT_EQ(lines[0], text);
            EXPECT_EQ(lines[1], seventy);
        }
        // Read-aheads of 1 and 7 cut units in half; the odd byte has to be kept for the next fill.
        const std::vector<Units> wide = LinesOf(WithMark(Utf16(text + u"\n" + seventy)), "utf16", readAhead);
        ASSERT_EQ(wide.size(), 2u) << readAhead;
        EXPECT_EQ(wide[0], text);
        EXPECT_EQ(wide[1], seventy);
    }
}

TEST(NuStreamReader, UTF16OnlyWholeControlUnitsAreSpecial) {
    using L = std::vector<Units>;
    // U+0100 and U+0A0A contain the bytes 00 and 0A, so a reader that looked at single bytes would
    // break the line there. The whole units 000D, 000A and 0000 keep their meaning, and a mark
    // that is not at the start stays in the text.
    Units text = u"\u0100\u0A0A\u000D\uFEFFa\u000Ab";
    // Added on its own because a zero within the literal would end the string built from it.
    text.push_back(0);
    text += u"c";
    EXPECT_EQ(LinesOf(WithMark(Utf16(text)), "utf16"), (L{u"\u0100\u0A0A\uFEFFa", u"b", u"c"}));
    // A last odd byte is never decoded.
    Bytes odd = WithMark(Utf16(u"xy"));
    odd.push_back('z');
    EXPECT_EQ(LinesOf(odd, "utf16"), (L{u"xy"}));
    for (int32_t readAhead : {1, 2, 3, 5})
        EXPECT_EQ(LinesOf(odd, "utf16", readAhead), (L{u"xy"})) << readAhead;
}

TEST(NuStreamReader, UTF16UnitsSplitAcrossShortReads) {
    // The source hands out one byte per read, so every unit spans two reads.
    ChunkedSource source(WithMark(Utf16(u"\u20ACab\n\u0100")), 1);
    NuStreamReader reader(source, NuString("UTF-16"));
    EXPECT_EQ(AllLines(reader), (std::vector<Units>{u"\u20ACab", u"\u0100"}));
}

TEST(NuStreamReader, OpeningChecksTheByteOrderMark) {
    ChunkedSource bigEndian({0xFE, 0xFF, 0, 'a'}, 1024);
    EXPECT_THROW(NuStreamReader(bigEndian, NuString("utf16")), NuException);
    ChunkedSource oneByte({0xFF}, 1024);
    EXPECT_THROW(NuStreamReader(oneByte, NuString("utf16")), NuException);
    ChunkedSource any({'a'}, 1024);
    // Name and read-ahead are checked before the source is touched. That is why one source can
    // serve both attempts and its read count stays 0.
    EXPECT_THROW(NuStreamReader(any, NuString("ebcdic")), NuException);
    EXPECT_THROW(NuStreamReader(any, NuString("utf8"), 0), NuException);
    EXPECT_EQ(any.reads, 0);
}

TEST(NuStreamReader, FailingOrClosingSourcesEndTheText) {
    // The source fails only after its data is used up. By then the reader has fetched "cd" and
    // must deliver it before it reports the end, without letting the exception out.
    for (ChunkedSource::AtEnd atEnd : {ChunkedSource::AtEnd::Throw, ChunkedSource::AtEnd::MinusOne}) {
        for (const char* encoding : {"utf8", "utf16"}) {
            const Bytes bytes = std::string(encoding) == "utf16" ? WithMark(Utf16(u"ab\ncd")) : Bytes{'a', 'b', 0x0A, 'c', 'd'};
            ChunkedSource source(bytes, 3, atEnd);
            NuStreamReader reader(source, NuString(encoding));
            EXPECT_EQ(AllLines(reader), (std::vector<Units>{u"ab", u"cd"})) << encoding;
        }
    }
}

TEST(NuStreamReader, OneByteReadAheadConsumesNothingBehindTheLine) {
    ChunkedSource source({'H', 'T', 0x0D, 0x0A, 0x0D, 0x0A, 0x01, 0x02}, 1024);
    NuStreamReader reader(source, NuString("utf8"), 1);
    NuString line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(UnitsOf(line), u"HT");
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_TRUE(line.IsEmpty());
    // Six bytes are "HT" and the two line ends; 01 and 02 stay in the source for whoever reads it
    // next. A larger read-ahead could have taken them.
    EXPECT_EQ(source.GetConsumed(), 6u);
}

TEST(NuStreamReader, ExchangedCodecDecodesTheBufferedBytes) {
    NuMemoryStream stream;
    const Bytes bytes = {'<', '?', 'x', '?', '>', 0x0A, 0xC3, 0xA9, 0x0A, 0xE9, 0x0A};
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Seek(0, NuStream::kSeekBegin);

    NuStreamReader reader(stream, NuString());
    NuString line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(UnitsOf(line), u"<?x?>");
    // Everything is buffered already; the next codec decodes it.
    EXPECT_EQ(reader.GetByteReader().GetBuffered(), 5);
    reader.SetEncoding(NuString("UTF-8"));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(UnitsOf(line), u"\u00E9");
    // latin5 stores the letter as the single byte E9, UTF-8 as C3 A9. Each switch therefore has to
    // take effect exactly at the line border, on bytes that were fetched before it.
    reader.SetCodec(NuEncoding::GetCodec(NuString("latin5")));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(UnitsOf(line), u"\u00E9");
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_THROW(reader.SetCodec(nullptr), NuException);
    EXPECT_NE(reader.GetCodec(), nullptr);
}

TEST(NuStreamWriter, WritesFullBuffersThenTheRestOnClose) {
    RecordingTarget target;
    NuStreamWriter writer(target, NuString("utf8"));
    EXPECT_TRUE(target.writes.empty());
    const std::string chunk(1000, 'x');
    for (int i = 0; i < 3; ++i)
        writer.Write(NuString(chunk.c_str()));
    // The first 1000 bytes only wait; 2000 give one write and leave 976, then 1976 give the second
    // and leave 952.
    ASSERT_EQ(target.writes.size(), 2u);
    EXPECT_EQ(target.writes[0].size(), 1024u);
    EXPECT_EQ(target.writes[1].size(), 1024u);
    EXPECT_EQ(writer.GetPending(), 952);
    writer.Close();
    ASSERT_EQ(target.writes.size(), 3u);
    EXPECT_EQ(target.writes[2].size(), 952u);
    EXPECT_FALSE(writer.IsOpen());
    writer.Close();
    EXPECT_EQ(target.writes.size(), 3u);
    EXPECT_THROW(writer.Write(NuString("late")), NuException);
}

TEST(NuStreamWriter, UTF16WritesTheMarkAndWholeUnits) {
    RecordingTarget target;
    {
        NuStreamWriter writer(target, NuString("utf-16"));
        // The mark goes straight to the stream, one byte per write.
        ASSERT_EQ(target.writes.size(), 2u);
        EXPECT_EQ(target.writes[0], Bytes{0xFF});
        EXPECT_EQ(target.writes[1], Bytes{0xFE});
        writer.WriteLine(NuString("x"));
        const std::u16string many(600, u'\u20AC');
        writer.Write(Wide(many));
        // Destruction closes the writer.
    }
    const Bytes all = target.All();
    ASSERT_EQ(all.size(), 2u + 4u + 1200u);
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 6), (Bytes{0xFF, 0xFE, 'x', 0, 0x0A, 0}));
    // Starts behind the two single-byte writes of the mark. The 4 + 1200 bytes of text go out as
    // 1024 and 180, both even, so no unit is torn.
    for (size_t i = 2; i < target.writes.size(); ++i)
        EXPECT_EQ(target.writes[i].size() % 2, 0u);
    EXPECT_EQ(target.writes[2].size(), 1024u);
}

// The five bytes fit in the buffer, so the target sees nothing until Close. A failed Close keeps
// the writer open and its bytes pending, and the second attempt delivers them exactly once.
TEST(NuStreamWriter, FailedWritesAreReportedByClose) {
    RecordingTarget target;
    NuStreamWriter writer(target, NuString("utf8"));
    writer.WriteLine(NuString("line"));
    target.failing = true;
    EXPECT_THROW(writer.Close(), NuException);
    EXPECT_TRUE(writer.IsOpen());
    target.failing = false;
    writer.Close();
    EXPECT_EQ(target.All(), (Bytes{'l', 'i', 'n', 'e', 0x0A}));
}

TEST(NuStreamWriter, UnknownEncodingWritesNothing) {
    RecordingTarget target;
    EXPECT_THROW(NuStreamWriter(target, NuString("utf-7")), NuException);
    EXPECT_TRUE(target.writes.empty());
}

TEST(NuStreamText, WriterAndReaderRoundTripOverAMemoryStream) {
    struct Case {
        const char* encoding;
        std::vector<Units> lines;
    };
    const Units longLine(3000, u'\u00E9');
    const Case cases[] = {
        {"utf8", {u"<?xml version=\"1.0\"?>", u"", u"Gr\u00FC\u00DFe \u20AC \xD834\xDD1E", longLine}},
        {"utf16", {u"\u4E2D\u6587", u"\xD83D\xDE00 \u0100\u0A0A", longLine}},
        {"windows-1251", {u"\u041F\u0440\u0438\u0432\u0435\u0442", u"plain", u"\u2116 \u20AC"}},
        {"", {u"ascii only", u"x"}},
    };
    for (const Case& c : cases) {
        NuMemoryStream stream;
        {
            NuStreamWriter writer(stream, NuString(c.encoding));
            for (const Units& line : c.lines)
                writer.WriteLine(Wide(line));
            // Hands over the last, partly filled buffer, which must be in the stream before it is
            // rewound.
            writer.Close();
        }
        stream.Seek(0, NuStream::kSeekBegin);
        NuStreamReader reader(stream, NuString(c.encoding));
        EXPECT_EQ(AllLines(reader), c.lines) << c.encoding;
    }
}
