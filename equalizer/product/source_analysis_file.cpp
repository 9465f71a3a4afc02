/*
 * Reads and writes one spectrum as an XML document whose root item carries the values as encoded
 * text. Reading gathers the stream into memory under a size ceiling, tries it as compressed XML
 * and then as plain XML, checks the root's name and decodes the values; the caller's array is
 * written only after every value has passed. Writing builds the same root item and saves it
 * compressed. Contents that fail a check end in the one exception ThrowInvalid makes.
 */
#include "equalizer/product/source_analysis_file.h"

#include <cmath>
#include <cstring>

#include "core/exception.h"
#include "core/string.h"
#include "equalizer/analyser/spectrum_storage.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/stream.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"

const char* const NuSourceAnalysisFile::kRootName = "TonalignSourceAnalysis";

namespace {

constexpr int32_t kPiece = 4096;

float FromLittleEndian(const uint8_t* in) noexcept {
    uint32_t bits = 0;
    // The shifts make the result independent of the machine's byte order: bytes 00 00 80 3F give
    // 0x3F800000, which is 1.0f.
    for (int32_t b = 0; b < 4; ++b)
        bits |= static_cast<uint32_t>(in[b]) << (8 * b);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Copies what the stream delivers into target; more than the ceiling is
// refused before it is all read.
void ReadBounded(NuStream& stream, NuMemoryStream& target) {
    uint8_t piece[kPiece];
    int64_t total = 0;
    for (;;) {
        const int32_t n = stream.Read(piece, kPiece);
        if (n <= 0)
            break;
        total += n;
        // Tested before the write, so target never receives more than the ceiling; a total of
        // exactly kMaxDocumentBytes still passes.
        if (total > NuSourceAnalysisFile::kMaxDocumentBytes)
            NuSourceAnalysisFile::ThrowInvalid();
        target.Write(piece, n);
        if (n < kPiece)
            break;
    }
    target.Seek(0, NuStream::kSeekBegin);
}

// The inflated bytes of raw into inflated; false when raw is not one whole
// zlib stream. Inflating past the ceiling is refused at once.
bool Inflate(NuMemoryStream& raw, NuMemoryStream& inflated) {
    bool tooLarge = false;
    try {
        NuZLibStream inflater;
        inflater.Open(&raw, false, 100);
        uint8_t piece[kPiece];
        int64_t total = 0;
        for (;;) {
            const int32_t n = inflater.Read(piece, kPiece);
            if (n > 0) {
                total += n;
                if (total > NuSourceAnalysisFile::kMaxDocumentBytes) {
                    // Only noted here: the NuException of ThrowInvalid would be caught below and
                    // answered as false, and Read would then try the data as plain XML.
                    tooLarge = true;
                    break;
                }
                inflated.Write(piece, n);
            }
            if (n < kPiece)
                break;
        }
        inflater.Close();
    } catch (const NuException&) {
        return false;
    }
    if (tooLarge)
        NuSourceAnalysisFile::ThrowInvalid();
    inflated.Seek(0, NuStream::kSeekBegin);
    return true;
}

bool Parse(NuMemoryStream& document, NuXMLItem& root) {
    try {
        // Inflating may have left the raw bytes read part way, so the plain attempt has to start
        // again from the beginning.
        document.Seek(0, NuStream::kSeekBegin);
        return root.Load(document) && !root.GetNameRef().IsEmpty();
    } catch (const NuException&) {
        return false;
    }
}

} // namespace

void NuSourceAnalysisFile::ThrowInvalid() {
    throw NuException(NuTranslate("Invalid file contents. The file does not hold a source analysis."),
                      kNuErrorStream);
}

void NuSourceAnalysisFile::DecodeValue(const NuXMLItem& item, float* spectrum) {
    // The text takes two characters for each byte, so a wrong size is refused before anything is
    // decoded.
    if (item.GetTextRef().GetLength() != 2 * kValueBytes)
        ThrowInvalid();
    NuMemoryStream bytes;
    try {
        item.GetCompressedValue(bytes, false);
    } catch (const NuException&) {
        ThrowInvalid();
    }
    if (bytes.GetLength() != kValueBytes)
        ThrowInvalid();
    float decoded[kPoints];
    const uint8_t* data = bytes.GetData();
    for (int32_t i = 0; i < kPoints; ++i) {
        const float value = FromLittleEndian(data + 4 * i);
        // Magnitudes: a negative, infinite or NaN value means damage.
        if (!std::isfinite(value) || !(value >= 0.0f))
            ThrowInvalid();
        decoded[i] = value;
    }
    std::memcpy(spectrum, decoded, sizeof(decoded));
}

void NuSourceAnalysisFile::Read(NuStream& stream, float* spectrum) {
    NuMemoryStream raw;
    ReadBounded(stream, raw);
    NuMemoryStream inflated;
    NuXMLItem root;
    // When Inflate answers false, Parse is skipped and a partly filled buffer is never read. The
    // plain attempt also follows when the data inflates but does not parse.
    bool parsed = Inflate(raw, inflated) && Parse(inflated, root);
    if (!parsed)
        parsed = Parse(raw, root);
    if (!parsed || root.GetNameRef() != NuString(kRootName))
        ThrowInvalid();
    DecodeValue(root, spectrum);
}

void NuSourceAnalysisFile::ReadFile(const NuString& path, float* spectrum) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kRead);
    Read(file, spectrum);
    file.Close();
}

namespace {

NuXMLItem DocumentOf(const float* spectrum) {
    NuXMLItem root{NuString(NuSourceAnalysisFile::kRootName)};
    float copy[NuSourceAnalysisFile::kPoints];
    // The storing call works on a copy, so whatever it does to the array leaves the caller's
    // spectrum as it was.
    std::memcpy(copy, spectrum, sizeof(copy));
    NuStoreSpectrum(copy, NuStoreContext(true, &root));
    return root;
}

} // namespace

void NuSourceAnalysisFile::Write(NuStream& stream, const float* spectrum) {
    DocumentOf(spectrum).SaveCompressed(stream, NuString("utf-8"));
}

void NuSourceAnalysisFile::WriteFile(const NuString& path, const float* spectrum) {
    DocumentOf(spectrum).SaveCompressedToFile(path, NuString("utf-8"));
}
