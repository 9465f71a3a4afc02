/*
 * Checks the clipboard wrapper against the real system clipboard with raw blocks, text and XML
 * documents, each stored under a format number. Put and Get carry byte strings through
 * reference-counted memory blocks, and ThrowsWithSystemText judges a failure by its message and
 * code. The clipboard keeps its content from one test to the next, so a test that reads first
 * places what it needs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/clipboard.h"
#include "core/memory_block.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "stream_test_util.h"

// The system clipboard is one per machine (under Wine: per Wine server), so
// all clipboard tests live in this one program and run one after another.

namespace {

// The caller receives a reference and has to give it up, usually by wrapping the block in a
// NuMemoryBlockRef.
NuMemoryBlock* BlockOf(const void* bytes, size_t size) {
    NuMemoryBlock* block = NuMemoryBlock::Create();
    block->GetBuffer().Assign(bytes, static_cast<uint32_t>(size));
    return block;
}

// The reference object releases the block even when SetData throws. An empty string makes an empty
// block, which leaves the clipboard as it was.
void Put(uint32_t format, const std::string& bytes) {
    NuMemoryBlockRef block(BlockOf(bytes.data(), bytes.size()));
    NuClipboard::SetData(format, block.Get());
}

std::string Get(uint32_t format) {
    // GetData takes the pointer by reference and may change it, so no reference object can own the
    // block during the call. If it throws, whatever the pointer holds then is released before the
    // exception goes on.
    NuMemoryBlock* block = nullptr;
    try {
        NuClipboard::GetData(format, block);
    } catch (...) {
        NuMemoryBlock::Release(block);
        throw;
    }
    NuMemoryBlockRef held(block);
    // The size is that of the block received, which can exceed what was placed; callers compare
    // the leading bytes.
    return std::string(reinterpret_cast<const char*>(held->GetData()), held->GetSize());
}

// Runs body and checks that it throws NuException code 0 whose message is
// prefix followed by the system's error text.
template <typename F>
::testing::AssertionResult ThrowsWithSystemText(F&& body, const std::string& prefix) {
    try {
        body();
    } catch (const NuException& e) {
        const std::string got = NuToStdString(e.GetMessageText());
        // A message equal to the bare prefix fails too, because the system's text is then missing.
        if (got.compare(0, prefix.size(), prefix) != 0 || got.size() == prefix.size() || e.GetCode() != 0)
            return ::testing::AssertionFailure() << "threw \"" << got << "\" code " << e.GetCode();
        return ::testing::AssertionSuccess();
    } catch (...) {
        return ::testing::AssertionFailure() << "threw something else";
    }
    return ::testing::AssertionFailure() << "did not throw";
}

// The expectation does not stop the test: a failed registration is reported and 0 is still
// returned.
uint32_t Format(const char* name) {
    const uint32_t format = NuClipboard::RegisterFormat(NuString(name));
    EXPECT_NE(format, 0u) << name;
    return format;
}

}  // namespace

TEST(Clipboard, RegisteredFormats) {
    const char* const names[] = {
        NuClipboard::kEqualizerSettingsFormat, NuClipboard::kAnalyzerSpectrumFormat,
        NuClipboard::kAnalyzerResultsFormat,   NuClipboard::kMultiParameterFormat,
        NuClipboard::kColorFormat,             NuClipboard::kAudioPluginSettingsFormat,
        NuClipboard::kEqualizerBandFormat,
    };
    std::vector<uint32_t> seen;
    for (const char* name : names) {
        const uint32_t format = Format(name);
        EXPECT_EQ(NuClipboard::RegisterFormat(NuString(name)), format) << name;
        // Windows gives registered formats numbers from 0xC000 up, apart from the predefined ones
        // such as text.
        EXPECT_GE(format, 0xC000u) << name;
        // Different names must not share a number, or data of one kind could be pasted as another.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), format), 0) << name;
        seen.push_back(format);
    }
    EXPECT_EQ(NuClipboard::RegisterFormat(NuString("eqband")), Format("EqBand")) << "names ignore case";
    EXPECT_EQ(NuClipboard::RegisterFormat(NuString()), 0u);
}

TEST(Clipboard, DataRoundTripReplacesTheWholeContent) {
    const uint32_t a = Format("TonalignTestFormatA");
    const uint32_t b = Format("TonalignTestFormatB");
    // 70000 bytes do not fit a 16-bit size. The pattern runs through all 256 byte values (at index
    // 37, 259 wraps to 3), zeros included, so a copy that stops at a zero byte or cuts the length
    // is noticed.
    std::string bytes(70000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    Put(a, bytes);
    // The system may hand back a larger object; what was placed comes first.
    const std::string got = Get(a);
    ASSERT_GE(got.size(), bytes.size());
    EXPECT_EQ(got.substr(0, bytes.size()), bytes);

    // An empty block changes nothing.
    Put(b, std::string());
    NuClipboard::SetData(b, nullptr);
    EXPECT_EQ(Get(a).substr(0, bytes.size()), bytes);

    // Every placement empties the clipboard first: only one format is present.
    Put(b, "second");
    EXPECT_EQ(Get(b).substr(0, 6), "second");
    // Format a was readable a moment ago; placing b has removed it.
    EXPECT_TRUE(ThrowsWithSystemText([&] { Get(a); }, "No data present in clipboard. "));
}

TEST(Clipboard, FillingASharedBlockLeavesOtherHoldersAlone) {
    const uint32_t a = Format("TonalignTestFormatA");
    Put(a, "fresh");
    // The block now has two holders, this pointer and other. GetData must therefore put a
    // different block into the pointer instead of writing into the shared one.
    NuMemoryBlock* block = BlockOf("old!", 4);
    NuMemoryBlockRef other(block->AddReference());
    NuClipboard::GetData(a, block);
    // Ownership is taken only after the call, since the pointer may no longer be the one passed
    // in.
    NuMemoryBlockRef held(block);
    EXPECT_NE(held.Get(), other.Get());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(other->GetData()), other->GetSize()), "old!");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held->GetData()), 5), "fresh");
}

TEST(Clipboard, Text) {
    const std::u16string unicode = u"Gr\u00FC\u00DFe \u266B";
    // The length counts the closing zero character: 7 characters and the zero make 16 bytes.
    Put(NuClipboard::kUnicodeText,
        std::string(reinterpret_cast<const char*>(unicode.c_str()), (unicode.size() + 1) * 2));
    EXPECT_EQ(NuClipboard::GetString(), NuString(unicode.c_str()));

    // Text after a zero character is not part of it.
    const char16_t cut[] = u"ab\0cd";
    // sizeof covers both zeros, 6 characters or 12 bytes, so "cd" really reaches the clipboard and
    // the reader has to stop at the first zero.
    Put(NuClipboard::kUnicodeText, std::string(reinterpret_cast<const char*>(cut), sizeof cut));
    EXPECT_EQ(NuClipboard::GetString(), NuString(u"ab"));

    // 8-bit text only (the system may offer it as Unicode text too).
    Put(NuClipboard::kText, std::string("plain text", 11));
    EXPECT_EQ(NuClipboard::GetString(), NuString("plain text"));

    // Nothing textual at all: the 8-bit attempt's failure reaches the caller.
    Put(Format("TonalignTestFormatA"), "binary");
    EXPECT_TRUE(ThrowsWithSystemText([] { NuClipboard::GetString(); }, "No data present in clipboard. "));
}

TEST(Clipboard, UnterminatedTextIsReadOnlyWithinTheBlock) {
    // No zero character: the text ends with the clipboard block, never beyond it.
    const std::u16string unicode = u"unterminated";
    // 12 characters and one odd byte make 25 bytes. The extra byte is the first half of the
    // string's own terminator, so the copy stays inside the source, yet the block holds no
    // complete zero character.
    Put(NuClipboard::kUnicodeText, std::string(reinterpret_cast<const char*>(unicode.data()), unicode.size() * 2 + 1));
    const std::string text = NuToStdString(NuClipboard::GetString());
    // Only the beginning is compared here, as the system may return a larger block with more after
    // the text.
    EXPECT_EQ(text.substr(0, unicode.size()), "unterminated");
#ifndef _WIN32
    EXPECT_EQ(text, "unterminated") << "the odd last byte is no character";
#endif
}

TEST(Clipboard, DocumentRoundTrip) {
    const uint32_t format = Format(NuClipboard::kColorFormat);
    NuXMLItem color("NuColor");
    color.SetText(NuString("FF8000C0"));
    color.CopyToClipboard(format);
    NuXMLItem pasted;
    NuClipboard::ReadXML(format, pasted);
    EXPECT_EQ(NuToStdString(pasted.GetNameRef()), "NuColor");
    EXPECT_EQ(NuToStdString(pasted.GetTextRef()), "FF8000C0");

    const uint32_t settings = Format(NuClipboard::kEqualizerSettingsFormat);
    NuXMLItem tree("NuEqualizerSettings");
    tree.SetAttribute(NuString("version"), NuString("2"));
    for (int i = 0; i < 5; ++i) {
        NuXMLItem* band = tree.AddSubItem(NuString("band"));
        band->SetAttributeInteger(NuString("index"), i);
        // The name holds a non-ASCII letter and the characters & < >, so it survives only if
        // encoding and escaping are undone correctly on reading.
        band->SetAttribute(NuString("name"), NuString(u"B\u00E4nd & <co>"));
        band->AddSubItem(NuString("note"))->SetText(NuString("a text with spaces"));
    }
    tree.CopyToClipboard(settings);

    // The clipboard holds exactly the indented UTF-8 document, without a terminator.
    NuMemoryStream saved;
    // Saved without the clipboard, this gives the reference bytes for the placed document and for
    // the one read back.
    tree.Save(saved, false, NuString("utf-8"));
    const std::string expected(reinterpret_cast<const char*>(saved.GetData()), static_cast<size_t>(saved.GetLength()));
    EXPECT_EQ(Get(settings).substr(0, expected.size()), expected);

    NuXMLItem back;
    NuClipboard::ReadXML(settings, back);
    NuMemoryStream resaved;
    back.Save(resaved, false, NuString("utf-8"));
    // Comparing the saved bytes covers names, attributes, texts and their order in one step.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(resaved.GetData()), static_cast<size_t>(resaved.GetLength())),
              expected);

    // Another format: refused, and the item stays as it was.
    EXPECT_TRUE(ThrowsWithSystemText([&] { NuClipboard::ReadXML(format, back); }, "No data present in clipboard. "));
    EXPECT_EQ(back.GetSubItemCount(), 5);
    EXPECT_EQ(NuToStdString(back.GetNameRef()), "NuEqualizerSettings");
}

TEST(Clipboard, DocumentThatDoesNotParseLeavesTheItem) {
    const uint32_t format = Format(NuClipboard::kEqualizerBandFormat);
    // The text breaks off inside the cut tag, after a complete EqBand start tag with an attribute.
    // A reader that filled the item while parsing would already have changed it by then.
    Put(format, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<EqBand a=\"1\"><cut");
    NuXMLItem item("EqBand");
    // This attribute does not occur in the document, so finding it afterwards shows that the item
    // was neither cleared nor replaced.
    item.SetAttribute(NuString("kept"), NuString("yes"));
    EXPECT_THROW(NuClipboard::ReadXML(format, item), NuException);
    EXPECT_EQ(NuToStdString(item.GetAttribute(NuString("kept"), NuString())), "yes");
}
