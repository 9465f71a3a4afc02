/*
 * Keeps the list of windows that can be rendered, makes them on demand and turns them into
 * bitmaps. Registration functions append entries, Find looks one up by its full name, and Render
 * builds the window, opens it, captures it through the installed window system and hides it again.
 * Check then compares a bitmap with the entry's size and key pixels. Failures to paint travel as
 * empty bitmaps rather than exceptions, so callers test for emptiness. The catalogue itself is
 * built once, on first use, and is constant from then on.
 */
#include "tools/render_window/window_catalogue.h"

#include <cstdio>
#include <cstdlib>

#include "ui/draw/drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/style/textured_style.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

// The window gets a plain pointer to the style while style_ keeps it alive, so the destructor has
// to detach it.
NuStyledRoot::NuStyledRoot(const char* id, double factor)
    : NuWindow(nullptr, NuString(id)), style_(NuMakeBuiltInStyle(factor)) {
    SetStyle(style_.get());
}

NuStyledRoot::~NuStyledRoot() {
    // Children go while style_ still exists, since members are destroyed only after this body. The
    // loop relies on a deleted child leaving its parent's list.
    while (GetChildCount() > 0)
        delete GetChild(GetChildCount() - 1);
    // Detached before style_ is destroyed, so the base class destructor does not meet a dangling
    // style.
    SetStyle(nullptr);
}

uint8_t NuStyledRoot::GetStretchDirections() { return kStretchHorizontal | kStretchVertical; }

void NuStyledRoot::Paint(NuDrawer& drawer) {
    drawer.FillRectangle(GetOwnRect(), NuWindowCatalogue::kBackground, kNuColorOpCopy);
}

// A base "meters" gives "meters x1.5" at 1.5 and plain "meters" at 1.0. %g keeps six significant
// digits, so factors closer than that share a name.
std::string NuWindowCatalogue::NameAtScale(const std::string& base, double factor) {
    if (factor == 1.0)
        return base;
    char text[32];
    std::snprintf(text, sizeof text, " x%g", factor);
    return base + text;
}

namespace {

// Splits "<base> x<factor>" into its parts; any other name is a base at 1.0.
void ReadScale(NuWindowCatalogue::Entry& entry, const char* name) {
    const std::string whole(name);
    // Set first, so that each early return below leaves the whole name as a base at 1.0.
    entry.base = NuString::FromNarrow(name);
    entry.scale = 1.0;
    const size_t mark = whole.rfind(" x");
    if (mark == std::string::npos)
        return;
    char* end = nullptr;
    const double factor = std::strtod(whole.c_str() + mark + 2, &end);
    // Refuses a suffix without a number, with text after it, or with a factor that is not positive
    // (the negated test also catches NaN). The name must also be spelled as NameAtScale writes it:
    // "meters x1.50" reads as 1.5 but is written back as "meters x1.5", so it stays a base of its
    // own.
    if (end == whole.c_str() + mark + 2 || *end != 0 || !(factor > 0.0) ||
        NuWindowCatalogue::NameAtScale(whole.substr(0, mark), factor) != whole)
        return;
    entry.base = NuString::FromNarrow(whole.substr(0, mark).c_str());
    entry.scale = factor;
}

}  // namespace

// Registers a window that brings its own size. The returned reference lets the caller set further
// fields, such as firstPaintStep, on the stored entry.
NuWindowCatalogue::Entry& NuWindowCatalogue::AddDialog(const char* name,
                                                       std::function<std::unique_ptr<NuWindow>()> make) {
    Entry entry;
    // The name may be a temporary text: a copy.
    entry.name = NuString::FromNarrow(name);
    ReadScale(entry, name);
    entry.make = std::move(make);
    // Makes Render open the window as it was made, and Check accept whatever size it has.
    entry.ownWindow = true;
    entries_.push_back(std::move(entry));
    return entries_.back();
}

// Registers a window drawn at exactly width x height pixels; Check fails on any other size.
NuWindowCatalogue::Entry& NuWindowCatalogue::Add(const char* name, int32_t width, int32_t height,
                                                 std::function<std::unique_ptr<NuWindow>()> make,
                                                 std::vector<KeyPixel> keyPixels) {
    Entry entry;
    // The name may be a temporary text: a copy.
    entry.name = NuString::FromNarrow(name);
    ReadScale(entry, name);
    entry.width = width;
    entry.height = height;
    entry.make = std::move(make);
    entry.keyPixels = std::move(keyPixels);
    entries_.push_back(std::move(entry));
    return entries_.back();
}

namespace {

// A plain root that stretches both ways, so the layout keeps the size the
// catalogue gives it, on a neutral background.
class StretchingRoot : public NuWindow {
public:
    uint8_t GetStretchDirections() override { return kStretchHorizontal | kStretchVertical; }
    void Paint(NuDrawer& drawer) override {
        // Right and bottom are the last pixel inside: a 300 x 200 root fills 0, 0 to 299, 199.
        drawer.FillRectangle(NuRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1},
                             NuWindowCatalogue::kBackground, kNuColorOpCopy);
    }
};

}  // namespace

// The returned function holds its own copy of build and makes a new root on each call, so an entry
// can be rendered repeatedly.
std::function<std::unique_ptr<NuWindow>()> NuWindowCatalogue::Rooted(std::function<void(NuWindow& root)> build) {
    return [build]() {
        std::unique_ptr<NuWindow> root = std::make_unique<StretchingRoot>();
        build(*root);
        return root;
    };
}

// The name must include its scale suffix, if any. With duplicate names the entry registered first
// wins; an unknown name gives null.
const NuWindowCatalogue::Entry* NuWindowCatalogue::Find(const NuString& name) const noexcept {
    for (const Entry& entry : entries_)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

namespace {

// Paints once into image and, when repainted is given, again into that. A missing window system or
// a failed paint frees the bitmap concerned.
void Capture(NuWindow& root, NuBitmap& image, NuBitmap* repainted, bool firstPaintStep) {
    NuWindowSystem* system = NuWindowSystem::GetInstalled();
    if (system == nullptr || !system->RenderToBitmap(root, image))
        image.Free();
    if (repainted == nullptr)
        return;
    // Overwrites the first paint with the second, so the comparison is between the second and
    // third.
    if (firstPaintStep && (system == nullptr || !system->RenderToBitmap(root, image)))
        image.Free();
    if (system == nullptr || !system->RenderToBitmap(root, *repainted))
        repainted->Free();
}

}  // namespace

namespace {

// While a window is made, the default style is the built-in style at the
// entry's scale: a window that takes its own style only after its controls
// are built (a dialog) has them made at its scale, not at the plain style's.
class BuiltInWhileMade {
public:
    // A factor below 0: the default style stays.
    explicit BuiltInWhileMade(double factor) : windows_(factor < 0 ? nullptr : NuGetWindows()) {
        // Null for a negative factor or when no NuWindows is installed; the destructor then has
        // nothing to restore either.
        if (windows_ == nullptr)
            return;
        style_ = NuMakeBuiltInStyle(factor);
        previous_ = windows_->ExchangeDefaultStyle(style_.get());
    }
    ~BuiltInWhileMade() {
        // Runs before style_ is destroyed, so the default never points to a dead style.
        if (windows_ != nullptr)
            windows_->ExchangeDefaultStyle(previous_);
    }
    BuiltInWhileMade(const BuiltInWhileMade&) = delete;
    BuiltInWhileMade& operator=(const BuiltInWhileMade&) = delete;

private:
    NuWindows* windows_;
    std::unique_ptr<NuTexturedStyle> style_;
    NuStyle* previous_ = nullptr;
};

}  // namespace

void NuWindowCatalogue::Render(const Entry& entry, NuBitmap& image, NuBitmap* repainted,
                               const std::function<void(NuWindow& root)>& look) {
    std::unique_ptr<NuWindow> made;
    {
        // The temporary style ends with this block, before the window is opened, so the finished
        // window must not keep pointing to it.
        BuiltInWhileMade style(entry.madeInItsStyle ? entry.scale : -1.0);
        made = entry.make();
    }
    NuWindow& root = *made;
    if (entry.ownWindow) {
        root.GetFlags().autoSaveState = false;
        root.Open();
        Capture(root, image, repainted, entry.firstPaintStep);
        // Called after the capture, so it cannot change the picture, and while the window is still
        // open.
        if (look)
            look(root);
        root.Hide();
        return;
    }
    // Read before Create and set again after it, so that Create's handling of the caption does not
    // reach the picture.
    const int32_t caption = root.GetCaptionType();
    NuWindow::Create(root, nullptr, entry.name, 0, 0, 0, entry.width, entry.height);
    // A picture shows the window as its builder made it: a caption band only
    // when it asked for one, and the catalogue's size in pixels whatever the
    // style's units.
    root.SetCaptionType(caption);
    // The window keeps the catalogue's size rather than a computed one.
    root.SetWindowSizeSet(true);
    root.GetFlags().adaptSize = false;
    // A picture never depends on where a user left a window last time, and
    // rendering writes nothing into the user's data folder.
    root.GetFlags().autoSaveState = false;
    // Applied again now that the caption type and size flags are final.
    root.SetSize(entry.width, entry.height);
    root.Open();
    Capture(root, image, repainted, entry.firstPaintStep);
    if (look)
        look(root);
    root.Hide();
}

// An empty result means the image passed. A wrong size ends the check at once, while key pixel
// failures are collected into one text.
std::string NuWindowCatalogue::Check(const Entry& entry, const NuBitmap& image) {
    char text[200];
    if (entry.ownWindow) {
        if (image.IsEmpty() || image.HasPalette())
            return "nothing rendered";
    } else if (image.GetWidth() != entry.width || image.GetHeight() != entry.height || image.HasPalette()) {
        std::snprintf(text, sizeof text, "size %d x %d, expected %d x %d", image.GetWidth(), image.GetHeight(),
                      entry.width, entry.height);
        return text;
    }
    std::string failures;
    for (const KeyPixel& key : entry.keyPixels) {
        // Reported and skipped, because reading it would go past the bitmap's rows.
        if (key.x < 0 || key.y < 0 || key.x >= image.GetWidth() || key.y >= image.GetHeight()) {
            std::snprintf(text, sizeof text, "key pixel (%d, %d) outside the image; ", key.x, key.y);
            failures += text;
            continue;
        }
        const uint32_t pixel = image.GetRow(key.y)[key.x];
        // Packs the colour as the bitmap stores it, blue in the lowest byte: red 30, green 60,
        // blue 220, alpha 255 becomes FF1E3CDC. The match must be exact.
        const uint32_t wanted = uint32_t(key.color.blue) | uint32_t(key.color.green) << 8 |
                                uint32_t(key.color.red) << 16 | uint32_t(key.color.alpha) << 24;
        if (pixel != wanted) {
            std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X (ARGB), expected %08X; ", key.x, key.y,
                          unsigned(pixel), unsigned(wanted));
            failures += text;
        }
    }
    return failures;
}

const NuWindowCatalogue& NuGetWindowCatalogue() {
    static const NuWindowCatalogue catalogue = [] {
        NuWindowCatalogue all;
        // The order of these calls is the order of the entries, which a listing follows and by
        // which a run's share is picked by index; inserting a call shifts the shares after it.
        NuRegisterUserInterfaceWindows(all);
        NuRegisterRasterWindows(all);
        NuRegisterStyleWindows(all);
        NuRegisterTextWindows(all);
        NuRegisterMarkupWindows(all);
        NuRegisterControlsWindows(all);
        NuRegisterButtonWindows(all);
        NuRegisterControlEditWindows(all);
        NuRegisterControls2Windows(all);
        NuRegisterValueWindows(all);
        NuRegisterKnobWindows(all);
        NuRegisterZoomWindows(all);
        NuRegisterDialogWindows(all);
        NuRegisterPresetWindows(all);
        NuRegisterColorWindows(all);
        NuRegisterTabWindows(all);
        NuRegisterTexturedWindows(all);
        NuRegisterTexturedItemWindows(all);
        NuRegisterParameterWindows(all);
        NuRegisterCompositeWindows(all);
        NuRegisterControlLoaderWindows(all);
        NuRegisterMeterWindows(all);
        NuRegisterGraphEditorWindows(all);
        NuRegisterAnalyserSpectrumWindows(all);
        NuRegisterSignalGeneratorWindows(all);
        NuRegisterSignalGeneratorDialogWindows(all);
        NuRegisterHelpWindows(all);
        NuRegisterEffectPadWindows(all);
        NuRegisterMIDISettingsWindows(all);
        NuRegisterActivePresetsWindows(all);
        NuRegisterSettingsMenuWindows(all);
        NuRegisterMultiParameterEditorWindows(all);
        NuRegisterListWindows(all);
        NuRegisterEnvelopeWindows(all);
        NuRegisterStepSequencerWindows(all);
        NuRegisterAnalyserSonogramWindows(all);
        NuRegisterEditorPanelWindows(all);
        NuRegisterEqualizerViewerWindows(all);
        NuRegisterBandWindows(all);
        NuRegisterAnalyserSettingsWindows(all);
        NuRegisterEqSettingsWindows(all);
        NuRegisterAreasEditorWindows(all);
        NuRegisterBandGraphWindows(all);
        NuRegisterPrefilterPageWindows(all);
        NuRegisterEffectEditorWindows(all);
        NuRegisterMultiParameterButtonWindows(all);
        NuRegisterColorMapWindows(all);
        return all;
    }();
    return catalogue;
}
