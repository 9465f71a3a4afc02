/*
 * Checks three conveniences of the XML item on small trees built in memory: integer attributes of
 * full 64-bit width, removal of sub-items by name, and the way over the clipboard. Numbers are
 * compared as the stored text, so errors in sign, digit count or range show directly. Removal is
 * judged by what stays behind: order, sibling links, the lookup cache and the capacity of the
 * list. The clipboard test writes under one registered format and reads under two, the second of
 * which holds nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/clipboard.h"
#include "core/exception.h"
#include "io/xml_item.h"

namespace {

// The fallback text sets a missing attribute apart from one whose value is empty.
std::string AttributeOf(const NuXMLItem& item, const char* name) {
    return NuToStdString(item.GetAttribute(NuString(name), NuString("<absent>")));
}

std::vector<std::string> SubItemNames(const NuXMLItem& item) {
    std::vector<std::string> names;
    for (const NuXMLItem* sub : item.GetSubItems())
        names.push_back(NuToStdString(sub->GetNameRef()));
    return names;
}

TEST(XmlItemConveniencesTest, SixtyFourBitAttributes) {
    NuXMLItem item(NuString("Generator"));
    // The minimum has no positive counterpart in 64 bits, so negating it before printing would
    // overflow. 4294967296 is 2 to the power of 32 and would turn into 0 if cut to 32 bits.
    const struct {
        int64_t value;
        const char* text;
    } signedCases[] = {
        {-42, "-42"},
        {0, "0"},
        {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
        {4294967296LL, "4294967296"},
    };
    for (const auto& c : signedCases) {
        item.SetAttributeInt64(NuString("seed"), c.value);
        EXPECT_EQ(AttributeOf(item, "seed"), c.text);
    }
    item.SetAttributeInt64(NuString("seed"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(AttributeOf(item, "seed").size(), 19u) << "19 digits, no sign";

    // Read as a signed number, this value would come out as -1.
    const uint64_t largest = std::numeric_limits<uint64_t>::max();
    item.SetAttributeUInt64(NuString("position"), largest);
    EXPECT_EQ(AttributeOf(item, "position"), "18446744073709551615");
    EXPECT_EQ(AttributeOf(item, "position").size(), 20u);
    const uint64_t zero = 0;
    item.SetAttributeUInt64(NuString("length"), zero);
    EXPECT_EQ(AttributeOf(item, "length"), "0");

    // The same name in other letter case replaces the text in place.
    item.SetAttributeInt64(NuString("SEED"), int64_t{7});
    ASSERT_EQ(item.GetAttributeCount(), 3);
    EXPECT_EQ(AttributeOf(item, "seed"), "7");
    std::vector<std::string> names;
    for (const NuAttribute* attribute : item.GetAttributes())
        names.push_back(NuToStdString(attribute->name));
    // Sorted by name, not by time of insertion, and "seed" keeps its first spelling.
    EXPECT_EQ(names, (std::vector<std::string>{"length", "position", "seed"}));
}

TEST(XmlItemConveniencesTest, SubItemsOfANameAreRemoved) {
    NuXMLItem settings(NuString("Settings"));
    NuXMLItem* controller = settings.AddSubItem(NuString("Controller"));
    controller->AddSubItem(NuString("Range"))->AddSubItem(NuString("Deep"));
    settings.AddSubItem(NuString("Note"))->SetText(NuString("kept"));
    // A second match behind "Note", in other letter case: removal must not stop at the first hit.
    settings.AddSubItem(NuString("controller"));
    ASSERT_TRUE(settings.HasSubItem(NuString("CONTROLLER")));  // caches the first one

    settings.DeleteSubItemsNamed(NuString("Controller"));
    EXPECT_EQ(SubItemNames(settings), (std::vector<std::string>{"Note"}));
    // Both neighbours of the survivor are gone, so its links to them must have been cleared.
    NuXMLItem* note = settings.GetSubItemAt(0);
    EXPECT_EQ(note->GetPreviousSibling(), nullptr);
    EXPECT_EQ(note->GetNextSibling(), nullptr);
    EXPECT_EQ(note->GetParent(), &settings);
    EXPECT_THROW(settings.GetSubItem(), NuException) << "the cache does not point at a removed item";
    EXPECT_EQ(settings.FindSubItem(NuString("controller")), nullptr);

    // Removal in the middle keeps the order and the sibling links.
    NuXMLItem list(NuString("List"));
    for (const char* name : {"a", "x", "b", "X", "c"})
        list.AddSubItem(NuString(name));
    list.DeleteSubItemsNamed(NuString("x"));
    EXPECT_EQ(SubItemNames(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list.GetSubItemAt(0)->GetNextSibling(), list.GetSubItemAt(1));
    EXPECT_EQ(list.GetSubItemAt(2)->GetPreviousSibling(), list.GetSubItemAt(1));
    EXPECT_EQ(list.GetSubItems().GetCapacity(), 4) << "the list rule after removals";

    list.DeleteSubItemsNamed(NuString("nothing"));
    EXPECT_EQ(list.GetSubItemCount(), 3);
    for (const char* name : {"a", "b", "c"})
        list.DeleteSubItemsNamed(NuString(name));
    EXPECT_EQ(list.GetSubItemCount(), 0);
    // Removing the last item gives up the array itself, not only its entries.
    EXPECT_EQ(list.GetSubItems().GetCapacity(), 0);
    EXPECT_EQ(list.GetSubItems().GetItems(), nullptr);

    NuXMLItem empty(NuString("Empty"));
    empty.DeleteSubItemsNamed(NuString("Controller"));
    empty.DeleteSubItems();
    empty.DeleteSubItems();
    EXPECT_EQ(empty.GetSubItemCount(), 0);
    EXPECT_EQ(empty.GetSubItems().GetCapacity(), 0);
}

TEST(XmlItemConveniencesTest, ClipboardKeepsSixtyFourBitAttributes) {
    const uint32_t format = NuClipboard::RegisterFormat(NuString("NuValuesGeneratorTest"));
    const uint32_t other = NuClipboard::RegisterFormat(NuString("NuValuesNeverWritten"));
    ASSERT_NE(format, 0u);
    ASSERT_NE(other, 0u);

    NuXMLItem generator(NuString("Generator"));
    generator.SetAttributeUInt64(NuString("position"), std::numeric_limits<uint64_t>::max());
    generator.SetAttributeInt64(NuString("offset"), int64_t{-42});
    // The ampersand and the angle brackets are markup in XML, so they have to be escaped on the
    // way out and restored on the way in.
    generator.AddSubItem(NuString("Shape"))->SetText(NuString("Sine & <saw>"));
    generator.CopyToClipboard(format);

    NuXMLItem pasted;
    NuClipboard::ReadXML(format, pasted);
    EXPECT_EQ(NuToStdString(pasted.GetNameRef()), "Generator");
    EXPECT_EQ(AttributeOf(pasted, "position"), "18446744073709551615");
    EXPECT_EQ(AttributeOf(pasted, "offset"), "-42");
    ASSERT_EQ(pasted.GetSubItemCount(), 1);
    EXPECT_EQ(NuToStdString(pasted.GetSubItemAt(0)->GetTextRef()), "Sine & <saw>");

    // A format the clipboard does not hold: the message, and the item as it was.
    try {
        // Reads into the item filled above, so that a failed read which cleared or changed it
        // would show.
        NuClipboard::ReadXML(other, pasted);
        ADD_FAILURE() << "did not throw";
    } catch (const NuException& e) {
        const std::string message = NuToStdString(e.GetMessageText());
        // rfind with position 0 can match only at the start, so this tests the beginning of the
        // message and leaves the rest open.
        EXPECT_EQ(message.rfind("No data present in clipboard. ", 0), 0u) << message;
    }
    EXPECT_EQ(NuToStdString(pasted.GetNameRef()), "Generator");
    EXPECT_EQ(AttributeOf(pasted, "offset"), "-42");
    EXPECT_EQ(pasted.GetSubItemCount(), 1);
}

}  // namespace
