// The signal generator editor's advanced settings and harmonics generator
// windows, their owned slots in the editor and their audio-file dialogs
// through a scripted chooser.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_data.h"
#include "audio/signal_generator.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/global_objects.h"
#include "presets/preset_user_interface.h"
#include "tests/audio/files/audio_file_fixtures.h"
#include "tests/core/scratch_folder.h"
#include "tests/presets/presets_test_support.h"
#include "tests/support/dialog_windows.h"
#include "tests/support/modal_script.h"
#include "tests/ui/controls/textured_fixture.h"
#include "tests/ui/graphs/graph_editor_fixture.h"
#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/edit.h"
#include "ui/controls/panel.h"
#include "ui/controls/tracker.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/graphs/envelope_graph.h"
#include "ui/graphs/harmonics_generator_window.h"
#include "ui/graphs/signal_generator_advanced_editor.h"
#include "ui/graphs/signal_generator_audio_files.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/graphs/signal_generator_viewer.h"
#include "ui/graphs/step_sequencer_editor.h"
#include "ui/values/value_number.h"
#include "ui/window/caption_button.h"
#include "ui/window/window_system.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

using nu_graphs_test::NotifyCounter;

namespace {

NuString S(const char* text) { return NuString(text); }
std::string Std(const NuString& text) { return NuToStdString(text); }

// What the file dialog answers, one answer per dialog, and what it was
// asked.
struct ScriptedChooser {
    // One scripted reply. The path is handed over only when chosen is true.
    struct Answer {
        bool chosen;
        NuString path;
    };
    // Choose is installed as a plain function and gets no context of its own, so its queue and log
    // are function statics. They outlive a test, which is why SetUp clears them.
    static std::deque<Answer>& Answers() {
        static std::deque<Answer> answers;
        return answers;
    }
    static std::vector<NuAudioFileRequest>& Requests() {
        static std::vector<NuAudioFileRequest> requests;
        return requests;
    }
    // Stands in for the file dialog. The request is recorded before anything else, so even an
    // unexpected dialog can be examined. With no answer left it reports a failure and behaves like
    // a cancelled dialog rather than blocking the run.
    static bool Choose(const NuAudioFileRequest& request, NuControl*, NuString& path) {
        Requests().push_back(request);
        if (Answers().empty()) {
            ADD_FAILURE() << "a file dialog the test did not expect: " << Std(request.title);
            return false;
        }
        // A copy, because pop_front destroys the element that front refers to.
        const Answer answer = Answers().front();
        Answers().pop_front();
        if (answer.chosen)
            path = answer.path;
        return answer.chosen;
    }
};

// Collects error messages instead of showing them, so a failed load can be checked without a
// message box that waits for a user. The other calls do nothing.
class RecordingUserInterface : public NuPresetUserInterface {
public:
    bool EditText(const NuString&, NuString&, NuControl*) override { return false; }
    void ShowErrorMessage(const NuString& message, NuControl*) override { errors.push_back(Std(message)); }
    std::unique_ptr<NuPresetProgress> CreateProgress(const NuString&, NuControl*, double, double, bool) override {
        return nullptr;
    }
    void ProcessMessages() override {}
    void Relayout(NuControl*) override {}
    std::vector<std::string> errors;
};

// Notes which item event arrived and for which harmonic. The 3 and 4 are the event numbers counted
// from one, that is itemEvents[2] and itemEvents[3] in the editor.
class ItemRecorder : public NuEventTarget {
public:
    void OnLevel(NuOnItemParams<int>* p) { heard.emplace_back(3, p->item); }
    void OnPhase(NuOnItemParams<int>* p) { heard.emplace_back(4, p->item); }
    std::vector<std::pair<int, int>> heard;
};

// Changes are queued, not delivered at once. Tests call this before they look at counters, and
// before they reset them.
void Drain() { NuGetEventProcessor().ExecuteEvents(); }

// A 16-bit mono WAVE file whose frame j holds a value of its own.
std::vector<float> WriteRamp(const NuString& path, int32_t frames) {
    NuTestBytes samples;
    // Frame 0 is -15000, frame 1 is -14963, and the values wrap at 30000: frame 811 gives 30007 %
    // 30000 - 15000 = -14993. As 37 and 30000 share no factor, no value returns within 30000
    // frames, so a sample taken from a wrong frame shows up.
    for (int32_t j = 0; j < frames; ++j)
        samples.LE16(static_cast<uint16_t>(static_cast<int16_t>((j * 37) % 30000 - 15000)));
    NuWaveLayout layout;
    layout.samples = samples.data;
    NuWriteTestFile(path, NuMakeWave(layout));
    // Reading the file back gives the expected floats through the same conversion the windows use,
    // so tests can compare them exactly.
    NuAudioData read;
    read.LoadFromFile(path);
    return std::vector<float>(read.GetChannel(0), read.GetChannel(0) + read.GetFrameCount());
}

// Takes the expected message from a direct read, so tests need not repeat the reader's wording. A
// file that reads without an exception yields "<read>", which callers must rule out.
std::string ReadFailure(const NuString& path) {
    try {
        NuAudioData read;
        read.LoadFromFile(path);
    } catch (const NuException& e) {
        return Std(e.GetMessageText());
    }
    return "<read>";
}

// Returns a copy, since the generator overwrites its table on the next computation.
std::vector<float> Table(const NuSignalGenerator& g) {
    return std::vector<float>(g.GetOutputTable(), g.GetOutputTable() + NuSignalGenerator::kTableSize);
}

class SignalGeneratorWindows : public ::testing::Test {
protected:
    SignalGeneratorWindows() : windows(textured_test::MakeDefaultStyle()) {}
    void SetUp() override {
        if (!windows.IsAvailable())
            GTEST_SKIP() << "the system makes no windows here (no display)";
        // The queues are shared by all tests in the process, so what an earlier test left must go
        // before this one starts.
        ScriptedChooser::Answers().clear();
        ScriptedChooser::Requests().clear();
        previousChooser = NuGetAudioFileChooser();
        NuSetAudioFileChooser(&ScriptedChooser::Choose);
        previousUi = NuSetPresetUserInterface(&ui);
    }
    // The recording interface is a member of this fixture, so it must be uninstalled before the
    // fixture dies. An answer left over means that an expected dialog never opened. The last drain
    // keeps queued events out of the next test.
    void TearDown() override {
        NuSetPresetUserInterface(previousUi);
        NuSetAudioFileChooser(previousChooser);
        EXPECT_TRUE(ScriptedChooser::Answers().empty()) << "dialog answers left";
        Drain();
    }
    void Answer(bool chosen, const NuString& path = NuString()) {
        ScriptedChooser::Answers().push_back({chosen, path});
    }

    textured_test::SystemFonts fonts;
    NuDialogTestWindows windows;
    NuScratchFolder scratch;
    RecordingUserInterface ui;
    NuPresetUserInterface* previousUi = nullptr;
    NuAudioFileChooser previousChooser = nullptr;
};

// An editor of its own generator, laid out, with its notifications counted.
struct EditorRig {
    // The reference names no generator and has no value, so the editor edits one it holds itself,
    // reached through g().
    EditorRig() : editor(nullptr, S("Editor"), reference) {
        editor.SetSize(500, 300);
        editor.Layout();
        editor.notify.AddMethodHandler(&notifies, &NotifyCounter::OnNotify);
        editor.itemEvents[2].AddMethodHandler(&items, &ItemRecorder::OnLevel);
        editor.itemEvents[3].AddMethodHandler(&items, &ItemRecorder::OnPhase);
        // Delivers whatever construction and layout queued and then zeroes the count, so a test
        // counts only what it causes.
        Drain();
        notifies.count = 0;
    }
    NuSignalGenerator& g() { return editor.GetGenerator(); }
    // Calls the click handlers directly, without mouse events, then delivers the changes they
    // queued. A handler that runs a modal loop returns only once its window has closed.
    void Click(NuButton* button) {
        NuOnClickParams record;
        record.sender = button;
        button->click.CallWith(record);
        Drain();
    }
    // Opens the window as the editor does and fetches it from its owned slot; the result is null
    // if the slot holds no such window. Notifications from opening are dropped, but the items
    // heard are kept.
    NuSignalGeneratorEditorAdvanced* OpenAdvanced() {
        editor.OnAdvanced();
        Drain();
        notifies.count = 0;
        return dynamic_cast<NuSignalGeneratorEditorAdvanced*>(editor.GetOwnedWindow(editor.kAdvancedSlot));
    }

    NuSignalGeneratorReference reference;
    NuSignalGeneratorEditor editor;
    NotifyCounter notifies;
    ItemRecorder items;
};

// Counts the windows now known to the window system under this ID, which shows both duplicates and
// windows that outlive their owner.
int32_t CountWindows(NuDialogTestWindows& windows, const char* id) {
    int32_t count = 0;
    for (int32_t i = 0; i < windows.GetWindows().GetWindowCount(); ++i)
        if (Std(windows.GetWindows().GetWindowAt(i)->GetID()) == id)
            ++count;
    return count;
}

}  // namespace

TEST_F(SignalGeneratorWindows, BothDialogsAskForAudioFilesUnderOneStateName) {
    EditorRig e;
    NuSignalGeneratorEditorAdvanced* advanced = e.OpenAdvanced();
    ASSERT_NE(advanced, nullptr);
    NuSignalGeneratorEditorHarmonicsGenerator harmonics(e.g(), &e.editor, 0);
    // Both dialogs are cancelled: the test looks only at what was asked for, and no file is read.
    Answer(false);
    Answer(false);
    advanced->OnLoadSample();
    harmonics.OnLoadFile();
    const std::vector<NuAudioFileRequest>& requests = ScriptedChooser::Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Std(requests[0].title), "Load custom sample");
    EXPECT_EQ(Std(requests[1].title), "Analyse audio file");
    for (const NuAudioFileRequest& request : requests) {
        EXPECT_EQ(Std(request.identifier), "AudioFileAnalysis");
        EXPECT_EQ(Std(request.filterName), "Audio files");
        EXPECT_EQ(Std(request.extensions.Join(S(";"))), "flac;mp3;wav");
        EXPECT_EQ(request.options, 0x76u);
    }
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(SignalGeneratorWindows, ACustomSampleTakesOnePeriodOfItsFirstChannel) {
    // Table point i takes frame i * step / repeat in whole numbers. With 16384 frames every second
    // one is used, so i = 5 takes frame 10; with 4096 each frame serves two points, so i = 5 takes
    // frame 2.
    const struct {
        int32_t frames;
        int32_t step;    // frames per table point, as a fraction step / repeat
        int32_t repeat;
    } cases[] = {{16384, 2, 1}, {4096, 1, 2}, {8192, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        EditorRig e;
        NuSignalGeneratorEditorAdvanced* window = e.OpenAdvanced();
        ASSERT_NE(window, nullptr);
        // The panel stays disabled until a custom sample is present.
        EXPECT_FALSE(window->GetCustomSamplePanel()->GetFlags().childrenEnabled);
        const NuString path = scratch / "ramp.wav";
        const std::vector<float> frames = WriteRamp(path, c.frames);
        // A depth set before the load, to show that loading replaces the samples and leaves the
        // depth alone.
        e.g().CustomDepth = 0.5;
        Answer(true, path);
        window->OnLoadSample();
        Drain();
        ASSERT_EQ(e.g().CustomSamplePresent, 1);
        EXPECT_TRUE(window->GetCustomSamplePanel()->GetFlags().childrenEnabled);
        EXPECT_EQ(e.g().CustomDepth, 0.5);
        // This load belongs to the custom sample; the path of the harmonics' analysed file must
        // stay untouched.
        EXPECT_TRUE(e.g().Harmonics.SampleFilePath.IsEmpty());
        std::vector<float> chosen;
        float peak = 0.0f;
        for (int32_t i = 0; i < NuSignalGenerator::kTableSize; ++i) {
            chosen.push_back(frames[static_cast<size_t>(i * c.step / c.repeat)]);
            peak = std::max(peak, std::fabs(chosen.back()));
        }
        // The loaded period is scaled so that its largest absolute value becomes 1. The expected
        // values multiply by the reciprocal, because a division could differ in the last bit and
        // the comparison is exact.
        const float scale = 1.0f / peak;
        const float* table = e.g().CustomTable.GetData();
        // Mismatches are counted and reported once, instead of up to one failure for each table
        // point.
        int32_t wrong = 0;
        for (int32_t i = 0; i < NuSignalGenerator::kTableSize; ++i)
            wrong += table[i] != chosen[static_cast<size_t>(i)] * scale ? 1 : 0;
        EXPECT_EQ(wrong, 0);
        // The editor recomputed and notified through the window's notify.
        EXPECT_EQ(e.notifies.count, 1);
        EXPECT_TRUE(ui.errors.empty());
    }
}

TEST_F(SignalGeneratorWindows, AFailedReadShowsItsMessageAndKeepsTheSamples) {
    const NuString junk = scratch / "junk.wav";
    NuWriteTestFile(junk, {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
    const NuString unknown = scratch / "noise.xyz";
    NuWriteTestFile(unknown, {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
    const NuString empty = scratch / "empty.wav";
    NuWaveLayout half;
    // The header is valid, but two bytes do not fill a four-byte stereo frame. The file therefore
    // reads with no frames, which must end in the message for an empty file rather than a format
    // error.
    half.channels = 2;
    half.samples = {1, 2};  // half a 16-bit stereo frame
    NuWriteTestFile(empty, NuMakeWave(half));
    const NuString good = scratch / "good.wav";
    WriteRamp(good, 9000);
    const struct {
        NuString path;
        std::string message;
    } cases[] = {
        {junk, ReadFailure(junk)},
        {unknown, "Unknown audio format " + Std(unknown) + "."},
        {empty, "Empty audio file."},
        {scratch / "missing.wav", ReadFailure(scratch / "missing.wav")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Std(c.path));
        // If the direct read had succeeded, the case would have no message to compare and would
        // prove nothing.
        ASSERT_NE(c.message, "<read>");
        EditorRig e;
        NuSignalGenerator& g = e.g();
        // A custom sample and an analysed sample that must survive.
        Answer(true, good);
        NuSignalGeneratorEditorAdvanced* advanced = e.OpenAdvanced();
        advanced->OnLoadSample();
        NuSignalGeneratorEditorHarmonicsGenerator harmonics(g, &e.editor, 0);
        Answer(true, good);
        harmonics.OnLoadFile();
        Drain();
        ASSERT_TRUE(ui.errors.empty());
        // Copies of the state after two good loads. Starting from real content matters: over empty
        // samples, a failed read that wiped them would go unnoticed.
        const std::vector<float> custom(g.CustomTable.GetData(), g.CustomTable.GetData() + 8192);
        const std::vector<float> table = Table(g);
        e.notifies.count = 0;

        // The same bad file goes through both windows, so the same message is expected twice, once
        // from each load path.
        Answer(true, c.path);
        advanced->OnLoadSample();
        Answer(true, c.path);
        harmonics.OnLoadFile();
        Drain();
        EXPECT_EQ(ui.errors, (std::vector<std::string>{c.message, c.message}));
        // The interface belongs to the fixture and is shared by the cases, so its messages must
        // not reach the next one.
        ui.errors.clear();
        EXPECT_EQ(std::vector<float>(g.CustomTable.GetData(), g.CustomTable.GetData() + 8192), custom);
        // The analysed sample and its path still belong to the good file, the output table is
        // unchanged, and no notification went out for a load that failed.
        EXPECT_EQ(g.Harmonics.Sample.GetFrameCount(), 9000);
        EXPECT_EQ(Std(g.Harmonics.SampleFilePath), Std(good));
        EXPECT_EQ(Table(g), table);
        EXPECT_EQ(e.notifies.count, 0);
    }
}

TEST_F(SignalGeneratorWindows, CancellingTheAnalysisDialogChangesNothing) {
    EditorRig e;
    NuSignalGenerator& g = e.g();
    const NuString good = scratch / "good.wav";
    WriteRamp(good, 9000);
    NuSignalGeneratorEditorHarmonicsGenerator harmonics(g, &e.editor, 0);
    // A real analysis first, so that a cancel which cleared the sample, path, log or magnitudes
    // would show.
    Answer(true, good);
    harmonics.OnLoadFile();
    Drain();
    const std::string log = Std(harmonics.GetLog()->GetText());
    const std::vector<float> table = Table(g);
    const float magnitude = g.Harmonics.Magnitudes[0];
    e.notifies.count = 0;
    Answer(false);
    harmonics.OnLoadFile();
    Drain();
    EXPECT_EQ(g.Harmonics.Sample.GetFrameCount(), 9000);
    EXPECT_EQ(Std(g.Harmonics.SampleFilePath), Std(good));
    EXPECT_EQ(Std(harmonics.GetLog()->GetText()), log);
    EXPECT_EQ(g.Harmonics.Magnitudes[0], magnitude);
    EXPECT_EQ(Table(g), table);
    EXPECT_EQ(e.notifies.count, 0);
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(SignalGeneratorWindows, RandomSeedStepsTheSharedSeed) {
    EditorRig e;
    NuSignalGeneratorEditorHarmonicsGenerator harmonics(e.g(), &e.editor, 0);
    // Close to the top of the 64-bit range, so that the step has to wrap: start equals -256 modulo
    // 2^64, and the next seed is -256 * 214013 + 2531011 = -52256317 modulo 2^64. Unsigned
    // arithmetic makes the wrap well defined.
    const uint64_t start = 0xFFFFFFFFFFFFFF00ull;
    NuSetRandomSeed(start);
    harmonics.OnNewSeed();
    const uint64_t first = start * 214013ull + 2531011ull;
    EXPECT_EQ(e.g().Harmonics.Seed, first);
    const float magnitude = e.g().Harmonics.Magnitudes[1];
    harmonics.OnNewSeed();
    // The second step continues from the first result, so the seed advances between clicks and is
    // not taken afresh from start.
    EXPECT_EQ(e.g().Harmonics.Seed, first * 214013ull + 2531011ull);
    EXPECT_NE(e.g().Harmonics.Magnitudes[1], magnitude);
    Drain();
    // Each new seed regenerates the harmonics and notifies once.
    EXPECT_EQ(e.notifies.count, 2);
    // No audio file was analysed, so the log keeps saying so although the harmonics have changed.
    EXPECT_EQ(Std(harmonics.GetLog()->GetText()), "Sample not loaded or too short.");
}

TEST_F(SignalGeneratorWindows, AStoredSamplePathOpensOnlyAsALocalAudioFile) {
    const NuString good = scratch / "stored.wav";
    WriteRamp(good, 9000);
    std::vector<NuString> refused = {S("//server/share/a.wav"), S("\\\\server\\share\\a.wav"),
                                     S("\\\\?\\C:\\a.wav"), S("\\\\.\\pipe\\a.wav"), S("relative.wav"),
                                     scratch / "stored.txt"};
    // The file really exists, so a refusal cannot be put down to a missing file.
    NuWriteTestFile(scratch / "stored.txt", {'x'});
#ifndef _WIN32
    // Opening a FIFO would wait for a writer: the window must not hang.
    const NuString fifo = scratch / "fifo.wav";
    // The FIFO carries a .wav name and a local absolute path, so neither the extension nor the
    // form of the path gives it away.
    ASSERT_EQ(mkfifo(Std(fifo).c_str(), 0600), 0);
    refused.push_back(fifo);
#endif
    for (const NuString& path : refused) {
        SCOPED_TRACE(Std(path));
        NuSignalGenerator g;
        g.Harmonics.SampleFilePath = path;
        // The constructor itself tries the stored path. A refused path leaves the sample empty and
        // the image without data, and the window still opens.
        NuSignalGeneratorEditorHarmonicsGenerator window(g, nullptr, 0);
        EXPECT_EQ(g.Harmonics.Sample.GetFrameCount(), 0);
        EXPECT_EQ(Std(window.GetLog()->GetText()), "Sample not loaded or too short.");
        EXPECT_EQ(window.GetSampleImage().GetAudioData(), nullptr);
    }
    // The counterpart: the same construction with an acceptable path loads the sample, so the
    // refusals above do not come from a constructor that never loads.
    NuSignalGenerator g;
    g.Harmonics.SampleFilePath = good;
    NuSignalGeneratorEditorHarmonicsGenerator window(g, nullptr, 0);
    EXPECT_EQ(g.Harmonics.Sample.GetFrameCount(), 9000);
    // The image shows the generator's own sample object by address, not a copy of it.
    EXPECT_EQ(window.GetSampleImage().GetAudioData(), &g.Harmonics.Sample);
}

TEST_F(SignalGeneratorWindows, EveryHarmonicsValueReachesTheEditorAsEventFiveAndAChange) {
    EditorRig e;
    NotifyCounter fifth;
    // The array counts from zero, so index 4 is event five.
    e.editor.notifyEvents[4].AddMethodHandler(&fifth, &NotifyCounter::OnNotify);
    NuSignalGeneratorEditorHarmonicsGenerator harmonics(e.g(), &e.editor, 0);
    // The IDs of the controls whose change must regenerate the harmonics; each is looked up by ID
    // and triggered without altering its value.
    const char* ids[] = {"Harmonicity", "Slope", "Fullness", "FundamentalMinimum", "Sharpen",
                         "Noise", "Clean", "Compress", "Harmonize", "SampleRatio"};
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        NuControl* control = NuModalScript::FindControl(harmonics, S(id));
        ASSERT_NE(control, nullptr);
        fifth.count = 0;
        e.notifies.count = 0;
        control->NotifyChange();
        Drain();
        // Exactly one of each: a control wired twice, or one that reaches the editor by two
        // routes, would count 2.
        EXPECT_EQ(fifth.count, 1);
        EXPECT_EQ(e.notifies.count, 1);
    }
    // The position mark regenerates without event 5.
    fifth.count = 0;
    e.notifies.count = 0;
    // The mark is no control with a value of its own here, so its change event is queued by hand
    // with the mark as sender.
    NuOnNotifyParams record;
    record.sender = &harmonics.GetPositionMark();
    harmonics.GetPositionMark().OnChange.Queue(NuGetEventProcessor(), record);
    Drain();
    EXPECT_EQ(fifth.count, 0);
    EXPECT_EQ(e.notifies.count, 1);
}

TEST_F(SignalGeneratorWindows, OpeningTheAdvancedWindowTwiceLeavesOne) {
    EditorRig e;
    NuSignalGeneratorEditorAdvanced* first = e.OpenAdvanced();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CountWindows(windows, "AdvancedShapeEditor"), 1);
    // A change queued by the first window must not reach anything once it
    // is gone.
    first->GetHarmonicTracker(5, true)->NotifyChange();
    first->NotifyChange();
    NuSignalGeneratorEditorAdvanced* second = e.OpenAdvanced();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CountWindows(windows, "AdvancedShapeEditor"), 1);
    Drain();
    // OpenAdvanced drains and then zeroes the notifications but not this list, so a late harmonic
    // change from the first window would appear here.
    EXPECT_TRUE(e.items.heard.empty());
    EXPECT_EQ(e.notifies.count, 0);

    // Every harmonic tracker dispatches by its tag-0 number.
    for (int32_t k = 2; k <= 8; ++k) {
        // A tracker's tag packs harmonic and kind into one number, 2 * (k - 2) plus 1 for a phase.
        // The phase tracker of harmonic 5 has tag 7 and must arrive as event 4 with item 3.
        for (bool phase : {false, true}) {
            SCOPED_TRACE(k * 10 + (phase ? 1 : 0));
            NuTracker* tracker = second->GetHarmonicTracker(k, phase);
            ASSERT_NE(tracker, nullptr);
            int64_t tag = -1;
            ASSERT_TRUE(tracker->GetAttachedData().GetInteger(0, tag));
            EXPECT_EQ(tag, 2 * (k - 2) + (phase ? 1 : 0));
            e.items.heard.clear();
            e.notifies.count = 0;
            tracker->NotifyChange();
            Drain();
            EXPECT_EQ(e.items.heard, (std::vector<std::pair<int, int>>{{phase ? 4 : 3, k - 2}}));
            EXPECT_EQ(e.notifies.count, 1);
        }
    }
    NuSignalGeneratorEditorHarmonicsGenerator* harmonics = nullptr;
    // The harmonics page's Generator button opens it.
    ASSERT_NE(e.editor.GetGeneratorButton(), nullptr);
    NuOnClickParams click;
    click.sender = e.editor.GetGeneratorButton();
    // Goes through the button's own handlers, which shows that the button is wired; the window is
    // then found in the harmonics slot.
    e.editor.GetGeneratorButton()->click.CallWith(click);
    harmonics = dynamic_cast<NuSignalGeneratorEditorHarmonicsGenerator*>(e.editor.GetOwnedWindow(e.editor.kHarmonicsSlot));
    ASSERT_NE(harmonics, nullptr);
    // Opening again while the window is there replaces it, as with the advanced window, so the
    // count stays 1.
    e.editor.OnHarmonicsGenerator();
    EXPECT_EQ(CountWindows(windows, "NuSignalGeneratorHarmonicsGenerator"), 1);
}

TEST_F(SignalGeneratorWindows, TheEditorsDestructorDeletesItsWindows) {
    {
        EditorRig e;
        // This change is still queued when the editor and its windows are destroyed at the end of
        // the block.
        e.OpenAdvanced()->GetHarmonicTracker(3, false)->NotifyChange();
        e.editor.OnHarmonicsGenerator();
        EXPECT_EQ(CountWindows(windows, "AdvancedShapeEditor"), 1);
        EXPECT_EQ(CountWindows(windows, "NuSignalGeneratorHarmonicsGenerator"), 1);
    }
    // Running the queue after the destruction shows that no event still leads to the deleted
    // windows or the editor.
    Drain();
    EXPECT_EQ(CountWindows(windows, "AdvancedShapeEditor"), 0);
    EXPECT_EQ(CountWindows(windows, "NuSignalGeneratorHarmonicsGenerator"), 0);
}

TEST_F(SignalGeneratorWindows, AHarmonicChangeRecomputesAtOnce) {
    EditorRig e;
    NuSignalGeneratorEditorAdvanced* window = e.OpenAdvanced();
    const std::vector<float> before = Table(e.g());
    // Writing the field alone leaves the table as it was; the tracker's change below is what makes
    // the editor recompute it.
    e.g().Operations.HarmonicAmounts[3] = 0.5;
    window->GetHarmonicTracker(5, false)->NotifyChange();
    Drain();
    EXPECT_NE(Table(e.g()), before);
    // Harmonic 5 has index 3, as the harmonics start at 2, and a level is event 3. One change
    // gives one item event and one notification.
    EXPECT_EQ(e.items.heard, (std::vector<std::pair<int, int>>{{3, 3}}));
    EXPECT_EQ(e.notifies.count, 1);
}

TEST_F(SignalGeneratorWindows, TheAdvancedWindowBindsItsControlsToTheGenerator) {
    EditorRig e;
    NuSignalGeneratorEditorAdvanced* window = e.OpenAdvanced();
    NotifyCounter shapeEvents;
    // Index 2 is event three, which the four shape transformations raise. The custom depth and the
    // harmonics must not raise it.
    e.editor.notifyEvents[2].AddMethodHandler(&shapeEvents, &NotifyCounter::OnNotify);
    // Each row ties a control's ID to the generator field it must edit. The harmonics show both
    // ends of their arrays: "2" is amount index 0 and "8phase" is phase index 6.
    const struct {
        const char* id;
        double* field;
        double minimum, maximum;
        bool shapeEvent;
    } cases[] = {
        {"Depth", &e.g().CustomDepth, 0.0, 1.0, false},
        {"Phase", &e.g().Operations.Phase, -1.0, 1.0, true},
        {"Skew", &e.g().Operations.Skew, -1.0, 1.0, true},
        {"FullSkew", &e.g().Operations.FullSkew, -1.0, 1.0, true},
        {"Halve", &e.g().Operations.Halve, -1.0, 1.0, true},
        {"2", &e.g().Operations.HarmonicAmounts[0], -1.0, 1.0, false},
        {"8phase", &e.g().Operations.HarmonicPhases[6], 0.0, 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        NuControl* found = NuModalScript::FindControl(*window, S(c.id));
        ASSERT_NE(found, nullptr);
        auto* tracker = dynamic_cast<NuTracker*>(found);
        ASSERT_NE(tracker, nullptr);
        auto* value = dynamic_cast<NuValueDouble*>(tracker->GetValue());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetMinimum(), c.minimum);
        EXPECT_EQ(value->GetMaximum(), c.maximum);
        EXPECT_EQ(value->GetDefault(), 0.0);
        // Setting the tracker's value must write straight through to the generator's field, before
        // any change is notified.
        value->SetValue(c.maximum);
        EXPECT_EQ(*c.field, c.maximum);
        shapeEvents.count = 0;
        tracker->NotifyChange();
        Drain();
        EXPECT_EQ(shapeEvents.count, c.shapeEvent ? 1 : 0);
    }
}

TEST_F(SignalGeneratorWindows, SwitchingATransformationOffDisablesItsGraph) {
    EditorRig e;
    // Set before the window opens, because the window takes the initial state of its graphs from
    // the generator: the first starts enabled, the second disabled.
    e.g().Operations.TransformEnabled = 1;
    NuSignalGeneratorEditorAdvanced* window = e.OpenAdvanced();
    NuEnvelopeEditorControl* transform = window->GetTransform(0);
    EXPECT_TRUE(transform->GetFlags().childrenEnabled);
    EXPECT_FALSE(window->GetTransform(1)->GetFlags().childrenEnabled);
    NuCaptionButton* enabled = window->GetEnabledButton(0);
    // The button switches the generator's field itself, by address, so button and generator cannot
    // disagree.
    EXPECT_EQ(enabled->GetSwitchValue(), &e.g().Operations.TransformEnabled);
    EXPECT_EQ(window->GetEnabledButton(1)->GetSwitchValue(), &e.g().Operations.AmplitudeTransformEnabled);
    // SetValue alters the switch alone; the click handlers, called just after, make the window
    // enable or disable the graph to match.
    enabled->SetValue(0);
    NuOnItemParams<NuCaptionButton*> click;
    click.item = enabled;
    enabled->click.CallWith(click);
    EXPECT_FALSE(transform->GetFlags().childrenEnabled);
    EXPECT_FALSE(transform->GetGraphEditor()->IsEnabled());
    Drain();
    EXPECT_EQ(e.notifies.count, 1);
}

TEST_F(SignalGeneratorWindows, CancelPutsBackEverythingTheWindowEdits) {
    const NuString good = scratch / "custom.wav";
    WriteRamp(good, 8192);
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "ok");
        EditorRig e;
        NuSignalGenerator& g = e.g();
        // A value that is not the default, so that a cancel which merely reset the fields would
        // fail.
        g.Operations.HarmonicAmounts[2] = 0.25;
        g.ComputeWaveTable();
        const std::vector<float> table = Table(g);
        NuSignalGenerator opening;
        // The assigned copy must be independent of g, or the edits below would change the expected
        // values along with it.
        opening = g;
        NuSignalGeneratorEditorAdvanced* window = e.OpenAdvanced();
        NotifyCounter shapeEvents;
        e.editor.notifyEvents[2].AddMethodHandler(&shapeEvents, &NotifyCounter::OnNotify);

        // From here on every group of values the window edits is changed: custom sample and depth,
        // shape transformations, harmonics, switches and both graphs. A field left out of the
        // window's restore shows up below.
        Answer(true, good);
        window->OnLoadSample();
        g.CustomDepth = 0.7;
        NuSignalGeneratorOperations& o = g.Operations;
        o.Phase = 0.3;
        o.Skew = -0.2;
        o.FullSkew = 0.4;
        o.Halve = 0.1;
        o.HarmonicAmounts[2] = -0.5;
        o.HarmonicPhases[6] = 0.9;
        o.TransformEnabled = 1;
        o.AmplitudeTransformEnabled = 1;
        NuEnvelopeGraphBase::AddEndPoints(o.Transform, 0.2, 0.8);
        o.AmplitudeTransform.Points.InsertSorted(new NuEnvelopePoint(0.5, 0.1, 0.0));
        g.ComputeWaveTable();
        Drain();
        e.notifies.count = 0;
        e.items.heard.clear();
        shapeEvents.count = 0;

        // A result of 2 cancels and 1 accepts.
        window->EndModal(cancel ? 2 : 1);
        Drain();
        if (!cancel) {
            EXPECT_EQ(g.CustomSamplePresent, 1);
            EXPECT_EQ(o.Phase, 0.3);
            // The edits were applied while the window was open, so accepting has nothing left to
            // announce.
            EXPECT_EQ(e.notifies.count, 0);
            continue;
        }
        EXPECT_EQ(g.CustomSamplePresent, opening.CustomSamplePresent);
        // Compared byte by byte over all 8192 samples, so the restore must be an exact copy and
        // not a recomputed one.
        EXPECT_EQ(std::memcmp(g.CustomTable.GetData(), opening.CustomTable.GetData(), 8192 * sizeof(float)), 0);
        EXPECT_EQ(g.CustomDepth, opening.CustomDepth);
        const NuSignalGeneratorOperations& p = opening.Operations;
        EXPECT_EQ(o.Phase, p.Phase);
        EXPECT_EQ(o.Skew, p.Skew);
        EXPECT_EQ(o.FullSkew, p.FullSkew);
        EXPECT_EQ(o.Halve, p.Halve);
        // Seven entries, for the harmonics 2 to 8.
        for (int32_t i = 0; i < 7; ++i) {
            EXPECT_EQ(o.HarmonicAmounts[i], p.HarmonicAmounts[i]);
            EXPECT_EQ(o.HarmonicPhases[i], p.HarmonicPhases[i]);
        }
        EXPECT_EQ(o.TransformEnabled, p.TransformEnabled);
        EXPECT_EQ(o.AmplitudeTransformEnabled, p.AmplitudeTransformEnabled);
        EXPECT_EQ(o.Transform.Points.GetCount(), p.Transform.Points.GetCount());
        EXPECT_EQ(o.AmplitudeTransform.Points.GetCount(), p.AmplitudeTransform.Points.GetCount());
        // Equal fields alone are not enough: the table must have been computed again from the
        // restored values.
        EXPECT_EQ(Table(g), table);
        // The window is still there after EndModal, and its panels must follow the restored
        // switches as well.
        EXPECT_FALSE(window->GetCustomSamplePanel()->GetFlags().childrenEnabled);
        EXPECT_FALSE(window->GetTransform(0)->GetFlags().childrenEnabled);
        // The editor and the host learn what came back: the window's change,
        // the shape transformations, and the two harmonics that differed,
        // each of which recomputes and notifies.
        EXPECT_EQ(e.notifies.count, 3);
        EXPECT_EQ(shapeEvents.count, 1);
        // Only the entries that differed are announced: level index 2 (harmonic 4) and phase index
        // 6 (harmonic 8).
        EXPECT_EQ(e.items.heard, (std::vector<std::pair<int, int>>{{3, 2}, {4, 6}}));
    }
}

namespace {

// The control's rectangle in window coordinates with inclusive edges, hence the - 1. Two
// rectangles side by side share no pixel when left.right < right.left, and a width is right - left
// + 1.
NuRect InRoot(NuControl& control) {
    const NuPoint at = control.GetPositionInRoot();
    return NuRect{at.x, at.y, at.x + control.GetEffectiveWidth() - 1, at.y + control.GetEffectiveHeight() - 1};
}

// The window laid out at its own minimal size in a style of that factor.
template <class Window>
void LayOut(Window& window, NuStyle* style) {
    window.SetStyle(style);
    window.GetFlags().autoSaveState = false;
    window.LayoutWindow();
}

}  // namespace

TEST_F(SignalGeneratorWindows, TheWindowsOpenWithRoomForTheirGraphsAtEveryScale) {
    for (const double factor : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(factor);
        // Owned outside the inner blocks, so the style outlives both windows that are laid out
        // with it.
        std::unique_ptr<NuStyle> style(textured_test::MakeDefaultStyle(factor));
        {
            NuSignalGenerator g;
            // No editor is given: the layout must not depend on one.
            NuSignalGeneratorEditorAdvanced window(g, nullptr);
            LayOut(window, style.get());
            const NuRect shape = InRoot(*window.GetTransform(0));
            const NuRect amplitude = InRoot(*window.GetTransform(1));
            const NuRect harmonics = InRoot(*NuModalScript::FindControl(window, S("Harmonics")));
            const NuRect ok = InRoot(*NuModalScript::FindControl(window, S("okbutton")));
            EXPECT_LT(shape.right, amplitude.left);
            EXPECT_EQ(shape.top, amplitude.top);
            EXPECT_GT(shape.top, harmonics.bottom);
            EXPECT_GT(ok.top, shape.bottom);
            // The least widths and heights are scaled too, so a graph that kept its unscaled size
            // would fail at 1.5 and 2.0.
            EXPECT_GE(shape.right - shape.left + 1, window.GetTransform(0)->ScaleX(220));
            EXPECT_GE(window.GetEffectiveWidth(), window.ScaleX(300));
            for (int32_t k = 2; k <= 8; ++k) {
                const NuRect level = InRoot(*window.GetHarmonicTracker(k, false));
                const NuRect phase = InRoot(*window.GetHarmonicTracker(k, true));
                EXPECT_LT(level.right, phase.left);
                // With inclusive edges the last column inside the window is its width - 1.
                EXPECT_LE(phase.right, window.GetEffectiveWidth() - 1);
            }
            window.SetStyle(nullptr);
        }
        {
            NuSignalGenerator g;
            NuSignalGeneratorEditorHarmonicsGenerator window(g, nullptr, 0);
            LayOut(window, style.get());
            const NuRect sample = InRoot(*window.GetSampleEditor());
            const NuRect period = InRoot(*window.GetPeriodEditor());
            const NuRect log = InRoot(*window.GetLog());
            const NuRect close = InRoot(*NuModalScript::FindControl(window, S("closebutton")));
            EXPECT_LT(sample.right, period.left);
            EXPECT_EQ(sample.top, period.top);
            EXPECT_GT(log.top, sample.bottom);
            EXPECT_GT(close.top, log.bottom);
            EXPECT_GE(sample.bottom - sample.top + 1, window.ScaleY(150));
            EXPECT_GE(period.right - period.left + 1, window.ScaleX(250));
            // The two lines of an analysis, not cut at the larger scales.
            EXPECT_GE(log.bottom - log.top + 1, window.ScaleY(36));
            window.SetStyle(nullptr);
        }
    }
}

TEST_F(SignalGeneratorWindows, TheAdvancedWindowGivesItsFirstSwitchedOnGraphTheFocus) {
    // Both transformations on, then the first off: the focus goes to the
    // first graph that can take it.
    for (const bool firstOn : {true, false}) {
        SCOPED_TRACE(firstOn);
        EditorRig e;
        e.g().Operations.TransformEnabled = firstOn ? 1 : 0;
        // The second graph is always on, so the focus always has somewhere to go and the first
        // switch alone decides where.
        e.g().Operations.AmplitudeTransformEnabled = 1;
        NuSignalGeneratorEditorAdvanced* advanced = e.OpenAdvanced();
        ASSERT_NE(advanced, nullptr);
        EXPECT_EQ(advanced->GetFocus(), advanced->GetTransform(firstOn ? 0 : 1)->GetGraphEditor());
    }
}

namespace {

// Plays the host that listens to the editor's parameters and keeps event and index in order of
// arrival, as the tests compare that order too.
class HostListener : public NuSpecialParameterEditor::ChangeListener {
public:
    void OnEditorChange(int32_t event, int32_t index) override { heard.emplace_back(event, index); }
    std::vector<std::pair<int32_t, int32_t>> heard;
};

// The envelope as its stored text.
std::string Stored(const NuEnvelope& envelope) {
    // Works on a copy because StoreRanges has to be switched on for the text, and the envelope
    // under test must not change. Comparing texts covers everything an envelope stores, not just
    // its points.
    NuEnvelope copy = envelope;
    copy.StoreRanges = 1;
    NuXMLItem element(S("envelope"));
    copy.Serialize(NuStoreContext(true, &element));
    return presets_test::Body(element);
}

// What the step inside the custom shape window does and sees.
struct ShapeEdit {
    NuSignalGeneratorEditor* editor = nullptr;
    bool damaged = false;
    bool ownedByEditor = false;
    std::string refusal;
    std::string beforeDamage, afterDamage;
};

// Called by the modal script while the shape window's loop runs. A fatal assertion here leaves
// only this function, so the test itself goes on with the fields as they are.
void EditShapeInside(NuWindow& window, void* context) {
    ShapeEdit& edit = *static_cast<ShapeEdit*>(context);
    auto* shape = dynamic_cast<NuEnvelopeEditor*>(&window);
    ASSERT_NE(shape, nullptr);
    NuControl* owner = window.GetOwnerWindow();
    // The owner may be the editor itself or the window that contains it.
    edit.ownedByEditor = owner != nullptr && (owner == edit.editor || owner == edit.editor->GetWindow());
    NuEnvelope& envelope = edit.editor->GetGenerator().Envelope;
    if (edit.damaged) {
        // A preset whose compressed body is no body at all.
        NuXMLItem preset(S("preset"));
        preset.SetAttribute(S("compressed"), S("%%%not base64%%%"));
        edit.beforeDamage = Stored(envelope);
        // The load is expected to throw. If it does not, refusal stays empty and the test fails on
        // that.
        try {
            shape->GetPresetManager().LoadPresetItem(preset, shape);
        } catch (const NuException& e) {
            edit.refusal = Std(e.GetMessageText());
        }
        edit.afterDamage = Stored(envelope);
    }
    // A preset of another shape: three points rising and falling.
    NuEnvelope other = envelope;
    other.Points.DeleteAll();
    other.Points.AddPoint(0.0, 0.0);
    other.Points.AddPoint(0.5, 1.0);
    other.Points.AddPoint(1.0, 0.0);
    NuXMLItem preset(S("preset"));
    other.Serialize(NuStoreContext(true, &preset));
    shape->GetPresetManager().LoadPresetItem(preset, shape);
    // Delivers the shape change while the window is still open, so the editor has recomputed
    // before the script clicks a button.
    Drain();
}

}  // namespace

TEST_F(SignalGeneratorWindows, TheRowsEditButtonsStandInTheThirdColumnOfTheTrackers) {
    struct Root : NuWindow {
        Root() : NuWindow(nullptr, S("root")) { NuWindow::Create(*this, nullptr, S("root"), 0, 0, 0, 1, 1); }
        // The editor is made with new as a child of this window and not deleted by the test, so
        // the children go here, before the base destructor runs.
        ~Root() override { DestroyChildren(0); }
    };
    for (const double factor : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(factor);
        std::unique_ptr<NuStyle> style(textured_test::MakeDefaultStyle(factor));
        // Declared after the style, so it is destroyed before it.
        Root root;
        NuSignalGeneratorReference own;
        auto* editor = new NuSignalGeneratorEditor(&root, S("Editor"), own);
        root.SetClientControl(editor);
        LayOut(root, style.get());
        NuContainer* trackers = editor->GetTrackers();
        ASSERT_NE(trackers, nullptr);
        EXPECT_EQ(Std(trackers->GetID()), "Trackers");
        EXPECT_EQ(trackers->GetParent(), editor->GetPage(0));
        // Edit button 0 belongs to row 1 and button 1 to row 2, hence GetRow(row + 1).
        for (int32_t row = 0; row < 2; ++row) {
            NuButton* edit = editor->GetEditButton(row);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(Std(edit->GetID()), "edit");
            EXPECT_EQ(edit->GetParent(), trackers);
            EXPECT_FALSE(edit->GetHelp().IsEmpty());
            // Right of its row's control, on the same line.
            const NuRect button = InRoot(*edit);
            const NuRect control = InRoot(*editor->GetRow(row + 1));
            EXPECT_GT(button.left, control.right);
            // The two comparisons together ask for some vertical overlap, not for equal heights or
            // tops.
            EXPECT_LT(button.top, control.bottom);
            EXPECT_GT(button.bottom, control.top);
        }
        // The rows in their order, one under the other; the Advanced button
        // right of them all, the viewer below them.
        for (int32_t row = 1; row < 4; ++row)
            EXPECT_GT(InRoot(*editor->GetRow(row)).top, InRoot(*editor->GetRow(row - 1)).bottom);
        const NuRect advanced = InRoot(*editor->GetAdvancedButton());
        EXPECT_EQ(editor->GetAdvancedButton()->GetParent(), trackers);
        EXPECT_GT(advanced.left, InRoot(*editor->GetEditButton(0)).right);
        // Row 3 is the last, and the loop above has put the others over it, so this places the
        // viewer below them all.
        EXPECT_GT(InRoot(*editor->GetViewer()).top, InRoot(*editor->GetRow(3)).bottom);
        root.SetStyle(nullptr);
    }
}

TEST_F(SignalGeneratorWindows, TheCustomShapeWindowRunsModallyOverTheEditorAndCancelOrAFaultyPresetChangesNothing) {
    const struct {
        const char* name;
        const char* button;
        bool damaged;
        // Whether the replacement shape must still be there after the window has closed.
        bool kept;
    } cases[] = {{"OK", "okbutton", false, true},
                 {"Cancel", "cancelbutton", false, false},
                 {"damaged preset, then OK", "okbutton", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig e;
        HostListener host;
        e.editor.ConnectChanges(&host);
        NotifyCounter shapeEvents;
        e.editor.notifyEvents[3].AddMethodHandler(&shapeEvents, &NotifyCounter::OnNotify);
        NuSignalGenerator& g = e.g();
        // Gives the shape a part in the table, so that a new shape shows there. It is also the
        // value that editing the shape must leave alone.
        g.EnvelopeDepth = 0.5;
        e.editor.Actualise();
        // Taken after Actualise, so the stored text and the table already belong to the depth of
        // 0.5.
        const std::string envelope = Stored(g.Envelope);
        const std::vector<float> table = Table(g);
        const double depth = g.EnvelopeDepth;

        ShapeEdit edit;
        edit.editor = &e.editor;
        edit.damaged = c.damaged;
        NuModalScript script;
        // The whole script must stand before the click below, because that click enters the modal
        // loop and returns only after the window has closed. The edit runs first, then the button.
        script.Call(S("signalenvelopeeditor"), &EditShapeInside, &edit).Click(S("signalenvelopeeditor"), S(c.button));
        e.Click(e.editor.GetEditButton(0));
        EXPECT_TRUE(script.IsDone());
        ASSERT_EQ(script.GetLoopWindows().size(), 1u);
        EXPECT_EQ(Std(script.GetLoopWindows()[0]), "Edit signal shape");
        EXPECT_TRUE(edit.ownedByEditor);
        if (c.damaged) {
            EXPECT_FALSE(edit.refusal.empty());
            EXPECT_EQ(edit.afterDamage, edit.beforeDamage) << "a faulty preset changes nothing";
        }
        EXPECT_EQ(g.EnvelopeDepth, depth);
        EXPECT_GE(shapeEvents.count, 1) << "the shape window's changes raise notify event 4";
        if (c.kept) {
            EXPECT_NE(Stored(g.Envelope), envelope);
            // The three points come from the second preset, so the window still accepts a good
            // preset after it has refused a damaged one.
            EXPECT_EQ(g.Envelope.Points.GetCount(), 3);
            EXPECT_NE(Table(g), table) << "the table follows the new shape";
        } else {
            EXPECT_EQ(Stored(g.Envelope), envelope);
            EXPECT_EQ(Table(g), table) << "the table follows the shape put back";
        }
        // The shape is no host parameter: the host hears nothing of it.
        EXPECT_TRUE(host.heard.empty());
        // The listener is declared after the editor's rig and so dies first; it must be
        // disconnected while it still exists.
        e.editor.DisconnectChanges(&host);
    }
}

TEST_F(SignalGeneratorWindows, TheStepSequencerWindowEditsTheGeneratorsStepsAndTheHostHearsEachOne) {
    EditorRig e;
    HostListener host;
    e.editor.ConnectChanges(&host);
    NuSignalGenerator& g = e.g();
    g.StepDepth = 1.0;
    g.StepCount = 8;
    // All entries are cleared, not only the 8 in use, since the loop further down checks every
    // other step for stray writes.
    for (int32_t i = 0; i < NuSignalGenerator::kStepCount; ++i) {
        g.StepValues[i] = 0.0f;
        g.StepTypes[i] = 0;
    }
    e.editor.Actualise();
    const std::vector<float> table = Table(g);
    e.Click(e.editor.GetEditButton(1));
    auto* window = dynamic_cast<NuStepSequencerEditor*>(e.editor.GetOwnedWindow(e.editor.kStepSequencerSlot));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Std(window->GetID()), "StepSequencerEditor");
    // The window works on the generator's own arrays and count, by address. An edit is therefore
    // in the generator at once, and a cancel has to write the old values back.
    EXPECT_EQ(window->GetSteps().GetValues(), g.StepValues);
    EXPECT_EQ(window->GetSteps().GetCountPointer(), &g.StepCount);
    EXPECT_EQ(window->GetSteps().GetGenerator(), &g);
    EXPECT_NE(window->GetTypeButton(36), nullptr) << "the step types are offered";

    // A bar edit with a type chosen, as the mouse makes it.
    window->currentStepType = 7;
    // Sets the value and also gives the step the chosen type; the item change queued below tells
    // the editor which step it was.
    window->SetStep(3, 0.5);
    NuOnItemParams<int> bar;
    bar.sender = static_cast<NuGraph*>(window);
    bar.item = 3;
    window->OnItemChange.Queue(NuGetEventProcessor(), bar);
    Drain();
    EXPECT_EQ(g.StepValues[3], 0.5f);
    EXPECT_EQ(g.StepTypes[3], 7);
    using Heard = std::vector<std::pair<int32_t, int32_t>>;
    // One edit reaches the host as two parameter changes, the type first and then the value, both
    // for step 3.
    EXPECT_EQ(host.heard, (Heard{{kNuGeneratorEventStepType, 3}, {kNuGeneratorEventStepValue, 3}}));
    EXPECT_NE(Table(g), table) << "the generator recomputes on each step";
    for (int32_t i = 0; i < NuSignalGenerator::kStepCount; ++i) {
        if (i != 3) {
            EXPECT_EQ(g.StepValues[i], 0.0f) << i;
            EXPECT_EQ(g.StepTypes[i], 0) << i;
        }
    }

    // Cancel puts the steps back and the host hears the values put back.
    host.heard.clear();
    window->OnCancel();
    Drain();
    EXPECT_EQ(g.StepValues[3], 0.0f);
    EXPECT_EQ(g.StepTypes[3], 0);
    // Only step 3 differed, so only it is announced, this time with the value before the type.
    EXPECT_EQ(host.heard, (Heard{{kNuGeneratorEventStepValue, 3}, {kNuGeneratorEventStepType, 3}}));
    EXPECT_EQ(Table(g), table);

    // A second edit replaces the window.
    e.Click(e.editor.GetEditButton(1));
    EXPECT_EQ(CountWindows(windows, "StepSequencerEditor"), 1);
    e.editor.DisconnectChanges(&host);
}

namespace {

void DestroyEditorInside(NuWindow&, void* context) {
    // A reference to the test's own pointer, so that clearing it below is seen by the test.
    auto*& editor = *static_cast<NuSignalGeneratorEditor**>(context);
    NuEnvelope& envelope = editor->GetGenerator().Envelope;
    // An unfinished edit, so that there is something to put back when the editor goes.
    envelope.Points.AddPoint(0.25, 0.75);
    // The host closes its editor window while the shape window runs.
    delete editor;
    // The editor's windows go with it, so nothing here may use the window or the editor after this
    // point.
    editor = nullptr;
}

}  // namespace

TEST_F(SignalGeneratorWindows, AnEditWindowOpenWhenTheHostClosesTheEditorLeavesTheGeneratorAsItWas) {
    // The generator lies outside the editors, which refer to it by address, so it can be examined
    // after each of them has been deleted.
    NuSignalGenerator g;
    g.StepCount = 8;
    g.StepValues[2] = 0.25f;
    const std::string envelope = Stored(g.Envelope);
    {
        // The step sequencer window, edited and left open.
        auto* editor = new NuSignalGeneratorEditor(nullptr, S("Editor"), NuSignalGeneratorReference(&g));
        NuStepSequencerEditor* window = editor->OnEditStepSequencer();
        window->SetStep(2, -0.5);
        window->NotifyChange();
        // The edit is live in the generator while the window is open, so the 0.25 seen later was
        // really put back.
        EXPECT_EQ(g.StepValues[2], -0.5f);
        // No OK was given, so deleting the editor counts as a cancel for the window it owns.
        delete editor;
        Drain();
        EXPECT_EQ(g.StepValues[2], 0.25f);
        EXPECT_EQ(CountWindows(windows, "StepSequencerEditor"), 0);
    }
    {
        // The custom shape window, edited while its modal loop runs.
        auto* editor = new NuSignalGeneratorEditor(nullptr, S("Editor"), NuSignalGeneratorReference(&g));
        NuModalScript script;
        script.Call(S("signalenvelopeeditor"), &DestroyEditorInside, &editor);
        // The editor is deleted while this call is still running, so OnEditShape must not touch
        // its own members once the modal loop has returned.
        editor->OnEditShape();
        Drain();
        // The script's step deleted the editor and cleared the pointer, so there is no delete in
        // this block.
        EXPECT_EQ(editor, nullptr);
        EXPECT_TRUE(script.IsDone());
        EXPECT_EQ(Stored(g.Envelope), envelope);
        EXPECT_EQ(CountWindows(windows, "signalenvelopeeditor"), 0);
    }
}
