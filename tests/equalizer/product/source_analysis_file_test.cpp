/*
 * Checks the file form of a source analysis, a spectrum of floats kept as hex text in the root
 * element of an XML document, normally zlib-compressed. Helpers build such documents by hand and
 * take written ones apart, so the writer and the reader are each checked against independent code
 * as well as against each other. Accepted input has to give back the same bits. Refused input has
 * to raise a NuException with one fixed message and code and leave the caller's floats as they
 * were, which the tests see by filling the spectrum with a marker value first.
 */
#include "equalizer/product/source_analysis_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/string.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"
#include "tests/core/scratch_folder.h"

namespace {

constexpr int32_t kPoints = NuSourceAnalysisFile::kPoints;
// Compared as exact text, so a change to the wording of the refusal has to be made here too.
const char* const kInvalid = "Invalid file contents. The file does not hold a source analysis.";

// No value is negative, NaN or infinite, so the whole spectrum is valid. The first three points
// are the extremes: zero, the smallest denormal and the largest finite float, which a conversion
// through rounded decimal text or a flush of denormals to zero would change.
std::vector<float> TestSpectrum() {
    std::vector<float> s(kPoints);
    for (int32_t i = 0; i < kPoints; ++i)
        s[i] = 1.0f / static_cast<float>(i + 1) + 0.25f * static_cast<float>(i % 7);
    s[0] = 0.0f;
    s[1] = std::numeric_limits<float>::denorm_min();
    s[2] = std::numeric_limits<float>::max();
    return s;
}

std::string Inflate(const std::vector<uint8_t>& bytes) {
    NuMemoryStream source;
    source.AttachData(bytes.data(), static_cast<int32_t>(bytes.size()));
    NuZLibStream zlib;
    zlib.Open(&source, false, 100);
    std::string out;
    char piece[4096];
    int32_t n;
    do {
        // A full piece means more may follow; a short one ends the loop. A text of exactly 4096
        // characters therefore takes a second read that brings nothing, and a count of zero or
        // less appends nothing.
        n = zlib.Read(piece, sizeof piece);
        out.append(piece, static_cast<size_t>(n > 0 ? n : 0));
    } while (n == static_cast<int32_t>(sizeof piece));
    zlib.Close();
    return out;
}

std::vector<uint8_t> Deflate(const std::string& text) {
    NuMemoryStream target;
    NuZLibStream zlib;
    zlib.Open(&target, true, 100);
    zlib.Write(text.data(), static_cast<int32_t>(text.size()));
    // The compressed stream is complete only once it is finished, so the target's bytes are copied
    // out after Finish and Close.
    zlib.Finish();
    zlib.Close();
    return std::vector<uint8_t>(target.GetData(), target.GetData() + target.GetLength());
}

std::vector<uint8_t> Written(const std::vector<float>& spectrum) {
    NuMemoryStream stream;
    NuSourceAnalysisFile::Write(stream, spectrum.data());
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetLength());
}

// Eight digits a float, lowest byte first and the high digit of each byte first: 1.0f has the bits
// 3F800000 and gives "0000803F". The shifts make the order independent of the machine's own byte
// order.
std::string HexOf(const std::vector<float>& values) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int32_t b = 0; b < 4; ++b) {
            const uint8_t byte = static_cast<uint8_t>(bits >> (8 * b));
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
    }
    return hex;
}

std::string Document(const std::string& root, const std::string& text) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><" + root + ">" + text + "</" + root + ">";
}

// Reads bytes into a spectrum that starts as a marker; returns the message
// of a refusal (empty when accepted) and checks the marker survived it.
std::string ReadInto(const std::vector<uint8_t>& bytes, std::vector<float>& spectrum, int32_t* code = nullptr) {
    NuMemoryStream stream;
    stream.AttachData(bytes.data(), static_cast<int32_t>(bytes.size()));
    try {
        NuSourceAnalysisFile::Read(stream, spectrum.data());
    } catch (const NuException& e) {
        // Set only on a refusal, so a caller's starting value stays when the input is accepted. An
        // exception of another type passes through and fails the test.
        if (code != nullptr)
            *code = e.GetCode();
        return NuToStdString(e.GetMessageText());
    }
    return std::string();
}

std::vector<uint8_t> BytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

} // namespace

TEST(SourceAnalysisFile, WrittenFileIsCompressedUtf8DocumentOfUpperCaseHex) {
    const std::vector<float> spectrum = TestSpectrum();
    const std::vector<uint8_t> bytes = Written(spectrum);
    ASSERT_GE(bytes.size(), 2u);
    // The two-byte zlib header: 78 is deflate with a 32 KiB window, DA marks the highest
    // compression level. Read as one number, 0x78DA is 30938 = 31 * 998, the multiple of 31 that
    // zlib requires.
    EXPECT_EQ(bytes[0], 0x78);
    EXPECT_EQ(bytes[1], 0xDA);

    const std::string document = Inflate(bytes);
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    ASSERT_EQ(document.compare(0, declaration.size(), declaration), 0) << document.substr(0, 80);

    NuMemoryStream plain;
    plain.AttachData(document.data(), static_cast<int32_t>(document.size()));
    NuXMLItem root;
    ASSERT_TRUE(root.Load(plain));
    EXPECT_EQ(NuToStdString(root.GetName()), "TonalignSourceAnalysis");
    EXPECT_EQ(root.GetAttributeCount(), 0);
    EXPECT_EQ(root.GetSubItemCount(), 0);
    EXPECT_EQ(NuToStdString(root.GetText()), HexOf(spectrum));
}

TEST(SourceAnalysisFile, ReadGivesBackTheIdenticalFloats) {
    const std::vector<float> spectrum = TestSpectrum();
    std::vector<float> back(kPoints, -1.0f);
    EXPECT_EQ(ReadInto(Written(spectrum), back), "");
    // Compares bits rather than values. The marker -1 occurs nowhere in the test spectrum, so a
    // point left unread shows as a difference.
    EXPECT_EQ(std::memcmp(back.data(), spectrum.data(), kPoints * sizeof(float)), 0);

    // The same through a file on disk.
    NuScratchFolder folder;
    const NuString path = folder / "curve.TonaqComparison";
    NuSourceAnalysisFile::WriteFile(path, spectrum.data());
    std::vector<float> fromFile(kPoints, -1.0f);
    NuSourceAnalysisFile::ReadFile(path, fromFile.data());
    EXPECT_EQ(std::memcmp(fromFile.data(), spectrum.data(), kPoints * sizeof(float)), 0);
}

TEST(SourceAnalysisFile, PlainDocumentIsAccepted) {
    const std::vector<float> spectrum = TestSpectrum();
    std::vector<float> back(kPoints, -1.0f);
    EXPECT_EQ(ReadInto(BytesOf(Document("TonalignSourceAnalysis", HexOf(spectrum))), back), "");
    EXPECT_EQ(std::memcmp(back.data(), spectrum.data(), kPoints * sizeof(float)), 0);
    // Lower-case digits read as well.
    std::string lower = HexOf(spectrum);
    // Only the digits are lowered, before the document is built around them, because the root's
    // name has to keep its case. The cast to unsigned char is needed as tolower is undefined for
    // other negative values.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<float> again(kPoints, -1.0f);
    EXPECT_EQ(ReadInto(Deflate(Document("TonalignSourceAnalysis", lower)), again), "");
    EXPECT_EQ(std::memcmp(again.data(), spectrum.data(), kPoints * sizeof(float)), 0);
}

TEST(SourceAnalysisFile, DamagedInputIsRefusedAndLeavesTheSpectrum) {
    const std::vector<float> good = TestSpectrum();
    const std::string hex = HexOf(good);
    // Changes one float of an otherwise valid document, so that value alone can be the cause of
    // the refusal.
    auto withValue = [&](int32_t index, float value) {
        std::vector<float> v = good;
        v[static_cast<size_t>(index)] = value;
        return Deflate(Document("TonalignSourceAnalysis", HexOf(v)));
    };
    std::string badDigit = hex;
    // The first letter past the hex digits, with the length unchanged, so the count of digits
    // cannot be what refuses it. Index 100 lies in float 12 (100 / 8), after twelve good ones.
    badDigit[100] = 'G';
    // Valid apart from its size: whitespace before the root inflates past 1 MiB.
    const std::string padded = "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + std::string(1100000, ' ') +
                               "<TonalignSourceAnalysis>" + hex + "</TonalignSourceAnalysis>";
    std::vector<uint8_t> cut = Written(good);
    // The first half keeps the zlib header, so the data still begins as a compressed stream and
    // fails only further in.
    cut.resize(cut.size() / 2);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"neither zlib nor XML", BytesOf("this is no analysis at all")},
        {"cut zlib stream", cut},
        {"other root", Deflate(Document("NuAnalyzerSpectrum", hex))},
        {"other root, plain", BytesOf(Document("Settings", hex))},
        {"root differs in case", Deflate(Document("tonalignsourceanalysis", hex))},
        {"empty value", Deflate(Document("TonalignSourceAnalysis", ""))},
        {"one float short", Deflate(Document("TonalignSourceAnalysis", hex.substr(0, hex.size() - 8)))},
        {"one float long", Deflate(Document("TonalignSourceAnalysis", hex + "0000803F"))},
        {"odd digit count", Deflate(Document("TonalignSourceAnalysis", hex + "0"))},
        {"not a digit", Deflate(Document("TonalignSourceAnalysis", badDigit))},
        {"NaN", withValue(17, std::numeric_limits<float>::quiet_NaN())},
        {"infinity", withValue(1023, std::numeric_limits<float>::infinity())},
        {"negative", withValue(0, -0.5f)},
        {"inflates past 1 MiB", Deflate(padded)},
        {"plain past 1 MiB", BytesOf(padded)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No test value equals 7, so a decoder that stored floats while still checking would be
        // caught: with the NaN at index 17, points 0 to 16 would already have changed.
        std::vector<float> spectrum(kPoints, 7.0f);
        int32_t code = -1;
        EXPECT_EQ(ReadInto(c.bytes, spectrum, &code), kInvalid);
        EXPECT_EQ(code, 256);
        for (int32_t i = 0; i < kPoints; ++i)
            ASSERT_EQ(spectrum[static_cast<size_t>(i)], 7.0f) << i;
    }
}

TEST(SourceAnalysisFile, NegativeZeroIsAMagnitude) {
    std::vector<float> v = TestSpectrum();
    // Its bits are 80000000, written "00000080". The sign bit is set but the value is not below
    // zero, so it is accepted where -0.5 is refused.
    v[5] = -0.0f;
    std::vector<float> back(kPoints, 1.0f);
    EXPECT_EQ(ReadInto(Deflate(Document("TonalignSourceAnalysis", HexOf(v))), back), "");
    // Holds for either sign of zero, since the two compare equal; the starting 1.0 shows that the
    // point was really read.
    EXPECT_EQ(back[5], 0.0f);
}

TEST(SourceAnalysisFile, DecodeValueChecksTheStateElements) {
    const std::vector<float> good = TestSpectrum();
    // The element is not named as the file's root is: DecodeValue goes by the text and accepts it
    // under this name.
    NuXMLItem item{NuString("SourceAnalysis")};
    item.SetText(NuString::FromNarrow(HexOf(good).c_str()));
    std::vector<float> out(kPoints, -1.0f);
    NuSourceAnalysisFile::DecodeValue(item, out.data());
    EXPECT_EQ(std::memcmp(out.data(), good.data(), kPoints * sizeof(float)), 0);

    // Nothing, one byte and one whole float (1.0): valid hex each time, but too short for a
    // spectrum.
    for (const char* text : {"", "00", "0000803F"}) {
        SCOPED_TRACE(text);
        item.SetText(NuString::FromNarrow(text));
        std::vector<float> kept(kPoints, 3.0f);
        try {
            NuSourceAnalysisFile::DecodeValue(item, kept.data());
            // Without this a call that throws nothing would skip the checks in the handler and go
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const NuException& e) {
            EXPECT_EQ(NuToStdString(e.GetMessageText()), kInvalid);
            EXPECT_EQ(e.GetCode(), 256);
        }
        EXPECT_EQ(kept[0], 3.0f);
        EXPECT_EQ(kept[1023], 3.0f);
    }
}

TEST(SourceAnalysisFile, MissingFileFailsWithTheStreamError) {
    NuScratchFolder folder;
    std::vector<float> spectrum(kPoints, 2.0f);
    try {
        NuSourceAnalysisFile::ReadFile(folder / "absent.TonaqComparison", spectrum.data());
        ADD_FAILURE() << "read a missing file";
    } catch (const NuException& e) {
        // A file that cannot be opened must not be reported as one with bad contents, so the
        // message has to be another one.
        EXPECT_NE(NuToStdString(e.GetMessageText()), kInvalid);
    }
    EXPECT_EQ(spectrum[0], 2.0f);
}
