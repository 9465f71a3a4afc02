// The multiparameter editor in the built-in default style at the three
// style scales, over a wrapper whose product has four plain levels: in
// Normal mode with two driven levels, and in Banks mode with five banks
// and the value between the second and third, or with 32 banks, more than
// the window's width shows.

#include <memory>
#include <string>

#include "effect/korvell_audio_effect_plugin.h"
#include "effect/multi_parameter_editor.h"
#include "midi/multi_parameter_lock.h"
#include "plugin/edition.h"
#include "tests/effect/plain_state_product.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/style/textured_style.h"

namespace {

// Made before the window and gone after it: its style and its plug-in,
// with the multiparameter set up.
struct MultiParameterParts {
    MultiParameterParts(double factor, bool banks, int32_t bankCount)
        : style(NuMakeBuiltInStyle(factor)), edition{10, false, true, true} {
        NuUseRenderPresetData();
        NuPlainStateProduct::parameterCount = 4;
        plugin = std::make_unique<NuKorvellAudioEffectPlugin>(edition);
        plugin->Initialize(NuString("TonalignLinearPhase"), NuString("Korvell"),
                           &NuDispatchTestProduct<NuPlainStateProduct>,
                           NuKorvellAudioEffectPlugin::GetEditionEditorSize(true));
        NuMultiParameter& multi = *plugin->GetMultiParameter(0);
        NuMultiParameterLockGuard guard;
        multi.SetName(NuString("Sweep"));
        multi.SetGroup(NuString("Live"));
        multi.SetMode(banks ? kMultiParameterBanks : kMultiParameterNormal);
        multi.SetBankCount(bankCount);
        multi.SetValue(0.375);
        for (int32_t k = 0; k < 2; ++k) {
            NuMultiParameterEntry& entry = k == 0 ? multi.GetFirstEntry() : *multi.AddEntry();
            entry.enabled = true;
            entry.parameterIndex = k;
            for (int32_t b = 0; b < bankCount; ++b)
                entry.banks[b] = static_cast<float>((0.2 * b + 0.1 * k) * 4 / (bankCount - 1));
        }
        multi.GetEntry(1).rangeMode = kRangeInterval;
    }
    std::unique_ptr<NuTexturedStyle> style;
    NuEdition edition;
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin;
};

class MultiParameterPicture : private MultiParameterParts,
                              public NuAudioEffectPluginToAudioPluginAdapter::MultiParameterEditor {
public:
    MultiParameterPicture(double factor, bool banks, int32_t bankCount)
        : MultiParameterParts(factor, banks, bankCount),
          MultiParameterEditor(0, *plugin->GetMultiParameter(0), *plugin) {
        SetStyle(style.get());
        UpdateModeControls();
    }
    // The controls go while the plug-in, which they show, is whole.
    ~MultiParameterPicture() override {
        NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        while (GetChildCount() > 0)
            delete GetChild(0);
    }
};

std::string Name(const char* base, double factor) {
    return std::string("multiparameter editor ") + base + NuWindowCatalogue::NameAtScale("", factor);
}

}  // namespace

void NuRegisterMultiParameterEditorWindows(NuWindowCatalogue& catalogue) {
    const struct {
        const char* name;
        bool banks;
        int32_t bankCount;
    } pictures[] = {{"normal", false, 5}, {"banks", true, 5}, {"banks 32", true, 32}};
    for (double factor : {1.0, 1.5, 2.0})
        for (const auto& picture : pictures)
            catalogue.AddDialog(Name(picture.name, factor).c_str(), [factor, picture] {
                return std::unique_ptr<NuWindow>(new MultiParameterPicture(factor, picture.banks, picture.bankCount));
            });
}
