/*
 * Checks how multiparameters are written to and read from XML through StoreList, which serves both
 * directions depending on the flag in its store context. Saving is compared with exact attribute
 * texts and bank digits; loading is fed with hand-built elements, older layouts, bad numbers and
 * broken bank text. The element name carries the zero-based number of the multiparameter it
 * belongs to. One test joins both directions by loading into a second plugin what the first one
 * saved.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tests/midi/multi_parameter_fixture.h"

namespace {

NuXMLItem* Child(NuXMLItem& item, const char* name) { return item.FindSubItem(NuString(name)); }

NuString Attribute(NuXMLItem& item, const char* name) { return item.GetAttribute(NuString(name), NuString("<none>")); }

// A state holding one multiparameter element built by the caller.
struct State {
    // The list pointer below is initialised from root, so root has to stay declared first.
    NuXMLItem root{NuString("Settings")};
    NuXMLItem* list = root.AddSubItem(NuString("MultiParameters"));
    NuXMLItem* Add(const char* name) { return list->AddSubItem(NuString(name)); }
    void LoadInto(NuMultiTestPlugin& plugin) {
        NuMultiParameter::StoreList(NuStoreContext(false, &root), plugin.list, NuMultiTestPlugin::kMultis);
    }
};

NuXMLItem* Save(NuMultiTestPlugin& plugin, NuXMLItem& root) {
    // True selects saving. The returned element belongs to the caller's root and is valid no
    // longer than that.
    NuMultiParameter::StoreList(NuStoreContext(true, &root), plugin.list, NuMultiTestPlugin::kMultis);
    return Child(root, "MultiParameters");
}

TEST(MultiParameterStorage, GoldenFormsOfTheStoredElements) {
    NuMultiTestPlugin plugin;
    NuXMLItem root(NuString("Settings"));
    NuXMLItem* list = Save(plugin, root);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSubItemCount(), 0) << "fresh multiparameters write nothing";

    NuMultiParameter& mp = *plugin.multi[1];
    plugin.Drive(1, 0, 0);
    NuMultiParameterEntry* added = mp.AddEntry();
    ASSERT_NE(added, nullptr);
    added->parameterName = NuString("Q");
    // A new root keeps this save apart from the empty list written above, so the counts below
    // concern one save.
    NuXMLItem again(NuString("Settings"));
    list = Save(plugin, again);
    ASSERT_EQ(list->GetSubItemCount(), 1);
    NuXMLItem* element = list->GetSubItemAt(0);
    EXPECT_EQ(element->GetNameRef(), NuString("MultiParameter1"));
    // Mode, value mode and value always; the defaults never.
    EXPECT_EQ(element->GetAttributeCount(), 3);
    EXPECT_EQ(Attribute(*element, "Mode"), NuString("Normal"));
    EXPECT_EQ(Attribute(*element, "ValueMode"), NuString("Percents"));
    EXPECT_EQ(Attribute(*element, "Value"), NuString("0.5"));
    ASSERT_EQ(element->GetSubItemCount(), 2);
    NuXMLItem* second = element->GetSubItemAt(1);
    // The three are the name, the range mode as a number and a MaxValue of 0.5. That last one has
    // to be written because a missing MaxValue loads as 1.0, as the test of the earlier forms
    // shows.
    EXPECT_EQ(second->GetAttributeCount(), 3);
    EXPECT_EQ(Attribute(*second, "ParameterName"), NuString("Q"));
    EXPECT_EQ(Attribute(*second, "FullRange"), NuString("0"));
    EXPECT_EQ(Attribute(*second, "MaxValue"), NuString("0.5"));
    ASSERT_EQ(second->GetSubItemCount(), 1);
    EXPECT_EQ(second->GetSubItemAt(0)->GetNameRef(), NuString("Shape"));
    // Outside Banks mode the entry carries no bank text.
    EXPECT_TRUE(second->GetTextRef().IsEmpty());

    mp.SetMode(kMultiParameterBanks);
    mp.SetBankCount(3);
    mp.SetSwitchTime(2.5);
    // A third has no finite decimal form, so the expected text below pins the twelve digits that
    // are written.
    mp.SetValue(1.0 / 3.0);
    mp.SetName(NuString("Sweep"));
    NuMultiParameterEntry& first = mp.GetFirstEntry();
    // Banks are stored as the little-endian bytes of 32-bit floats, eight hex digits per bank.
    // 0.5f is 3F000000 and becomes 0000003F, 1.0f is 3F800000 and becomes 0000803F. Three banks
    // give 24 digits, so banks above the count are left out.
    first.banks[0] = 0.5f;
    first.banks[1] = 1.0f;
    first.banks[2] = 0.0f;
    first.interpolate = false;
    NuXMLItem banks(NuString("Settings"));
    element = Save(plugin, banks)->GetSubItemAt(0);
    EXPECT_EQ(Attribute(*element, "Mode"), NuString("Banks"));
    EXPECT_EQ(Attribute(*element, "BankCount"), NuString("3"));
    EXPECT_EQ(Attribute(*element, "SwitchTime"), NuString("2.5"));
    EXPECT_EQ(Attribute(*element, "Value"), NuString("0.333333333333"));
    EXPECT_EQ(Attribute(*element, "Name"), NuString("Sweep"));
    EXPECT_EQ(element->GetSubItemAt(0)->GetTextRef(), NuString("0000003F0000803F00000000"));
    EXPECT_EQ(Attribute(*element->GetSubItemAt(0), "Interpolate"), NuString("0"));
}

TEST(MultiParameterStorage, RoundTripKeepsSettingsAndTheFirstEntryObject) {
    NuMultiTestPlugin source;
    NuMultiParameter& mp = *source.multi[2];
    NuMultiParameterEntry& a = source.Drive(2, 0, 1);
    a.rangeMode = kRangeInterval;
    // These settings differ from what a fresh multiparameter holds, so that a field lost on the
    // way would show up after loading.
    a.value = 0.125;
    a.maxValue = 0.75;
    a.invert = true;
    a.shapeEnabled = true;
    NuMultiParameterEntry& b = source.Drive(2, 1, 3);
    b.useFirstRange = true;
    b.enabled = false;
    b.banks[1] = 0.25f;
    mp.SetMode(kMultiParameterBanks);
    mp.SetBankCount(6);
    mp.SetValueMode(kMultiParameterByFirstParameter);
    mp.SetDefaultValue(0.75);
    mp.SetValue(0.8);
    mp.SetGroup(NuString("G"));
    mp.SetInfo(NuString("I"));
    mp.SetEnabled(true);
    NuXMLItem root(NuString("Settings"));
    Save(source, root);

    NuMultiTestPlugin target;
    // The address is taken before loading because the first entry must be refilled in place.
    // Replacing the object would leave references such as those handed out by Drive dangling.
    NuMultiParameterEntry* first = &target.multi[2]->GetFirstEntry();
    target.Drive(0, 0, 0);  // multiparameter 0 has no element: reset on load
    NuMultiParameter::StoreList(NuStoreContext(false, &root), target.list, NuMultiTestPlugin::kMultis);
    NuMultiParameter& loaded = *target.multi[2];
    EXPECT_EQ(&loaded.GetFirstEntry(), first);
    EXPECT_FALSE(target.multi[0]->IsUsed());
    ASSERT_EQ(loaded.GetEntryCount(), 2);
    EXPECT_EQ(loaded.GetMode(), kMultiParameterBanks);
    EXPECT_EQ(loaded.GetBankCount(), 6);
    EXPECT_EQ(loaded.GetValueMode(), kMultiParameterByFirstParameter);
    EXPECT_EQ(loaded.GetDefaultValue(), 0.75);
    EXPECT_EQ(loaded.GetValue(), 0.8);
    // Loading puts the ramp at an end instead of at the value: 0.8 gives 1 here, and 0.25 in the
    // next test gives 0.
    EXPECT_EQ(loaded.GetRampPosition(), 1.0);
    EXPECT_EQ(loaded.GetGroup(), NuString("G"));
    EXPECT_EQ(loaded.GetInfo(), NuString("I"));
    EXPECT_TRUE(loaded.GetEnabled());
    const NuMultiParameterEntry& la = loaded.GetEntry(0);
    const NuMultiParameterEntry& lb = loaded.GetEntry(1);
    // The index comes back through the stored parameter name; the next test loads a name alone and
    // gets an index too.
    EXPECT_EQ(la.parameterIndex, 1);
    EXPECT_EQ(la.rangeMode, kRangeInterval);
    EXPECT_EQ(la.value, 0.125);
    EXPECT_EQ(la.maxValue, 0.75);
    EXPECT_TRUE(la.invert);
    EXPECT_TRUE(la.shapeEnabled);
    EXPECT_EQ(lb.parameterIndex, 3);
    EXPECT_TRUE(lb.useFirstRange);
    EXPECT_FALSE(lb.enabled);
    EXPECT_EQ(lb.banks[1], 0.25f);
}

TEST(MultiParameterStorage, EarlierFormsAndCaseOfModeTexts) {
    NuMultiTestPlugin plugin;
    State state;
    // In this older layout the element has no Parameter child and holds the attributes and bank
    // text of its single entry itself.
    NuXMLItem* single = state.Add("MultiParameter0");
    single->SetAttribute(NuString("Mode"), NuString("banks"));
    // Mode texts are compared without regard to case, so neither spelling here matches the saved
    // form letter for letter.
    single->SetAttribute(NuString("ValueMode"), NuString("by FIRST parameter"));
    single->SetAttribute(NuString("BankCount"), NuString("2"));
    single->SetAttribute(NuString("Value"), NuString("0.25"));
    single->SetAttribute(NuString("ParameterName"), NuString("Mix"));
    // The number is the range mode, and 4 is the interval.
    single->SetAttribute(NuString("FullRange"), NuString("4"));
    single->SetText(NuString("0000803F00000000"));
    NuXMLItem* unknown = state.Add("MultiParameter1");
    // An unknown mode text falls back to Normal and does not stop the entry below it from loading.
    unknown->SetAttribute(NuString("Mode"), NuString("Wobble"));
    unknown->AddSubItem(NuString("Parameter"))->SetAttribute(NuString("ParameterName"), NuString("Q"));
    state.LoadInto(plugin);

    NuMultiParameter& a = *plugin.multi[0];
    EXPECT_EQ(a.GetMode(), kMultiParameterBanks);
    EXPECT_EQ(a.GetValueMode(), kMultiParameterByFirstParameter);
    EXPECT_EQ(a.GetBankCount(), 2);
    ASSERT_EQ(a.GetEntryCount(), 1);
    EXPECT_EQ(a.GetFirstEntry().parameterIndex, 3);
    EXPECT_EQ(a.GetFirstEntry().rangeMode, kRangeInterval);
    // The "Value" attribute serves both the multiparameter and the entry.
    EXPECT_EQ(a.GetValue(), 0.25);
    EXPECT_EQ(a.GetFirstEntry().value, 0.25);
    // The element has no MaxValue, so this is the value used when the attribute is missing.
    EXPECT_EQ(a.GetFirstEntry().maxValue, 1.0);
    EXPECT_EQ(a.GetFirstEntry().banks[0], 1.0f);
    EXPECT_EQ(a.GetFirstEntry().banks[1], 0.0f);
    EXPECT_EQ(a.GetRampPosition(), 0.0);

    NuMultiParameter& b = *plugin.multi[1];
    EXPECT_EQ(b.GetMode(), kMultiParameterNormal);
    EXPECT_EQ(b.GetFirstEntry().parameterIndex, 2);
    EXPECT_TRUE(b.GetFirstEntry().enabled);
}

TEST(MultiParameterStorage, BadNumbersLoadClampedAndBadBankTextKeepsTheBanks) {
    struct Case {
        const char* label;
        const char* bankCount;
        int32_t digits;  // length of the bank text; -1 for count x 8
        const char* value;
        const char* switchTime;
        int32_t expectedCount;
        double expectedValue;
        double expectedSwitchTime;
        bool banksLoaded;
    };
    // Bank counts are held to 2..32, values to 0..1 and switch times to 0..60, while "nan" gives
    // 0.5 for the value and 1 for the time. The bank text must have exactly eight digits per bank
    // of the clamped count. A count of 1000 is cut to 32, so 8000 digits are refused although they
    // match the stored count, and 256 are accepted. For 4 banks, 30 digits fall two short of 32.
    const Case cases[] = {
        {"huge count", "1000", 8000, "0.5", "0", 32, 0.5, 0.0, false},
        {"huge count, digits for 32", "1000", 256, "50", "-1", 32, 1.0, 0.0, true},
        {"zero count", "0", -1, "nan", "nan", 2, 0.5, 1.0, true},
        {"one", "1", -1, "-4", "61", 2, 0.0, 60.0, true},
        {"negative", "-3", -1, "0.75", "2", 2, 0.75, 2.0, true},
        {"saturating", "99999999999999999999", -1, "0.1", "1", 32, 0.1, 1.0, true},
        {"short text", "4", 30, "0.5", "1", 4, 0.5, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NuMultiTestPlugin plugin;
        State state;
        NuXMLItem* element = state.Add("MultiParameter0");
        element->SetAttribute(NuString("Mode"), NuString("Banks"));
        element->SetAttribute(NuString("BankCount"), NuString(c.bankCount));
        element->SetAttribute(NuString("Value"), NuString(c.value));
        element->SetAttribute(NuString("SwitchTime"), NuString(c.switchTime));
        NuXMLItem* entry = element->AddSubItem(NuString("Parameter"));
        entry->SetAttribute(NuString("ParameterName"), NuString("Gain"));
        entry->SetAttribute(NuString("Value"), NuString("7"));
        // The expected counts already lie within the limits, so clamping leaves them as they are.
        const int32_t count = NuMultiParameter::ClampBankCount(c.expectedCount);
        const int32_t digits = c.digits < 0 ? count * 8 : c.digits;
        // Every float as 00 00 80 3E.
        NuString bankText;
        // Whole groups come first and the loop below adds the rest: 30 digits are three groups and
        // six zeros.
        for (int32_t i = 0; i < digits / 8; ++i)
            bankText += "0000803E";
        for (int32_t i = (digits / 8) * 8; i < digits; ++i)
            bankText += "0";
        entry->SetText(bankText);
        state.LoadInto(plugin);
        NuMultiParameter& mp = *plugin.multi[0];
        EXPECT_EQ(mp.GetBankCount(), c.expectedCount);
        EXPECT_EQ(mp.GetValue(), c.expectedValue);
        EXPECT_EQ(mp.GetSwitchTime(), c.expectedSwitchTime);
        // The digits 0000803E are the bytes of 3E800000, which is 0.25f. Refused text leaves the
        // initial 0.5f in place.
        EXPECT_EQ(mp.GetFirstEntry().banks[0], c.banksLoaded ? 0.25f : 0.5f);
        // Index 32 lies just past the largest bank count, so a load that wrote one bank too many
        // would change it.
        EXPECT_EQ(mp.GetFirstEntry().banks[32], 0.5f);
        if (c.banksLoaded) {
            // The entry's "7" is clamped to 1. This is checked just for the rows whose bank text
            // is accepted.
            EXPECT_EQ(mp.GetFirstEntry().value, 1.0);
        }
        // Whatever was loaded must still drive the target with a finite number, even after the
        // "nan" texts.
        mp.ApplyValue(false);
        EXPECT_TRUE(std::isfinite(plugin.Target(0)));
    }
}

TEST(MultiParameterStorage, EntryCountIsBoundedAndLaterElementsStillLoad) {
    NuMultiTestPlugin plugin;
    State state;
    NuXMLItem* element = state.Add("MultiParameter0");
    element->SetAttribute(NuString("Mode"), NuString("Normal"));
    // Far more entries than allowed are offered. The surplus has to be dropped without counting as
    // a failure, since a failure would end the list before MultiParameter3.
    for (int32_t i = 0; i < 100000; ++i)
        element->AddSubItem(NuString("Parameter"))->SetAttribute(NuString("ParameterName"), NuString("Q"));
    state.Add("MultiParameter3")->AddSubItem(NuString("Parameter"));
    state.LoadInto(plugin);
    EXPECT_EQ(plugin.multi[0]->GetEntryCount(), NuMultiParameter::kMaxEntries);
    EXPECT_EQ(plugin.multi[3]->GetEntryCount(), 1);
    // A Parameter child without attributes is enough to make the multiparameter count as used.
    EXPECT_TRUE(plugin.multi[3]->IsUsed());
}

TEST(MultiParameterStorage, AFailureEndsTheListAndKeepsWhatLoaded) {
    NuMultiTestPlugin plugin;
    // This name shows whether multiparameter 2 was touched: both loading its element and resetting
    // it would replace "kept".
    plugin.multi[2]->SetName(NuString("kept"));
    State state;
    state.Add("MultiParameter0")->SetAttribute(NuString("Name"), NuString("first"));
    NuXMLItem* bad = state.Add("MultiParameter1");
    bad->SetAttribute(NuString("Mode"), NuString("Banks"));
    bad->SetAttribute(NuString("Name"), NuString("second"));
    // "ZZ" is neither hex nor of the right length. The mode must be Banks for this text to matter,
    // as the other modes store none.
    bad->AddSubItem(NuString("Parameter"))->SetText(NuString("ZZ"));
    state.Add("MultiParameter2")->SetAttribute(NuString("Name"), NuString("third"));
    state.LoadInto(plugin);
    EXPECT_EQ(plugin.multi[0]->GetName(), NuString("first"));
    // The element's own attributes are taken over before its entries are read, so the name
    // survives the failure in the entry.
    EXPECT_EQ(plugin.multi[1]->GetName(), NuString("second"));
    EXPECT_EQ(plugin.multi[2]->GetName(), NuString("kept"));
}

}  // namespace
