/*
 * Runs parameter calls through a plugin product and through a host, then reads the outcome from
 * the definitions and from counters such as saveCount and resetCount. In the first tests a
 * ProductRig supplies a product with a filled table. Saving and loading use two separate rigs, so
 * a value can cross from one to the other only through the XML element. The randomiser test
 * compares two rigs that start from the same global random state. The last test swaps the table
 * for an adapter that throws on demand behind a NuAudioPlugin.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/global_objects.h"
#include "parameter_fixture.h"
#include "plugin/parameters/parameter_base.h"

namespace {

// The table is filled with the address of groupSwitch, a member of the same rig. A copied rig
// would still refer to the switch of the first one, so use each rig where it was built.
struct ProductRig {
    RecordingProduct product;
    uint8_t groupSwitch = 1;
    ProductRig() { FillTestDefinitions(product.GetInformation().parameters, &groupSwitch); }
    NuPluginParameterDefinition& Def(int32_t i) { return product.GetInformation().parameters[i]; }
};

// The node travels in slot 0, and a null pointer is put in unchanged, which lets a test reach the
// refusal.
int64_t CallWithNode(NuPlugin& plugin, int64_t operation, NuXMLItem* node) {
    NuPluginCallArguments arguments;
    arguments.slots[0].SetPointer(node);
    return plugin.Dispatch(operation, &arguments);
}

}  // namespace

// Operations 11 and 12 of the protocol reach the parameter storage and the
// product's own store call, and answer false (0) as the storage does.
TEST(ProductParameterCalls, SaveAndLoadThroughTheProtocol) {
    ProductRig saved;
    saved.Def(1).value = -3.25;
    saved.Def(4).intValue = -7;
    saved.Def(5).valueIndex = 2;
    NuXMLItem element;
    EXPECT_EQ(CallWithNode(saved.product, 11, &element), 0);
    EXPECT_EQ(saved.product.saveCount, 1);
    // An attribute's name is "parameter" plus the definition's name. The enumeration is stored as
    // its text, not its index, so loading has to find index 2 again from "Linear-phase FFT based".
    EXPECT_EQ(NuToStdString(element.GetAttribute(NuString("parametergain"), NuString())), "-3.25");
    EXPECT_EQ(NuToStdString(element.GetAttribute(NuString("parametermodeEnum"), NuString())),
              "Linear-phase FFT based");

    ProductRig loaded;
    EXPECT_EQ(CallWithNode(loaded.product, 12, &element), 0);
    EXPECT_EQ(loaded.product.loadCount, 1);
    // One load ends in one reset, although several definitions changed.
    EXPECT_EQ(loaded.product.resetCount, 1);
    EXPECT_EQ(loaded.Def(1).value, -3.25);
    EXPECT_EQ(loaded.Def(1).processingValue, -3.25);
    EXPECT_EQ(loaded.Def(4).intValue, -7);
    EXPECT_EQ(loaded.Def(5).valueIndex, 2);

    // A missing node is refused before anything runs.
    EXPECT_EQ(CallWithNode(loaded.product, 12, nullptr), -1);
    EXPECT_EQ(loaded.product.loadCount, 1);
}

// The group calls through the base interface: the run from the first index
// to the next group definition, in the trimmed form.
TEST(ProductParameterCalls, GroupCallsForwardToTheStorage) {
    ProductRig from;
    from.Def(1).value = 12.5;
    from.groupSwitch = 0;
    NuPlugin& source = from.product;
    NuXMLItem element;
    source.StoreParameterGroup(0, &element);
    EXPECT_EQ(NuToStdString(element.GetAttribute(NuString("parametergain"), NuString())), "12.5");
    // The switch of the group is stored with its parameters. A new rig starts with 1, so the 0
    // found in the target can only have come from the element.
    EXPECT_EQ(NuToStdString(element.GetAttribute(NuString("parameteroutput"), NuString())), "0");

    ProductRig into;
    NuPlugin& target = into.product;
    target.RestoreParameterGroup(0, &element);
    EXPECT_EQ(into.Def(1).value, 12.5);
    EXPECT_EQ(into.groupSwitch, 0);
    EXPECT_EQ(into.product.resetCount, 1);
    // Restoring a group resets the product but leaves its own load call out, unlike operation 12,
    // which raises both counters.
    EXPECT_EQ(into.product.loadCount, 0);

    // Outside the table and without an element nothing happens.
    target.RestoreParameterGroup(8, &element);
    target.RestoreParameterGroup(0, nullptr);
    EXPECT_EQ(into.product.resetCount, 1);
}

// Randomize runs the definition randomiser over the table: the same draws
// as calling it directly, definitions without the randomizable flag kept.
TEST(ProductParameterCalls, RandomizeUsesTheDefinitionRandomiser) {
    for (double amount : {1.0, 0.1}) {
        ProductRig rig;
        ProductRig expected;
        NuSetRandomState(12345);
        rig.product.Randomize(amount);
        // The random state is global. Without setting it again, the direct calls would go on where
        // the product's draws ended and give other values.
        NuSetRandomState(12345);
        NuArray<NuPluginParameterDefinition>& table = expected.product.GetInformation().parameters;
        // SetNormalizedValue is the definition randomiser here, and it receives the amount, not a
        // target value. The table has to be walked in the order Randomize uses, as each draw moves
        // the shared sequence on.
        for (int32_t i = 0; i < table.GetCount(); ++i)
            ParameterBase::SetNormalizedValue(table[i], amount, false);

        for (int32_t i = 1; i <= 3; ++i) {
            EXPECT_EQ(rig.Def(i).value, expected.Def(i).value) << amount << " " << i;
            EXPECT_EQ(rig.Def(i).processingValue, rig.Def(i).value);
        }
        // Two untouched tables would also be equal, so this shows that the value left its starting
        // 0.0.
        EXPECT_NE(rig.Def(1).value, 0.0);
        EXPECT_EQ(rig.Def(4).intValue, 3);
        EXPECT_EQ(rig.Def(5).valueIndex, 1);
        EXPECT_EQ(rig.product.resetCount, 1);
    }
    ProductRig rig;
    rig.product.RandomizeParameter(-1, 1.0);
    rig.product.RandomizeParameter(8, 1.0);
    EXPECT_EQ(rig.Def(1).value, 0.0);
}

namespace {

// An adapter that throws on demand and records the silent flag it gets.
class ThrowingAdapter : public NuAudioPlugin::AutomationAdapter {
public:
    // Two unrelated throw sites, a standard exception and the framework's own, since a handler for
    // one type need not catch the other.
    enum Mode { kNone, kSystem, kFramework };

    // Raise comes first, so a call that throws records nothing; the final count of three relies on
    // this.
    void SetValue(uint32_t, double value, bool silent) override {
        Raise();
        values.push_back(value);
        silents.push_back(silent);
    }
    // The comma operator runs Raise before it yields the value. The normal answers here differ
    // from the neutral ones, so a neutral result shows that the guard stepped in.
    double GetValue(uint32_t) override { return Raise(), 0.25; }
    NuString GetParameterName(uint32_t) override { return Raise(), NuString("name"); }
    NuString GetValueName(uint32_t) override { return Raise(), NuString("value"); }
    NuString GetValueNameFrom01(uint32_t, double) override { return Raise(), NuString("from01"); }
    double ParseValueName(uint32_t, const NuString&) override { return Raise(), 0.75; }
    NuString GetUnitsName(uint32_t) override { return Raise(), NuString("dB"); }
    int32_t GetType(uint32_t) override { return Raise(), 3; }
    double GetDefaultValue(uint32_t) override { return Raise(), 0.125; }

    void Raise() const {
        if (mode == kSystem)
            throw std::runtime_error("broken");
        if (mode == kFramework)
            throw NuException(NuString("refused"));
    }

    Mode mode = kNone;
    std::vector<double> values;
    std::vector<bool> silents;
};

}  // namespace

// The host calls never let an exception out; they answer the neutral
// result instead, and pass the silent flag through.
TEST(ProductParameterCalls, HostCallsAreGuardedAndCarrySilent) {
    NuAudioPlugin host;
    auto* adapter = new ThrowingAdapter();
    adapter->count = 2;
    host.AddAutomationAdapter(adapter);
    host.UpdateParameterIndices();

    host.SetParameter(1, 0.5);
    host.SetParameter(1, 0.6, true);
    host.SetParameterIfChanged(0, 0.9, true);
    EXPECT_EQ(adapter->values, (std::vector<double>{0.5, 0.6, 0.9}));
    EXPECT_EQ(adapter->silents, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(host.GetParameter(0), 0.25);
    EXPECT_EQ(host.GetParameterType(0), 3);

    for (ThrowingAdapter::Mode mode : {ThrowingAdapter::kSystem, ThrowingAdapter::kFramework}) {
        adapter->mode = mode;
        EXPECT_NO_THROW(host.SetParameter(0, 0.5));
        EXPECT_NO_THROW(host.SetParameterIfChanged(0, 0.5));
        EXPECT_EQ(host.GetParameter(0), 0.0);
        EXPECT_TRUE(host.GetParameterName(0).IsEmpty());
        EXPECT_TRUE(host.GetParameterID(0).IsEmpty());
        EXPECT_TRUE(host.GetParameterValueName(0).IsEmpty());
        EXPECT_TRUE(host.GetParameterValueNameFrom01(0, 0.5).IsEmpty());
        // Parsing fails with NaN, because 0 could not be told from a text that means 0. NaN equals
        // nothing, itself included, hence isnan.
        EXPECT_TRUE(std::isnan(host.ParseParameterValueName(0, NuString("1"))));
        EXPECT_TRUE(host.GetParameterUnitsName(0).IsEmpty());
        EXPECT_EQ(host.GetParameterType(0), 0);
        EXPECT_EQ(host.GetParameterDefaultValue(0), 0.0);
    }
    EXPECT_EQ(adapter->values.size(), 3u);
}
