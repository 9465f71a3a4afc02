// The product editor's spectrum viewer with the equalizer on it: a few
// bands' response curve, two visual areas, the auto-listen hint, and the
// draw mode's source curve, at the three style scales.
#include <cmath>
#include <memory>
#include <string>

#include "core/erw_lock.h"
#include "editor/product_editor_contents.h"
#include "equalizer/filter_type.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/xml_item.h"
#include "plugin/edition.h"
#include "tools/render_window/window_catalogue.h"

namespace {

void AddArea(NuXMLItem& areas, const char* name, const char* color, double from, double to, int32_t row) {
    NuXMLItem* item = areas.AddSubItem(NuString("Item"));
    item->SetAttribute(NuString("Name"), NuString(name));
    item->SetAttribute(NuString("Color"), NuString(color));
    item->SetAttribute(NuString("Row"), NuString::FromInteger(row));
    item->AddSubItem(NuString("Min"))->SetAttribute(NuString("value"), NuString::FromDouble(std::log10(from), 6));
    item->AddSubItem(NuString("Max"))->SetAttribute(NuString("value"), NuString::FromDouble(std::log10(to), 6));
}

class EqualizerViewerWindow : public NuStyledRoot {
public:
    static constexpr int32_t kWidth = 800;
    static constexpr int32_t kHeight = 560;

    enum Mode { kBands, kListening, kDrawing };

    // The kBands picture is the common base: the other two modes set up the same bands and areas,
    // then add their own state on top.
    EqualizerViewerWindow(double factor, Mode mode)
        : NuStyledRoot("editor.viewer", factor), product(NuEdition{10, true, true, true}) {
        product.InitProcessing(2, 48000.0);
        product.Reset();
        NuProductEqualizer& eq = product.GetEqualizer();
        NuXMLItem areas(NuString("Areas"));
        AddArea(areas, "Bass", "2060C080", 40.0, 250.0, 0);
        AddArea(areas, "Presence", "C0602080", 2000.0, 6000.0, 1);
        eq.areas.Serialize(NuStoreContext(false, &areas));
        struct Band {
            int32_t type;
            double frequency;
            double gain;
        };
        const Band bands[] = {{FilterType::LowShelf, 80.0, -6.0}, {FilterType::Peak, 400.0, 9.0},
                              {FilterType::Peak, 2500.0, -12.0}, {FilterType::HighShelf, 9000.0, 4.0}};
        // Switches every band off first, so the curve comes from the four bands below whatever the
        // product starts with.
        for (int32_t i = 0; i < eq.GetBandCount(); ++i)
            eq.GetBands()[i].enabled = 0;
        for (int32_t i = 0; i < 4; ++i) {
            BandPoint& b = eq.GetBands()[i];
            b.enabled = 1;
            b.type = bands[i].type;
            // Band frequencies are logarithms too: 80 Hz is written as about 1.903 and 9000 Hz as
            // about 3.954, while the gain goes in unchanged.
            b.frequency = std::log10(bands[i].frequency);
            b.gain = bands[i].gain;
        }
        // The loops above write the band fields directly, so the equalizer is told once, after the
        // last of them.
        eq.OnBandsChanged();
        // Draw mode is entered before the editor contents exist, so they are built over a product
        // already in that state.
        if (mode == kDrawing) {
            product.drawingMode = true;
            product.OnDrawSourceAnalysis();
        }
        // Held to the end of the constructor, so it covers both building the contents and
        // switching on auto-listen.
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        NuCreateProductEditorContents(product, *this);
        if (mode == kListening)
            eq.SetFreeAutoListen(true, 632.0, 0.5);
    }
    // The product is a member and dies before the base class destructor runs, so the children
    // built over it are deleted here while it still exists. Each delete must take the child off
    // the list, or the loop would not end.
    ~EqualizerViewerWindow() override {
        product.GetEqualizer().SetFreeAutoListen(false, 1000.0, 0.5);
        while (GetChildCount() > 0)
            delete GetChild(GetChildCount() - 1);
    }

    TonalignAudioEffectPlugin product;
};

}  // namespace

void NuRegisterEqualizerViewerWindows(NuWindowCatalogue& c) {
    const struct {
        EqualizerViewerWindow::Mode mode;
        const char* name;
    } kModes[] = {{EqualizerViewerWindow::kBands, "editor.viewer"},
                  {EqualizerViewerWindow::kListening, "editor.viewer.listen"},
                  {EqualizerViewerWindow::kDrawing, "editor.viewer.draw"}};
    for (const auto& m : kModes) {
        for (const double factor : {1.0, 1.5, 2.0}) {
            const std::string suffix = NuWindowCatalogue::NameAtScale("", factor);
            const EqualizerViewerWindow::Mode mode = m.mode;
            // The picture grows with the style: at 1.5 the 800 x 560 window becomes 1200 x 840.
            // The lambda copies factor and mode because both are locals of these loops.
            c.Add((m.name + suffix).c_str(), int32_t(EqualizerViewerWindow::kWidth * factor),
                  int32_t(EqualizerViewerWindow::kHeight * factor),
                  [factor, mode] { return std::make_unique<EqualizerViewerWindow>(factor, mode); });
        }
    }
}
