// The signal generator editor's advanced settings window (one
// transformation on, a custom sample loaded) and its harmonics generator
// window (an analysed saw), in the built-in default style at the three
// style scales.
#include <cmath>
#include <memory>

#include "audio/audio_data.h"
#include "audio/signal_generator.h"
#include "core/lock.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/harmonics_generator_window.h"
#include "ui/graphs/signal_generator_advanced_editor.h"

namespace {

// The root whose style the window takes, made before it and gone after it.
struct StyledOwner {
    explicit StyledOwner(double factor) : root(std::make_unique<NuStyledRoot>("signalgenerator.owner", factor)) {
        NuWindow::Create(*root, nullptr, NuString("Owner"), 0, 0, 0, 1, 1);
    }
    std::unique_ptr<NuStyledRoot> root;
};

struct AdvancedGenerator {
    AdvancedGenerator() : generator(std::make_unique<NuSignalGenerator>()) {
        NuSignalGenerator& g = *generator;
        NuAudioData saw;
        saw.Create(1, 44100.0, 4096, true);
        // One full sine cycle over the 4096 frames, whatever the buffer's name says: frame 1024
        // holds 1, frame 3072 holds -1.
        for (int32_t i = 0; i < 4096; ++i)
            saw.GetChannel(0)[i] = static_cast<float>(std::sin(6.283185307179586 * i / 4096.0));
        g.SetCustomSample(saw);
        g.CustomDepth = 0.4;
        g.Operations.Phase = 0.25;
        g.Operations.Skew = -0.3;
        g.Operations.HarmonicAmounts[1] = 0.5;
        g.Operations.HarmonicPhases[1] = 0.25;
        g.Operations.TransformEnabled = 1;
        // Computed last, so the table is made with the sample, its depth and the operations
        // already in place.
        g.ComputeWaveTable();
    }
    std::unique_ptr<NuSignalGenerator> generator;
};

// Bases are built in the order listed and destroyed in reverse. The root and the generator
// therefore exist before the editor base is handed *generator, and both outlive it; moving the
// editor base forward would break that.
class AdvancedWindow : private StyledOwner, private AdvancedGenerator, public NuSignalGeneratorEditorAdvanced {
public:
    explicit AdvancedWindow(double factor)
        : StyledOwner(factor), NuSignalGeneratorEditorAdvanced(*generator, nullptr) {
        SetStyle(root->GetStyle());
    }
    ~AdvancedWindow() override {
        // The children go while the style they were measured with lives.
        DestroyChildren(0);
        ClearStateObjects();
    }
};

// A saw of 16384 frames at 441 Hz, analysed once.
struct AnalysedGenerator {
    AnalysedGenerator() : generator(std::make_unique<NuSignalGenerator>()) {
        NuSignalGenerator& g = *generator;
        NuAudioData& sample = g.Harmonics.Sample;
        sample.Create(1, 44100.0, 16384, true);
        // The fraction of i / 100 restarts every 100 frames, which at 44100 Hz gives the 441 Hz.
        // Each period climbs from -0.8 through 0 at frame 50 to 0.784 at frame 99, then drops
        // back.
        for (int32_t i = 0; i < 16384; ++i)
            sample.GetChannel(0)[i] = static_cast<float>(0.8 * (2.0 * std::fmod(i / 100.0, 1.0) - 1.0));
        g.Harmonics.SamplePosition = 0.3;
        g.Harmonics.SampleRatio = 0.5;
        {
            // The inner braces limit the lock to the pitch detection; it is released before
            // ComputeWaveTable runs.
            NuLocker lock(g.GetLock(), kNuWaitForever);
            g.DetectSamplePitch();
        }
        g.ComputeWaveTable();
    }
    std::unique_ptr<NuSignalGenerator> generator;
};

// The base order matters as in AdvancedWindow: style root, then generator, then the window that
// refers to both.
class HarmonicsWindow : private StyledOwner,
                        private AnalysedGenerator,
                        public NuSignalGeneratorEditorHarmonicsGenerator {
public:
    explicit HarmonicsWindow(double factor)
        : StyledOwner(factor), NuSignalGeneratorEditorHarmonicsGenerator(*generator, nullptr, 0) {
        SetStyle(root->GetStyle());
    }
    ~HarmonicsWindow() override {
        // Done in the destructor body, while the root and the generator are still whole; they go
        // only after the window base.
        DestroyChildren(0);
        ClearStateObjects();
    }
};

}  // namespace

void NuRegisterSignalGeneratorDialogWindows(NuWindowCatalogue& catalogue) {
    struct Picture {
        const char* name;
        bool harmonics;
        double factor;
    };
    // The scale is spelled out in each name and given again as the factor, so the two must be kept
    // in step by hand.
    const Picture pictures[] = {
        {"signal generator advanced", false, 1.0},  {"signal generator advanced x1.5", false, 1.5},
        {"signal generator advanced x2", false, 2.0}, {"signal generator harmonics window", true, 1.0},
        {"signal generator harmonics window x1.5", true, 1.5}, {"signal generator harmonics window x2", true, 2.0}};
    for (const Picture& picture : pictures) {
        // Copied out of the entry so that the factories hold their own value; the array is gone
        // once registration returns.
        const double factor = picture.factor;
        if (picture.harmonics)
            catalogue.AddDialog(picture.name, [factor] { return std::unique_ptr<NuWindow>(new HarmonicsWindow(factor)); });
        else
            catalogue.AddDialog(picture.name, [factor] { return std::unique_ptr<NuWindow>(new AdvancedWindow(factor)); });
    }
}
