// An editor's reset through the whole host path (the adapters, the block's
// interpolation and its sub-blocks). While the host streams, the block after
// the edit makes it at its very start, before anything of the block runs:
// the block plays the reset's settings whole, as if the reset had been made
// between the two blocks; bypassed too, since the blocks run the product
// then as well. Where no block runs the product (the host stopped or
// deactivated it) the reset is made at once, so that the curve the editor
// draws shows the edit as it is made.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/xml_item.h"
#include "plugin/preset_manager_plugin_group.h"
#include "tests/equalizer/product/audio_thread_pause.h"
#include "tests/equalizer/product/either_host.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/mode2_host_support.h"
#include "tests/equalizer/product/vst2_host_instance.h"
#include "tests/plugin/test_edition.h"

namespace {

using namespace nu_host_test;
using nu_analysis_test::kNamedEditions;

constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

enum class Format { kVst3, kVst2 };
// The editor's resets: "Reset equalizer", the load of a preset of the
// parameter group that holds Dry/wet and Gain, and the Dry/wet control.
enum class Edit { kResetEqualizer, kGroupPreset, kDryWet };

const char* FormatName(Format f) { return f == Format::kVst3 ? "VST 3" : "VST 2"; }
const char* EditName(Edit e) {
    return e == Edit::kResetEqualizer ? "Reset equalizer" : e == Edit::kGroupPreset ? "group preset" : "Dry/wet";
}

// An edition (into kNamedEditions) and its mode.
struct Case {
    int edition;
    int mode;
};
const Case kCases[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 0}};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(kNamedEditions[info.param.edition].productName) + "Mode" + std::to_string(info.param.mode);
}


// What the editor's curve reads: the running lists' length and the depth.
struct Curve {
    int32_t sections = 0;
    double depth = 0.0;
};
Curve ReadCurve(TonalignAudioEffectPlugin& product) {
    NuProductEqualizer& equalizer = product.GetEqualizer();
    std::vector<NuBiquadSection> sections(static_cast<size_t>(equalizer.GetSectionCapacity()));
    Curve c;
    double rate = 0.0;
    equalizer.CopyResponse(sections.data(), c.sections, rate, c.depth);
    return c;
}

class EditorResetHostTest : public EditionTest<Case> {
protected:
    std::unique_ptr<EitherHost> MakeHost(Format format) {
        return std::make_unique<EitherHost>(format == Format::kVst2, edition_, kRate, GetParam().mode);
    }
    // Every band on at +3 dB with every harmonic copy an octave apart,
    // band 3 a 60 Hz notch: the lists the editor's resets replace.
    Setting Bands(EitherHost& host) const {
        Setting s;
        const auto set = [&](int band, const char* what, const char* text) {
            const ParamID id = ids_.BandId(band, what);
            s.push_back({id, host.ToNormalized(id, text)});
        };
        for (int b = 0; b < edition_.edition.bandCount; ++b) {
            set(b, "Enable", "On");
            set(b, "Gain", "3");
            set(b, "Harmonics", "100");
            set(b, "Harmonics semitones", "12");
            set(b, "Type", b == 2 ? "Notch" : "Peak");
            if (b == 2) set(b, "Frequency", "60");
        }
        return s;
    }
    // A preset of the parameter group that holds Dry/wet and Gain, as the
    // group's preset window saves it: Dry/wet 30 %, Gain +2 dB, the mode kept.
    NuXMLItem GroupPreset() const {
        TonalignAudioEffectPlugin source(edition_.edition);
        if (edition_.edition.linearPhase) source.Definition(kProductParameterMode).valueIndex = GetParam().mode;
        source.Definition(kProductParameterDryWet).value = 0.3;
        source.Definition(kProductParameterGain).value = 2.0;
        NuXMLItem element(NuString("preset"));
        source.StoreParameterGroup(0, &element);
        return element;
    }
    static void MakeEdit(TonalignAudioEffectPlugin& product, Edit edit, const NuXMLItem& preset) {
        switch (edit) {
        case Edit::kResetEqualizer: product.OnResetEqualizer(); break;
        case Edit::kGroupPreset: {
            NuPresetManagerPluginGroupBase group(&product, 0);
            NuXMLItem element = preset;
            group.LoadFromPreset(element, nullptr);
            break;
        }
        case Edit::kDryWet: nu_mode2_support::EditDryWet(product, 0.3); break;
        }
    }
    // The curve after a Dry/wet of 0.3: mode 0 of the linear-phase editions
    // folds the amount into the band gains.
    double EditedDepth() const { return GetParam().mode == 0 && edition_.edition.linearPhase ? 1.0 : 0.3f; }
    // The curve shows the edit: its Dry/wet, or the bands "Reset equalizer" left.
    void ExpectShown(const Curve& shown, Edit edit) const {
        if (edit == Edit::kDryWet)
            EXPECT_EQ(shown.depth, EditedDepth());
        else
            EXPECT_EQ(shown.sections, 0);
    }
};

// A tone and noise, the same in every run.
std::vector<float> Input(int32_t n) {
    std::vector<float> x(static_cast<size_t>(n));
    uint32_t seed = 7u;
    for (int32_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        x[static_cast<size_t>(i)] = static_cast<float>(0.2 * std::sin(2.0 * kPi * 220.0 * i / kRate) + 0.02 * noise);
    }
    return x;
}

// The block after the edit plays the reset's settings whole: its lists are
// those of the reset made between the two blocks, and so is every sample
// (mode 2 renders offline, where its kernels land where the audio says).
TEST_P(EditorResetHostTest, TheBlockAfterAnEditPlaysTheResetWhole) {
    const int32_t latency = edition_.edition.linearPhase ? kNuEqualizerFFTSize + kNuEqualizerSlack : 0;
    const std::vector<Format> formats = {Format::kVst3, Format::kVst2};
    const std::vector<int32_t> blocks = Short() ? std::vector<int32_t>{512} : std::vector<int32_t>{64, 512};
    const NuXMLItem preset = GroupPreset();
    for (Format format : formats)
        for (int32_t block : blocks)
            for (Edit edit : {Edit::kResetEqualizer, Edit::kGroupPreset, Edit::kDryWet}) {
                SCOPED_TRACE(std::string(FormatName(format)) + ", " + std::to_string(block) + "-sample blocks, " +
                             EditName(edit));
                // Up to the edit, then the latency and a few blocks more.
                const int32_t before = (4096 / block + 1) * block;
                const int32_t after = ((latency + 8192) / block + 1) * block;
                const std::vector<float> x = Input(before + after);
                auto handed = MakeHost(format), between = MakeHost(format);
                for (EitherHost* host : {handed.get(), between.get()}) {
                    host->SetOffline(true);
                    const Setting bands = Bands(*host);
                    for (int32_t at = 0; at < before; at += block)
                        host->Process(x.data() + at, block, at == 0 ? bands : Setting{});
                }
                MakeEdit(handed->Product(), edit, preset);
                {
                    // Made at once, between the blocks, as inside a long operation.
                    TonalignAudioEffectPlugin::ProcessingDisabledScope scope(between->Product());
                    MakeEdit(between->Product(), edit, preset);
                }
                ASSERT_FALSE(between->Product().IsResetPending());
                double worst = 0.0;
                int64_t first = -1;
                for (int32_t at = before; at < before + after; at += block) {
                    handed->Process(x.data() + at, block);
                    between->Process(x.data() + at, block);
                    if (at == before) {
                        EXPECT_FALSE(handed->Product().IsResetPending());
                        const Curve a = ReadCurve(handed->Product()), b = ReadCurve(between->Product());
                        EXPECT_EQ(a.sections, b.sections) << "the lists of the block after the edit";
                        EXPECT_EQ(a.depth, b.depth);
                        if (edit == Edit::kResetEqualizer) {
                            EXPECT_EQ(a.sections, 0);
                        }
                    }
                    for (int c = 0; c < 2; ++c)
                        for (int32_t i = 0; i < block; ++i) {
                            const double d = std::fabs(static_cast<double>(handed->Channel(c)[i]) -
                                                       static_cast<double>(between->Channel(c)[i]));
                            if (d > worst) worst = d;
                            if (d > 1e-5 && first < 0) first = at + i - before;
                        }
                }
                EXPECT_LE(worst, 1e-5) << "the outputs part " << first << " samples after the edit, by "
                                       << (worst > 0.0 ? 20.0 * std::log10(worst) : -400.0) << " dBFS";
            }
}

// Where no block runs the product, an edit's reset is made at once: the
// curve shows it at once, and the blocks that come afterwards play it. An
// edit handed to the next block while the stream ran is made by the host's
// stop itself, before any further call, where the product's mutex is free;
// where another thread holds it the stop returns at once, waiting for
// nothing, and the editor's next look (its timer's update) makes it.
TEST_P(EditorResetHostTest, WhereNoBlockRunsAnEditShowsAtOnce) {
    enum class Still { kStopped, kDeactivated, kStoppedAfterTheEdit, kStoppedWithTheMutexHeld };
    const char* const names[] = {"stopped", "deactivated", "stopped after the edit",
                                 "stopped after the edit, the mutex held elsewhere"};
    const std::vector<float> x = Input(4096);
    for (Format format : {Format::kVst3, Format::kVst2})
        for (Still still :
             {Still::kStopped, Still::kDeactivated, Still::kStoppedAfterTheEdit, Still::kStoppedWithTheMutexHeld})
            for (Edit edit : {Edit::kDryWet, Edit::kResetEqualizer}) {
                SCOPED_TRACE(std::string(FormatName(format)) + ", " + names[static_cast<int>(still)] + ", " +
                             EditName(edit));
                auto host = MakeHost(format);
                const Setting bands = Bands(*host);
                for (int32_t at = 0; at < 4096; at += 512) host->Process(x.data() + at, 512, at == 0 ? bands : Setting{});
                ASSERT_GT(ReadCurve(host->Product()).sections, 0);
                switch (still) {
                case Still::kStopped: host->Stop(); break;
                case Still::kDeactivated: host->Deactivate(); break;
                case Still::kStoppedAfterTheEdit:
                    MakeEdit(host->Product(), edit, NuXMLItem(NuString("preset")));
                    ASSERT_TRUE(host->Product().IsResetPending()) << "the stream runs: the next block makes it";
                    host->Stop();
                    break;
                case Still::kStoppedWithTheMutexHeld: {
                    MakeEdit(host->Product(), edit, NuXMLItem(NuString("preset")));
                    ASSERT_TRUE(host->Product().IsResetPending()) << "the stream runs: the next block makes it";
                    // The holder lets go when the stop has returned; only a
                    // stop that waits for it keeps it holding until a minute
                    // has gone (the failure's guard, never the verdict's).
                    NuSynchronizer& mutex = host->Product().GetProductMutex();
                    std::mutex gate;
                    std::condition_variable changed;
                    int holder = 0;  // 1 holding, 2 let go by the stop's return, 3 by the guard
                    std::thread other([&] {
                        ASSERT_EQ(mutex.Lock(kNuWaitForever), 0);
                        std::unique_lock<std::mutex> lock(gate);
                        holder = 1;
                        changed.notify_all();
                        if (!changed.wait_for(lock, std::chrono::seconds(60), [&] { return holder != 1; }))
                            holder = 3;
                        mutex.Unlock();
                    });
                    {
                        std::unique_lock<std::mutex> lock(gate);
                        changed.wait(lock, [&] { return holder != 0; });
                    }
                    host->Stop();
                    bool returnedWhileHeld = false;
                    {
                        std::lock_guard<std::mutex> lock(gate);
                        returnedWhileHeld = holder == 1;
                        if (returnedWhileHeld) holder = 2;
                    }
                    changed.notify_all();
                    other.join();
                    EXPECT_TRUE(returnedWhileHeld) << "the stop waited for the mutex";
                    EXPECT_TRUE(host->Product().IsResetPending()) << "the stop made it under a mutex held elsewhere";
                    // The editor's next look.
                    host->Product().ProcessUpdate();
                    break;
                }
                }
                if (still == Still::kStopped || still == Still::kDeactivated)
                    MakeEdit(host->Product(), edit, NuXMLItem(NuString("preset")));
                EXPECT_FALSE(host->Product().IsResetPending());
                const Curve shown = ReadCurve(host->Product());
                ExpectShown(shown, edit);
                // Blocks again: the edit holds.
                switch (still) {
                case Still::kStopped:
                case Still::kStoppedAfterTheEdit:
                case Still::kStoppedWithTheMutexHeld: host->Start(); break;
                case Still::kDeactivated: host->Activate(); break;
                }
                for (int32_t at = 0; at < 4096; at += 512) host->Process(x.data() + at, 512);
                const Curve played = ReadCurve(host->Product());
                EXPECT_EQ(played.sections, shown.sections);
                EXPECT_EQ(played.depth, shown.depth);
            }
}

// Bypassed, the blocks go on running the product: an edit is handed to the
// next call, which makes it at its very start, as where the output is heard.
TEST_P(EditorResetHostTest, ABypassedCallMakesAnEditAtItsStart) {
    const std::vector<float> x = Input(4096);
    for (Format format : {Format::kVst3, Format::kVst2})
        for (Edit edit : {Edit::kDryWet, Edit::kResetEqualizer}) {
            SCOPED_TRACE(std::string(FormatName(format)) + ", " + EditName(edit));
            auto host = MakeHost(format);
            const Setting bands = Bands(*host);
            for (int32_t at = 0; at < 4096; at += 512) host->Process(x.data() + at, 512, at == 0 ? bands : Setting{});
            host->Plugin().SetBypass(true);
            host->Process(x.data(), 512);
            MakeEdit(host->Product(), edit, NuXMLItem(NuString("preset")));
            EXPECT_TRUE(host->Product().IsResetPending());
            host->Process(x.data(), 512);
            EXPECT_FALSE(host->Product().IsResetPending());
            const Curve shown = ReadCurve(host->Product());
            ExpectShown(shown, edit);
        }
}

// Inside a long operation (Equalize, an audio file's analysis), whose blocks
// play silence, a reset is made at once: what follows it sees it made.
TEST_P(EditorResetHostTest, InsideALongOperationAResetIsMadeAtOnce) {
    const std::vector<float> x = Input(4096);
    for (Format format : {Format::kVst3, Format::kVst2}) {
        SCOPED_TRACE(FormatName(format));
        auto host = MakeHost(format);
        const Setting bands = Bands(*host);
        for (int32_t at = 0; at < 4096; at += 512) host->Process(x.data() + at, 512, at == 0 ? bands : Setting{});
        TonalignAudioEffectPlugin::ProcessingDisabledScope scope(host->Product());
        nu_mode2_support::EditDryWet(host->Product(), 0.3);
        EXPECT_FALSE(host->Product().IsResetPending());
        EXPECT_EQ(ReadCurve(host->Product()).depth, EditedDepth());
        host->Product().OnResetEqualizer();
        EXPECT_FALSE(host->Product().IsResetPending());
        EXPECT_EQ(ReadCurve(host->Product()).sections, 0);
    }
}

// A reset still waiting for a block when the host sets the processing up
// again is made by the set-up (a new rate) or by the next block (a new
// block size), never played into the new set-up.
TEST_P(EditorResetHostTest, ANewSetUpMakesAWaitingReset) {
    const std::vector<float> x = Input(4096);
    for (Format format : {Format::kVst3, Format::kVst2})
        for (const bool rate : {true, false}) {
            SCOPED_TRACE(std::string(FormatName(format)) + (rate ? ", a new rate" : ", a new block size"));
            auto host = MakeHost(format);
            const Setting bands = Bands(*host);
            for (int32_t at = 0; at < 4096; at += 512) host->Process(x.data() + at, 512, at == 0 ? bands : Setting{});
            nu_mode2_support::EditDryWet(host->Product(), 0.3);
            EXPECT_TRUE(host->Product().IsResetPending());
            host->SetUp(rate ? 96000.0 : kRate, rate ? 512 : 256);
            if (rate) {
                EXPECT_FALSE(host->Product().IsResetPending());
                EXPECT_EQ(ReadCurve(host->Product()).depth, EditedDepth());
            }
            host->Process(x.data(), 256);
            EXPECT_FALSE(host->Product().IsResetPending());
            EXPECT_EQ(ReadCurve(host->Product()).depth, EditedDepth());
            EXPECT_EQ(host->Product().GetSampleRate(), rate ? 96000.0 : kRate);
        }
}

// The editor's resets, Dry/wet and mode edits in any order beside a host
// that hands a band change to every block: on the audio thread the host
// stops and starts the processing between blocks; on the editor's (the
// host's main thread) the editor's Bypass button goes on and off, and the
// host deactivates and activates the plug-in while the audio thread
// pauses, as hosts do. No edit is lost, no reset stays waiting, and once
// the edits end the blocks play what a reset made at once from the last
// settings makes.
TEST_P(EditorResetHostTest, EditsBesideAHostThatStartsAndStopsAreNeverLost) {
    const int steps = Short() ? 150 : 600;
    const std::vector<float> x = Input(512);
    for (Format format : {Format::kVst3, Format::kVst2}) {
        SCOPED_TRACE(FormatName(format));
        auto host = MakeHost(format);
        TonalignAudioEffectPlugin& product = host->Product();
        const Setting bands = Bands(*host);
        host->Process(x.data(), 256, bands);
        const ParamID gain = ids_.BandId(1, "Gain");
        std::atomic<bool> done{false};
        AudioThreadPause pause;
        std::thread audio([&] {
            uint32_t seed = 11u;
            bool stopped = false;
            for (int k = 0; k < steps || !done.load(); ++k) {
                pause.Allow();
                seed = seed * 1664525u + 1013904223u;
                if ((seed >> 10) % 12 == 0) {
                    stopped ? host->Start() : host->Stop();
                    stopped = !stopped;
                }
                if (!stopped) host->Process(x.data(), 64 << ((seed >> 20) % 4), {{gain, ((seed >> 8) % 97) / 96.0}});
                else std::this_thread::yield();
            }
            if (stopped) host->Start();
        });
        uint32_t seed = 5u;
        double lastDryWet = 1.0;
        int lastMode = GetParam().mode;
        bool bypassed = false;
        for (int e = 0; e < steps / 2; ++e) {
            seed = seed * 1664525u + 1013904223u;
            switch ((seed >> 12) % 6) {
            case 0:
                lastDryWet = 0.25 + 0.25 * ((seed >> 20) % 3);
                nu_mode2_support::EditDryWet(product, lastDryWet);
                break;
            case 1:
                if (edition_.edition.linearPhase) {
                    lastMode = static_cast<int>((seed >> 20) % 3);
                    nu_mode2_support::EditMode(product, lastMode);
                }
                break;
            case 2: product.OnResetEqualizer(); break;
            case 3:
                product.RunPendingAnalysisUpdate();
                product.Reset();
                break;
            case 4:
                bypassed = !bypassed;
                host->Plugin().SetBypass(bypassed);
                break;
            default:
                pause.Begin();
                host->Deactivate();
                if ((seed >> 20) % 2 == 0) nu_mode2_support::EditDryWet(product, lastDryWet = 0.5);
                host->Activate();
                pause.End();
                break;
            }
            std::this_thread::yield();
        }
        done.store(true);
        audio.join();
        host->Plugin().SetBypass(false);
        for (int k = 0; k < 64; ++k) host->Process(x.data(), 512);
        EXPECT_FALSE(product.IsResetPending());
        EXPECT_FALSE(product.GetEqualizer().IsModeSwitchWaiting());
        if (edition_.edition.linearPhase) {
            EXPECT_EQ(product.GetModeValue(), lastMode);
            EXPECT_EQ(product.GetEqualizer().GetMode(), lastMode);
        }
        const Curve played = ReadCurve(product);
        EXPECT_EQ(played.depth, lastMode == 0 && edition_.edition.linearPhase ? 1.0 : static_cast<float>(lastDryWet));
        {
            TonalignAudioEffectPlugin::ProcessingDisabledScope scope(product);
            product.Reset();
        }
        const Curve fresh = ReadCurve(product);
        EXPECT_EQ(played.sections, fresh.sections);
        EXPECT_EQ(played.depth, fresh.depth);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, EditorResetHostTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
