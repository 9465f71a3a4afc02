/*
 * Checks the codecs of NuEncoding for ASCII, UTF-8, UTF-16 and a table page, and the lookup that
 * finds them by name. Codecs have two ways out, Encode into a memory block and Write through a
 * ByteWriter, and the helpers here bring both to plain byte vectors so that they can be compared.
 * Many cases fix the treatment of malformed input, such as cut sequences, unpaired surrogates and
 * embedded zeros. These results are part of the expected behaviour, so a stricter decoder would
 * fail here.
 */
#include "io/encoding.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "io/memory_stream.h"
#include "text_codec_helpers.h"

using namespace nu_text_test;
using NuEncoding::GetCodec;

namespace {

NuEncoding::Codec* UTF8() { return GetCodec(NuString("utf8")); }
NuEncoding::Codec* UTF16() { return GetCodec(NuString("utf16")); }
// The default string selects this codec. The word ascii is its reported name but is not accepted
// by the lookup, as the test of unknown names shows.
NuEncoding::Codec* ASCII() { return GetCodec(NuString()); }

Units Decode(NuEncoding::Codec* codec, const Bytes& bytes) {
    NuMemoryBlockRef block = BlockOf(bytes);
    return UnitsOf(codec->Decode(block.Get()));
}

Bytes Encode(NuEncoding::Codec* codec, const Units& text, bool terminate = false) {
    return TakeBytes(codec->Encode(Wide(text), terminate));
}

// What the codec's Write puts out for the text, after a final flush.
Bytes Written(NuEncoding::Codec* codec, const NuString& text) {
    // Bytes pass through the writer on their way to the target, so the flush has to come before
    // All is read.
    RecordingTarget target;
    NuEncoding::ByteWriter writer(target);
    codec->Write(writer, text);
    writer.Flush();
    return target.All();
}

Bytes Written(NuEncoding::Codec* codec, const Units& text) { return Written(codec, Wide(text)); }

std::string MessageOf(const NuException& e) { return NuToStdString(e.GetMessageText()); }

}  // namespace

TEST(NuEncodingGetCodec, FixedNamesIgnoreCase) {
    EXPECT_EQ(NuToStdString(ASCII()->GetName()), "ascii");
    for (const char* name : {"utf8", "utf-8", "UTF8", "UTF-8", "Utf-8"})
        EXPECT_EQ(NuToStdString(GetCodec(NuString(name))->GetName()), "utf8") << name;
    for (const char* name : {"utf16", "utf-16", "UTF16", "UTF-16", "uTf-16"})
        EXPECT_EQ(NuToStdString(GetCodec(NuString(name))->GetName()), "utf16") << name;
    // An owned (UTF-16) name is compared the same way as a literal.
    EXPECT_EQ(GetCodec(Wide(u"UTF-8")), UTF8());
}

TEST(NuEncodingGetCodec, UnknownNamesThrowWithTheName) {
    // Names are matched as a whole apart from case: a leading space, a missing ending or an extra
    // letter is enough to be refused.
    for (const char* name : {"ascii", "utf-32", "utf", "ISO-8859-11", "KOI8", " utf8", "windows-1252x"}) {
        try {
            GetCodec(NuString(name));
            ADD_FAILURE() << name << " was accepted";
        } catch (const NuException& e) {
            EXPECT_EQ(MessageOf(e), std::string("No codec found for encoding ") + name + ".");
            EXPECT_EQ(e.GetCode(), kNuErrorGeneral);
            EXPECT_TRUE(e.GetContext().IsEmpty());
        }
    }
}

TEST(NuEncodingGetCodec, LatinOneIsWindows1252AndLookupsAreStableAcrossRelease) {
    // The pointer is kept across ReleaseTables to show that codecs outlive their tables. The
    // release empties the name registry, and the next lookup fills it again and returns the same
    // object.
    NuEncoding::Codec* first = GetCodec(NuString("iso-8859-1"));
    EXPECT_EQ(NuToStdString(first->GetName()), "windows-1252");
    EXPECT_EQ(GetCodec(NuString("ISO-8859-1")), first);
    EXPECT_EQ(GetCodec(NuString("cp1252")), first);
    EXPECT_EQ(NuEncoding::GetNameCount(), 72);

    NuEncoding::ReleaseTables();
    EXPECT_EQ(NuEncoding::GetNameCount(), 0);
    EXPECT_EQ(GetCodec(NuString("Iso-8859-1")), first);
    EXPECT_EQ(NuEncoding::GetNameCount(), 72);
}

TEST(NuEncodingUTF8, DecodeOddCases) {
    struct Case {
        Bytes bytes;
        Units text;
    };
    // An interrupted sequence gives U+0001 whether the interrupting byte is 0x41 or 0x00. The
    // overlong 0xC1 0x81 gives (1 << 6) | 1 = 0x41, the letter A. The four bytes from 0xF7 give
    // 0x1FFFFF; less 0x10000 that is 0x1EFFFF, whose upper part 0x7BF added to 0xD800 makes
    // 0xDFBF, outside the range of high surrogates.
    const Case cases[] = {
        {{0xC3, 0xA9}, u"\u00E9"},
        {{0xE2, 0x82, 0xAC}, u"\u20AC"},
        {{0xEF, 0xBB, 0xBF, 0x41}, u"A"},                // byte-order mark dropped
        {{0x41, 0xEF, 0xBB, 0xBF, 0x42}, u"AB"},         // wherever it stands
        {{0xC3, 0x41}, u"\u0001"},                       // the interrupting byte is consumed
        {{0xC3, 0x41, 0x42}, u"\u0001B"},
        {{0xF0, 0x9F, 0x98, 0x80}, u"\xD83D\xDE00"},
        {{0x80, 0x41}, u"A"},                            // stray continuation skipped
        {{0xF8, 0x41, 0xFF, 0x42}, u"AB"},               // 0xF8-0xFF skipped
        {{0x41, 0xE2, 0x82}, u"A"},                      // cut off by the end: dropped
        {{0x41, 0x00, 0x42}, u"A"},                      // zero ends the text
        {{0xC3, 0x00, 0x42}, u"\u0001B"},                // ... but not inside a sequence
        {{0xC1, 0x81}, u"A"},                            // overlong forms are accepted
        {{0xE0, 0x80, 0x8A}, u"\n"},
        {{0x41, 0xC0, 0x80, 0x42}, u"A"},                // an overlong zero ends the text too
        {{0xF4, 0x8F, 0xBF, 0xBF}, u"\xDBFF\xDFFF"},     // U+10FFFF
        {{0xF7, 0xBF, 0xBF, 0xBF}, u"\xDFBF\xDFFF"},     // beyond U+10FFFF: 16-bit arithmetic
        {{}, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(UTF8(), c.bytes), c.text) << ::testing::PrintToString(c.bytes);
    }
    // A null block counts as empty text and is not an error.
    EXPECT_TRUE(UTF8()->Decode(nullptr).IsEmpty());
}

TEST(NuEncodingUTF8, WriteAndEncodeConvertAlike) {
    struct Case {
        Units text;
        Bytes bytes;
    };
    // Surrogate pairs are joined first: 0xD83D 0xDE00 is U+1F600 and takes four bytes. Of the
    // pairs after 0xDBFF, those with 0xDE01, 0xDE41 and 0xDEFF come out as a single low byte,
    // while 0xDF00, which is U+10FF00, is encoded normally again. A low surrogate on its own
    // writes nothing. The last row walks the length limits: U+007F is the last one-byte character,
    // U+07FF the last with two bytes and U+0800 the first with three.
    const Case cases[] = {
        {u"\xD83D\xDE00\x0041", {0xF0, 0x9F, 0x98, 0x80, 0x41}},
        {u"\xD800\x0041\x0042", {0x42}},   // unpaired high surrogate takes the next unit along
        {u"\xDBFF\xDE41", {0x41}},         // U+10FE41 is written as its low byte
        {u"\xDBFF\xDE01", {0x01}},
        {u"\xDBFF\xDEFF", {0xFF}},
        {u"\xDBFF\xDF00", {0xF4, 0x8F, 0xBC, 0x80}},
        {u"\xDC00", {}},
        {u"a\xD800", {0x61}},              // high surrogate at the end
        {u"\u00E9\u20AC\u007F\u0080\u07FF\u0800\uFFFF",
         {0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(UTF8(), c.text), c.bytes);
        EXPECT_EQ(Encode(UTF8(), c.text), c.bytes);
    }
    // The terminator is one zero byte here and two in UTF-16. Write has no such option.
    EXPECT_EQ(Encode(UTF8(), u"abc", true), (Bytes{0x61, 0x62, 0x63, 0x00}));
    EXPECT_EQ(Written(UTF8(), NuString("abc")), (Bytes{0x61, 0x62, 0x63}));
}

TEST(NuEncodingUTF8, EncodedTextDecodesBack) {
    // Holds characters of one to four bytes, but no zero and no unpaired surrogate, since those do
    // not come back.
    const Units text = u"Gr\u00FC\u00DFe \u20AC \xD834\xDD1E \u4E2D\u6587 end";
    EXPECT_EQ(Decode(UTF8(), Encode(UTF8(), text)), text);
}

TEST(NuEncodingUTF16, EncodeAndDecodeLittleEndian) {
    EXPECT_EQ(Encode(UTF16(), u"abc", true), (Bytes{0x61, 0, 0x62, 0, 0x63, 0, 0, 0}));
    EXPECT_EQ(Encode(UTF16(), u"\u20AC\xD83D\xDE00"), (Bytes{0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(Encode(UTF16(), u""), Bytes{});
    // Narrow text widens as signed bytes.
    EXPECT_EQ(TakeBytes(UTF16()->Encode(NuString("a"), false)), (Bytes{0x61, 0}));

    // Units are read in pairs of bytes. The second is 0x00 0x01, which is U+0100 and not an end,
    // although it starts with a zero byte; the third is zero in both bytes and stops the text
    // before the C.
    EXPECT_EQ(Decode(UTF16(), {0x41, 0, 0x00, 0x01, 0, 0, 0x43, 0}), u"A\u0100");   // up to the zero unit
    EXPECT_EQ(Decode(UTF16(), {0x41, 0, 0x42}), u"A");                             // odd last byte
    EXPECT_EQ(Decode(UTF16(), {0xFF, 0xFE, 0x41, 0}), u"\uFEFFA");                // no mark handling
    EXPECT_EQ(Decode(UTF16(), {0x3D, 0xD8, 0x00, 0xDE}), u"\xD83D\xDE00");
    EXPECT_EQ(Written(UTF16(), Wide(u"x\u0A0A")), (Bytes{0x78, 0, 0x0A, 0x0A}));
}

TEST(NuEncodingUTF16, HeaderIsFFFE) {
    NuMemoryStream stream;
    UTF16()->WriteHeader(stream);
    ASSERT_EQ(stream.GetLength(), 2);
    EXPECT_EQ(stream.GetData()[0], 0xFF);
    EXPECT_EQ(stream.GetData()[1], 0xFE);

    // The header has just been written, so the stream stands behind it and must go back before it
    // can be read.
    stream.Seek(0, NuStream::kSeekBegin);
    UTF16()->ReadHeader(stream);
    EXPECT_EQ(stream.GetPosition(), 2);

    // The other codecs have no header.
    for (NuEncoding::Codec* codec : {ASCII(), UTF8(), GetCodec(NuString("KOI8-R"))}) {
        // Nothing is in this stream, so a codec that tried to read a header from it would come up
        // short.
        NuMemoryStream empty;
        codec->WriteHeader(empty);
        codec->ReadHeader(empty);
        EXPECT_EQ(empty.GetLength(), 0);
    }
}

TEST(NuEncodingUTF16, BadHeadersThrow) {
    struct Case {
        Bytes bytes;
        bool shortRead;
    };
    // 0xFE 0xFF is the big-endian mark and is refused like any other wrong pair. With fewer than
    // two bytes the stream error comes first, with its own code.
    const Case cases[] = {{{0xFE, 0xFF}, false}, {{0x41, 0x00}, false}, {{0xFF, 0xFF}, false},
                          {{0xFF}, true},        {{}, true}};
    for (const Case& c : cases) {
        ChunkedSource source(c.bytes, 1024);
        try {
            UTF16()->ReadHeader(source);
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(c.bytes);
        } catch (const NuException& e) {
            if (c.shortRead) {
                EXPECT_EQ(MessageOf(e), "Could not read required data from stream.");
                EXPECT_EQ(e.GetCode(), kNuErrorStream);
            } else {
                EXPECT_EQ(MessageOf(e), "Invalid UTF-16 header in stream.");
                EXPECT_EQ(e.GetCode(), kNuErrorGeneral);
            }
        }
    }
}

TEST(NuEncodingASCII, WidensHighBytesAndCutsToEightBits) {
    // Bytes are widened as signed values: 0xE9 is -23, which becomes 0xFFE9 in 16 bits. Cutting
    // that back to 8 bits gives 0xE9 again, so such text survives a round trip even though it does
    // not hold the character U+00E9.
    EXPECT_EQ(Decode(ASCII(), {0x41, 0xE9, 0x80}), u"A\uFFE9\uFF80");
    EXPECT_EQ(Decode(ASCII(), {0x41, 0x00, 0x42}), u"A");
    EXPECT_EQ(Written(ASCII(), Wide(u"\uFFE9")), Bytes{0xE9});
    // Write takes the low 8 bits without looking at accents ...
    EXPECT_EQ(Written(ASCII(), Wide(u"\u00E9\u0141")), (Bytes{0xE9, 0x41}));
    // ... Encode folds accents first.
    EXPECT_EQ(Encode(ASCII(), u"\u00E9t\u00E9", true), (Bytes{'e', 't', 'e', 0}));
    EXPECT_EQ(Encode(ASCII(), u"\uFFE9"), Bytes{0xE9});
}

TEST(NuEncodingTable, DropsWhatThePageCannotHold) {
    NuEncoding::Codec* codec = GetCodec(NuString("windows-1252"));
    EXPECT_EQ(Written(codec, Wide(u"\u20AC")), Bytes{0x80});
    EXPECT_EQ(Written(codec, Wide(u"\u0100")), Bytes{});
    EXPECT_EQ(Written(codec, Wide(u"a\u0100b\u00E9")), (Bytes{'a', 'b', 0xE9}));
    EXPECT_EQ(Encode(codec, u"a\u0100\u20AC", true), (Bytes{'a', 0x80, 0}));
    // 0x81 is undefined in windows-1252 and still yields a character, while the zero byte ends the
    // text, so the b is not reached.
    EXPECT_EQ(Decode(codec, {'a', 0x80, 0x81, 0x00, 'b'}), u"a\u20AC\uFFFD");
}

TEST(NuEncodingWriteLine, AddsASingleLineFeed) {
    struct Case {
        const char* encoding;
        Bytes bytes;
    };
    // The line feed goes through the codec too, which is why it takes two bytes in UTF-16.
    const Case cases[] = {{"", {'x', 0x0A}},
                          {"utf8", {'x', 0x0A}},
                          {"utf16", {'x', 0, 0x0A, 0}},
                          {"KOI8-R", {'x', 0x0A}}};
    for (const Case& c : cases) {
        RecordingTarget target;
        NuEncoding::ByteWriter writer(target);
        GetCodec(NuString(c.encoding))->WriteLine(writer, NuString("x"));
        writer.Flush();
        EXPECT_EQ(target.All(), c.bytes) << c.encoding;
    }
    // A dangling high surrogate at the end of the text does not swallow the line feed.
    RecordingTarget target;
    NuEncoding::ByteWriter writer(target);
    // Within one text, a high surrogate takes the next unit along with it. The line feed has to be
    // written apart from the text to escape that.
    UTF8()->WriteLine(writer, Wide(u"a\xD800"));
    writer.Flush();
    EXPECT_EQ(target.All(), (Bytes{'a', 0x0A}));
}
