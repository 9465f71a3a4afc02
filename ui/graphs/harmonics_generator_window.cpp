/*
 * Lays out value controls, buttons and graphs that work directly on the generator's Harmonics
 * settings, so there is no separate apply step. Value controls, the position mark, the seed button
 * and the file button all end in OnParameterChange, which analyses under the generator's lock,
 * refreshes the log and the period graph, recomputes the table and then tells the owner. The
 * sample graph changes only when a sample is loaded. The graphs and the axis renderer are members
 * that the child editors merely point to, so the destructor removes the children first.
 */
#include "ui/graphs/harmonics_generator_window.h"

#include "audio/signal_generator.h"
#include "core/content_data.h"
#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/global_objects.h"
#include "core/lock.h"
#include "ui/controls/button.h"
#include "ui/controls/captioned_panel.h"
#include "ui/controls/control_value.h"
#include "ui/controls/edit.h"
#include "ui/controls/panel.h"
#include "ui/graphs/graph_editor.h"
#include "ui/graphs/sample_file_path.h"
#include "ui/graphs/signal_generator_audio_files.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/values/unit_values.h"
#include "ui/window/layout.h"

namespace {

constexpr uint8_t kSingleLine = 24;
constexpr int32_t kCaptionBand = 2;
constexpr int32_t kCaptionLine = 1;
// The editor's forwarding event of the harmonics generator.
constexpr int32_t kOwnerGeneratorEvent = 4;

NuString T(const char* text) { return NuTranslate(NuString(text)); }
NuContentDataRef Text(const char* text) { return NuContentData::CreateFromString(T(text), kSingleLine); }

// Each button gets a top layout of its own, which stacks it under the controls added to the parent
// before it. The caller attaches the click handler.
NuButton* MakeButton(NuControl* parent, const char* id, const char* text, const char* help) {
    auto* button = new NuButton(parent, NuString(id), Text(text));
    button->SetHelp(T(help));
    (new NuLayoutTop(parent))->AddControl(button);
    return button;
}

// Both counts must be above zero: data with 2 channels but 0 frames counts as none.
bool HoldsData(const NuAudioData& data) noexcept { return data.GetFrameCount() > 0 && data.GetChannelCount() > 0; }

}  // namespace

// The window keeps a reference to the generator, and its controls are bound to fields inside it,
// so the generator must outlive the window. A stored sample is loaded before the images get their
// data and before the log is filled, because both show its result.
NuSignalGeneratorEditorHarmonicsGenerator::NuSignalGeneratorEditorHarmonicsGenerator(NuSignalGenerator& generator,
                                                                                     NuSignalGeneratorEditor* owner,
                                                                                     uint32_t styleCode)
    : NuWindow(nullptr, NuString("NuSignalGeneratorHarmonicsGenerator")),
      generator_(generator),
      owner_(owner),
      styleCode_(styleCode) {
    NuSignalGeneratorHarmonics& h = generator.Harmonics;
    // The mark writes SamplePosition through this pointer while it is dragged, so the field
    // already holds the new position when OnMarkChange runs.
    mark_.SetValue(&h.SamplePosition);
    mark_.SetGraphFlag(mark_.kWideLine, true);
    mark_.OnChange.AddMemberHandler(this, &NuSignalGeneratorEditorHarmonicsGenerator::OnMarkChange);
    // Runs from -100 to 100 to match the Y range of -1 to 1 that both graph editors get below.
    percents_.BuildLabels(-100, 100, 50);

    NuWindow::Create(*this, owner != nullptr ? owner->GetWindow() : nullptr, NuString(), 0, 0, 0, 1, 1);
    SetTaskbarButton(true);
    SetCaption(T("Harmonics generator"), kCaptionBand);
    SetHelp(T("<name>Harmonics generator</name> is a powerful tool, that can generate various harmonics-based "
              "timbres and even analyze a sample file and extract harmonics from it."));
    GetFlags().saveSubControlState = false;

    // Held until the constructor returns, so also while a stored sample is being loaded.
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    close_ = NuCreateCloseButton(*this);

    auto* top = new NuLayoutTop(this);
    NuPanel* generatorPanel =
        NuMakeCaptionedPanel(this, "Generator", NuTranslate(NuString("Generator")),
                  "<name>Generator panel</name> Every parameter changes the harmonics, but only the Random seed "
                  "button changes the structure completely; the others tweak the result.");
    top->AddControl(generatorPanel);
    // The fields hold fractions and the control shows percents: the default 0.5 is 50% and the
    // minimum -1.0 is -100%.
    AddValue(generatorPanel, "Harmonicity", "Harmonicity", h.Harmonicity, -1.0, 1.0, 0.5,
             "<name>Harmonicity</name> is the ratio between natural harmonics and disharmonic ones. At 100% only "
             "octaves are allowed, lower values allow more disharmonic partials, at 0% all frequencies are allowed "
             "and below 0% disharmonics are preferred, which gives ringing timbres.");
    AddValue(generatorPanel, "Slope", "Slope", h.Slope, -1.0, 1.0, -0.5,
             "<name>Slope</name> sets the level of higher harmonics relative to lower ones. 0% keeps them equal, "
             "negative values darken the sound, positive values brighten it.");
    AddValue(generatorPanel, "Fullness", "Fullness", h.Fullness, 0.0, 1.0, 0.5,
             "<name>Fullness</name> sets the number of generated harmonics. Near 0% only a few are made (a clear "
             "sound), higher values give rich timbres.");
    AddValue(generatorPanel, "FundamentalMinimum", "Fundamental minimum", h.FundamentalMinimum, 0.0, 1.0, 0.75,
             "<name>Fundamental minimum</name> is the minimum level of the fundamental (the 1st harmonic).");
    auto* seed = MakeButton(generatorPanel, "NewSeed", "Random seed",
                            "<name>Random seed button</name> generates a new series of harmonics. Pressing this "
                            "button will create a whole new timbre.");
    // The seed has no value control; this handler is the one place in the window that replaces it.
    seed->click.AddMemberHandler(this, &NuSignalGeneratorEditorHarmonicsGenerator::OnNewSeed);

    NuPanel* post = NuMakeCaptionedPanel(this, "PostProcessor", NuTranslate(NuString("Post-processor")),
                              "<name>Post-processor panel</name> The generator and the sample analyzer first create a "
                              "series of harmonics, which are mixed by the sample ratio; then the post-processor "
                              "transforms them.");
    (new NuLayoutTop(this))->AddControl(post);
    // Sharpen works in both directions and so runs from -1 to 1, while the other four values of
    // this panel start at 0. All five default to 0.
    AddValue(post, "Sharpen", "Sharpen", h.Sharpen, -1.0, 1.0, 0.0,
             "<name>Sharpen</name> is a soft compressor or expander: below 0% it raises the quiet harmonics, above "
             "0% the loud ones.");
    AddValue(post, "Noise", "Noise", h.Noise, 0.0, 1.0, 0.0,
             "<name>Noise</name> is the amount of noise added to the timbre.");
    AddValue(post, "Clean", "Clean", h.Clean, 0.0, 1.0, 0.0,
             "<name>Clean</name> is the threshold of a gate that attenuates or removes the harmonics below it.");
    AddValue(post, "Compress", "Compress", h.Compress, 0.0, 1.0, 0.0,
             "<name>Compress</name> narrows the dynamic range of the harmonics by raising the quiet ones and "
             "keeping the loud ones.");
    AddValue(post, "Harmonize", "Harmonize", h.Harmonize, 0.0, 1.0, 0.0,
             "<name>Harmonize</name> creates additional higher harmonics from the existing ones, turning "
             "disharmonic timbres into harmonic ones.");

    NuPanel* analyzer =
        NuMakeCaptionedPanel(this, "SampleAnalyzer", NuTranslate(NuString("Sample analyzer")),
                  "<name>Sample analyzer panel</name> Without a loaded sample the analyzer is off. Only the path of "
                  "the sample file is stored with the settings, so the sample can be reloaded only on the same "
                  "computer, while the generated harmonics stay until the settings change.");
    // The two panels above are stacked from the top; the analyzer takes the area they leave.
    SetClientControl(analyzer);
    AddValue(analyzer, "SampleRatio", "Sample ratio", h.SampleRatio, 0.0, 1.0, 1.0,
             "<name>Sample ratio</name> mixes the generator and the sample analyzer: 0% disables the analyzer, "
             "100% disables the generator.");
    auto* file = MakeButton(analyzer, "File", "Load file",
                            "<name>Load file button</name> lets you select a sample file to analyzer.");
    file->click.AddMemberHandler(this, &NuSignalGeneratorEditorHarmonicsGenerator::OnLoadFile);
    log_ = new NuMultiLineEdit(analyzer, NuString("Log"), NuString(), false);
    log_->SetMultiLine(true);
    log_->SetReadOnly(true);
    log_->SetControlType(NuPanel::kControlTypePanel);
    log_->SetLayoutRatio(log_->GetLayoutRatioX(), 0);
    // Both lines of a successful analysis, at every scale.
    log_->SetMinClientSize(0, 36);
    (new NuLayoutBottom(analyzer))->AddControl(log_);
    auto* graphs = new NuLayoutClient(analyzer, 0);
    // Both editors are children of the analyzer panel and share percents_ as their Y axis. They do
    // not own it, so it has to live until they are deleted.
    auto makeEditor = [&](const char* id, const char* caption, const char* help) {
        auto* editor = new NuGraphEditor(analyzer, NuString(id));
        editor->SetCaption(T(caption), kCaptionLine);
        editor->SetHelp(T(help));
        editor->SetMinClientSize(250, 150);
        editor->yRenderer = &percents_;
        editor->GetOptions().showXLabels = false;
        graphs->AddControl(editor);
        return editor;
    };
    sampleEditor_ = makeEditor("Sample", "Sample",
                               "<name>Sample graph</name> shows the analyzed sample with the position mark at the "
                               "analyzed position; drag the mark to analyze another part.");
    // The mark goes in first because graphs get input in list order and paint in reverse: it can
    // catch the mouse before the image does, and it is drawn on top of it.
    sampleEditor_->AddGraph(&mark_, true);
    sampleEditor_->AddGraph(&sampleImage_, false);
    // Has to follow AddGraph, which with takeRanges set overwrites the editor's ranges with those
    // of the mark.
    sampleEditor_->SetRangeY(-1.0, 1.0);

    // Only a local audio file is opened on its own: the path may come from
    // a preset shared online or a host state.
    if (!HoldsData(h.Sample) && NuIsOpenableSampleFilePath(h.SampleFilePath)) {
        // A file that cannot be loaded must not keep the window from opening. The NuException is
        // dropped here, and the log text set at the end reports the missing sample.
        try {
            NuLoadAnalysedSample(generator, h.SampleFilePath);
        } catch (const NuException&) {
        }
    }
    // DetectSamplePitch is not called directly in this constructor: the sample, period and status
    // text shown are those already in the settings or left there by the load above.
    if (HoldsData(h.Sample))
        sampleImage_.SetAudioData(&h.Sample);
    if (HoldsData(h.OnePeriod))
        periodImage_.SetAudioData(&h.OnePeriod);
    periodEditor_ = makeEditor("SamplePeriod", "Period",
                               "<name>Period graph</name> shows the image of one period of the analyzed signal.");
    periodEditor_->AddGraph(&periodImage_, true);
    periodEditor_->SetRangeY(-1.0, 1.0);
    // A sample that could not be read leaves the analyser off.
    log_->SetText(HoldsData(h.Sample) ? h.StatusText : T("Sample not loaded or too short."));
}

// Members are destroyed after this body but before the base class. Children left to the base class
// would still point to the mark, the images and the axis renderer when those are already gone.
NuSignalGeneratorEditorHarmonicsGenerator::~NuSignalGeneratorEditorHarmonicsGenerator() {
    // The graph editors show the graphs and the axis of this window.
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    // Relies on a deleted child taking itself out of the child list, so that index 0 is the next
    // one each time.
    while (GetChildCount() > 0)
        delete GetChild(0);
}

// Binds the control to the field itself, so the field must outlive the control. Returns null when
// no control could be created; the help text and the change handler are then skipped.
NuControl* NuSignalGeneratorEditorHarmonicsGenerator::AddValue(NuControl* panel, const char* id, const char* caption,
                                                              double& field, double minimum, double maximum,
                                                              double defaultValue, const char* help) {
    auto* value = new NuValuePercents(NuValue::ValueRef<double>::Bind(field), minimum, maximum);
    value->SetDefault(defaultValue);
    NuControlValue* control = NuControlValue::CreateInWindow(*panel, static_cast<int32_t>(styleCode_), Text(caption),
                                                             NuString(id), value, true);
    if (control == nullptr)
        return nullptr;
    control->SetHelp(T(help));
    // One handler serves all values, since OnParameterChange works from the complete settings and
    // need not know which one changed.
    control->notify.AddMemberHandler(this, &NuSignalGeneratorEditorHarmonicsGenerator::OnValueChange);
    return control;
}

// Value controls also raise the owner's generator event, which the mark, the seed button and the
// file button do not. It is queued, not called directly, and names the changed control as sender,
// or this window when there are no parameters.
void NuSignalGeneratorEditorHarmonicsGenerator::OnValueChange(NuOnNotifyParams* params) {
    if (owner_ != nullptr) {
        NuOnNotifyParams record;
        record.sender = params != nullptr ? params->sender : this;
        owner_->notifyEvents[kOwnerGeneratorEvent].Queue(NuGetEventProcessor(), record);
    }
    OnParameterChange();
}

void NuSignalGeneratorEditorHarmonicsGenerator::OnMarkChange() { OnParameterChange(); }

void NuSignalGeneratorEditorHarmonicsGenerator::ShowAnalysis() {
    log_->SetText(generator_.Harmonics.StatusText);
    NuAudioData& period = generator_.Harmonics.OnePeriod;
    // Null when the analysis gave no period, so that the image of an earlier one does not stay on
    // screen.
    periodImage_.SetSource(HoldsData(period) ? &period : nullptr, NuBitmapRef());
    periodEditor_->Invalidate();
}

// The order matters: the analysis updates the harmonics, status text and period that the steps
// after it show or turn into the table, and the owner is told last, when the new table is ready.
void NuSignalGeneratorEditorHarmonicsGenerator::OnParameterChange() {
    {
        // A host thread may be synthesising from the harmonics meanwhile.
        NuLocker lock(generator_.GetLock(), kNuWaitForever);
        // Runs for every change, including one that only moves a value control. The enclosing
        // block releases the lock before the display is updated.
        generator_.DetectSamplePitch();
    }
    ShowAnalysis();
    generator_.ComputeWaveTable();
    if (owner_ != nullptr) {
        owner_->Invalidate();
        owner_->NotifyChange();
    }
}

void NuSignalGeneratorEditorHarmonicsGenerator::OnNewSeed() {
    // Only the seed changes; the shaping and post-processing values stay and apply to the new
    // series.
    generator_.Harmonics.Seed = NuTakeRandomSeed();
    OnParameterChange();
}

void NuSignalGeneratorEditorHarmonicsGenerator::OnLoadFile() {
    NuRunAudioFileDialog("Analyse audio file", this, [this](const NuString& path) {
        NuLoadAnalysedSample(generator_, path);
        NuAudioData& sample = generator_.Harmonics.Sample;
        // Set again after each load, with null when the new sample holds no data, so the graph
        // does not keep showing the previous one.
        sampleImage_.SetSource(HoldsData(sample) ? &sample : nullptr, NuBitmapRef());
        sampleEditor_->Invalidate();
        // Comes last because the analysis reads the sample that was just loaded.
        OnParameterChange();
    });
}
