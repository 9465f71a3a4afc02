// The A/B/C/D pad of the effect layer in the built-in default style, over a
// wrapper whose product has four plain parameters: at 1.0 with a pad of
// 300 x 300 pixels, and at the larger scales, with its cursor at each corner
// and at the centre.

#include <memory>
#include <string>

#include "effect/abcd_editor.h"
#include "plugin/edition.h"
#include "plugin/product_protocol.h"
#include "tests/effect/plain_state_product.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/style/textured_style.h"

namespace {

class PadProduct : public NuAudioEffectPlugin {
public:
    PadProduct() {
        const char* const names[] = {"Gain", "Width", "Drive", "Mix"};
        const char* const keys[] = {"gain", "width", "drive", "mix"};
        for (int32_t i = 0; i < 4; ++i) {
            NuPluginParameterDefinition record;
            record.kind = NuPluginParameterDefinition::kKindFloat;
            record.name = NuString(names[i]);
            record.key = NuString(keys[i]);
            record.flags = 0x01;
            record.order = static_cast<uint32_t>(i + 1);
            record.minimum = 0.0;
            record.maximum = 1.0;
            GetInformation().parameters.Append(record);
        }
    }
};

// Made before the pad and gone after it: its style and its plug-in.
struct PadParts {
    explicit PadParts(double factor) : style(NuMakeBuiltInStyle(factor)), edition{10, false, true, true} {
        plugin = std::make_unique<NuKorvellAudioEffectPlugin>(edition);
        plugin->Initialize(NuString("TonalignLinearPhase"), NuString("Korvell"), &NuDispatchTestProduct<PadProduct>,
                           NuKorvellAudioEffectPlugin::GetEditionEditorSize(true));
    }
    std::unique_ptr<NuTexturedStyle> style;
    NuEdition edition;
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin;
};

class PadPicture : private PadParts, public NuKorvellAudioEffectPlugin::ABCDEditor {
public:
    PadPicture(double factor, double x, double y, bool exactPad)
        : PadParts(factor), ABCDEditor(nullptr, *plugin) {
        SetStyle(style.get());
        SetPosition(x, y);
        if (!exactPad)
            return;
        // The window around a pad of 300 x 300 pixels.
        LayoutWindow();
        const NuRect pad = GetClientRect();
        SetSize(GetWidth() + 300 - (pad.right - pad.left + 1), GetHeight() + 300 - (pad.bottom - pad.top + 1));
    }
};

std::string Name(const char* base, double factor) {
    return std::string("effect pad ") + base + NuWindowCatalogue::NameAtScale("", factor);
}

}  // namespace

void NuRegisterEffectPadWindows(NuWindowCatalogue& catalogue) {
    struct Position {
        const char* name;
        double x, y;
    };
    const Position positions[] = {{"A", 0, 0}, {"B", 1, 0}, {"C", 0, 1}, {"D", 1, 1}, {"centre", 0.5, 0.5}};
    for (double factor : {1.0, 1.5, 2.0})
        for (const Position& p : positions)
            catalogue.AddDialog(Name(p.name, factor).c_str(), [p, factor] {
                return std::unique_ptr<NuWindow>(new PadPicture(factor, p.x, p.y, factor == 1.0));
            });
}
