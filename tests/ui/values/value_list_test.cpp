/*
 * Checks values whose index picks a text from a list, given either as an array with a count or as
 * a string list. Texts select an item by comparison, while steps, positions and indices move the
 * number directly. Unlike the enumeration values there is no fallback entry: an unmatched text
 * leaves the index alone. The count given at construction bounds the search, the steps and the
 * clamp, even if the array or list holds more.
 */
#include "ui/values/value_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "io/xml_item.h"

namespace {

// The numbers sit at their own index because "All" takes index 0.
const char* const kChannels[] = {"All", "1", "2",  "3",  "4",  "5",  "6",  "7", "8",
                                 "9",   "10", "11", "12", "13", "14", "15", "16"};

TEST(ValueListTest, ChannelListReadsItsTexts) {
    NuValueTextList channel(NuValue::ValueRef<int>::Own(3), kChannels, 17);
    EXPECT_TRUE(channel.TextToValue(NuString("all")));
    EXPECT_EQ(channel.GetIndex(), 0);
    EXPECT_TRUE(channel.TextToValue(NuString("16")));
    EXPECT_EQ(channel.GetIndex(), 16);
    EXPECT_FALSE(channel.TextToValue(NuString("17")));
    EXPECT_EQ(channel.GetIndex(), 16) << "an unknown text is ignored";
    // False has two causes here: "16" matches but is already selected, and the empty text matches
    // nothing.
    EXPECT_FALSE(channel.TextToValue(NuString("16")));
    EXPECT_FALSE(channel.TextToValue(NuString()));
    EXPECT_EQ(channel.ValueToText(), NuString("16"));
    EXPECT_EQ(channel.GetStepCount(), 17);
}

TEST(ValueListTest, StoresItemTexts) {
    NuValueTextList channel(NuValue::ValueRef<int>::Own(0), kChannels, 17);
    channel.SetName(NuString("Channel"));
    NuXMLItem item;
    channel.Store(item);
    EXPECT_EQ(item.GetAttribute(NuString("channel"), NuString()), NuString("All"));

    // The stored text is replaced under the other spelling of the name, and loading finds it.
    item.SetAttribute(NuString("Channel"), NuString("5"));
    channel.Load(item);
    EXPECT_EQ(channel.GetIndex(), 5);

    // A stored item that no longer exists keeps the index set before.
    item.SetAttribute(NuString("Channel"), NuString("Omni"));
    channel.Load(item);
    EXPECT_EQ(channel.GetIndex(), 5);
    NuXMLItem empty;
    channel.Load(empty);
    EXPECT_EQ(channel.GetIndex(), 0) << "no attribute: the default";
}

TEST(ValueListTest, StepsAndPositions) {
    NuValueTextList channel(NuValue::ValueRef<int>::Own(14), kChannels, 17);
    // 14 + 5 = 19 lies behind the last item, so the step ends at 16 and still counts as a change.
    EXPECT_TRUE(channel.Step(+5));
    EXPECT_EQ(channel.GetIndex(), 16);
    EXPECT_FALSE(channel.Step(+1));
    // The smallest count must lead to the first item without wrapping around.
    EXPECT_TRUE(channel.StepAccelerated(std::numeric_limits<int32_t>::min(), 3));
    EXPECT_EQ(channel.GetIndex(), 0);

    // Positions divide the 16 intervals between 17 items, so 0.5 is item 8 and reads back exactly.
    EXPECT_TRUE(channel.SetNormalised(0.5));
    EXPECT_EQ(channel.GetIndex(), 8);
    EXPECT_DOUBLE_EQ(channel.GetNormalised(), 0.5);
    EXPECT_FALSE(channel.SetNormalised(std::nan("")));
    EXPECT_EQ(channel.GetIndex(), 8);
    EXPECT_TRUE(channel.SetNormalised(-std::numeric_limits<double>::infinity()));
    EXPECT_EQ(channel.GetIndex(), 0);

    EXPECT_EQ(channel.GetContentAt(1.0)->GetText(), NuString("16"));
    EXPECT_EQ(channel.GetContentAtIndex(3)->GetText(), NuString("3"));
    EXPECT_EQ(channel.GetContentAtIndex(3)->GetTextLayoutFlags(), 24);
    // Index 17 is one behind the end and gives an empty text.
    EXPECT_TRUE(channel.GetContentAtIndex(17)->GetText().IsEmpty());

    EXPECT_TRUE(channel.SetFromIndex(40));
    EXPECT_EQ(channel.GetIndex(), 40) << "stored as it is";
    // With index 40 stored, the text must be empty, as the array has no such element to read.
    EXPECT_TRUE(channel.ValueToText().IsEmpty());
    channel.Clamp();
    EXPECT_EQ(channel.GetIndex(), 16);
}

TEST(ValueListTest, EmptyAndSingleItemLists) {
    // The array has texts, but a count of 0 hides them all. The index still rests at 0, although
    // no item belongs to it.
    NuValueTextList none(NuValue::ValueRef<int>::Own(4), kChannels, 0);
    EXPECT_EQ(none.GetIndex(), 0);
    EXPECT_TRUE(none.ValueToText().IsEmpty());
    EXPECT_FALSE(none.TextToValue(NuString("All")));
    none.SetFromIndex(3);
    none.Clamp();
    EXPECT_EQ(none.GetIndex(), 0);
    EXPECT_EQ(none.GetNormalised(), 0.0);

    NuValueTextList one(NuValue::ValueRef<int>::Own(0), kChannels, 1);
    // Index over count - 1 would be 0 / 0 for a single item, so its position is defined as 0.
    EXPECT_EQ(one.GetNormalised(), 0.0);
    EXPECT_FALSE(one.SetNormalised(0.9));
    EXPECT_EQ(one.ValueToText(), NuString("All"));
}

TEST(ValueListTest, DefinitionReadsOnlyTheName) {
    NuValueTextList channel(NuValue::ValueRef<int>::Own(2), kChannels, 17);
    NuXMLItem element(NuString("value"));
    element.SetAttribute(NuString("id"), NuString("MidiChannel"));
    // Both "7" and "9" are valid items. The index and the default staying at 2 shows that these
    // attributes are not read.
    element.SetAttribute(NuString("default"), NuString("7"));
    element.SetAttribute(NuString("value"), NuString("9"));
    channel.LoadDefinition(element);
    EXPECT_EQ(channel.GetName(), NuString("MidiChannel"));
    EXPECT_EQ(channel.GetIndex(), 2);
    EXPECT_EQ(channel.GetDefault(), 2);
}

TEST(ValueListTest, StringListItems) {
    NuStringList slopes;
    // The last two texts differ only in case and are equal to the search, so the item at index 3
    // cannot be reached by its text.
    for (const char* text : {"6 dB/oct", "12 dB/oct", "Twice", "twice"})
        slopes.Append(NuString(text));
    int field = 10;
    NuValueStringList slope(NuValue::ValueRef<int>::Bind(field), slopes, slopes.GetCount());
    EXPECT_EQ(field, 3) << "the bound variable is limited in place";
    EXPECT_TRUE(slope.TextToValue(NuString("TWICE")));
    EXPECT_EQ(field, 2) << "the first of equal texts wins";
    EXPECT_TRUE(slope.SetDisplayText(NuString("12 db/OCT")));
    EXPECT_EQ(slope.GetText(), NuString("12 dB/oct"));

    // The count is the one given at construction.
    slopes.Append(NuString("24 dB/oct"));
    // The list now has five texts, but the value still offers four and does not find the new one.
    EXPECT_EQ(slope.GetStepCount(), 4);
    EXPECT_FALSE(slope.TextToValue(NuString("24 dB/oct")));
}

TEST(ValueListTest, ConverterIsNotTheStoredText) {
    NuValueTextList channel(NuValue::ValueRef<int>::Own(1), kChannels, 17);
    // This converter never touches the value. That SetText below reaches index 2 shows that it
    // reads the text without the converter.
    channel.SetTextConverter(nullptr, [](NuValue&, const NuString&) { return NuString("Channel one"); });
    EXPECT_EQ(channel.GetDisplayText(), NuString("Channel one"));
    EXPECT_EQ(channel.GetText(), NuString("1"));
    channel.SetText(NuString("2"));
    EXPECT_EQ(channel.GetIndex(), 2);
}

TEST(ValueListTest, HostileTextsKeepTheItem) {
    const std::string longNumber(400, '1');
    // Texts are compared as a whole: "017" is not read as a number, and the blanks around "1" are
    // not trimmed.
    const char* texts[] = {"", " ", "nan", "-inf", "1e999", longNumber.c_str(), "0x10", "-", "017", " 1", "1 "};
    for (const char* text : texts) {
        // A new value for each text keeps one case from influencing the next.
        NuValueTextList channel(NuValue::ValueRef<int>::Own(4), kChannels, 17);
        NuXMLItem item;
        item.SetAttribute(NuString("value"), NuString::FromNarrow(text));
        EXPECT_NO_THROW(channel.Load(item));
        EXPECT_EQ(channel.GetIndex(), 4) << text;
    }
    // A zero character does not end the text.
    NuValueTextList channel(NuValue::ValueRef<int>::Own(4), kChannels, 17);
    // The length is passed because a zero does not mark the end. If the text were cut there, "1"
    // would match and select index 1.
    const char16_t withZero[] = {u'1', u'\0', u'6'};
    EXPECT_FALSE(channel.TextToValue(NuString(withZero, 3)));
    EXPECT_EQ(channel.GetIndex(), 4);
}

}  // namespace
