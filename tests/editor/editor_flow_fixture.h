#pragma once
// The whole editor as a host opens it: the effect layer's frame over the
// real product of an edition with the product page installed, in the
// default style, on the window system of the build (headless natively, real
// windows under Wine). Input goes in as posted window messages.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/string.h"
#include "editor/product_editor_contents.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/xml_item.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/edition.h"
#include "tests/core/scratch_folder.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/support/dialog_windows.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/graphics/bitmap.h"
#include "ui/parameters/plugin_parameters.h"

class NuWindow;

namespace nu_editor_flow {

// Posts a WM_DROPFILES of the paths to the window, the pointer being where
// the files are let go (platform part).
void PostDroppedFiles(NuWindow& window, const std::vector<NuString>& paths);

// What the plug-in sends to the host.
class RecordingHost : public NuAudioPluginAdapter {
public:
    void SendAutomation(int32_t index, double value) override { automation.push_back({index, value}); }
    void SendBypassAutomation(bool) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    void ReportLatency() override {}
    // As most hosts do, it gives the editor the size it asks for.
    bool ChangeEditorSize(int32_t, int32_t) override { return resizes; }
    bool resizes = true;
    struct Sent {
        int32_t index;
        double value;
    };
    std::vector<Sent> automation;
};

// The product interface of an edition, by its index in
// nu_analysis_test::kNamedEditions.
NuPluginInterfaceFunction EditionInterface(int32_t edition);

class EditorFlowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new instance of the edition, set up for stereo at 48 kHz, with the
    // recording host.
    void MakeInstance(int32_t edition = 0);
    // As a host opens the editor: made when there is none, embedded in the
    // host's frame and shown; the product's page is found.
    void OpenEditor();
    // The product's page in the editor, found again (a state load may
    // rebuild it).
    void FindViewer();
    // As a host closes it: hidden and taken out of the frame, kept.
    void CloseEditor();
    void DestroyEditor();

    TonalignAudioEffectPlugin& Product();
    NuProductViewer& Viewer();
    const NuAutoEqualizerButtons& Panel() { return Viewer().GetPanelButtons(); }
    const NuAnalyserToolbar& Toolbar() { return Viewer().GetToolbar(); }

    // Lets every queued message and event run.
    void Pump();
    void Post(uint32_t message, uintptr_t wParam, int32_t x, int32_t y);
    // A left click at the middle of the control, with the pointer there.
    void Click(NuControl& control);
    void DropOn(NuControl& control, const std::vector<NuString>& paths);
    // Audio through the instance on another thread, in blocks, as a host's
    // audio thread sends it.
    void Feed(const std::vector<float>& left, const std::vector<float>& right, int32_t block = 256);

    // The panel's rules for the analysis flags and what the viewer shows.
    void ExpectStates(bool running, bool source, bool drawing, bool target, bool sourceDefined);

    // The host state of the instance, and loading one back.
    std::unique_ptr<NuXMLItem> SaveHostState();
    void LoadHostState(NuXMLItem& state);

    // Writes a float WAVE file of a stereo sine into the scratch folder.
    NuString WriteSine(const char* name, double frequency, int32_t frames);

    static constexpr uint32_t kMouseMove = 512;
    static constexpr uint32_t kLeftDown = 513;
    static constexpr uint32_t kLeftUp = 514;

    textured_test::SystemFonts fonts_;
    NuDialogTestWindows windows_{textured_test::MakeDefaultStyle()};
    nu_analysis_test::ScriptedDialogs dialogs_;
    NuScratchFolder folder_;
    RecordingHost host_;
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin_;
    NuPluginParameters::GroupBuilder previousBuilder_ = nullptr;
    void* frame_ = nullptr;
    NuWindow* window_ = nullptr;
    NuProductViewer* viewer_ = nullptr;
};

// The whole window painted now, as its back buffer holds it; false (and a
// test failure) when the window has none of its size.
bool CaptureWindow(NuWindow& window, NuBitmap& picture);

// The equalizer curve the viewer painted: for each plot column, the row of
// the pixel farthest from the zero line among those that differ from a
// paint without the curve (-1 where none differs), in viewer coordinates.
std::vector<int32_t> PaintedCurveRows(NuWindow& window, NuProductViewer& viewer);

// The (fractional) row of the equalizer's response at a plot column, from
// the sections the audio runs through, in viewer coordinates.
double ExpectedCurveRow(NuProductViewer& viewer, int32_t column);
// The row of 0 dB.
double ExpectedZeroRow(NuProductViewer& viewer);

// The painted curve at sampled columns where it is smooth, within the
// tolerance (rows) of the response of the sections the audio runs through;
// flat: on the zero line, else away from it by more than four rows.
void ExpectCurveFollowsTheBands(NuWindow& window, NuProductViewer& viewer, bool flat, double tolerance = 1.0);

}  // namespace nu_editor_flow
