#pragma once
// The "Harmonics generator" window of the signal generator editor: a random
// timbre from a seed and four shaping values, the analysis of a sample file
// at a draggable position, mixed by a ratio, and a post-processor. Every
// change builds the generator's harmonics again, recomputes its table and
// tells the owning editor.

#include <cstdint>

#include "ui/graphs/audio_image_graph.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/graphs/line_graph.h"
#include "ui/window/window.h"

class NuEdit;
class NuGraphEditor;
class NuSignalGenerator;
class NuSignalGeneratorEditor;

class NuSignalGeneratorEditorHarmonicsGenerator : public NuWindow {
public:
    // styleCode: the kind of the value controls (0 tracker, 1 knob, 2 value
    // button). owner: the editor told of every change; null for none. A
    // sample file path stored with the settings is opened only when it names
    // a local audio file (presets and host states bring it).
    NuSignalGeneratorEditorHarmonicsGenerator(NuSignalGenerator& generator, NuSignalGeneratorEditor* owner,
                                              uint32_t styleCode);
    ~NuSignalGeneratorEditorHarmonicsGenerator() override;

    // Builds the harmonics from the settings and the sample, shows the
    // analysis, recomputes the table and tells the editor.
    void OnParameterChange();
    // A new seed from the shared random seed, then OnParameterChange.
    void OnNewSeed();
    // "Load file": the sample to analyse, chosen in the file dialog.
    void OnLoadFile();

    NuSignalGenerator& GetGenerator() const noexcept { return generator_; }
    NuEdit* GetLog() const noexcept { return log_; }
    NuGraphEditor* GetSampleEditor() const noexcept { return sampleEditor_; }
    NuGraphEditor* GetPeriodEditor() const noexcept { return periodEditor_; }
    NuAudioImageGraph& GetSampleImage() noexcept { return sampleImage_; }
    NuAudioImageGraph& GetPeriodImage() noexcept { return periodImage_; }
    NuLineGraphVertical<NuGraphWithRangesBase<0, 1, 0, 1>>& GetPositionMark() noexcept { return mark_; }

private:
    void OnValueChange(NuOnNotifyParams* params);
    void OnMarkChange();
    void ShowAnalysis();
    NuControl* AddValue(NuControl* panel, const char* id, const char* caption, double& field, double minimum,
                        double maximum, double defaultValue, const char* help);

    NuSignalGenerator& generator_;
    NuSignalGeneratorEditor* owner_;
    uint32_t styleCode_;
    NuCloseButton close_;
    NuAudioImageGraph sampleImage_;
    NuAudioImageGraph periodImage_;
    NuGraphEditor* sampleEditor_ = nullptr;
    NuGraphEditor* periodEditor_ = nullptr;
    NuEdit* log_ = nullptr;
    NuLineGraphVertical<NuGraphWithRangesBase<0, 1, 0, 1>> mark_;
    NuAxisRendererPercents percents_;
};
