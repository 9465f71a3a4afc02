#pragma once

#include <cstdint>

#include "core/memory_block.h"
#include "core/string.h"

class NuXMLItem;

// The system clipboard: text and the framework's own formats, registered by
// name. Every call opens and closes the clipboard within itself; while
// someone else holds it open, calls fail at once. There is no clipboard
// object: everything is static.
//
// On Windows this is the system clipboard; elsewhere it is an in-process
// stand-in that behaves the same (a registry of named formats and one
// content slot).
class NuClipboard {
public:
    // Standard formats.
    static constexpr uint32_t kText = 1;          // 8-bit text ending in a zero byte
    static constexpr uint32_t kUnicodeText = 13;  // UTF-16 text ending in a zero character

    // Names of the registered formats. Each carries one UTF-8 XML document;
    // under kColorFormat its root element is "NuColor".
    static constexpr const char* kEqualizerSettingsFormat = "NuEqualizerSettings";
    static constexpr const char* kAnalyzerSpectrumFormat = "NuAnalyzerSpectrum";
    static constexpr const char* kAnalyzerResultsFormat = "NuAnalyzerResults";
    static constexpr const char* kMultiParameterFormat = "KorvellMultiParameter";
    static constexpr const char* kColorFormat = "KorvellColor";
    static constexpr const char* kAudioPluginSettingsFormat = "NuAudioPluginSettings";
    static constexpr const char* kEqualizerBandFormat = "EqBand";

    NuClipboard() = delete;

    // The system's number of the named format, the same one for the same name
    // in every process; 0 when the system refuses the name.
    static uint32_t RegisterFormat(const NuString& name);

    // Replaces the whole clipboard content by the block's bytes under the
    // format. An empty (or null) block changes nothing. Failures throw
    // "System memory error occured. ", "Error opening system clipboard. " or
    // "Error accessing clipboard. ", each followed by the system's error
    // text; the earlier content survives every failure before it is emptied.
    static void SetData(uint32_t format, const NuMemoryBlock* data);

    // Fills the block with the clipboard content of the format; its size
    // becomes the size of the system's memory object, which may exceed what
    // was placed. A shared (or null) block is replaced by a new private one
    // first, so other holders keep their bytes. Failures throw "Error
    // accessing clipboard. ", "No data present in clipboard. " or "System
    // memory error occured. ", each followed by the system's error text.
    static void GetData(uint32_t format, NuMemoryBlock*& data);

    // The clipboard text: the Unicode text up to its first zero character, or
    // when there is none the 8-bit text up to its first zero byte. Only the
    // bytes of the clipboard block are read, terminated or not.
    static NuString GetString();

    // Parses the XML document held under the format into the item
    // (io/clipboard_document.cpp, in the io library). A failure before the
    // parse leaves the item untouched.
    static void ReadXML(uint32_t format, NuXMLItem& item);

    // Test seam: every following SetData and GetData fails with this
    // message (one of the failure texts above) before it touches the
    // clipboard; null ends the failures.
    static void InjectFailure(const char* message) noexcept;

private:
    // Throws the injected failure, when there is one.
    static void CheckInjectedFailure();
    // Throws the message, translated and followed by the system's error text.
    [[noreturn]] static void Fail(const char* message, const NuString& errorText);
    // Makes the holder's block private and sized for size bytes; returns its bytes.
    static uint8_t* PrepareBlock(NuMemoryBlock*& data, uint32_t size);
};
