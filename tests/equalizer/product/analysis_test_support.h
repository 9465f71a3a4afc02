/*
 * Lets a product run without a window or a user. ProductRig owns the product and its headless
 * editor, prepares both for stereo and moves audio through Process in blocks, while
 * ScriptedDialogs takes the place of the global dialogs for as long as it lives. The remaining
 * helpers make tones and WAVE files and find a tone's peak again on the display grid. A test
 * creates the dialogs before the rig, so that they are in place for the product's whole life.
 */
#pragma once
// Stand-ins for the analyses tests: a headless product editor that records
// the element states it is given, and scripted dialogs that record what the
// product shows and answer file dialogs from a list.

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/string.h"
#include "equalizer/analyser/analyser_graphs.h"
#include "equalizer/product/product_dialogs.h"
#include "equalizer/product/product_editor.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/product_protocol.h"
#include "tests/audio/files/audio_file_fixtures.h"

namespace nu_analysis_test {

// A parameter identifier as test output shows it: letters past ASCII as "?".
inline std::string AsciiText(const NuString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text.GetChar(i);
        // Each char16_t from 0x80 upwards becomes one "?", so the result has as many characters as
        // the text has units.
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

class HeadlessGraphEditor : public NuAnalyzerGraphEditor {
public:
    void SetLevelAxisRange(Axis, double, double) override {}
    void SetLevelAxisLabels(Axis, const std::vector<NuString>&) override {}
    void Refresh() override { ++refreshes; }
    int32_t refreshes = 0;
};

class HeadlessEditor : public NuProductEditor {
public:
    NuAnalyzerGraphEditor* GetAnalyzerGraphEditor() override { return &graphEditor; }
    void ApplyElementStates(const NuProductElementStates& s) override {
        // Only the latest states are kept; applied tells how often they came.
        states = s;
        ++applied;
    }
    void InvalidateAnalyzerGraph() override { ++graphInvalidations; }
    void InvalidateEditor() override {}
    void RelayoutEditor() override { ++relayouts; }
    void RefreshBandControls(int32_t) override {}

    HeadlessGraphEditor graphEditor;
    NuProductElementStates states;
    int32_t applied = 0;
    int32_t graphInvalidations = 0;
    int32_t relayouts = 0;
};

// Records every call; file dialogs answer the scripted paths in order and
// "cancelled" once they run out. Installed for its lifetime.
class ScriptedDialogs : public NuProductDialogs {
public:
    // NuSetProductDialogs hands back the dialogs installed before, and the destructor installs
    // those again. Nested instances must therefore end in reverse order of creation.
    ScriptedDialogs() : previous_(NuSetProductDialogs(this)) {}
    ~ScriptedDialogs() override { NuSetProductDialogs(previous_); }
    // A copy would put the previous dialogs back when it dies, while the original is still in use.
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void ShowInformation(const NuString& text) override { information.push_back(NuToStdString(text)); }
    void ShowError(const NuString& text) override { errors.push_back(NuToStdString(text)); }
    bool ChooseFile(const NuProductFileRequest& request, NuString& path) override {
        // Recorded before the answer is looked up, so cancelled requests are counted too. On a
        // cancel the path is left as the caller passed it.
        requests.push_back(request);
        if (answers.empty())
            return false;
        path = answers.front();
        answers.pop_front();
        return true;
    }
    void OpenProgress(const NuString& text, double minimum, double maximum) override {
        ++progressOpened;
        // The opening text and the later ones share one list, so a test can check the whole
        // sequence at once.
        progressTexts.push_back(NuToStdString(text));
        rangeMaximum = maximum;
        (void)minimum;
    }
    void SetProgressText(const NuString& text) override { progressTexts.push_back(NuToStdString(text)); }
    void SetProgressRange(double, double maximum) override { rangeMaximum = maximum; }
    void SetProgress(double position) override {
        // The position is stored first, because onProgress may throw to imitate a failure in the
        // middle of an analysis. It also lets a test act between two blocks on the calling thread.
        positions.push_back(position);
        if (onProgress)
            onProgress();
    }
    void CloseProgress() override { ++progressClosed; }
    void SetBusyCursor(bool busy) override { cursor.push_back(busy); }

    std::vector<std::string> information;
    std::vector<std::string> errors;
    std::vector<NuProductFileRequest> requests;
    std::deque<NuString> answers;
    int32_t progressOpened = 0;
    int32_t progressClosed = 0;
    std::vector<std::string> progressTexts;
    // Stays at -1 until a progress range is given.
    double rangeMaximum = -1.0;
    std::vector<double> positions;
    std::vector<bool> cursor;
    std::function<void()> onProgress;

private:
    NuProductDialogs* previous_;
};

// Tests pick editions by index: 0 and 1 are linear phase, 2 and 3 minimum phase, with ten bands at
// the even indexes and six at the odd ones. Changing the order changes what those tests cover.
inline const NuEdition kEditions[] = {
    {10, true, true, true},
    {6, true, false, false},
    {10, false, true, true},
    {6, false, false, false},
};

// The four editions with the product names their libraries carry.
struct EditionCase {
    NuEdition edition;
    const char* productName;
};

// Same order as kEditions, so an index means the same edition in both tables.
inline const EditionCase kNamedEditions[] = {
    {kEditions[0], "TonalignLinearPhase"},
    {kEditions[1], "TonalignLinearPhaseMini"},
    {kEditions[2], "Tonalign"},
    {kEditions[3], "TonalignMini"},
};

inline std::string EditionName(const NuEdition& e) {
    // Gives names such as "LinearPhaseReduced", made of letters only, as googletest requires for
    // parameterized test names.
    return std::string(e.linearPhase ? "LinearPhase" : "MinimumPhase") + (e.bandCount == 10 ? "Full" : "Reduced");
}

// A product set up for stereo at a rate, with the headless editor attached.
struct ProductRig {
    explicit ProductRig(const NuEdition& edition, double rate = 48000.0, bool attach = true)
        : product(new TonalignAudioEffectPlugin(edition)) {
        // Rate and channels are set before the reset, and the editor is attached only once the
        // product is ready.
        product->InitProcessing(2, rate);
        product->Reset();
        if (attach)
            product->AttachEditor(&editor);
    }
    // Members are destroyed in reverse order, so the editor goes before the product. Detaching
    // here keeps the product from holding a dead editor.
    ~ProductRig() { product->AttachEditor(nullptr); }

    // n samples of each channel through Process; the outputs are kept.
    void Play(const std::vector<float>& left, const std::vector<float>& right, int32_t block = 256) {
        // The left channel sets the length; right must be at least as long, and block must be
        // positive.
        const int32_t n = static_cast<int32_t>(left.size());
        std::vector<float> inL(static_cast<size_t>(block)), inR(static_cast<size_t>(block));
        outL.assign(static_cast<size_t>(n), 0.0f);
        outR.assign(static_cast<size_t>(n), 0.0f);
        std::vector<float> oL(static_cast<size_t>(block)), oR(static_cast<size_t>(block));
        for (int32_t at = 0; at < n; at += block) {
            // The last block is shorter: 600 samples in blocks of 256 run as 256, 256 and 88.
            const int32_t count = n - at < block ? n - at : block;
            for (int32_t i = 0; i < count; ++i) {
                inL[static_cast<size_t>(i)] = left[static_cast<size_t>(at + i)];
                inR[static_cast<size_t>(i)] = right[static_cast<size_t>(at + i)];
            }
            // Only the first two of the eight pointers are set; the rest are null.
            float* inputs[8] = {inL.data(), inR.data()};
            float* outputs[8] = {oL.data(), oR.data()};
            product->Process(&record, inputs, outputs, count);
            for (int32_t i = 0; i < count; ++i) {
                outL[static_cast<size_t>(at + i)] = oL[static_cast<size_t>(i)];
                outR[static_cast<size_t>(at + i)] = oR[static_cast<size_t>(i)];
            }
        }
    }

    std::unique_ptr<TonalignAudioEffectPlugin> product;
    HeadlessEditor editor;
    NuPluginBlockRecord record;
    std::vector<float> outL, outR;
};

inline std::vector<float> Sine(double frequency, double rate, int32_t n, double amplitude = 0.5) {
    std::vector<float> s(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        s[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(6.283185307179586 * frequency * i / rate));
    return s;
}

// A 32-bit float WAVE file of the channels (all of one length), interleaved.
inline std::vector<uint8_t> FloatWave(const std::vector<std::vector<float>>& channels, uint32_t rate) {
    NuWaveLayout layout;
    // 3 is the WAVE format tag for IEEE float samples.
    layout.tag = 3;
    layout.bits = 32;
    layout.rate = rate;
    layout.channels = static_cast<int16_t>(channels.size());
    NuTestBytes samples;
    // Frame by frame: two channels of three samples are written as L0 R0 L1 R1 L2 R2. The first
    // channel sets the frame count, so the list must not be empty.
    for (size_t i = 0; i < channels[0].size(); ++i)
        for (const auto& c : channels)
            samples.F32(c[i]);
    layout.samples = samples.data;
    return NuMakeWave(layout);
}

// The display point of a frequency on the 1024-point grid from 20 Hz to 20 kHz.
inline double PointOf(double frequency) { return 1023.0 * std::log10(frequency / 20.0) / 3.0; }

inline int32_t PeakPoint(const float* spectrum, int32_t from = 0, int32_t to = 1024) {
    // Searches from up to, but not including, to. On equal values the lowest point wins, so a flat
    // spectrum gives from.
    int32_t best = from;
    for (int32_t i = from; i < to; ++i)
        if (spectrum[i] > spectrum[best])
            best = i;
    return best;
}

} // namespace nu_analysis_test
