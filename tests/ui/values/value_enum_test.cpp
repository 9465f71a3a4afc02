/*
 * Checks values that keep an enumeration entry as an int index and offer it as an identifier text,
 * a position from 0 to 1, a step target and an XML attribute. The tests build a value on its own
 * storage or bound to a local int, drive it through one of its writers and read the index back. A
 * text that matches no entry selects a fallback entry that depends on the enumeration, and the
 * result of TextToValue, Step and SetNormalised tells whether the index changed, not whether the
 * input matched. SetFromIndex alone stores an index unchecked, so an outside index has to be
 * harmless to the readers until Clamp or a step brings it back.
 */
#include "ui/values/value_enum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "io/xml_item.h"

namespace {

using RangeModeValue = NuValueEnum<NuRangeMode>;
using ChannelModeValue = NuValueEnum<NuSpectralAnalyzerChannelMode>;
using CheckBoxValue = NuValueEnum<NuCheckBoxState>;

// Takes just the attributes a test names, so that the effect of a missing one can be checked as
// well.
NuXMLItem Definition(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    NuXMLItem element(NuString("value"));
    for (const auto& attribute : attributes)
        element.SetAttribute(NuString(attribute.first), NuString(attribute.second));
    return element;
}

TEST(ValueEnumTest, ConstructionClampsAndDefaults) {
    RangeModeValue own;
    EXPECT_EQ(own.GetIndex(), 0);
    EXPECT_EQ(own.GetName(), NuString("value"));
    EXPECT_TRUE(own.IsOwnStorage());
    EXPECT_TRUE(own.IsDefined());

    // The range mode has five entries, so 9 becomes 4. The default is taken after this clamp and
    // is therefore 4 too, and the step writes 4 - 2 = 2 through to the variable.
    int field = 9;
    RangeModeValue bound(NuValue::ValueRef<int>::Bind(field));
    EXPECT_EQ(field, 4) << "the bound variable is clamped in place";
    EXPECT_EQ(bound.GetDefault(), 4);
    EXPECT_EQ(bound.GetVariable(), &field);
    EXPECT_TRUE(bound.Step(-2));
    EXPECT_EQ(field, 2);

    RangeModeValue negative(NuValue::ValueRef<int>::Own(-3));
    EXPECT_EQ(negative.GetIndex(), 0);
}

TEST(ValueEnumTest, DefinitionsReadIdDefaultAndValue) {
    RangeModeValue value;
    // The min and max attributes do not narrow the entries: the second definition below reaches
    // index 4 although max says 3.
    NuXMLItem first = Definition({{"id", "RangeMode"}, {"default", "Down only"}, {"min", "2"}, {"max", "3"}});
    value.LoadDefinition(first);
    EXPECT_EQ(value.GetName(), NuString("RangeMode"));
    EXPECT_EQ(value.GetIndex(), 3);
    EXPECT_EQ(value.GetDefault(), 3);
    // Without a default attribute the default of 3 from the first definition stays, and only the
    // current index moves.
    NuXMLItem second = Definition({{"value", "interval"}});
    value.LoadDefinition(second);
    EXPECT_EQ(value.GetIndex(), 4);
    EXPECT_EQ(value.GetDefault(), 3);
    EXPECT_TRUE(value.ResetToDefault());
    EXPECT_EQ(value.GetIndex(), 3);
    EXPECT_FALSE(value.ResetToDefault());

    NuValueEnum<NuNoteControllerMode> note;
    // No earlier definition gave this value a default, and here the value attribute becomes the
    // default as well.
    NuXMLItem only = Definition({{"value", "Switch"}});
    note.LoadDefinition(only);
    EXPECT_EQ(note.GetIndex(), 4);
    EXPECT_EQ(note.GetDefault(), 4);

    // An unknown default is the fallback, also for the channel mode.
    ChannelModeValue channel(NuValue::ValueRef<int>::Own(0));
    NuXMLItem unknown = Definition({{"default", "Surround"}});
    channel.LoadDefinition(unknown);
    EXPECT_EQ(channel.GetIndex(), 2);
    EXPECT_EQ(channel.GetDefault(), 2);
}

TEST(ValueEnumTest, UnmatchedTextsTakeTheFallback) {
    // Starting at 0 makes the move to the fallback entry 2 visible as a change. An empty text
    // counts as unmatched too.
    ChannelModeValue channel(NuValue::ValueRef<int>::Own(0));
    EXPECT_TRUE(channel.TextToValue(NuString()));
    EXPECT_EQ(channel.GetIndex(), 2);
    channel.SetFromIndex(0);
    EXPECT_TRUE(channel.TextToValue(NuString("Stereo")));
    EXPECT_EQ(channel.GetIndex(), 2);
    // The index is already 2, so false only says that it stayed there.
    EXPECT_FALSE(channel.TextToValue(NuString("mix")));
    // Matching ignores case, while the text read back has the spelling of the table.
    EXPECT_TRUE(channel.TextToValue(NuString("LEFT AND RIGHT")));
    EXPECT_EQ(channel.ValueToText(), NuString("Left and right"));

    // The fallback belongs to the enumeration: it is entry 0 here and entry 2 for the channel
    // mode.
    NuValueEnum<NuSignalWindowType> window(NuValue::ValueRef<int>::Own(kSignalWindowKaiser));
    EXPECT_TRUE(window.TextToValue(NuString("Welch")));
    EXPECT_EQ(window.GetIndex(), 0);
    EXPECT_TRUE(window.SetDisplayText(NuString("hann")));
    EXPECT_EQ(window.GetValue(), kSignalWindowHann);

    // The longer tables' extra identifiers are no entries of the values.
    NuValueEnum<NuStdIcon> icon(NuValue::ValueRef<int>::Own(kStdIconZoomIn));
    EXPECT_EQ(icon.kCount, 53);
    EXPECT_EQ(icon.GetStepCount(), 53);
    // The search ends at kCount, so an identifier behind the 53 entries is treated like an unknown
    // text.
    EXPECT_TRUE(icon.TextToValue(NuString("controlname")));
    EXPECT_EQ(icon.GetIndex(), 0);
    NuValueEnum<NuStdColor> color(NuValue::ValueRef<int>::Own(kStdColorBlue));
    EXPECT_EQ(color.GetStepCount(), 8);
    color.SetText(NuString("shortcut"));
    EXPECT_EQ(color.GetIndex(), 0);
    color.SetText(NuString("GREEN"));
    EXPECT_EQ(color.GetValue(), kStdColorGreen);
}

TEST(ValueEnumTest, PositionsAndSteps) {
    RangeModeValue five;  // 5 entries
    // Five entries lie at 0, 0.25, 0.5, 0.75 and 1. The position 0.49 is nearest to entry 2 and
    // reads back as 0.5, and 0.55 is nearest to the same entry, so it changes nothing.
    EXPECT_TRUE(five.SetNormalised(0.49));
    EXPECT_EQ(five.GetIndex(), 2);
    EXPECT_DOUBLE_EQ(five.GetNormalised(), 0.5);
    EXPECT_FALSE(five.SetNormalised(0.55));
    NuValueEnum<NuFAAlgorithm> two;
    // Halfway between two entries the upper one is taken.
    EXPECT_TRUE(two.SetNormalised(0.5));
    EXPECT_EQ(two.GetIndex(), 1);
    EXPECT_EQ(two.GetNormalised(), 1.0);
    NuValueEnum<NuMultiParameterMode> four(NuValue::ValueRef<int>::Own(3));
    EXPECT_EQ(four.GetNormalised(), 1.0);

    EXPECT_FALSE(five.SetNormalised(std::nan(""))) << "not a number changes nothing";
    EXPECT_EQ(five.GetIndex(), 2);
    // Infinite and outside positions go to the nearer end, unlike not a number, which has no
    // nearer end.
    EXPECT_TRUE(five.SetNormalised(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(five.GetIndex(), 4);
    EXPECT_TRUE(five.SetNormalised(-1e300));
    EXPECT_EQ(five.GetIndex(), 0);
    EXPECT_TRUE(five.SetNormalised(1.5));
    EXPECT_EQ(five.GetIndex(), 4);

    EXPECT_FALSE(five.Step(+1));
    EXPECT_EQ(five.GetIndex(), 4);
    five.SetFromIndex(1);
    EXPECT_TRUE(five.Step(-3));
    EXPECT_EQ(five.GetIndex(), 0);
    // The acceleration of 7 has no effect on entries: the index moves by the plain count of 2.
    EXPECT_TRUE(five.StepAccelerated(2, 7));
    EXPECT_EQ(five.GetIndex(), 2);
    // 2 + 2147483647 does not fit 32 bits. The sum must be limited, since a wrapped one would end
    // at the wrong side.
    EXPECT_TRUE(five.Step(std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(five.GetIndex(), 4);
    EXPECT_TRUE(five.Step(std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(five.GetIndex(), 0);

    // These counts pin the table sizes, so a table that gains or loses an entry has to be changed
    // together with them.
    EXPECT_EQ(NuValueEnum<NuLocale::Country>().GetStepCount(), 241);
    EXPECT_EQ(NuValueEnum<NuLocale::Language>().GetStepCount(), 142);
}

TEST(ValueEnumTest, IndexOutsideTheTable) {
    CheckBoxValue value;
    EXPECT_TRUE(value.SetFromIndex(7));
    EXPECT_EQ(value.GetIndex(), 7) << "stored as it is";
    EXPECT_TRUE(value.ValueToText().IsEmpty());
    EXPECT_TRUE(value.GetContentAtIndex(-1)->GetText().IsEmpty());
    EXPECT_TRUE(value.GetContentAt(std::nan(""))->GetText().IsEmpty());
    // Stepping from there neither overflows nor stays outside.
    EXPECT_TRUE(value.Step(std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(value.GetIndex(), 2);
    value.SetFromIndex(-5);
    value.Clamp();
    EXPECT_EQ(value.GetIndex(), 0);
}

TEST(ValueEnumTest, ContentsShowIdentifiers) {
    CheckBoxValue value;
    EXPECT_EQ(value.GetContentAtIndex(1)->GetText(), NuString("on"));
    EXPECT_EQ(value.GetContentAtIndex(1)->GetTextLayoutFlags(), 24);
    // With three entries 0.8 * 2 = 1.6 is nearest to entry 2, and 0.2 * 2 = 0.4 to entry 0.
    EXPECT_EQ(value.GetContentAt(0.8)->GetText(), NuString("grayed"));
    EXPECT_EQ(value.GetContentAt(0.2)->GetText(), NuString("off"));
    EXPECT_EQ(value.GetIndex(), 0) << "contents change nothing";
    EXPECT_EQ(value.GetContent()->GetText(), NuString("off"));
    EXPECT_EQ(&value.GetCharFilter(), &NuCharFilter::AllFilter::Shared);
    EXPECT_EQ(value.GetMenuColumns(), 0);
}

TEST(ValueEnumTest, StoresIdentifiersAndLoadsThem) {
    CheckBoxValue value(NuValue::ValueRef<int>::Own(kCheckBoxGrayed));
    // The attribute is written under the name "State" and found as "state", so the case of a
    // value's name does not matter for loading.
    value.SetName(NuString("State"));
    NuXMLItem item;
    EXPECT_TRUE(value.Store(item));
    EXPECT_EQ(item.GetAttribute(NuString("state"), NuString()), NuString("grayed"));

    CheckBoxValue back;
    back.SetName(NuString("state"));
    back.Load(item);
    EXPECT_EQ(back.GetIndex(), 2);

    // Without the attribute the value returns to its default.
    NuXMLItem empty;
    back.Load(empty);
    EXPECT_EQ(back.GetIndex(), 0);

    // Every entry of every kind survives the round trip through XML.
    NuValueEnum<NuLocale::Country> country;
    // The round trip also needs identifiers that differ from each other: of two equal ones, at
    // most one could come back as its own index.
    for (int32_t i = 0; i < country.kCount; ++i) {
        country.SetFromIndex(i);
        NuXMLItem stored;
        country.Store(stored);
        NuValueEnum<NuLocale::Country> read;
        read.Load(stored);
        EXPECT_EQ(read.GetIndex(), i);
    }
}

// One function serves both directions. An empty text asks for the text to show, any other text is
// input to be read into the value. It asks ValueToText because GetText is answered by the
// converter and would call back into it. The cast requires that it is installed on check box
// values only.
NuString UpperConverter(NuValue& value, const NuString& text) {
    if (text.IsEmpty())
        return value.ValueToText().ToUpper();
    static_cast<CheckBoxValue&>(value).TextToValue(text);
    return NuString();
}

TEST(ValueEnumTest, ConverterTextIsTheStoredText) {
    CheckBoxValue value(NuValue::ValueRef<int>::Own(kCheckBoxOn));
    value.SetTextConverter(nullptr, UpperConverter);
    EXPECT_EQ(value.GetText(), NuString("ON"));
    NuXMLItem item;
    // Store writes the converter's text, so a converter on an enumeration value also decides what
    // the XML holds.
    value.Store(item);
    EXPECT_EQ(item.GetAttribute(NuString("value"), NuString()), NuString("ON"));
    value.SetText(NuString("grayed"));
    EXPECT_EQ(value.GetIndex(), 2);
}

TEST(ValueEnumTest, HostileStoredTextsTakeTheFallback) {
    // The table below keeps a pointer into this string, which therefore has to live as long as the
    // loop.
    const std::string longNumber(400, '7');
    const char* texts[] = {"", " ", "nan", "-inf", "1e999", longNumber.c_str(), "0x10", "-", "2", "grayed ",
                           "gray", "\xC3\xA9t\xC3\xA9"};
    for (const char* text : texts) {
        ChannelModeValue channel(NuValue::ValueRef<int>::Own(kAnalyzerChannelLeft));
        // The check box starts at entry 1, so ending at 0 shows that an unreadable attribute
        // selects the fallback and does not keep the old entry. The text "2" is no index, and
        // "grayed " is not trimmed.
        CheckBoxValue check(NuValue::ValueRef<int>::Own(kCheckBoxOn));
        NuXMLItem item;
        item.SetAttribute(NuString("value"), NuString::FromNarrow(text));
        EXPECT_NO_THROW(channel.Load(item));
        EXPECT_NO_THROW(check.Load(item));
        EXPECT_EQ(channel.GetIndex(), 2) << text;
        EXPECT_EQ(check.GetIndex(), 0) << text;
        NuXMLItem definition = Definition({{"default", text}, {"value", text}});
        EXPECT_NO_THROW(check.LoadDefinition(definition));
        EXPECT_EQ(check.GetIndex(), 0);
    }
}

}  // namespace
