/*
 * Checks that a multiparameter can be copied through the clipboard into another plug-in instance
 * and that a document it cannot read changes nothing. The first test lets the multiparameter write
 * the clipboard itself, while the second uses PutText to place hand-written text there under the
 * same format name.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/clipboard.h"
#include "core/memory_block.h"
#include "tests/midi/multi_parameter_fixture.h"

namespace {

void PutText(const char* text) {
    const uint32_t format = NuClipboard::RegisterFormat(NuString(NuMultiParameter::ClipboardFormatName()));
    NuMemoryBlock* block = NuMemoryBlock::Create();
    const size_t length = std::char_traits<char>::length(text);
    // The length leaves out the terminating zero, so the block holds just the document text.
    block->GetBuffer().Assign(text, static_cast<uint32_t>(length));
    NuClipboard::SetData(format, block);
    // The block is released after SetData, which still needs it.
    NuMemoryBlock::Release(block);
}

TEST(MultiParameterClipboard, CopyAndPasteBetweenInstancesKeepsIndexAndHostParameters) {
    NuMultiTestPlugin source;
    NuMultiParameter& from = *source.multi[0];
    NuMultiParameterEntry& a = source.Drive(0, 0, 2);
    a.rangeMode = kRangeDownOnly;
    a.range = 0.3;
    source.Drive(0, 1, 3).invert = true;
    from.SetMode(kMultiParameterTrigger);
    from.SetSwitchTime(4.0);
    from.SetName(NuString("Copied"));
    from.SetValue(0.2);
    from.CopyToClipboard();

    NuMultiTestPlugin target;
    NuMultiParameter& to = *target.multi[3];
    NuMultiParameterEntry* first = &to.GetFirstEntry();
    NuMultiParameterHostParameter* host = to.GetHostParameter();
    to.PasteFromClipboard();
    // The index, the host parameter and the first entry object belong to the receiving slot and
    // must survive the paste; the name, mode, switch time, value and entries come from the source.
    EXPECT_EQ(to.GetIndex(), 3);
    EXPECT_EQ(to.GetHostParameter(), host);
    EXPECT_EQ(&to.GetFirstEntry(), first);
    EXPECT_EQ(to.GetName(), NuString("Copied"));
    EXPECT_EQ(to.GetMode(), kMultiParameterTrigger);
    EXPECT_EQ(to.GetSwitchTime(), 4.0);
    EXPECT_EQ(to.GetValue(), 0.2);
    ASSERT_EQ(to.GetEntryCount(), 2);
    EXPECT_EQ(to.GetEntry(0).parameterIndex, 2);
    EXPECT_EQ(to.GetEntry(0).rangeMode, kRangeDownOnly);
    EXPECT_EQ(to.GetEntry(0).range, 0.3);
    EXPECT_EQ(to.GetEntry(1).parameterIndex, 3);
    EXPECT_TRUE(to.GetEntry(1).invert);
}

// The documents fail at different stages: a valid root with an unusable entry, a foreign root
// element, and text that breaks off. In the first, the name can be read before the entry fails, so
// a paste that assigned fields while reading would already have replaced "Mine". Everything must
// be checked before the first change.
TEST(MultiParameterClipboard, DamagedOrForeignDocumentsChangeNothing) {
    const char* const documents[] = {
        ("<?xml version=\"1.0\" encoding=\"utf-8\"?><MultiParameter Mode=\"Banks\" Name=\"X\">"
         "<Parameter ParameterName=\"Q\">0000</Parameter></MultiParameter>"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><Settings Name=\"X\"/>",
        "<MultiParameter Name=\"X\"><Parameter",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        NuMultiTestPlugin plugin;
        NuMultiParameter& mp = *plugin.multi[1];
        plugin.Drive(1, 0, 1).value = 0.3;
        mp.SetName(NuString("Mine"));
        PutText(document);
        EXPECT_THROW(mp.PasteFromClipboard(), NuException);
        EXPECT_EQ(mp.GetName(), NuString("Mine"));
        EXPECT_EQ(mp.GetEntryCount(), 1);
        EXPECT_EQ(mp.GetFirstEntry().value, 0.3);
    }
}

}  // namespace
