/*
 * Compares the plug-in's random operations with a model that repeats the generator and the
 * movement rules. Where exact values matter, the operation and the model start from the same
 * random state; comparing the next draw as well shows that neither side drew more often. The
 * preset tests write a collection to disk and inspect the tree handed to LoadPreset, which a
 * derived adapter records. A lock probe, run from inside the randomising and loading, shows
 * whether the locks are held, and the product's set-up count shows whether processing was set up
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/global_objects.h"
#include "effect/parameter_base_custom.h"
#include "midi/multi_parameter_host_parameter.h"
#include "plugin/parameters/parameter_mapping.h"
#include "presets/preset_manager_base.h"
#include "tests/effect/lock_probe.h"
#include "tests/effect/state_fixture.h"

// The three random operations of the plug-in: moving every parameter,
// mixing stored presets, moving the named multiparameters.

namespace {

using Definition = NuPluginParameterDefinition;

// Both flags are needed for a record to move here: the host flag alone, as on "Fixed", leaves it
// untouched.
constexpr uint8_t kHostRandom = Definition::kFlagHostParameter | Definition::kFlagRandomizable;

// The shared generator, stepped the way every draw steps it.
struct NuDrawModel {
    // Unsigned, so the multiplication in Step wraps at 32 bits, which the generator relies on.
    uint32_t state;
    uint32_t Step() { return state = state * 214013u + 2531011u; }
    // Takes bits 16 to 30 and divides by their largest value, so both 0 and 1 can come up. From
    // state 1 the next state is 2745024, the bits give 41, and the result is about 0.00125.
    double Uniform() { return static_cast<double>((Step() >> 16) & 0x7FFFu) / 32767.0; }
    // Uses one full step for a single bit; the 41 drawn from state 1 is odd and gives 1.
    uint8_t Bit() { return static_cast<uint8_t>((Step() >> 16) & 1u); }
};

using NuParameterMapping::ApplyCurve;
using NuParameterMapping::InverseCurve;
using NuParameterMapping::RoundHalfUp;

// Neither comparison holds for a NaN, so that passes through unchanged.
double Clamp(double x, double low, double high) { return x < low ? low : (x > high ? high : x); }

// One record moved by the amount, as the rule table gives it.
void ModelRecord(Definition& d, double a, NuDrawModel& draws) {
    if ((d.flags & Definition::kFlagRandomizable) == 0)
        return;
    // The tolerance is far below the spacing of doubles near 1, so in effect only exactly 1.0 is
    // full; 0.999999 still moves around the old value.
    const bool full = std::fabs(a - 1.0) < 1e-50;
    // Drawn before the kind is looked at, so every randomisable record uses up at least one draw,
    // even a switch that stays as it is. Moving this into the cases would shift the draws of all
    // later records.
    const double r = draws.Uniform();
    switch (d.kind) {
    case Definition::kKindFloat: {
        // The move happens in position space, before the curve. r * 2a - a runs from -a to a: with
        // a = 0.3, r = 0 moves by -0.3, r = 0.5 by nothing and r = 1 by +0.3. A full amount takes
        // r itself and forgets the old value.
        double position = full ? r : Clamp(InverseCurve((d.value - d.minimum) / (d.maximum - d.minimum), d.curve) +
                                               r * 2.0 * a - a,
                                           0.0, 1.0);
        double value = d.minimum + (d.maximum - d.minimum) * ApplyCurve(position, d.curve);
        // Rounding acts on the finished value, not on the position, and the clamp follows because
        // rounding may leave the range.
        if ((d.flags2 & Definition::kFlag2RoundRandom) != 0)
            value = RoundHalfUp(value);
        d.value = Clamp(value, d.minimum, d.maximum);
        break;
    }
    case Definition::kKindInteger: {
        // The cast comes before the subtraction, so a range wider than an int32_t does not
        // overflow.
        const double range = static_cast<double>(d.intMaximum) - d.intMinimum;
        const double spread = range * a;
        // For "Steps", -5 to 5 at value 1, the range is 10. With a = 0.3 the spread is 3, so r = 1
        // gives 1 + 3 = 4; at full amount r = 0.5 gives -5 + 5 = 0.
        const double value = full ? RoundHalfUp(d.intMinimum + r * range)
                                  : d.intValue + RoundHalfUp(r * 2.0 * spread - spread);
        d.intValue = static_cast<int32_t>(Clamp(value, d.intMinimum, d.intMaximum));
        break;
    }
    case Definition::kKindEnumeration: {
        const double n = d.valueCount;
        // With five values, full and r = 0.5 give index 2, while r = 1 gives 5, which the clamp
        // brings back to 4. With a = 0.4 the shift runs from -2 to 2.
        const double index = full ? std::trunc(r * n) : d.valueIndex + RoundHalfUp(r * 2.0 * n * a - n * a);
        d.valueIndex = static_cast<int32_t>(Clamp(index, 0.0, n - 1.0));
        break;
    }
    case Definition::kKindOnOff:
        // Below one half the switch keeps its state and only the common draw is spent; from one
        // half on a second draw picks the new state, whatever the old one was.
        if (a + 1e-50 >= 0.5)
            d.boolValue = draws.Bit();
        break;
    case Definition::kKindGroup:
        // A group without a switch has nothing to move but has still used the common draw.
        if (d.groupSwitch != nullptr && a + 1e-50 >= 0.5)
            *d.groupSwitch = draws.Bit();
        break;
    }
}

// A record of every kind the rules name, in host order.
void DescribeRandomProduct(NuEffectTestProduct& p) {
    Definition& linear = p.Add(Definition::kKindFloat, "Linear", kHostRandom, 1);
    linear.maximum = 10.0;
    linear.value = 2.5;
    Definition& square = p.Add(Definition::kKindFloat, "Square", kHostRandom, 2);
    square.minimum = 20.0;
    square.maximum = 20000.0;
    square.curve = 1;
    square.value = 1000.0;
    Definition& fourth = p.Add(Definition::kKindFloat, "Fourth", kHostRandom, 3);
    fourth.curve = 2;
    fourth.value = 0.3;
    Definition& whole = p.Add(Definition::kKindFloat, "Whole", kHostRandom, 4);
    whole.maximum = 100.0;
    whole.flags2 = Definition::kFlag2RoundRandom;
    whole.value = 40.0;
    Definition& steps = p.Add(Definition::kKindInteger, "Steps", kHostRandom, 5);
    steps.intMinimum = -5;
    steps.intMaximum = 5;
    steps.intValue = 1;
    Definition& choice = p.Add(Definition::kKindEnumeration, "Choice", kHostRandom, 6);
    choice.valueCount = 5;
    choice.valueIndex = 2;
    Definition& onOff = p.Add(Definition::kKindOnOff, "Switch", kHostRandom, 7);
    onOff.boolValue = 1;
    // Lacks the randomisable flag and so takes no draw; if it took one, "Group" and "After" behind
    // it would get different numbers.
    Definition& fixed = p.Add(Definition::kKindFloat, "Fixed", Definition::kFlagHostParameter, 8);
    fixed.maximum = 10.0;
    fixed.value = 7.0;
    Definition& group = p.Add(Definition::kKindGroup, "Group", kHostRandom, 9);
    // The group's state lives in the product, not in the record, so copying the record copies only
    // the pointer.
    group.groupSwitch = &p.groupSwitch;
    // Comes behind the group, whose switch may cost a second draw, so a wrong draw count there
    // shows up in this value.
    Definition& after = p.Add(Definition::kKindFloat, "After", kHostRandom, 10);
    after.value = 0.75;
}

// The record's value of each kind, the number within a relative tolerance.
void ExpectSameValues(const Definition& got, const Definition& want, double tolerance) {
    SCOPED_TRACE(NuToStdString(got.name));
    // The tolerance grows with the expected value and never falls to zero: at 1e-13 a value of
    // 1000 may differ by about 1e-10, and an expected 0 still by 1e-13.
    EXPECT_NEAR(got.value, want.value, tolerance * (1.0 + std::fabs(want.value)));
    EXPECT_EQ(got.intValue, want.intValue);
    EXPECT_EQ(got.valueIndex, want.valueIndex);
    EXPECT_EQ(got.boolValue, want.boolValue);
}

// An extra host parameter whose randomising and setting run the probe, or
// throw a foreign exception when asked to.
class NuProbeAdapter : public NuAudioPlugin::AutomationAdapter {
public:
    // The foreign-exception test expects the product's first record to have moved before this
    // adapter throws, so the adapter has to be reached after that record.
    explicit NuProbeAdapter(NuLockProbe& probe) : probe_(probe) { order = 1000; }
    void Randomize(double amount) override {
        // Counted before the throw, so a run that ends in the exception is counted too.
        ++randomized;
        if (throwForeign)
            throw std::runtime_error("probe");
        probe_.Run();
        NuAudioPlugin::AutomationAdapter::Randomize(amount);
    }
    // Lets a multiparameter that drives this host parameter reach the probe as well, without any
    // call to Randomize.
    void SetValue(uint32_t, double v, bool) override {
        value = v;
        probe_.Run();
    }
    double GetValue(uint32_t) override { return value; }

    double value = 0.5;
    int32_t randomized = 0;
    bool throwForeign = false;

private:
    NuLockProbe& probe_;
};

// Records every tree the random preset loads, and probes the locks there.
class NuRandomTestAdapter : public NuTestEffectAdapter {
public:
    using NuTestEffectAdapter::NuTestEffectAdapter;
    using NuAudioPlugin::interpolationResetPending_;

    bool LoadPreset(NuXMLItem& element, NuControl* owner) override {
        // The bytes are taken before the base class gets the element, so they show the mix as it
        // was handed over, even if loading should alter the tree.
        loaded.push_back(DocumentBytes(element));
        probe.Run();
        return NuTestEffectAdapter::LoadPreset(element, owner);
    }
    // The adapter is handed over to the plug-in and only referred to afterwards. The indices are
    // updated at once because a test uses the adapter's firstIndex as a multiparameter's target.
    NuProbeAdapter& AddProbe() {
        NuProbeAdapter* adapter = new NuProbeAdapter(probe);
        AddAutomationAdapter(adapter);
        UpdateParameterIndices();
        return *adapter;
    }

    std::vector<std::string> loaded;
    NuLockProbe probe{this};
};

// Test seam: the shared random state for one test, and no scripted draws.
class NuRandomStateScope {
public:
    // Removes a scripted source first, so that the preset draws follow the seeded state. The state
    // is not put back at the end, so a test that needs known draws has to open its own scope.
    explicit NuRandomStateScope(uint32_t state) {
        NuSetPresetDrawSource(nullptr);
        NuSetRandomState(state);
    }
    ~NuRandomStateScope() { NuSetPresetDrawSource(nullptr); }
};

// NU_UPDATE_GOLDEN=1 rewrites the document; otherwise it must match.
void ExpectGolden(const char* name, const std::string& text) {
    // Both directions use binary mode, so line ends are compared and written byte for byte.
    const std::string path = std::string(NU_EFFECT_GOLDEN_FOLDER) + "/" + name;
    const char* update = std::getenv("NU_UPDATE_GOLDEN");
    if (update != nullptr && update[0] == '1') {
        std::ofstream(path, std::ios::binary) << text;
        // An update run compares nothing; only a run without the variable checks the document.
        return;
    }
    std::ifstream file(path, std::ios::binary);
    // A fatal failure leaves only this function, so the calling test goes on with its next case.
    ASSERT_TRUE(file.good()) << path;
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(golden.str(), text) << name;
}

class Randomizer : public NuEffectTest {
protected:
    std::unique_ptr<NuRandomTestAdapter> Make(const NuEdition& edition, bool layerParameters = false) {
        auto plugin = std::make_unique<NuRandomTestAdapter>(edition);
        // Set before the initialisation, so that the layer's parameters are already asked for when
        // the instance is built.
        plugin->layerParameters = layerParameters;
        plugin->InitializeWith();
        // A fatal assertion is not possible in a function that returns a value, so a missing
        // product is only reported here.
        EXPECT_NE(plugin->GetProduct(), nullptr);
        PrepareStereo(*plugin);
        return plugin;
    }
    // Returns the live record, not a copy; a test that needs the old value has to save it before
    // the operation.
    static Definition& Record(NuRandomTestAdapter& plugin, int32_t i) {
        return plugin.TestProduct()->GetInformation().parameters[i];
    }
};

// --- Moving every parameter

class RandomSettings : public Randomizer {
protected:
    void SetUp() override {
        Randomizer::SetUp();
        NuEffectTestProduct::Configure = DescribeRandomProduct;
        plugin_ = Make(FullEdition());
        // A randomisable record of the layer's own, after the product's.
        customRecord_.kind = Definition::kKindFloat;
        customRecord_.name = NuString("Custom");
        customRecord_.flags = kHostRandom;
        customRecord_.value = 0.4;
        // The plug-in gets the address of this member, which is why the tests can read the moved
        // value straight from it.
        plugin_->CreateCustomParameter(&customRecord_, NuString(), 50);
        plugin_->UpdateParameterIndices();
    }

    // The product's records and the custom one after the operation, from
    // the model run on copies with the same starting state.
    void ExpectModel(double amount, uint32_t state) {
        // Runs the model first, on copies, because the operation overwrites the live records it
        // starts from. Afterwards both results are compared, and then one further draw.
        NuEffectTestProduct& product = *plugin_->TestProduct();
        std::vector<Definition> expected;
        for (int32_t i = 0; i < product.GetInformation().parameters.GetCount(); ++i)
            expected.push_back(product.GetInformation().parameters[i]);
        uint8_t groupSwitch = product.groupSwitch;
        Definition custom = customRecord_;
        NuDrawModel draws{state};
        for (Definition& d : expected) {
            // The copied pointer still leads to the product's own switch. It is turned to the
            // local copy, or the model would change the product before the operation runs.
            if (d.groupSwitch != nullptr)
                d.groupSwitch = &groupSwitch;
            ModelRecord(d, amount, draws);
        }
        // Custom parameters: r at a >= 1, else value + (r - 0.5) * 2a.
        const double r = draws.Uniform();
        // The custom record comes after all of the product's records and takes one draw. From 0.4
        // with an amount of 0.3, r = 1 gives 0.7 and r = 0 gives 0.1.
        custom.value = amount >= 1.0 ? r : Clamp(custom.value + (r - 0.5) * 2.0 * amount, 0.0, 1.0);

        // Seeded directly before the operation, so that nothing else can take a draw in between.
        NuRandomStateScope scope(state);
        plugin_->GenerateRandomSettings(amount);
        for (size_t i = 0; i < expected.size(); ++i) {
            const Definition& got = product.GetInformation().parameters[static_cast<int32_t>(i)];
            // The model may group the curve's products differently.
            ExpectSameValues(got, expected[i], 1e-13);
        }
        EXPECT_EQ(product.groupSwitch, groupSwitch);
        EXPECT_DOUBLE_EQ(customRecord_.value, custom.value);
        // Nothing else drew in between: the next draw follows the model's.
        EXPECT_EQ(NuRandom(), static_cast<int32_t>((draws.Step() >> 16) & 0x7FFFu));
    }

    std::unique_ptr<NuRandomTestAdapter> plugin_;
    Definition customRecord_;
};

TEST_F(RandomSettings, FollowsTheRuleOfEachKindInHostOrder) {
    struct Case {
        double amount;
        uint32_t state;
    };
    // The partial amounts lie on both sides of the switch threshold: 0.3 leaves switches alone,
    // 0.6 draws them. 0.999999 is close to full but must still follow the partial rule.
    const Case cases[] = {{1.0, 12345u}, {1.0, 0xDEADBEEFu}, {0.3, 777u}, {0.6, 4242u}, {0.999999, 99u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        ExpectModel(c.amount, c.state);
    }
}

TEST_F(RandomSettings, AmountZeroMovesNoNumberAndNoIntegerAndNoSwitch) {
    NuEffectTestProduct& product = *plugin_->TestProduct();
    const auto before = product.GetInformation().parameters;
    const uint8_t groupSwitch = product.groupSwitch;
    NuRandomStateScope scope(31337u);
    // Draws are still made, but each shift is r * 0 - 0. Twenty rounds would also bring out a
    // small drift from going through the curve and back.
    for (int32_t round = 0; round < 20; ++round)
        plugin_->GenerateRandomSettings(0.0);
    for (int32_t i = 0; i < before.GetCount(); ++i) {
        const Definition& got = product.GetInformation().parameters[i];
        // Numbers pass through the inverse curve and back each round, hence the tolerance; the
        // custom record below only has 0 added and must stay exactly 0.4.
        ExpectSameValues(got, before[i], 1e-12);
    }
    EXPECT_EQ(product.groupSwitch, groupSwitch);
    EXPECT_EQ(customRecord_.value, 0.4);
}

TEST_F(RandomSettings, FullAmountGivesFreshPositionsButKeepsForbiddenRecords) {
    NuRandomStateScope scope(2024u);
    std::vector<double> linear, fixed;
    for (int32_t round = 0; round < 64; ++round) {
        plugin_->GenerateRandomSettings(1.0);
        linear.push_back(Record(*plugin_, 0).value);
        fixed.push_back(Record(*plugin_, 7).value);
    }
    // Independent of the start: values spread over the whole range.
    double low = 10.0, high = 0.0;
    for (double v : linear) {
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
    // Starting from 2.5, values near both ends of 0 to 10 show that the old position plays no
    // part. The fixed seed makes the outcome repeatable.
    EXPECT_LT(low, 2.0);
    EXPECT_GT(high, 8.0);
    for (double v : fixed)
        EXPECT_EQ(v, 7.0);
}

TEST_F(RandomSettings, EndsWithAProcessingSetUpWithoutInterpolation) {
    const int32_t inits = plugin_->TestProduct()->initCount;
    // Cleared first, as creating the instance may have left it set; the flag seen below then
    // belongs to this operation.
    plugin_->interpolationResetPending_ = false;
    plugin_->GenerateRandomSettings(0.5);
    EXPECT_GT(plugin_->TestProduct()->initCount, inits);
    EXPECT_TRUE(plugin_->interpolationResetPending_);
}

TEST_F(RandomSettings, HoldsTheThreeLocksSoABlockIsSilent) {
    plugin_->AddProbe();
    // Armed only now, so that nothing during creation counts as a probe.
    plugin_->probe.armed = true;
    plugin_->GenerateRandomSettings(1.0);
    EXPECT_TRUE(plugin_->probe.HeldAll());
    // Released afterwards.
    EXPECT_TRUE(NuLockProbe::TryLock(plugin_->GetProcessingLock()));
    EXPECT_TRUE(NuLockProbe::TryLock(plugin_->GetStateLock()));
}

TEST_F(RandomSettings, ForeignExceptionEndsTheRunKeepingWhatMovedAndReleasingTheLocks) {
    NuProbeAdapter& probe = plugin_->AddProbe();
    probe.throwForeign = true;
    const double before = Record(*plugin_, 0).value;
    const int32_t inits = plugin_->TestProduct()->initCount;
    NuRandomStateScope scope(5u);
    // The call stands without a try block: the exception has to be caught inside the operation, or
    // the test itself fails.
    plugin_->GenerateRandomSettings(1.0);
    EXPECT_EQ(probe.randomized, 1);
    EXPECT_NE(Record(*plugin_, 0).value, before);
    // The set-up at the end did not run.
    EXPECT_EQ(plugin_->TestProduct()->initCount, inits);
    // Tried from another thread, to which a lock still held by this one would be refused.
    std::thread other([&]() { EXPECT_TRUE(NuLockProbe::TryLock(plugin_->GetProcessingLock())); });
    other.join();
}

TEST_F(RandomSettings, AmountThatIsNoNumberChangesNothing) {
    NuEffectTestProduct& product = *plugin_->TestProduct();
    const auto before = product.GetInformation().parameters;
    const int32_t inits = product.initCount;
    // Covers a NaN and both infinities for two of the operations. The unchanged set-up count below
    // shows that they end before any processing set-up.
    for (double amount : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        plugin_->GenerateRandomSettings(amount);
        plugin_->GenerateRandomSettingsForMultiParameters(amount);
    }
    for (int32_t i = 0; i < before.GetCount(); ++i)
        EXPECT_EQ(product.GetInformation().parameters[i].value, before[i].value);
    EXPECT_EQ(customRecord_.value, 0.4);
    EXPECT_EQ(product.initCount, inits);
}

// --- Multiparameters

class RandomMultiParameters : public Randomizer {};

TEST_F(RandomMultiParameters, MovesOnlyNamedOnesAndAppliesThemWithNotification) {
    NuEffectTestProduct::Configure = DescribeRandomProduct;
    auto plugin = Make(FullEdition(), true);
    NuRecordingHostAdapter host;
    plugin->SetHostAdapter(&host);
    NuMultiParameter& named = *plugin->GetMultiParameter(1);
    named.SetName(NuString("Tone"));
    NuMultiParameterEntry& entry = named.GetFirstEntry();
    // Drives "Linear".
    entry.parameterIndex = static_cast<int32_t>(plugin->GetParameterLists().Find(0)->firstIndex);
    entry.enabled = true;
    const double linearBefore = Record(*plugin, 0).value;

    const uint32_t state = 8675309u;
    NuDrawModel draws{state};
    // The named multiparameter is number 1, so finding the very first draw in it also shows that
    // the unnamed number 0 took none.
    const double r = draws.Uniform();
    NuRandomStateScope scope(state);
    // The other multiparameters and the product keep their values, whatever
    // GenerateRandomSettings would do with them.
    plugin->GenerateRandomSettingsForMultiParameters(1.0);

    EXPECT_DOUBLE_EQ(named.GetValue(), r);
    for (int32_t i : {0, 2, 3})
        EXPECT_EQ(plugin->GetMultiParameter(i)->GetValue(), 0.5) << i;
    EXPECT_NE(Record(*plugin, 0).value, linearBefore);
    EXPECT_EQ(Record(*plugin, 1).value, 1000.0);
    const int32_t hostIndex = static_cast<int32_t>(named.GetHostParameter()->firstIndex);
    bool sent = false;
    // The driven parameter may be reported as well, so the test searches for the multiparameter's
    // message instead of expecting a certain position.
    for (const auto& item : host.automation)
        sent = sent || (item.first == hostIndex && std::fabs(item.second - r) < 1e-12);
    EXPECT_TRUE(sent);
    // The host was declared after the plug-in and is destroyed before it, so it has to be detached
    // here.
    plugin->SetHostAdapter(nullptr);
}

TEST_F(RandomMultiParameters, PartialAmountMovesAroundTheCurrentValue) {
    auto plugin = Make(FullEdition(), true);
    NuMultiParameter& named = *plugin->GetMultiParameter(0);
    // A name with a leading asterisk still counts as a name, so this one has to move.
    named.SetName(NuString("*Hidden"));
    named.SetValue(0.9);
    const uint32_t state = 1u;
    NuDrawModel draws{state};
    // State 1 draws about 0.00125, close to the lower end of the move: 0.9 + 0.0006 - 0.25 is
    // about 0.6506.
    const double expected = Clamp(0.9 + draws.Uniform() * 2.0 * 0.25 - 0.25, 0.0, 1.0);
    NuRandomStateScope scope(state);
    plugin->GenerateRandomSettingsForMultiParameters(0.25);
    EXPECT_DOUBLE_EQ(named.GetValue(), expected);
}

TEST_F(RandomMultiParameters, GenerateRandomSettingsLeavesEveryMultiParameterValue) {
    auto plugin = Make(FullEdition(), true);
    // One is named on purpose, as a name would make it move in the multiparameter operation; here
    // it must keep 0.5 like the others.
    plugin->GetMultiParameter(2)->SetName(NuString("Named"));
    NuRandomStateScope scope(3u);
    plugin->GenerateRandomSettings(1.0);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(plugin->GetMultiParameter(i)->GetValue(), 0.5) << i;
}

TEST_F(RandomMultiParameters, HoldsTheLocksAndEndsWithASetUp) {
    auto plugin = Make(FullEdition(), true);
    NuProbeAdapter& probe = plugin->AddProbe();
    NuMultiParameter& named = *plugin->GetMultiParameter(3);
    named.SetName(NuString("Probe"));
    // Aims the multiparameter at the probe's host parameter, so applying the new value calls
    // SetValue, which tests the locks in the middle of the operation.
    named.GetFirstEntry().parameterIndex = static_cast<int32_t>(probe.firstIndex);
    named.GetFirstEntry().enabled = true;
    const int32_t inits = plugin->TestProduct()->initCount;
    plugin->interpolationResetPending_ = false;
    plugin->probe.armed = true;
    plugin->GenerateRandomSettingsForMultiParameters(1.0);
    EXPECT_TRUE(plugin->probe.HeldAll());
    EXPECT_GT(plugin->TestProduct()->initCount, inits);
    EXPECT_TRUE(plugin->interpolationResetPending_);
}

TEST_F(RandomMultiParameters, ReducedEditionDoesNothing) {
    auto plugin = Make(ReducedEdition(), true);
    const int32_t inits = plugin->TestProduct()->initCount;
    NuRandomStateScope scope(10u);
    plugin->GenerateRandomSettingsForMultiParameters(1.0);
    EXPECT_EQ(plugin->TestProduct()->initCount, inits);
    // No draw was made.
    NuDrawModel draws{10u};
    // The generator must hand out the first number after state 10, which it can do only if the
    // operation took none.
    EXPECT_EQ(NuRandom(), static_cast<int32_t>((draws.Step() >> 16) & 0x7FFFu));
}

// --- Random preset

// One preset body: the test product's two parameters, a marker attribute
// naming the preset, and a small tree for the crossing to work on.
void AddPreset(NuXMLItem& folder, const std::string& id, int32_t n) {
    NuXMLItem* preset = folder.AddSubItem(NuString("preset"));
    preset->SetAttribute(NuString("name"), NuString::FromNarrow(id.c_str()));
    preset->SetAttributeInteger(NuString("parameterlevel"), (n * 37) % 101);
    preset->SetAttributeInteger(NuString("parametermode"), n % 2);
    // The marker is the letter m and the id, such as mr0, and carries through a mix which presets
    // gave their attributes.
    preset->SetAttribute(NuString::FromNarrow(("m" + id).c_str()), NuString("1"));
    // Stored as 0 so that a 1 in the loaded tree must have been set by the random operation.
    preset->GetChild(NuString("ActivePreset"))->SetAttribute(NuString("Edit"), NuString("0"));
    NuXMLItem* band = preset->AddSubItem(NuString("Band"));
    band->SetAttributeInteger(NuString("gain"), n);
    band->SetText(NuString::FromNarrow(("text" + id).c_str()));
    band->AddSubItem(NuString("Shape"))->SetAttributeInteger(NuString("q"), n * 3);
    if (n % 3 == 0)
        preset->AddSubItem(NuString("Only"))->SetAttributeInteger(NuString("k"), n);
}

// A null name leaves the attribute out altogether, which is not the same as an empty name. The
// folder is returned so that callers can nest or damage its contents.
NuXMLItem* AddFolder(NuXMLItem& parent, const char* name, const char* prefix, int32_t count) {
    NuXMLItem* folder = parent.AddSubItem(NuString("Directory"));
    if (name != nullptr)
        folder->SetAttribute(NuString("Name"), NuString(name));
    for (int32_t i = 0; i < count; ++i)
        AddPreset(*folder, std::string(prefix) + std::to_string(i), i);
    return folder;
}

// How many of the presets' markers (" m" + id) a loaded tree carries.
int32_t CountMarkers(const std::string& document) {
    int32_t count = 0;
    for (size_t at = document.find(" m"); at != std::string::npos; at = document.find(" m", at + 1))
        ++count;
    return count;
}

class RandomPreset : public Randomizer {
protected:
    void SetUp() override {
        Randomizer::SetUp();
        NuEffectTestProduct::Configure = DescribeStateProduct;
        plugin_ = Make(FullEdition());
        root_ = std::make_unique<NuXMLItem>(plugin_->GetPresetManager().GetCollectionRootName());
    }
    void TearDown() override {
        // ConstantDraws installs a source without a scope, so it has to be removed here or it
        // would script the draws of later tests.
        NuSetPresetDrawSource(nullptr);
        Randomizer::TearDown();
    }
    void Write() {
        NuPresetManagerBase::WriteCollection(plugin_->GetPresetManager().GetPresetFilePath(), *root_);
    }
    // Every draw of the preset engine answers the same number.
    static void ConstantDraws(uint32_t value) {
        // The number is captured by value, because the source is used long after this function has
        // returned.
        NuSetPresetDrawSource([value]() { return value; });
    }
    // The operation runs while the caller's arguments are evaluated, so stateBefore has to be
    // saved earlier, in a statement of its own.
    void ExpectNothingLoaded(int32_t result, const std::string& stateBefore) {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(plugin_->loaded.empty());
        EXPECT_EQ(SaveState(*plugin_), stateBefore);
    }

    std::unique_ptr<NuRandomTestAdapter> plugin_;
    std::unique_ptr<NuXMLItem> root_;
};

TEST_F(RandomPreset, FixedStateGivesTheCommittedMixes) {
    struct Case {
        const char* golden;
        int32_t randomizer;
        int32_t multi;
        bool compress;
        uint32_t state;
        int32_t result;
    };
    // The result is the number of presets to choose from, squared for a multi folder: 10 gives
    // 100. The last case has no random folder and counts everything: 1 + 3 + 8 = 12.
    const Case cases[] = {
        {"random_randomizer_8.xml", 8, 0, false, 1001u, 8},
        {"random_randomizer_28.xml", 28, 0, true, 2002u, 28},
        {"random_multi_10.xml", 0, 10, true, 3003u, 100},
        {"random_whole_collection.xml", 0, 0, false, 4004u, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        root_ = std::make_unique<NuXMLItem>(plugin_->GetPresetManager().GetCollectionRootName());
        AddPreset(*root_, "top", 1);
        AddFolder(*root_, "Other", "o", 3);
        if (c.randomizer > 0) {
            // Half of the presets go one folder deeper, so a result of 8 or 28 shows that nested
            // folders are searched too.
            NuXMLItem* folder = AddFolder(*root_, "Randomizer", "r", c.randomizer / 2);
            AddFolder(*folder, "Nested", "n", c.randomizer - c.randomizer / 2);
            if (c.compress)
                NuPresetManagerBase::CompressPresetItems(*folder);
        }
        if (c.multi > 0) {
            NuXMLItem* folder = AddFolder(*root_, "randomizer multi", "x", c.multi);
            if (c.compress)
                NuPresetManagerBase::CompressPresetItems(*folder);
        }
        if (c.randomizer == 0 && c.multi == 0)
            AddFolder(*root_, "More", "w", 8);
        Write();
        // The adapter lives through all cases and its list only grows, so it is emptied before
        // each run.
        plugin_->loaded.clear();
        NuRandomStateScope scope(c.state);
        EXPECT_EQ(plugin_->GenerateRandomSettingsSmart(), c.result);
        ASSERT_EQ(plugin_->loaded.size(), 1u);
        ExpectGolden(c.golden, plugin_->loaded[0]);
    }
}

TEST_F(RandomPreset, MixCountFollowsTheFolderAndItsSize) {
    // With every draw 1 each crossing takes all attributes of the preset
    // crossed in, so the markers count the presets mixed.
    struct Case {
        int32_t randomizer;
        int32_t multi;
        uint32_t draw;
        int32_t result;
        int32_t presetsMixed;
        char folderPrefix;
    };
    // One base preset plus the crossings gives the number mixed. 28^0.3333 is about 3.04, cut to 3
    // crossings and so 4 presets; 27 gives about 2.9997, so 2 and 3. Ten in a multi folder give 5
    // crossings and 6 presets, three give 1 and 2.
    const Case cases[] = {
        {8, 0, 1u, 8, 2, 'r'},     // 8^0.3333 is just below 2
        {27, 0, 1u, 27, 3, 'r'},   // the decimal exponent: 2, not 3
        {28, 0, 1u, 28, 4, 'r'},
        {0, 10, 1u, 100, 6, 'x'},  // multi: 10 / 2
        {0, 3, 1u, 9, 2, 'x'},
        {8, 10, 1u, 100, 6, 'x'},  // the coin chose the multi folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.randomizer << " / " << c.multi);
        root_ = std::make_unique<NuXMLItem>(plugin_->GetPresetManager().GetCollectionRootName());
        if (c.randomizer > 0)
            AddFolder(*root_, "Randomizer", "r", c.randomizer);
        if (c.multi > 0)
            AddFolder(*root_, "Randomizer Multi", "x", c.multi);
        Write();
        plugin_->loaded.clear();
        ConstantDraws(c.draw);
        EXPECT_EQ(plugin_->GenerateRandomSettingsSmart(), c.result);
        ASSERT_EQ(plugin_->loaded.size(), 1u);
        EXPECT_EQ(CountMarkers(plugin_->loaded[0]), c.presetsMixed);
        // The count alone would not show where the presets came from, so a marker with the chosen
        // folder's prefix must be there as well.
        EXPECT_NE(plugin_->loaded[0].find(std::string(" m") + c.folderPrefix), std::string::npos);
    }
}

TEST_F(RandomPreset, FolderChoice) {
    struct Case {
        const char* name;
        bool randomizer;
        bool multi;
        uint32_t draw;
        int32_t result;
    };
    // "Randomizer" holds 4, "Randomizer Multi" 3, the rest of the collection 5.
    const Case cases[] = {
        {"tails keeps the plain folder", true, true, 0u, 4},
        {"heads takes the multi folder", true, true, 1u, 9},
        {"only multi, tails", false, true, 0u, 9},
        {"only multi, heads", false, true, 1u, 9},
        {"neither: the whole collection", false, false, 0u, 5},
        {"only plain, heads", true, false, 1u, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_ = std::make_unique<NuXMLItem>(plugin_->GetPresetManager().GetCollectionRootName());
        AddPreset(*root_, "top", 0);
        // These four and the top preset count only when neither random folder exists, giving 5;
        // otherwise the result covers the chosen folder alone: 4, or 3 * 3 = 9 for the multi
        // folder.
        AddFolder(*root_, "Elsewhere", "e", 4);
        if (c.randomizer)
            AddFolder(*root_, "RANDOMIZER", "r", 4);
        if (c.multi)
            AddFolder(*root_, "Randomizer Multi", "x", 3);
        Write();
        // The coin matters only when both folders exist; with a single one the cases expect the
        // same result for either draw.
        ConstantDraws(c.draw);
        EXPECT_EQ(plugin_->GenerateRandomSettingsSmart(), c.result);
    }
}

TEST_F(RandomPreset, ResultLoadsWithActivePresetsInEditMode) {
    AddFolder(*root_, "Randomizer", "r", 5);
    Write();
    // Switched off beforehand, so that the 1 found after loading comes from the loaded preset.
    plugin_->SetActivePresetsEditFlag(0);
    NuRandomStateScope scope(77u);
    EXPECT_EQ(plugin_->GenerateRandomSettingsSmart(), 5);
    ASSERT_EQ(plugin_->loaded.size(), 1u);
    NuMemoryStream stream;
    stream.Write(plugin_->loaded[0].data(), static_cast<int32_t>(plugin_->loaded[0].size()));
    // Writing left the position at the end, so the stream has to go back before the tree can be
    // read from it.
    stream.Seek(0, NuStream::kSeekBegin);
    NuXMLItem tree;
    ASSERT_TRUE(tree.Load(stream));
    NuXMLItem* active = tree.FindSubItem(NuString("ActivePreset"));
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetAttribute(NuString("Edit"), NuString()), NuString("1"));
    EXPECT_EQ(plugin_->GetActivePresetsEditFlag(), 1);
    // The mixed values reached the product.
    const double level = plugin_->TestProduct()->GetInformation().parameters[0].value;
    // Compared as text with the attribute of the recorded tree. The default "?" can never equal a
    // number, so a missing attribute fails the test.
    EXPECT_EQ(NuString::FromInteger(static_cast<int64_t>(level)),
              tree.GetAttribute(NuString("parameterlevel"), NuString("?")));
}

TEST_F(RandomPreset, ProductRandomOperationsFollowOnlyALoadedPreset) {
    AddFolder(*root_, "Randomizer", "r", 1);
    Write();
    NuRandomStateScope scope(6u);
    // One preset is too few for a mix, so nothing is loaded and the product's own operations must
    // not run either.
    EXPECT_EQ(plugin_->GenerateRandomSettingsSmart(), 0);
    EXPECT_EQ(plugin_->TestProduct()->randomOperations, "");
    // The first child of the root is the "Randomizer" folder; a second preset in it is all that
    // changes between the two runs.
    AddPreset(*root_->GetSubItemAt(0), "r1", 1);
    Write();
    EXPECT_EQ(plugin_->GenerateRandomSettingsSmart(), 2);
    // The exact comparison also catches an operation that runs twice or in another order.
    EXPECT_EQ(plugin_->TestProduct()->randomOperations, "sp");
}

TEST_F(RandomPreset, HoldsTheLocksWhileLoadingAndEndsWithASetUp) {
    AddFolder(*root_, "Randomizer", "r", 3);
    Write();
    const int32_t inits = plugin_->TestProduct()->initCount;
    plugin_->interpolationResetPending_ = false;
    // Armed after the creation and the write, so only the operation under test reaches the probe,
    // through the LoadPreset override.
    plugin_->probe.armed = true;
    EXPECT_EQ(plugin_->GenerateRandomSettingsSmart(), 3);
    EXPECT_TRUE(plugin_->probe.HeldAll());
    EXPECT_GT(plugin_->TestProduct()->initCount, inits);
    EXPECT_TRUE(plugin_->interpolationResetPending_);
}

TEST_F(RandomPreset, NeverChangesTheCollectionFile) {
    AddFolder(*root_, "Randomizer", "r", 6);
    // With compressed presets the operation has to unpack what it mixes, and the file must not
    // pick up the unpacked form.
    NuPresetManagerBase::CompressPresetItems(*root_);
    Write();
    const NuString path = plugin_->GetPresetManager().GetPresetFilePath();
    NuXMLItem before;
    NuPresetManagerBase::ReadCollection(path, before);
    NuRandomStateScope scope(404u);
    EXPECT_EQ(plugin_->GenerateRandomSettingsSmart(), 6);
    NuXMLItem after;
    NuPresetManagerBase::ReadCollection(path, after);
    // Both trees are read back from disk and serialised the same way, so the comparison covers the
    // whole content of the collection.
    EXPECT_EQ(DocumentBytes(after), DocumentBytes(before));
}

TEST_F(RandomPreset, BadCollectionsAnswerZeroAndLoadNothing) {
    const std::string state = SaveState(*plugin_);
    struct Case {
        const char* name;
        std::function<void(NuXMLItem&)> build;
        uint32_t draw;
    };
    // Turns a preset into a compressed one whose text cannot be unpacked. Children and attributes
    // are removed first, so nothing usable remains beside the damaged text.
    auto damage = [](NuXMLItem& preset, const char* text) {
        preset.DeleteSubItems();
        preset.DeleteAttributes();
        preset.SetAttribute(NuString("name"), NuString("broken"));
        preset.SetAttribute(NuString("compressed"), NuString("1"));
        preset.SetText(NuString(text));
    };
    const Case cases[] = {
        {"single preset in the folder",
         [](NuXMLItem& root) {
             AddFolder(root, "Randomizer", "r", 1);
             AddFolder(root, "Other", "o", 5);
         },
         1u},
        {"one preset in the whole collection", [](NuXMLItem& root) { AddPreset(root, "solo", 0); }, 1u},
        {"empty multi folder (no fallback)",
         [](NuXMLItem& root) {
             // An existing multi folder is chosen even when empty; the five other presets would be
             // enough for a mix but must not be used.
             AddFolder(root, "Randomizer Multi", "x", 0);
             AddFolder(root, "Other", "o", 5);
         },
         0u},
        {"nameless folders do not count as the random folder",
         [](NuXMLItem& root) {
             AddFolder(root, nullptr, "u", 4);
             AddFolder(root, "Randomizer", "r", 1);
         },
         0u},
        {"a nameless folder beside enough presets",
         [](NuXMLItem& root) {
             // The random folder has three good presets here, so the answer of zero is due to the
             // nameless folder alone.
             AddFolder(root, nullptr, "u", 4);
             AddFolder(root, "Randomizer", "r", 3);
             AddPreset(root, "top", 7);
         },
         0u},
        {"bad digit in the base",
         [&](NuXMLItem& root) {
             NuXMLItem* folder = AddFolder(root, "Randomizer", "r", 3);
             damage(*folder->GetSubItemAt(0), "0G12");
         },
         0u},
        {"damaged zlib data after a good base",
         [&](NuXMLItem& root) {
             NuXMLItem* folder = AddFolder(root, "Randomizer", "r", 2);
             // All digits are valid and even in number, so reading them succeeds and the failure
             // has to come from unpacking.
             damage(*folder->GetSubItemAt(1), "789C0000DEADBEEF");
         },
         0u},
        {"odd digit count",
         [&](NuXMLItem& root) {
             NuXMLItem* folder = AddFolder(root, "Randomizer", "r", 2);
             damage(*folder->GetSubItemAt(1), "789");
         },
         0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_ = std::make_unique<NuXMLItem>(plugin_->GetPresetManager().GetCollectionRootName());
        c.build(*root_);
        Write();
        plugin_->loaded.clear();
        ConstantDraws(c.draw);
        // Read again for each case, because every run is expected to raise the count.
        const int32_t inits = plugin_->TestProduct()->initCount;
        ExpectNothingLoaded(plugin_->GenerateRandomSettingsSmart(), state);
        // The instance is still left set up.
        EXPECT_GT(plugin_->TestProduct()->initCount, inits);
    }
}

TEST_F(RandomPreset, MissingOrUnreadableCollectionAnswersZero) {
    const std::string state = SaveState(*plugin_);
    NuRandomStateScope scope(1u);
    ExpectNothingLoaded(plugin_->GenerateRandomSettingsSmart(), state);
    const NuString path = plugin_->GetPresetManager().GetPresetFilePath();
    // The first call ran without any file, and nothing has been written yet, so the folder may
    // still have to be created.
    NuFile::CreatePath(NuFile::ExtractDirectory(path));
    // The stream is a temporary that closes at the end of the statement, so the cut-off document
    // is on disk before the next call reads it.
    std::ofstream(NuToStdString(path), std::ios::binary)
        << "<EffectTestpresets><preset name=";
    ExpectNothingLoaded(plugin_->GenerateRandomSettingsSmart(), state);
}

}  // namespace
