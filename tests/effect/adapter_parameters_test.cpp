/*
 * Drives a test adapter through parameter descriptions and reads the result back as a host would,
 * by position, identifier and normalised value. A test that needs particular records assigns
 * NuEffectTestProduct::Configure before it builds the adapter, and InitializeWith comes before the
 * first access by position. Two numberings run side by side: the host position, which follows the
 * sort by order key, and the own index, which counts the product's records whether or not they
 * reach the host. Several tests therefore check the same adapter twice, once through
 * GetParameterID and once through GetParameterLists().Find. The suite runs for the full and the
 * reduced edition with the same expectations.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/event_processor.h"
#include "effect/parameter_base_custom.h"
#include "ui/window/windows.h"
#include "tests/effect/effect_fixture.h"

// The host parameter list that the adapter builds from a product's
// parameter descriptions: order keys, own indices, group names, the
// parameter lists, custom and ready-made adapters, and the rebuild.

namespace {

using Definition = NuPluginParameterDefinition;

// Keeps only the low byte of a character, which is enough because the names in these tests are
// plain ASCII.
std::string Narrow(const NuString& text) {
    std::string result;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        result.push_back(static_cast<char>(text.GetChar(i)));
    return result;
}

// Walks the total count and not the visible one, so temporary adapters behind the visible ones are
// included. The rebuild test needs that when it looks for duplicate identifiers.
std::vector<std::string> HostIdentifiers(NuAudioPlugin& plugin) {
    std::vector<std::string> ids;
    for (int32_t i = 0; i < plugin.GetTotalParameterCount(); ++i)
        ids.push_back(Narrow(plugin.GetParameterID(i)));
    return ids;
}

// A ready-made adapter a product hands over in its special list.
class ReadyMadeAdapter : public ParameterMainBase {
public:
    double GetValue(uint32_t) override { return value; }
    void SetValue(uint32_t, double v, bool) override { value = v; }
    // The start value doubles as a mark: tests that expect the adapter to be left alone compare
    // with 0.25 afterwards.
    double value = 0.25;
};

// The bool selects the edition, true for the full one. A test must hand Edition() to its adapter,
// or both runs would exercise the same edition.
class AdapterParameters : public NuEffectTest, public ::testing::WithParamInterface<bool> {
protected:
    const NuEdition& Edition() const { return GetParam() ? FullEdition() : ReducedEdition(); }
};

INSTANTIATE_TEST_SUITE_P(Editions, AdapterParameters, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Full" : "Reduced"; });

// Records of every shape: non-automatable ones, a group with and without a
// switch, the new-section bit, a text record, equal keys.
void DescribeMixedProduct(NuEffectTestProduct& p) {
    // The last two arguments are the flags and the order key. Own indices follow the calls from 0,
    // so Gain gets 2 and Late 9: the two records with flags 0x00 stay out of the host list but
    // still use up indices 0 and 1.
    p.Add(Definition::kKindFloat, "Skip1", 0x00, 5);
    p.Add(Definition::kKindInteger, "Skip2", 0x00, 5);
    p.Add(Definition::kKindFloat, "Gain", 0x01, 10);
    // The switch makes the group a host parameter of its own, listed as "Band - Band". Filter has
    // no switch and only lends its name to the record after it.
    p.Add(Definition::kKindGroup, "Band", 0x01, 10).groupSwitch = &p.groupSwitch;
    p.Add(Definition::kKindEnumeration, "Mode", 0x01, 5);
    p.Add(Definition::kKindGroup, "Filter", 0x01, 10);
    p.Add(Definition::kKindOnOff, "Active", 0x01, 80);
    // The bit closes the Filter group, so the identifier is plain "Out" instead of "Filter - Out",
    // and Late stays ungrouped too.
    p.Add(Definition::kKindFloat, "Out", 0x01, 10).flags2 = Definition::kFlag2EndsGroup;
    // Gets no adapter in spite of flags 0x01; its own index 8 is among the absent ones checked
    // below.
    p.Add(Definition::kKindText, "Label", 0x01, 10);
    p.Add(Definition::kKindFloat, "Late", 0x01, 73);
}

}  // namespace

TEST_P(AdapterParameters, HostListIsSortedByOrderKeyStableForEqualKeysWithGroupIdentifiers) {
    NuEffectTestProduct::Configure = DescribeMixedProduct;
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    ASSERT_NE(adapter.GetProduct(), nullptr);

    // Gain, Band and Out share key 10 and have own indices 2, 3 and 7. A sort that is not stable
    // could swap them and so change which parameter a host position means.
    const std::vector<std::string> expected = {
        "Band - Mode",                // key 5
        "Gain", "Band - Band", "Out",  // key 10, in creation order; "Out" starts a new section
        "Late",                       // key 73, made before the triggers
        "Preset trigger - previous", "Preset trigger - next",
        "Filter - Active",            // key 80; a group without a switch still names it
    };
    EXPECT_EQ(HostIdentifiers(adapter), expected);
    EXPECT_EQ(adapter.GetVisibleParameterCount(), static_cast<int32_t>(expected.size()));

    // Own indices count every record; the lists hold index mod 8.
    const auto& lists = adapter.GetParameterLists();
    // Six product records have an adapter here. The two preset triggers are host parameters but
    // not product records, which is why 8 visible parameters go with a count of 6.
    EXPECT_EQ(lists.count, 6);
    struct Slot {
        uint32_t index;
        const char* name;
    };
    for (const Slot& s : {Slot{2, "Gain"}, Slot{3, "Band"}, Slot{4, "Mode"}, Slot{6, "Active"}, Slot{7, "Out"},
                          Slot{9, "Late"}}) {
        SCOPED_TRACE(s.name);
        NuAudioPlugin::AutomationAdapter* found = lists.Find(s.index);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(Narrow(found->GetParameterName(0)), s.name);
        // The downcast relies on the lists holding only adapters made from product records;
        // special adapters are kept out of them.
        EXPECT_EQ(static_cast<ParameterBase*>(found)->definitionIndex, s.index);
    }
    EXPECT_EQ(lists.lists[2].GetCount(), 1);   // the first automatable record after two skipped ones
    // 9 mod 8 is 1, the list where the skipped record with index 1 would also be. A count of 1
    // shows that it was not entered.
    EXPECT_EQ(lists.lists[1].GetCount(), 1);   // index 9
    // 0 and 1 are not automatable, 5 is the group without a switch, 8 the text record, and 10 lies
    // past the last record. Since 10 falls into the same list as Gain (10 mod 8 = 2), Find has to
    // compare the whole index.
    for (uint32_t absent : {0u, 1u, 5u, 8u, 10u})
        EXPECT_EQ(lists.Find(absent), nullptr) << absent;
}

TEST_P(AdapterParameters, HostSetsAndReadsProductRecordsThroughTheAdapters) {
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) {
        Definition& gain = p.Add(Definition::kKindFloat, "Gain", 0x01, 1);
        gain.minimum = -10.0;
        gain.maximum = 10.0;
    };
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    ASSERT_EQ(Narrow(adapter.GetParameterID(0)), "Gain");
    // Host values run from 0 to 1 and the record holds the real value: -10 + 0.75 * 20 = 5.
    // Reading back inverts this.
    adapter.SetParameter(0, 0.75);
    EXPECT_DOUBLE_EQ(adapter.TestProduct()->GetInformation().parameters[0].value, 5.0);
    EXPECT_DOUBLE_EQ(adapter.GetParameter(0), 0.75);

    // The triggers are custom parameters over the adapter's own records.
    adapter.SetParameter(2, 0.5);
    // Position 0 is Gain and position 1 the previous trigger, so the write to position 2 must
    // arrive in the record of the next trigger.
    EXPECT_DOUBLE_EQ(adapter.GetPresetTriggerNext().value, 0.5);
    EXPECT_EQ(adapter.GetPresetTriggerNext().customAdapter, adapter.GetAutomationAdapterAt(2));
}

TEST_P(AdapterParameters, AnInvalidKindEndsCreationKeepingEarlierAdaptersAndTheInstanceStillProcesses) {
    for (int32_t kind : {6, 8, 200}) {
        SCOPED_TRACE(kind);
        // Declared outside the inner block so that it outlives the adapter and its value can still
        // be read after the adapter's destruction.
        ReadyMadeAdapter special;
        NuEffectTestProduct::Configure = [&](NuEffectTestProduct& p) {
            p.Add(Definition::kKindFloat, "Before", 0x01, 1);
            p.Add(kind, "Bad", 0x01, 1);
            p.Add(Definition::kKindFloat, "After", 0x01, 1);
            NuPluginSpecialParameter record;
            record.kind = NuPluginSpecialParameter::kReadyMadeAdapter;
            record.object = static_cast<NuAudioPlugin::AutomationAdapter*>(&special);
            p.GetInformation().specialParameters.Append(record);
        };
        {
            NuTestEffectAdapter adapter(Edition());
            adapter.InitializeWith();
            ASSERT_NE(adapter.GetProduct(), nullptr);
            // A count of 1 means that creation stopped at Bad: After, the special adapter and the
            // two preset triggers are all absent.
            ASSERT_EQ(adapter.GetAutomationAdapterCount(), 1);
            EXPECT_EQ(Narrow(adapter.GetAutomationAdapterAt(0)->GetParameterName(0)), "Before");

            PrepareStereo(adapter);
            NuEffectHostBlock block(64);
            block.Fill(0, 0.5f);
            adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
            // Parameter creation ended early, yet the audio path must work: the input 0.5 comes
            // out unchanged.
            EXPECT_EQ(block.out[0][10], 0.5f);
        }
        // Not owned by the plug-in, never touched by it.
        EXPECT_DOUBLE_EQ(special.value, 0.25);
    }
    // A record that is not automatable is never checked.
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) { p.Add(6, "Quiet", 0x00, 1); };
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    // The two visible parameters are the preset triggers.
    EXPECT_EQ(adapter.GetVisibleParameterCount(), 2);
}

TEST_P(AdapterParameters, CustomParametersAcceptKindsOneToFourOnly) {
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    // A refused record must leave no trace, neither an adapter in the list nor a pointer in the
    // record, so the count is taken before the first attempt.
    const int32_t before = adapter.GetAutomationAdapterCount();
    for (int32_t kind : {0, 5, 6, 7, 9}) {
        SCOPED_TRACE(kind);
        Definition record;
        record.kind = kind;
        try {
            adapter.CreateCustomParameter(&record, NuString("G"), 3);
            ADD_FAILURE() << "accepted";
        } catch (const NuException& e) {
            EXPECT_EQ(Narrow(e.GetMessageText()), "Invalid plugin parameter type.");
        }
        EXPECT_EQ(record.customAdapter, nullptr);
    }
    EXPECT_EQ(adapter.GetAutomationAdapterCount(), before);

    Definition integer;
    integer.kind = Definition::kKindInteger;
    integer.name = NuString("Channel");
    integer.intMaximum = 16;
    ParameterBaseCustom* made = adapter.CreateCustomParameter(&integer, NuString("MIDI controllers"), 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(integer.customAdapter, made);
    // The new adapter is addressed by host position only after this call; position 0 is then the
    // custom parameter, with its group name in front.
    adapter.UpdateParameterIndices();
    EXPECT_EQ(Narrow(adapter.GetParameterID(0)), "MIDI controllers - Channel");
    adapter.SetParameter(0, 0.5);
    // Half of the maximum 16 gives 8, written to the integer field of the record and not to its
    // floating-point value.
    EXPECT_EQ(integer.intValue, 8);
}

TEST_P(AdapterParameters, AReadyMadeAdapterIsListedButNeverDeleted) {
    // The test owns the object. If the adapter deleted it as well, the last check would read freed
    // memory and this pointer would delete it a second time.
    auto special = std::make_unique<ReadyMadeAdapter>();
    NuEffectTestProduct::Configure = [&](NuEffectTestProduct& p) {
        p.Add(Definition::kKindFloat, "Gain", 0x01, 10);
        NuPluginSpecialParameter record;
        record.kind = NuPluginSpecialParameter::kReadyMadeAdapter;
        record.name = NuString("Generator");
        record.object = static_cast<NuAudioPlugin::AutomationAdapter*>(special.get());
        // Key 2 sorts before Gain's 10, so Generator takes host position 0, the one that
        // SetParameter uses below.
        record.order = 2;
        p.GetInformation().specialParameters.Append(record);
    };
    {
        NuTestEffectAdapter adapter(Edition());
        adapter.InitializeWith();
        EXPECT_EQ(HostIdentifiers(adapter),
                  (std::vector<std::string>{"Generator", "Gain", "Preset trigger - previous", "Preset trigger - next"}));
        EXPECT_FALSE(special->owned);
        EXPECT_EQ(adapter.GetParameterLists().count, 1);   // special adapters stay out of the lists
        adapter.SetParameter(0, 0.75);
        EXPECT_DOUBLE_EQ(special->value, 0.75);
    }
    EXPECT_DOUBLE_EQ(special->value, 0.75);
}

TEST_P(AdapterParameters, ARebuildExchangesOnlyTheDynamicAdapters) {
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) {
        // Dynamic records count only with this flag; the next test leaves it out.
        p.GetInformation().flags |= NuPluginInformation::kDynamicParameters;
        p.Add(Definition::kKindFloat, "Fixed", 0x01, 1);
        p.Add(Definition::kKindOnOff, "Switch", 0x01, 1);
        // Own indices go on from the fixed records: Fixed is 0, Switch 1, Dyn A 2 and Dyn B 3.
        p.AddDynamic(Definition::kKindFloat, "Dyn A", 90);
        p.AddDynamic(Definition::kKindFloat, "Dyn B", 90);
    };
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    NuEffectTestProduct& product = *adapter.TestProduct();
    ASSERT_TRUE(adapter.HasDynamicParameters());
    const int32_t visible = adapter.GetVisibleParameterCount();
    // Fixed, Switch and the two preset triggers. The two dynamic adapters add to the total of 6
    // but stay outside the visible count.
    EXPECT_EQ(visible, 4);
    EXPECT_EQ(adapter.GetTotalParameterCount(), 6);
    NuAudioPlugin::AutomationAdapter* fixed = adapter.GetParameterLists().Find(0);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(adapter.GetParameterLists().Find(3), nullptr);

    // The product drops both dynamic records and offers one new one.
    product.GetInformation().dynamicParameters.Free();
    // The records change first and the adapters follow only on the rebuild request, so no dynamic
    // adapter is used in between.
    product.AddDynamic(Definition::kKindInteger, "Dyn C", 90);
    EXPECT_EQ(product.AskForRebuild(), 0);

    EXPECT_EQ(adapter.GetVisibleParameterCount(), visible);
    // 6 minus the two dropped plus the new one gives 5, and Dyn C takes over own index 2 from Dyn
    // A.
    EXPECT_EQ(adapter.GetTotalParameterCount(), 5);
    // The pointer is compared and not the name: a fixed adapter has to survive the exchange as the
    // same object.
    EXPECT_EQ(adapter.GetParameterLists().Find(0), fixed);
    NuAudioPlugin::AutomationAdapter* replacement = adapter.GetParameterLists().Find(2);
    ASSERT_NE(replacement, nullptr);
    EXPECT_TRUE(replacement->temporary);
    EXPECT_EQ(Narrow(replacement->GetParameterName(0)), "Dyn C");
    // The removed index finds nothing (and nothing deleted is reached).
    EXPECT_EQ(adapter.GetParameterLists().Find(3), nullptr);
    EXPECT_EQ(adapter.GetParameterLists().count, 3);
    const std::vector<std::string> ids = HostIdentifiers(adapter);
    // A set drops duplicates, so equal sizes mean that the identifiers are unique, those of
    // temporary adapters included.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());

    // Dropping the temporary adapters empties their pairs as well.
    EXPECT_EQ(product.AskToDropTemporaryAdapters(), 0);
    EXPECT_EQ(adapter.GetParameterLists().Find(2), nullptr);
    // Fixed and Switch remain in the lists; with the two triggers the total is back at the visible
    // count of 4.
    EXPECT_EQ(adapter.GetParameterLists().count, 2);
    EXPECT_EQ(adapter.GetTotalParameterCount(), 4);
}

TEST_P(AdapterParameters, AProductWithoutADynamicSetIgnoresTheRebuildRequest) {
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) {
        p.Add(Definition::kKindFloat, "Fixed", 0x01, 1);
        // Present but not declared: never read.
        p.AddDynamic(Definition::kKindFloat, "Undeclared", 90);
    };
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    std::vector<NuAudioPlugin::AutomationAdapter*> before;
    for (int32_t i = 0; i < adapter.GetAutomationAdapterCount(); ++i)
        before.push_back(adapter.GetAutomationAdapterAt(i));
    // Fixed and the two triggers; the undeclared record has no adapter.
    EXPECT_EQ(before.size(), 3u);
    adapter.TestProduct()->AskForRebuild();
    ASSERT_EQ(adapter.GetAutomationAdapterCount(), static_cast<int32_t>(before.size()));
    // Equal pointers at equal positions show that the request neither recreated nor moved an
    // adapter.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(adapter.GetAutomationAdapterAt(static_cast<int32_t>(i)), before[i]);
}

TEST_P(AdapterParameters, ClearingTheAdaptersDeletesOwnedOnesAndUnlinksTheOthers) {
    NuTestEffectAdapter adapter(Edition());
    adapter.ClearAutomationAdapters();   // an empty list
    EXPECT_EQ(adapter.GetAutomationAdapterCount(), 0);
    // Capacity 0 means that the clear gives back the list's storage as well, not just its entries.
    EXPECT_EQ(adapter.automationAdapters_.GetCapacity(), 0);

    ReadyMadeAdapter kept;
    // The object lives on the stack, so the flag must be cleared before it is added; the clear
    // would otherwise delete it.
    kept.owned = false;
    adapter.AddAutomationAdapter(&kept);
    adapter.AddAutomationAdapter(new ReadyMadeAdapter());
    adapter.ClearAutomationAdapters();
    EXPECT_EQ(adapter.GetAutomationAdapterCount(), 0);
    EXPECT_EQ(adapter.automationAdapters_.GetCapacity(), 0);
    EXPECT_DOUBLE_EQ(kept.value, 0.25);
}

namespace {

// Counts the two events separately, because the immediate one runs inside SetParameter and the
// display one later.
class CustomListener : public NuEventTarget {
public:
    void OnNow(NuOnNotifyParams*) { ++now; }
    void OnDisplay(NuOnNotifyParams*) { ++display; }
    int32_t now = 0;
    int32_t display = 0;
};

}  // namespace

TEST_P(AdapterParameters, CustomParametersTellTheirOwnListenersNeverTheProduct) {
    // Declared before the adapter and so destroyed after it, since the trigger's events refer to
    // the listener.
    CustomListener listener;
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) { p.Add(Definition::kKindFloat, "Gain", 0x01, 1); };
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    // Ties host position 1 to the previous trigger; the SetParameter calls below depend on it.
    ASSERT_EQ(Narrow(adapter.GetParameterID(1)), "Preset trigger - previous");
    auto* trigger = static_cast<ParameterBaseCustom*>(adapter.GetPresetTriggerPrevious().customAdapter);
    ASSERT_NE(trigger, nullptr);
    trigger->onChangeNow.AddMethodHandler(&listener, &CustomListener::OnNow);
    const int32_t resets = adapter.TestProduct()->resetCount;

    // Silent or not, the immediate listeners run; without display listeners
    // nothing waits for the editor.
    adapter.SetParameter(1, 0.25, true);
    adapter.SetParameter(1, 0.5, false);
    EXPECT_EQ(listener.now, 2);
    EXPECT_EQ(adapter.GetUpdateListCount(), 0);
    EXPECT_DOUBLE_EQ(adapter.GetPresetTriggerPrevious().value, 0.5);

    trigger->onChange.AddMethodHandler(&listener, &CustomListener::OnDisplay);
    adapter.SetParameter(1, 0.75, true);
    EXPECT_EQ(adapter.GetUpdateListCount(), 0);
    // With a display listener present the last argument decides: true left the update list empty
    // above, false makes the trigger wait for the editor.
    adapter.SetParameter(1, 1.0, false);
    EXPECT_TRUE(adapter.IsUpdatePending(trigger));

    // The display listeners run on the user-interface thread, and only
    // while the window system exists.
    trigger->UpdateEditor();
    EXPECT_EQ(trigger->onChange.GetQueueCount(), 0);
    {
        NuWindows windows(nullptr);
        NuSetWindows(&windows);
        // Only queues the event. The listener runs when ExecuteEvents empties the queue.
        trigger->UpdateEditor();
        EXPECT_EQ(trigger->onChange.GetQueueCount(), 1);
        NuGetEventProcessor().ExecuteEvents();
        // Taken back before windows leaves its scope, so the global pointer does not outlive the
        // object.
        NuSetWindows(nullptr);
    }
    EXPECT_EQ(listener.display, 1);
    EXPECT_EQ(adapter.TestProduct()->resetCount, resets);
}
