/*
 * Checks what values share: display text with and without a converter, ownership of the
 * converter's context, contents, and storage in XML. Small probe classes count destructions,
 * parser runs and resets, so the tests can tell which path a call took and not just what it
 * returned. A converter takes over both showing and setting text, while a value without one uses
 * its own ValueToText and TextToValue.
 */
#include "ui/values/value.h"

#include <gtest/gtest.h>

#include "io/xml_item.h"
#include "ui/values/value_number.h"

namespace {

// Counts its destructions.
class Probe : public NuObject {
public:
    explicit Probe(int& destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++destroyed_; }

private:
    // Held by reference, so the counter must be declared before whatever owns the probe and
    // outlive it.
    int& destroyed_;
};

// A discrete value whose parser records whether it ran.
class StepsValue : public NuValueInt {
public:
    StepsValue() : NuValueInt(ValueRef<int>::Own(0), 0, 4) {}
    bool TextToValue(const NuString& text) override {
        parsed = true;
        return NuValueInt::TextToValue(text);
    }
    NuString ValueToText() const override {
        ++shown;
        return NuValueInt::ValueToText();
    }
    bool parsed = false;
    // Mutable because ValueToText is const and still has to count its calls.
    mutable int shown = 0;
};

int gConverterCalls = 0;
NuString gConverterText;

// Never changes the value, so a changed number or a set parsed flag could only come from the
// value's own parser.
NuString RecordingConverter(NuValue& value, const NuString& text) {
    ++gConverterCalls;
    gConverterText = text;
    return NuString("from converter");
}

TEST(ValueTest, ConverterReplacesTheOwnTexts) {
    // The counters outlive the value, whose destruction deletes the last context.
    int destroyed = 0;
    int destroyedSecond = 0;
    StepsValue value;
    gConverterCalls = 0;
    // The value takes ownership of the probe and deletes it, so the test must not.
    value.SetTextConverter(new Probe(destroyed), RecordingConverter);
    EXPECT_EQ(value.GetContextKind(), NuStorable::kContextOwned);

    EXPECT_EQ(value.GetDisplayText(), NuString("from converter"));
    // The converter is asked in place of ValueToText, not after it.
    EXPECT_EQ(value.shown, 0);
    EXPECT_TRUE(value.SetDisplayText(NuString("3")));  // true although nothing changed
    EXPECT_FALSE(value.parsed);
    EXPECT_EQ(gConverterText, NuString("3"));
    EXPECT_TRUE(value.SetDisplayText(NuString()));  // an empty text only asks for the display text
    EXPECT_TRUE(gConverterText.IsEmpty());
    // One call from GetDisplayText and one from each SetDisplayText. GetContent below asks the
    // converter again, so the count has to be checked before it.
    EXPECT_EQ(gConverterCalls, 3);
    EXPECT_EQ(value.GetContent()->GetText(), NuString("from converter"));

    // A second converter with a new context deletes the first context.
    value.SetTextConverter(new Probe(destroyedSecond), RecordingConverter);
    EXPECT_EQ(destroyed, 1);
    // The second context is still in use and is deleted only when the value goes out of scope.
    EXPECT_EQ(destroyedSecond, 0);
}

TEST(ValueTest, OwnedContextGoesWithTheValue) {
    int destroyed = 0;
    {
        StepsValue value;
        value.SetTextConverter(new Probe(destroyed), RecordingConverter);
    }
    EXPECT_EQ(destroyed, 1);
    {
        StepsValue value;
        // The context counts as owned although it is null, so this block passes if destroying the
        // value copes with that.
        value.SetTextConverter(nullptr, RecordingConverter);  // kind 2 without an object
    }
}

TEST(ValueTest, WithoutConverterTheParserDecides) {
    StepsValue value;
    EXPECT_TRUE(value.SetDisplayText(NuString("3")));
    EXPECT_TRUE(value.parsed);
    EXPECT_EQ(value.GetValue(), 3);
    // The value is already 3, so the parser reports no change. With a converter the same call
    // returns true regardless.
    EXPECT_FALSE(value.SetDisplayText(NuString("3")));
    EXPECT_EQ(value.GetDisplayText(), NuString("3"));
}

TEST(ValueTest, ContentsCarryTheTextAndLayoutFlags) {
    StepsValue value;  // 0..4: five steps
    value.SetValue(2);
    const NuContentDataRef content = value.GetContent();
    EXPECT_EQ(content->GetText(), NuString("2"));
    EXPECT_EQ(content->GetTextLayoutFlags(), 24);
    EXPECT_EQ(content->GetFlags() & NuContentData::kHasText, NuContentData::kHasText);
    // The caller holds the sole reference, so the value keeps none of its own to the content it
    // hands out.
    EXPECT_EQ(content.GetReferenceCount(), 1u);

    // Index 3 of five steps is 3 / 4 = 0.75, and 0.75 of the range 0..4 is 3. The current value,
    // 2, plays no part.
    EXPECT_EQ(value.GetContentAtIndex(3)->GetText(), NuString("3"));  // position 0.75
    EXPECT_EQ(value.GetContentAt(0.5)->GetTextLayoutFlags(), 24);
    EXPECT_EQ(value.GetMenuColumns(), 0);

    NuValueDouble continuous(NuValueDouble::ValueRef<double>::Own(5.0), 1.0, 9.0);
    // A continuous value has no steps to index, so the text is that of the minimum, 1, and not of
    // the current 5.
    EXPECT_EQ(continuous.GetContentAtIndex(3)->GetText(), NuString("1.0000"));
    EXPECT_EQ(&continuous.GetCharFilter(), &NuCharFilter::FloatFilter::Shared);
}

TEST(ValueTest, StorableNameAndXml) {
    StepsValue value;
    EXPECT_EQ(value.GetName(), NuString("value"));
    value.SetName(NuString("Steps"));
    value.SetValue(3);
    NuXMLItem item;
    EXPECT_TRUE(value.Store(item));
    // The attribute name is the value's name in lower case.
    EXPECT_EQ(item.GetAttribute(NuString("steps"), NuString()), NuString("3"));

    StepsValue other;
    other.SetName(NuString("STEPS"));  // names match ignoring case
    other.Load(item);
    EXPECT_EQ(other.GetValue(), 3);
}

TEST(ValueTest, BoundVariableOutlivesTheValue) {
    double setting = 0.25;
    {
        NuValueDouble value(NuValueDouble::ValueRef<double>::Bind(setting), 0.0, 1.0);
        // Writes through to the bound variable at once; the value does not own it, so it keeps 0.5
        // after the block.
        value.SetNormalised(0.5);
    }
    EXPECT_EQ(setting, 0.5);
}

// The plain storable: empty text, no reset, Load resets without the attribute.
class CountingStorable : public NuStorable {
public:
    NuString GetText() const override { return NuString("stored"); }
    void SetText(const NuString& text) override { lastText = text; }
    bool ResetToDefault() override {
        ++resets;
        return true;
    }
    NuString lastText;
    int resets = 0;
};

TEST(ValueTest, StorableDefaults) {
    NuStorable plain;
    EXPECT_TRUE(plain.GetText().IsEmpty());
    EXPECT_FALSE(plain.ResetToDefault());
    EXPECT_EQ(plain.GetContextKind(), NuStorable::kContextNone);

    CountingStorable storable;
    NuXMLItem item;
    storable.Load(item);
    // The item has no attribute yet, so Load falls back to ResetToDefault and does not call
    // SetText.
    EXPECT_EQ(storable.resets, 1);
    storable.Store(item);
    storable.Load(item);
    EXPECT_EQ(storable.lastText, NuString("stored"));
    // After Store the attribute exists, so the second Load goes through SetText and the count
    // stays at 1.
    EXPECT_EQ(storable.resets, 1);
}

}  // namespace
