#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "midi/multi_parameter.h"
#include "tests/effect/state_fixture.h"

// A settings load reads its element ahead of the locks and applies what it
// read in one held step. What it applies must be what reading under the
// locks gives, for every kind of element, and what other threads set
// between the reading and the applying must not be lost where the element
// does not decide it.

namespace {

class StateReadAhead : public NuEffectTest {
protected:
    void SetUp() override {
        NuEffectTest::SetUp();
        NuEffectTestProduct::Configure = DescribeStateProduct;
    }

    // A full-edition instance with three multiparameters in use (banks,
    // switch, normal) and some MIDI records.
    std::unique_ptr<NuTestKorvellPlugin> MakeRich() {
        auto plugin = std::make_unique<NuTestKorvellPlugin>(FullEdition());
        plugin->InitializeWith();
        EXPECT_NE(plugin->GetProduct(), nullptr);
        PrepareStereo(*plugin);
        plugin->Level() = 42.0;

        NuMultiParameter& banks = *plugin->GetMultiParameter(0);
        banks.SetMode(kMultiParameterBanks);
        banks.SetBankCount(6);
        banks.SetValue(0.25);
        while (banks.GetEntryCount() < 3)
            banks.AddEntry();
        for (int32_t k = 0; k < 3; ++k) {
            NuMultiParameterEntry& entry = banks.GetEntry(k);
            entry.enabled = true;
            entry.parameterIndex = k % 2;
            entry.parameterName = plugin->GetParameterID(k % 2);
            entry.value = 0.1 * (k + 1);
            for (int32_t b = 0; b < 6; ++b)
                entry.banks[b] = static_cast<float>((k * 6 + b) / 17.0);
        }
        NuMultiParameter& toggle = *plugin->GetMultiParameter(1);
        toggle.SetMode(kMultiParameterSwitch);
        toggle.SetValue(1.0);
        toggle.GetEntry(0).enabled = true;
        toggle.GetEntry(0).parameterName = plugin->GetParameterID(1);
        toggle.GetEntry(0).parameterIndex = 1;
        NuMultiParameter& plain = *plugin->GetMultiParameter(2);
        plain.GetEntry(0).enabled = true;
        plain.GetEntry(0).maxValue = 0.75;
        plain.SetValue(0.9);

        NuMIDIControllers& midi = plugin->GetMIDIControllers();
        midi.SetControllersEnabled(true);
        for (int32_t r = 0; r < 3; ++r) {
            NuControllerRecord& controller = midi.GetController(r);
            controller.parameterIndex.store(0);
            controller.parameterName = plugin->GetParameterID(0);
            controller.value.store(0.1 * r);
            controller.controller.store(7 + r);
            controller.enabled.store(true);
            NuNoteControllerRecord& note = midi.GetNoteController(r + 4);
            note.parameterIndex.store(1);
            note.parameterName = plugin->GetParameterID(1);
            note.note.store(40 + r);
            note.enabled.store(true);
        }
        return plugin;
    }

    // A plain instance that differs from the rich one everywhere a load
    // decides, with a multiparameter ramp turned round.
    std::unique_ptr<NuTestKorvellPlugin> MakeOther() {
        auto plugin = std::make_unique<NuTestKorvellPlugin>(FullEdition());
        plugin->InitializeWith();
        EXPECT_NE(plugin->GetProduct(), nullptr);
        PrepareStereo(*plugin);
        plugin->Level() = 7.0;
        NuMultiParameter& multi = *plugin->GetMultiParameter(1);
        multi.SetMode(kMultiParameterSwitch);
        multi.ToggleSwitch();
        plugin->GetMultiParameter(3)->GetEntry(0).enabled = true;
        plugin->GetMIDIControllers().GetController(9).enabled.store(true);
        return plugin;
    }

    static NuXMLItem SavedSettings(NuTestKorvellPlugin& plugin) {
        NuXMLItem root(NuString("settings"));
        NuStoreContext saving(true, &root);
        plugin.StoreSettings(saving);
        return root;
    }

    static NuXMLItem* MultiElement(NuXMLItem& root, int32_t index) {
        NuXMLItem* list = root.FindSubItem(NuString("MultiParameters"));
        if (list == nullptr)
            return nullptr;
        NuString name("MultiParameter");
        name += NuString::FromInteger(index);
        return list->FindSubItem(name);
    }

    struct RampState {
        double value;
        double position;
        double direction;
        bool running;
        int32_t entries;
    };
    static RampState Ramp(NuTestKorvellPlugin& plugin, int32_t index) {
        NuMultiParameter& multi = *plugin.GetMultiParameter(index);
        return {multi.GetValue(), multi.GetRampPosition(), multi.GetRampDirection(), multi.IsRampRunning(),
                multi.GetEntryCount()};
    }
    static void ExpectSameRamps(NuTestKorvellPlugin& a, NuTestKorvellPlugin& b, const std::string& label) {
        for (int32_t i = 0; i < 4; ++i) {
            const RampState x = Ramp(a, i);
            const RampState y = Ramp(b, i);
            EXPECT_EQ(x.value, y.value) << label << ", multiparameter " << i;
            EXPECT_EQ(x.position, y.position) << label << ", multiparameter " << i;
            EXPECT_EQ(x.direction, y.direction) << label << ", multiparameter " << i;
            EXPECT_EQ(x.running, y.running) << label << ", multiparameter " << i;
            EXPECT_EQ(x.entries, y.entries) << label << ", multiparameter " << i;
        }
    }
};

// Read ahead and applied, against read under the locks (a renumbering of
// the parameters in between makes the load read the indices again there),
// for complete, older, partial and damaged elements.
TEST_F(StateReadAhead, AppliedReadingEqualsReadingUnderTheLocks) {
    auto rich = MakeRich();
    const NuXMLItem saved = SavedSettings(*rich);

    struct Case {
        const char* name;
        std::function<void(NuXMLItem&)> change;
    };
    const Case cases[] = {
        {"complete", [](NuXMLItem&) {}},
        {"no multiparameters", [](NuXMLItem& root) { root.DeleteSubItemsNamed(NuString("MultiParameters")); }},
        {"no MIDI lists",
         [](NuXMLItem& root) {
             root.DeleteSubItemsNamed(NuString("Controllers"));
             root.DeleteSubItemsNamed(NuString("NoteControllers"));
         }},
        {"stored value missing",
         [](NuXMLItem& root) {
             for (int32_t i = 0; i < 3; ++i)
                 MultiElement(root, i)->RemoveAttribute(NuString("Value"));
         }},
        {"earlier single-entry form",
         [](NuXMLItem& root) {
             NuXMLItem* element = MultiElement(root, 2);
             NuXMLItem entry = *element->GetSubItemAt(0);
             element->DeleteSubItemsNamed(NuString("Parameter"));
             for (int32_t k = 0; k < entry.GetAttributeCount(); ++k)
                 element->SetAttribute(entry.GetAttributes()[k]->name, entry.GetAttributes()[k]->value);
         }},
        {"damaged bank values",
         [](NuXMLItem& root) { MultiElement(root, 0)->GetSubItemAt(1)->SetText(NuString("0011")); }},
        {"damaged bank values of the last one",
         [](NuXMLItem& root) {
             NuXMLItem* element = MultiElement(root, 1);
             element->SetAttribute(NuString("Mode"), NuString("Banks"));
             element->GetSubItemAt(0)->SetText(NuString("zz"));
         }},
        {"stray parameter values",
         [](NuXMLItem& root) {
             root.SetAttribute(NuString("parameterlevel"), NuString("nan"));
             root.RemoveAttribute(NuString("parametermode"));
         }},
    };
    for (const Case& c : cases) {
        NuXMLItem document(saved);
        c.change(document);

        // Both instances renumber their parameters at the same moment of
        // their loads: after the reading for one, before it for the other.
        auto ahead = MakeOther();
        {
            NuXMLItem root(document);
            ahead->UpdateParameterIndices();
            NuStoreContext loading(false, &root);
            EXPECT_TRUE(ahead->StoreSettings(loading)) << c.name;
        }
        auto under = MakeOther();
        {
            NuXMLItem root(document);
            auto prepared = under->PrepareSettingsLoad(&root);
            ASSERT_NE(prepared, nullptr) << c.name;
            under->UpdateParameterIndices();
            EXPECT_TRUE(under->HandPreparedSettings(std::move(prepared)) == nullptr) << c.name;
            NuStoreContext loading(false, &root);
            EXPECT_TRUE(under->StoreSettings(loading)) << c.name;
        }
        EXPECT_EQ(DocumentBytes(SavedSettings(*ahead)), DocumentBytes(SavedSettings(*under))) << c.name;
        ExpectSameRamps(*ahead, *under, c.name);
    }
}

// The host moves a multiparameter and turns a switch round while the load
// reads: where the element stores a value it wins, else the host's value
// stays; the ramp direction is never loaded, so the host's turn stays. The
// result is the one of the host's changes made before the whole load.
TEST_F(StateReadAhead, ChangesBetweenReadingAndApplyingAreKeptWhereTheElementIsSilent) {
    auto rich = MakeRich();
    NuXMLItem document = SavedSettings(*rich);
    MultiElement(document, 1)->RemoveAttribute(NuString("Value"));
    MultiElement(document, 2)->RemoveAttribute(NuString("Value"));

    const auto hostChanges = [](NuTestKorvellPlugin& plugin) {
        plugin.GetMultiParameter(0)->SetValue(0.875);
        plugin.GetMultiParameter(2)->SetValue(0.125);
        NuMultiParameter& toggle = *plugin.GetMultiParameter(1);
        toggle.SetMode(kMultiParameterSwitch);
        toggle.ToggleSwitch();
        toggle.ToggleSwitch();
        toggle.ToggleSwitch();
    };

    auto between = MakeOther();
    NuXMLItem root(document);
    auto prepared = between->PrepareSettingsLoad(&root);
    ASSERT_NE(prepared, nullptr);
    hostChanges(*between);
    between->HandPreparedSettings(std::move(prepared));
    NuStoreContext loading(false, &root);
    ASSERT_TRUE(between->StoreSettings(loading));

    auto before = MakeOther();
    hostChanges(*before);
    NuXMLItem again(document);
    NuStoreContext loadingAgain(false, &again);
    ASSERT_TRUE(before->StoreSettings(loadingAgain));

    EXPECT_EQ(between->GetMultiParameter(0)->GetValue(), 0.25);
    EXPECT_EQ(between->GetMultiParameter(2)->GetValue(), 0.125);
    EXPECT_EQ(DocumentBytes(SavedSettings(*between)), DocumentBytes(SavedSettings(*before)));
    ExpectSameRamps(*between, *before, "host changes in between");
}

// A prepared load is for its own element and is used once: another
// element's load reads for itself, and the spent one matches nothing.
TEST_F(StateReadAhead, APreparedLoadServesOnlyItsElementAndOnlyOnce) {
    auto rich = MakeRich();
    const NuXMLItem richSettings = SavedSettings(*rich);
    auto other = MakeOther();
    const NuXMLItem otherSettings = SavedSettings(*other);

    auto plugin = MakeOther();
    NuXMLItem first(richSettings);
    NuXMLItem second(otherSettings);
    plugin->HandPreparedSettings(plugin->PrepareSettingsLoad(&first));
    NuStoreContext loadingSecond(false, &second);
    ASSERT_TRUE(plugin->StoreSettings(loadingSecond));
    EXPECT_EQ(DocumentBytes(SavedSettings(*plugin)), DocumentBytes(otherSettings));

    NuStoreContext loadingFirst(false, &first);
    ASSERT_TRUE(plugin->StoreSettings(loadingFirst));
    EXPECT_EQ(DocumentBytes(SavedSettings(*plugin)), DocumentBytes(richSettings));
    // The hand-over comes back spent: loading the same element again, with
    // the spent one handed over, reads it anew.
    auto spent = plugin->HandPreparedSettings(nullptr);
    ASSERT_NE(spent, nullptr);
    plugin->HandPreparedSettings(std::move(spent));
    NuStoreContext loadingOther(false, &second);
    ASSERT_TRUE(plugin->StoreSettings(loadingOther));
    EXPECT_EQ(DocumentBytes(SavedSettings(*plugin)), DocumentBytes(otherSettings));
    NuStoreContext loadingAgain(false, &first);
    ASSERT_TRUE(plugin->StoreSettings(loadingAgain));
    EXPECT_EQ(DocumentBytes(SavedSettings(*plugin)), DocumentBytes(richSettings));
}

}  // namespace
