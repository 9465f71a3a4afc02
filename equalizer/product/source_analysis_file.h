#pragma once
// Saved source analyses: one zlib-compressed UTF-8 XML document whose root
// "TonalignSourceAnalysis" holds the 1024 spectrum floats (little-endian,
// 20 Hz first) as 8192 upper-case hexadecimal digits. The same value is the
// text of the state's "TargetAnalysis" and "SourceAnalysis" elements.
//
// Readers decode everything into a spectrum of their own first: a refused
// input never touches the caller's spectrum.

#include <cstdint>

class NuStream;
class NuString;
class NuXMLItem;

class NuSourceAnalysisFile {
public:
    static constexpr int32_t kPoints = 1024;
    static constexpr int32_t kValueBytes = kPoints * 4;
    // The most bytes a file may hold, compressed or inflated (a valid file
    // is about 8.3 KB of XML).
    static constexpr int32_t kMaxDocumentBytes = 1 << 20;

    // The root element's name.
    static const char* const kRootName;

    // Throws NuException "Invalid file contents. The file does not hold a
    // source analysis." (code 256).
    [[noreturn]] static void ThrowInvalid();

    // The item's text must be exactly 8192 hexadecimal digits of 1024
    // finite floats that are at least 0; else ThrowInvalid. spectrum gets
    // the floats only when all of them passed.
    static void DecodeValue(const NuXMLItem& item, float* spectrum);

    // A compressed document (or, when the bytes are not zlib data, a plain
    // one) with the root and value above into spectrum; ThrowInvalid for
    // anything else. Stream failures propagate.
    static void Read(NuStream& stream, float* spectrum);
    // Opens the file (its open failure propagates) and runs Read.
    static void ReadFile(const NuString& path, float* spectrum);

    // The compressed document of the spectrum.
    static void Write(NuStream& stream, const float* spectrum);
    // Replaces the file through a temporary one.
    static void WriteFile(const NuString& path, const float* spectrum);
};
