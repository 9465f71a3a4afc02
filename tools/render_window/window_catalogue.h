#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/string.h"
#include "ui/window/window.h"

class NuBitmap;
class NuTexturedStyle;
class NuWindow;

// Named framework windows that can be rendered headlessly: each entry makes
// a root window with its control tree, shown at the entry's size. A window
// is added with one Add line in its subsystem's registration file
// (windows_<subsystem>.cpp in this folder); a new subsystem adds that file
// and one call in NuGetWindowCatalogue.
class NuWindowCatalogue {
public:
    // A pixel the rendered image must show, every channel exact.
    struct KeyPixel {
        int32_t x;
        int32_t y;
        NuColor color;
    };
    struct Entry {
        // The window's name with its scale: NameAtScale(base, scale).
        NuString name;
        NuString base;
        // The style's size factor the window is drawn at.
        double scale = 1.0;
        int32_t width = 0;
        int32_t height = 0;
        // Makes the root window (no window yet) with its children.
        std::function<std::unique_ptr<NuWindow>()> make;
        std::vector<KeyPixel> keyPixels;
        // The maker returns a window made already (a dialog that sizes
        // itself): it is shown at its own size and width and height are 0.
        bool ownWindow = false;
        // The first paint does a step of its own (it feeds the data the
        // window shows), so a repaint is compared with the second paint.
        bool firstPaintStep = false;
        // The maker runs with the built-in style at the entry's scale as the
        // default style, so controls made before their window takes its own
        // style are made at its scale.
        bool madeInItsStyle = true;
        // Why a window is drawn at 1.0 alone (null: it is drawn at 1.5 and
        // 2.0 too).
        const char* onlyAtOne = nullptr;
    };

    // Why the windows of the controls gallery's flat test style are drawn at
    // 1.0 alone.
    static constexpr const char* kFlatStyleOnly =
        "its test style's sizes are pixels and no factor scales them; the built-in style draws the same controls "
        "at every scale (the textured windows)";
    // Why the rasterizer's and layouts' pictures are drawn at 1.0 alone.
    static constexpr const char* kPixelsOnly =
        "a picture of pixels (raster cells, layout boxes) with no style: a scale would only enlarge it";

    // What a Rooted window shows where no control paints.
    static constexpr NuColor kBackground{0x34, 0x30, 0x2C, 255};

    // The one spelling of a scale in the names: the base alone at 1.0, else
    // the base, a space, "x" and the factor ("meters x1.5", "meters x2").
    static std::string NameAtScale(const std::string& base, double factor);

    // The entry stays valid until the next one is added. A name that ends in
    // the scale's spelling gives the entry its base and scale.

    Entry& Add(const char* name, int32_t width, int32_t height, std::function<std::unique_ptr<NuWindow>()> make,
               std::vector<KeyPixel> keyPixels = {});
    // A window that makes itself a window (a dialog) and takes its own size.
    Entry& AddDialog(const char* name, std::function<std::unique_ptr<NuWindow>()> make);
    // A maker that builds into a plain root window.
    static std::function<std::unique_ptr<NuWindow>()> Rooted(std::function<void(NuWindow& root)> build);
    const std::vector<Entry>& GetEntries() const noexcept { return entries_; }
    // Null for an unknown name (names compare exactly).
    const Entry* Find(const NuString& name) const noexcept;

    // Makes the entry's window, shows it on the installed (headless) window
    // system and captures it (every pixel opaque). The window is gone
    // afterwards. With repainted, the same window is painted again in full
    // (nothing changed in between) and captured there too; for an entry
    // with a first-paint step, image is then the second paint and
    // repainted the third.
    // With look, the window is handed to it after the capture, still shown.
    static void Render(const Entry& entry, NuBitmap& image, NuBitmap* repainted = nullptr,
                       const std::function<void(NuWindow& root)>& look = {});
    // Empty when the image has the entry's size and key pixels, else what
    // differs.
    static std::string Check(const Entry& entry, const NuBitmap& image);

private:
    std::vector<Entry> entries_;
};

// The catalogue of every registered window.
const NuWindowCatalogue& NuGetWindowCatalogue();

// The built-in default style at a size factor, for windows that own their
// style (so no font outlives the module that gives FreeType).
std::unique_ptr<NuTexturedStyle> NuMakeBuiltInStyle(double factor);

// A root that owns the built-in style at a factor (so no font outlives the
// module) and paints the catalogue's background.
class NuStyledRoot : public NuWindow {
public:
    NuStyledRoot(const char* id, double factor);
    // The children go while the style they were measured with lives.
    ~NuStyledRoot() override;
    uint8_t GetStretchDirections() override;
    void Paint(NuDrawer& drawer) override;

private:
    std::unique_ptr<NuTexturedStyle> style_;
};

// The temporary folder of the rendered preset windows' collections and
// window states becomes the application-data root (made on the first call).
void NuUseRenderPresetData();

// One registration function per subsystem (windows_<subsystem>.cpp).
void NuRegisterEffectPadWindows(NuWindowCatalogue& catalogue);
void NuRegisterMIDISettingsWindows(NuWindowCatalogue& catalogue);
void NuRegisterActivePresetsWindows(NuWindowCatalogue& catalogue);
void NuRegisterSettingsMenuWindows(NuWindowCatalogue& catalogue);
void NuRegisterMultiParameterEditorWindows(NuWindowCatalogue& catalogue);
void NuRegisterUserInterfaceWindows(NuWindowCatalogue& catalogue);
void NuRegisterRasterWindows(NuWindowCatalogue& catalogue);
void NuRegisterAnalyserSpectrumWindows(NuWindowCatalogue& catalogue);
void NuRegisterEditorPanelWindows(NuWindowCatalogue& catalogue);
void NuRegisterEqualizerViewerWindows(NuWindowCatalogue& catalogue);
void NuRegisterBandWindows(NuWindowCatalogue& catalogue);
void NuRegisterAnalyserSettingsWindows(NuWindowCatalogue& catalogue);
void NuRegisterEqSettingsWindows(NuWindowCatalogue& catalogue);
void NuRegisterAreasEditorWindows(NuWindowCatalogue& catalogue);
void NuRegisterBandGraphWindows(NuWindowCatalogue& catalogue);
void NuRegisterPrefilterPageWindows(NuWindowCatalogue& catalogue);
void NuRegisterStyleWindows(NuWindowCatalogue& catalogue);
void NuRegisterTextWindows(NuWindowCatalogue& catalogue);
void NuRegisterMarkupWindows(NuWindowCatalogue& catalogue);
void NuRegisterControlsWindows(NuWindowCatalogue& catalogue);
void NuRegisterButtonWindows(NuWindowCatalogue& catalogue);
void NuRegisterControlEditWindows(NuWindowCatalogue& catalogue);
void NuRegisterControls2Windows(NuWindowCatalogue& catalogue);
void NuRegisterValueWindows(NuWindowCatalogue& catalogue);
void NuRegisterKnobWindows(NuWindowCatalogue& catalogue);
void NuRegisterZoomWindows(NuWindowCatalogue& catalogue);
void NuRegisterListWindows(NuWindowCatalogue& catalogue);
void NuRegisterDialogWindows(NuWindowCatalogue& catalogue);
void NuRegisterPresetWindows(NuWindowCatalogue& catalogue);
void NuRegisterColorWindows(NuWindowCatalogue& catalogue);
void NuRegisterTabWindows(NuWindowCatalogue& catalogue);
void NuRegisterTexturedWindows(NuWindowCatalogue& catalogue);
void NuRegisterTexturedItemWindows(NuWindowCatalogue& catalogue);
void NuRegisterParameterWindows(NuWindowCatalogue& catalogue);
void NuRegisterCompositeWindows(NuWindowCatalogue& catalogue);
void NuRegisterControlLoaderWindows(NuWindowCatalogue& catalogue);
void NuRegisterStepSequencerWindows(NuWindowCatalogue& catalogue);
void NuRegisterMeterWindows(NuWindowCatalogue& catalogue);
void NuRegisterGraphEditorWindows(NuWindowCatalogue& catalogue);
void NuRegisterSignalGeneratorWindows(NuWindowCatalogue& catalogue);
void NuRegisterSignalGeneratorDialogWindows(NuWindowCatalogue& catalogue);
void NuRegisterEnvelopeWindows(NuWindowCatalogue& catalogue);
void NuRegisterHelpWindows(NuWindowCatalogue& catalogue);
void NuRegisterAnalyserSonogramWindows(NuWindowCatalogue& catalogue);
void NuRegisterEffectEditorWindows(NuWindowCatalogue& catalogue);
// The multiparameter panels of the full editions' editor.
void NuRegisterMultiParameterButtonWindows(NuWindowCatalogue& catalogue);
void NuRegisterColorMapWindows(NuWindowCatalogue& catalogue);
