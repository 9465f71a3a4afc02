/*
 * Drives a product's special objects through host calls and reads the outcome from the objects
 * themselves. The fixture's Configure hook gives each product one plain parameter, then lists the
 * objects the fixture owns; the product turns them into automation adapters that the host
 * addresses by index or identifier. A write off the processing thread takes effect at once, while
 * one on it may not wait for the product's mutex and is taken up by the next block. The last two
 * tests hold the mutex on another thread to show this.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/lock.h"
#include "plugin/parameters/parameter_special.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "tests/core/mutex_held_elsewhere.h"
#include "tests/effect/effect_fixture.h"
#include "tests/effect/special_objects.h"

// The special list of a product made into host parameters: one adapter
// family per kind, their identifiers and order keys, their values and
// texts through the host's calls, and host automation on the processing
// thread meeting a user interface that holds the product's mutex.

namespace {

std::string Narrow(const NuString& text) { return NuToStdString(text); }

// NU_UPDATE_GOLDEN=1 rewrites the file; otherwise it must match.
void ExpectGolden(const char* name, const std::string& text) {
    const std::string path = std::string(NU_EFFECT_GOLDEN_FOLDER) + "/" + name;
    const char* update = std::getenv("NU_UPDATE_GOLDEN");
    // Just the first character is looked at. A rewriting run returns without comparing, so it
    // passes whatever the text is.
    if (update != nullptr && update[0] == '1') {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.good()) << path;
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(golden.str(), text) << name;
}

class SpecialAdapters : public NuEffectTest {
protected:
    void SetUp() override {
        NuEffectTest::SetUp();
        // The hook captures the fixture, so TearDown has to clear it before the fixture goes.
        NuEffectTestProduct::Configure = [this](NuEffectTestProduct& p) {
            p.Add(NuPluginParameterDefinition::kKindFloat, "Gain", 0x01, 10);
            objects.List(p.GetInformation());
        };
    }
    void TearDown() override {
        NuEffectTestProduct::Configure = nullptr;
        NuEffectTest::TearDown();
    }
    int32_t IndexOf(NuAudioPlugin& plugin, const char* id) {
        const int32_t index = plugin.FindParameterByID(NuString(id));
        EXPECT_GE(index, 0) << id;
        return index;
    }

    // Declared first: the objects outlive every adapter over them.
    NuSpecialTestObjects objects;
};


}  // namespace

TEST_F(SpecialAdapters, EveryKindGetsItsAdaptersInOrderAndAnUnknownKindIsSkipped) {
    NuTestEffectAdapter adapter(ReducedEdition());
    adapter.InitializeWith();
    ASSERT_NE(adapter.GetProduct(), nullptr);

    struct Expected {
        const char* name;
        int32_t count;
        uint32_t order;
    };
    // Sorted by key, stable: the graph (2), the gain (10), ADSR and
    // envelope (20), the triggers (73), the ready-made adapter (75), the
    // generator whose key 5 was raised to 78, then the one at 90.
    const Expected expected[] = {
        {"Graph", 20, 2},
        {"", 1, 10},
        {"Amp", 11, 20},
        {"Curve", 20, 20},
        {"", 1, 73},
        {"", 1, 73},
        {"", 1, 75},
        {"LFO", 4, 78},
        {"LFO - Step sequencer", 32, 78},
        {"LFO - Step sequencer", 32, 78},
        {"LFO - Transformations", 4, 78},
        {"LFO - Shape harmonics", 14, 78},
        {"Synth - Oscillator", 4, 90},
        {"Synth - Oscillator - Step sequencer", 32, 90},
        {"Synth - Oscillator - Step sequencer", 32, 90},
        {"Synth - Oscillator - Transformations", 4, 90},
        {"Synth - Oscillator - Shape harmonics", 14, 90},
        {"Synth - Oscillator", 138, 90},
    };
    ASSERT_EQ(adapter.GetAutomationAdapterCount(), static_cast<int32_t>(std::size(expected)));
    for (int32_t i = 0; i < adapter.GetAutomationAdapterCount(); ++i) {
        SCOPED_TRACE(i);
        NuAudioPlugin::AutomationAdapter* a = adapter.GetAutomationAdapterAt(i);
        EXPECT_EQ(static_cast<int32_t>(a->count), expected[i].count);
        EXPECT_EQ(a->order, expected[i].order);
        // Adapters that are not special have no name to compare, so for them count and order are
        // the whole check.
        if (auto* special = dynamic_cast<ParameterSpecialMainBase*>(a)) {
            EXPECT_EQ(Narrow(special->GetName()), expected[i].name);
            EXPECT_TRUE(special->owned);
            EXPECT_EQ(special->plugin, adapter.GetProduct());
        }
    }
    // The ready-made adapter is a member of the test objects, so the plug-in may use it but must
    // not delete it; the adapters it builds itself are owned.
    EXPECT_FALSE(objects.readyMade.owned);
    EXPECT_EQ(adapter.FindParameterByID(NuString("Unknown")), -1);
    // Special adapters stay out of the product's parameter lists.
    EXPECT_EQ(adapter.GetParameterLists().count, 1);
}

TEST_F(SpecialAdapters, IdentifiersOrderKeysValuesAndTextsMatchTheCommittedList) {
    NuTestEffectAdapter adapter(ReducedEdition());
    adapter.InitializeWith();
    ASSERT_NE(adapter.GetProduct(), nullptr);
    // Every parameter: its identifier and key, then what the host reads
    // back after setting it to 0.3 and what the text 40 parses to.
    std::string text;
    char line[64];
    for (int32_t i = 0; i < adapter.GetTotalParameterCount(); ++i) {
        uint32_t local = 0;
        NuAudioPlugin::AutomationAdapter* a = adapter.FindAutomationAdapter(i, local);
        ASSERT_NE(a, nullptr);
        // Parameters are not set back, so each row is read with the earlier ones already written
        // to 0.3: the order of the loop is part of the committed values.
        adapter.SetParameter(i, 0.3);
        std::snprintf(line, sizeof(line), "%d\t%u\t", i, a->order);
        text += line;
        text += Narrow(adapter.GetParameterID(i));
        std::snprintf(line, sizeof(line), "\t%.9g\t", adapter.GetParameter(i));
        text += line;
        text += Narrow(adapter.GetParameterValueName(i));
        std::snprintf(line, sizeof(line), "\t%.9g\n", adapter.ParseParameterValueName(i, NuString("40")));
        text += line;
    }
    ExpectGolden("special_parameters.txt", text);
}

TEST_F(SpecialAdapters, AHostWriteOffTheProcessingThreadChangesTheGeneratedWaveAtOnce) {
    NuTestEffectAdapter adapter(ReducedEdition());
    adapter.InitializeWith();
    objects.lfo.StepDepth = 0.5;
    // Computed by hand so that the first case starts from a wave that already has the new depth;
    // otherwise the depth alone could make before and after differ.
    objects.lfo.ComputeWaveTable();
    struct Case {
        const char* id;
        double value;
    };
    const Case cases[] = {
        {"LFO - Shape", 0.5},
        {"LFO - Smoothness", 0.6},
        {"LFO - Step sequencer - Value 1", 0.0},
        {"LFO - Step sequencer - Shape 3", 0.5},
        {"LFO - Transformations - Skew", 0.9},
        {"LFO - Shape harmonics - Level 1", 0.9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        // Changes add up: each case is compared with the wave the previous one left, not with the
        // first.
        const std::vector<float> before(objects.lfo.GetOutputTable(),
                                        objects.lfo.GetOutputTable() + NuSignalGenerator::kTableSize);
        adapter.SetParameter(IndexOf(adapter, k.id), k.value);
        const std::vector<float> after(objects.lfo.GetOutputTable(),
                                       objects.lfo.GetOutputTable() + NuSignalGenerator::kTableSize);
        EXPECT_NE(before, after);
        EXPECT_EQ(objects.lfo.Changed, 0);
    }
}

TEST_F(SpecialAdapters, AutomationReachesTheGeneratorInTheFirstBlockAfterTheUserInterfaceReleasesTheMutex) {
    NuTestEffectAdapter adapter(ReducedEdition());
    adapter.InitializeWith();
    PrepareStereo(adapter);
    NuEffectTestProduct& product = *adapter.TestProduct();
    const int32_t shape = IndexOf(adapter, "LFO - Shape");
    const int32_t skew = IndexOf(adapter, "LFO - Transformations - Skew");
    const std::vector<float> before(objects.lfo.GetOutputTable(),
                                    objects.lfo.GetOutputTable() + NuSignalGenerator::kTableSize);
    std::vector<double> seenShapes;
    std::vector<double> seenSkews;
    std::vector<bool> seenNewTable;
    // Runs inside the block, so it records what the generator holds while that block is processed;
    // a look after the join could not tell whether the values came too late.
    product.onProcess = [&](int32_t) {
        seenShapes.push_back(objects.lfo.ShapePosition);
        seenSkews.push_back(objects.lfo.Operations.Skew);
        seenNewTable.push_back(!std::equal(before.begin(), before.end(), objects.lfo.GetOutputTable()));
    };

    NuEffectHostBlock block(64);
    MutexHeldElsewhere ui(product.GetLockPointer());
    std::atomic<bool> delivered{false};
    std::atomic<bool> processed{false};
    std::thread audio([&] {
        // As the VST 3 adapter does: the block's automation arrives on the
        // processing thread before the block takes its locks.
        ParameterSpecialMainBase::ProcessingThreadScope processing;
        adapter.SetParameter(shape, 0.5);
        adapter.SetParameter(skew, 0.25);
        adapter.SetParameter(skew, 0.75);  // the last value of the block counts
        // Set between the writes and the block: the main thread can then tell writes that have
        // returned from a block still stuck on the mutex.
        delivered = true;
        adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
        processed = true;
    });
    // The automation never waits for the user interface.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!delivered && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    EXPECT_TRUE(delivered.load());
    // The block cannot finish before the mutex is released, so the new shape position must not be
    // visible yet either.
    EXPECT_FALSE(processed.load());
    EXPECT_NE(objects.lfo.ShapePosition, 7.5);
    ui.Release();
    audio.join();
    ASSERT_EQ(seenShapes.size(), 1u);
    // In the generator's units the host's 0.5 is a shape position of 7.5 and 0.75 a skew of 0.5,
    // so the earlier 0.25 has been replaced.
    EXPECT_EQ(seenShapes[0], 7.5);
    EXPECT_DOUBLE_EQ(seenSkews[0], 0.5);
    EXPECT_TRUE(seenNewTable[0]);
    EXPECT_EQ(objects.lfo.Changed, 0);
    EXPECT_DOUBLE_EQ(adapter.GetParameter(skew), 0.75);
}

namespace {

// Counts, for the watched thread, the lock calls that only try and those
// that wait.
class CountingLock : public NuSynchronizer {
public:
    int32_t Lock(int32_t timeout) override {
        // A timeout of 0 is a try, anything else a wait. The count goes up before the inner lock
        // is called, so a wait that blocks is already recorded. A default thread id matches no
        // running thread, so nothing counts until watched is set.
        if (std::this_thread::get_id() == watched.load()) ++(timeout == 0 ? tries : waits);
        return inner_.Lock(timeout);
    }
    void Unlock() override { inner_.Unlock(); }
    std::atomic<std::thread::id> watched{};
    std::atomic<int32_t> tries{0};
    std::atomic<int32_t> waits{0};

private:
    NuLock inner_;
};

// A host that sets a parameter from its time-info callback, that is from
// inside processReplacing on the audio thread, as some hosts deliver
// automation.
struct AutomatingVst2Host {
    // The callback is a plain function without an object, so it finds its host through this static
    // pointer.
    static AutomatingVst2Host*& Current() {
        static AutomatingVst2Host* host = nullptr;
        return host;
    }
    static Vst2::VstIntPtr Callback(Vst2::AEffect* effect, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr,
                                    void*, float) {
        AutomatingVst2Host* host = Current();
        if (host == nullptr || effect == nullptr) return opcode == Vst2::audioMasterVersion ? 2400 : 0;
        // An index of -1 or an earlier delivery leaves the request alone, so the parameter is set
        // once, on the first time-info request after the index is known.
        if (opcode == Vst2::audioMasterGetTime && host->index >= 0 && !host->delivered) {
            effect->setParameter(effect, host->index, 0.5f);
            // Copied at once, because processReplacing goes on to wait for the mutex itself after
            // the callback returns, and that would raise the counts.
            host->triesAtReturn = host->lock->tries.load();
            host->waitsAtReturn = host->lock->waits.load();
            host->delivered = true;
        }
        return opcode == Vst2::audioMasterVersion ? 2400 : 0;
    }
    CountingLock* lock = nullptr;
    int32_t index = -1;
    std::atomic<bool> delivered{false};
    int32_t triesAtReturn = 0;
    int32_t waitsAtReturn = 0;
};

}  // namespace

TEST_F(SpecialAdapters, AVst2SetParameterFromInsideProcessReplacingOnlyTriesTheMutex) {
    auto* plugin = new NuTestEffectAdapter(ReducedEdition());
    plugin->InitializeWith();
    PrepareStereo(*plugin);
    CountingLock lock;
    NuEffectTestProduct& product = *plugin->TestProduct();
    product.SetLockPointer(&lock);
    AutomatingVst2Host host;
    host.lock = &lock;
    host.index = IndexOf(*plugin, "LFO - Shape");
    AutomatingVst2Host::Current() = &host;
    auto* vst = new Vst2::NuAudioPluginVSTAdapter(&AutomatingVst2Host::Callback, plugin,
                                                  Vst2::FourCharacters('N', 'u', 'T', 's'));
    Vst2::AEffect* effect = vst->getAeffect();

    NuEffectHostBlock block(64);
    std::atomic<bool> processed{false};
    {
        MutexHeldElsewhere ui(&lock);
        std::thread audio([&] {
            // Set first, so that each lock call made by processReplacing is counted; those of
            // other threads, such as the one holding the mutex, are not.
            lock.watched = std::this_thread::get_id();
            effect->processReplacing(effect, block.inPointers, block.outPointers, block.n);
            processed = true;
        });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!host.delivered && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        EXPECT_TRUE(host.delivered.load()) << "setParameter waited for the mutex";
        // Released before the join: the audio thread may be waiting for this mutex, and joining
        // first would never end.
        ui.Release();
        audio.join();
    }
    EXPECT_TRUE(processed.load());
    // At least one try shows that the write did come to the mutex; without it, zero waits would
    // also fit a write that never got there.
    EXPECT_GE(host.triesAtReturn, 1);
    EXPECT_EQ(host.waitsAtReturn, 0);
    // Closing deletes the product: it goes back to its own mutex first.
    product.SetLockPointer(nullptr);
    effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
    // The host is a local of this test, so the static must not go on pointing at it.
    AutomatingVst2Host::Current() = nullptr;
}
