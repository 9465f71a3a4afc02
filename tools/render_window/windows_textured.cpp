// The controls galleries and a caption gallery in the built-in default
// style, at two size factors.
#include <memory>
#include <string>

#include "tests/ui/controls/controls2_gallery.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tools/render_window/value_windows.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/panel.h"
#include "ui/controls/static.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

namespace {

// A root that owns its style (so no font outlives the module) and paints
// the plain background.
class TexturedRoot : public NuWindow {
public:
    TexturedRoot(const char* id, double factor) : NuWindow(nullptr, NuString(id)), style_(NuMakeBuiltInStyle(factor)) {}
    ~TexturedRoot() override {
        // The children go while the style they were measured with lives.
        while (GetChildCount() > 0)
            delete GetChild(GetChildCount() - 1);
        SetStyle(nullptr);
    }
    void UseStyle() { SetStyle(style_.get()); }
    uint8_t GetStretchDirections() override { return kStretchHorizontal | kStretchVertical; }
    void Paint(NuDrawer& drawer) override {
        if (framed)
            NuWindow::Paint(drawer);
        else
            drawer.FillRectangle(GetOwnRect(), NuWindowCatalogue::kBackground, kNuColorOpCopy);
    }
    // Painted by the style as a window, with its caption band.
    bool framed = false;

private:
    std::unique_ptr<NuTexturedStyle> style_;
};

std::unique_ptr<NuWindow> Gallery(double factor) {
    auto root = std::make_unique<TexturedRoot>("controls gallery textured", factor);
    NuBuildControlsGallery(*root);
    root->UseStyle();
    return root;
}

// The second gallery measured and painted by the default style from the
// start.
std::unique_ptr<NuWindow> Gallery2(double factor) {
    auto root = std::make_unique<TexturedRoot>("controls II gallery textured", factor);
    root->UseStyle();
    NuBuildControls2Gallery(*root);
    return root;
}

std::unique_ptr<NuWindow> Buttons(double factor) {
    auto root = std::make_unique<TexturedRoot>("controls buttons textured", factor);
    root->UseStyle();
    AddGalleryButtons(*root);
    return root;
}

std::unique_ptr<NuWindow> Edits(double factor) {
    auto root = std::make_unique<TexturedRoot>("controls edits textured", factor);
    root->UseStyle();
    AddGalleryEdits(*root);
    // The default style measures edits by their frames alone: give the
    // fields the gallery's width.
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
        root->GetChild(i)->SetMinClientSize(200, 0);
    return root;
}

// Panels of every caption type, expanded and collapsed, and captioned
// plain controls and edits, with the standard and two extra buttons.
std::unique_ptr<NuWindow> Captions(double factor) {
    auto root = std::make_unique<TexturedRoot>("caption gallery", factor);
    root->UseStyle();
    root->framed = true;
    root->SetControlType(kControlTypeWindow);
    root->SetCaption(NuString("Caption gallery"), kCaptionTypeNormal);
    root->SetHelp(NuString("The caption looks of the default style."));
    root->SetShowHelp(0x0F);
    auto* extra = new NuCaptionButton(NuString("extra"), false);
    extra->SetContent(NuContentData::CreateFromString(NuString("Presets"), 24));
    extra->SetButtonFlags(NuCaptionButton::kVisible | NuCaptionButton::kEnabled | NuCaptionButton::kGapBefore);
    root->AddStateObject(extra);
    new NuLayoutOccupyBorder(root.get(), 8, 4, 8, 8);
    auto* rows = new NuLayoutVertical(root.get());
    rows->SetSpace(2);
    const char* names[] = {"small", "normal", "large"};
    const int32_t types[] = {kControlTypePanel, kControlTypeControl, kControlTypeEdit};
    for (int32_t t = 0; t < 3; ++t) {
        for (int32_t caption = kCaptionTypeSmall; caption <= kCaptionTypeLarge; ++caption) {
            for (bool collapsed : {false, true}) {
                const std::string id = std::string(names[caption - 1]) + (collapsed ? "collapsed" : "") +
                                       std::to_string(types[t]);
                auto* panel = new NuPanel(root.get(), NuString::FromNarrow(id.c_str()), true);
                panel->SetControlType(types[t]);
                panel->SetCaption(NuString::FromNarrow((std::string(NuToStdString(NuControlTypeToText(types[t]))) +
                                                        " " + names[caption - 1] + (collapsed ? ", collapsed" : ""))
                                                           .c_str()),
                                  caption);
                panel->GetFlags().collapsable = true;
                panel->SetShowHelp(0x08);
                panel->SetHelp(NuString("A captioned control."));
                panel->SetSize(300, 14 + 8 * caption);
                panel->SetLayoutRatio(100, 0);
                if (collapsed) {
                    int32_t w, h;
                    root->GetStyle()->GetCollapsedSize(panel, w, h);
                    panel->SetCollapsedSize(w, h);
                    panel->SetCollapsed(true);
                }
                rows->AddControl(panel);
            }
        }
    }
    return root;
}

// The value, knob and zoom windows in the default style.
std::unique_ptr<NuWindow> ValueControls(const char* id, double factor, void (*add)(NuWindow&, double)) {
    auto root = std::make_unique<TexturedRoot>(id, factor);
    root->UseStyle();
    add(*root, factor);
    return root;
}

}  // namespace

void NuRegisterTexturedWindows(NuWindowCatalogue& c) {
    for (double factor : {1.0, 1.5}) {
        const bool large = factor > 1.0;
        const auto scaled = [factor](int32_t v) { return static_cast<int32_t>(v * factor); };
        // The default style's frames make the gallery larger than under
        // the gallery style.
        c.Add(large ? "controls gallery textured 1.5" : "controls gallery textured", large ? 740 : 540,
              large ? 1310 : 960, [factor] { return Gallery(factor); }, {{2, 2, NuWindowCatalogue::kBackground}});
        c.Add(large ? "controls II gallery textured 1.5" : "controls II gallery textured", scaled(640), scaled(600),
              [factor] { return Gallery2(factor); }, {{2, 2, NuWindowCatalogue::kBackground}});
        c.Add(large ? "controls buttons textured 1.5" : "controls buttons textured", scaled(520), scaled(440),
              [factor] { return Buttons(factor); });
        c.Add(large ? "controls edits textured 1.5" : "controls edits textured", scaled(300), scaled(240),
              [factor] { return Edits(factor); });
        c.Add(large ? "caption gallery 1.5" : "caption gallery", scaled(340), scaled(640), [factor] { return Captions(factor); });
        c.Add(large ? "controls values textured 1.5" : "controls values textured", large ? 625 : 330, large ? 192 : 116,
              [factor] { return ValueControls("controls values textured", factor, NuAddValueControls); },
              {{2, 2, NuWindowCatalogue::kBackground}});
        c.Add(large ? "controls knobs textured 1.5" : "controls knobs textured", large ? 1148 : 596, large ? 324 : 182,
              [factor] { return ValueControls("controls knobs textured", factor, NuAddKnobControls); },
              {{2, 2, NuWindowCatalogue::kBackground}});
        c.Add(large ? "controls zoom textured 1.5" : "controls zoom textured", scaled(320), scaled(220),
              [factor] { return ValueControls("controls zoom textured", factor, NuAddZoomControls); });
    }
}
