// The step sequencer window: over plain steps (bars) and over a signal
// generator's steps (its rendered sequence, the step types and "Base on
// 0%"), in the built-in default style at the three style scales, with the
// preset bar from the preset windows.
#include <memory>
#include <string>

#include "audio/signal_generator.h"
#include "core/file.h"
#include "core/file_system.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/step_sequencer_editor.h"
#include "ui/presets/step_sequencer_preset_bar.h"

namespace {

// Presets and window states stay out of the user's folders.
void UseScratchData() {
    static const bool once = [] {
        const NuString folder =
            NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp), NuString("nu-render-step-sequencer"));
        NuFile::CreatePath(folder);
        NuFileSystem::SetApplicationDataRoot(folder);
        return true;
    }();
    (void)once;
}

// The steps shown: a rising and falling line over twelve steps, the types
// cycling through the shapes.
struct Steps {
    explicit Steps(bool withTypes) {
        generator = std::make_unique<NuSignalGenerator>();
        generator->StepCount = 12;
        generator->StepBaseLowest = withTypes ? 1 : 0;
        for (int32_t i = 0; i < NuSignalGenerator::kStepCount; ++i) {
            generator->StepValues[i] = static_cast<float>(i < 6 ? (i - 2) / 4.0 : (9 - i) / 4.0);
            generator->StepTypes[i] = static_cast<uint8_t>((i * 5) % NuStepSequencerEditor::kTypeCount);
        }
    }
    std::unique_ptr<NuSignalGenerator> generator;
};

// The owner whose style the window takes, made before it and gone after it.
struct StyledOwner {
    explicit StyledOwner(double factor) : root(std::make_unique<NuStyledRoot>("stepsequencer.owner", factor)) {
        NuWindow::Create(*root, nullptr, NuString("Owner"), 0, 0, 0, 1, 1);
    }
    std::unique_ptr<NuStyledRoot> root;
};

class SequencerWindow : private StyledOwner, private Steps, public NuStepSequencerEditor {
public:
    SequencerWindow(bool withTypes, double factor)
        : StyledOwner(factor),
          Steps(withTypes),
          NuStepSequencerEditor(NuString("StepSequencerEditor"), NuString("Step sequencer"), &generator->StepCount,
                                generator->StepValues, withTypes ? generator.get() : nullptr, nullptr, root.get()) {}
    ~SequencerWindow() override {
        // The children go while the style they were measured with lives.
        DestroyChildren(0);
        ClearStateObjects();
    }
};

}  // namespace

void NuRegisterStepSequencerWindows(NuWindowCatalogue& catalogue) {
    NuInstallStepSequencerPresetBar(true);
    // Add keeps the name's characters: literals only.
    struct Picture {
        const char* name;
        bool withTypes;
        double factor;
    };
    const Picture pictures[] = {{"step sequencer", false, 1.0},        {"step sequencer x1.5", false, 1.5},
                                {"step sequencer x2", false, 2.0},     {"step sequencer types", true, 1.0},
                                {"step sequencer types x1.5", true, 1.5}, {"step sequencer types x2", true, 2.0}};
    for (const Picture& picture : pictures) {
        const bool withTypes = picture.withTypes;
        const double factor = picture.factor;
        catalogue.AddDialog(picture.name, [withTypes, factor] {
            UseScratchData();
            return std::unique_ptr<NuWindow>(new SequencerWindow(withTypes, factor));
        });
    }
}
