// The controls galleries and a caption gallery in the built-in default
// style, at three size factors.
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

// The galleries are measured and painted by the default style from the
// start: sizes that controls take when they are made are the style's.
std::unique_ptr<NuWindow> Gallery(double factor) {
    auto root = std::make_unique<TexturedRoot>("controls gallery textured", factor);
    root->UseStyle();
    NuBuildControlsGallery(*root);
    return root;
}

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
    // The gallery, values and knob windows grow faster than the factor (their
    // frames and texts do not scale alike): their sizes per factor.
    const struct {
        const char* suffix;
        double factor;
        int32_t gallery[2], values[2], knobs[2];
    } scales[] = {
        {"", 1.0, {540, 960}, {330, 116}, {606, 182}},
        {" x1.5", 1.5, {740, 1310}, {625, 192}, {1158, 324}},
        {" x2", 2.0, {960, 1700}, {998, 318}, {1902, 466}},
    };
    for (const auto& scale : scales) {
        const double factor = scale.factor;
        const auto scaled = [factor](int32_t v) { return static_cast<int32_t>(v * factor); };
        const auto named = [&scale](const char* name) { return std::string(name) + scale.suffix; };
        c.Add(named("controls gallery textured").c_str(), scale.gallery[0], scale.gallery[1],
              [factor] { return Gallery(factor); }, {{2, 2, NuWindowCatalogue::kBackground}});
        c.Add(named("controls II gallery textured").c_str(), scaled(660), scaled(600),
              [factor] { return Gallery2(factor); }, {{2, 2, NuWindowCatalogue::kBackground}});
        c.Add(named("controls buttons textured").c_str(), scaled(520), scaled(440), [factor] { return Buttons(factor); });
        c.Add(named("controls edits textured").c_str(), scaled(300), scaled(240), [factor] { return Edits(factor); });
        c.Add(named("caption gallery").c_str(), scaled(340), scaled(640), [factor] { return Captions(factor); });
        c.Add(named("controls values textured").c_str(), scale.values[0], scale.values[1],
              [factor] { return ValueControls("controls values textured", factor, NuAddValueControls); },
              {{2, 2, NuWindowCatalogue::kBackground}});
        c.Add(named("controls knobs textured").c_str(), scale.knobs[0], scale.knobs[1],
              [factor] { return ValueControls("controls knobs textured", factor, NuAddKnobControls); },
              {{2, 2, NuWindowCatalogue::kBackground}});
        c.Add(named("controls zoom textured").c_str(), scaled(320), scaled(220),
              [factor] { return ValueControls("controls zoom textured", factor, NuAddZoomControls); });
    }
    // A scale between the drawn ones: marks and arrows come from the next
    // larger drawing, reduced.
    const double between = 1.25;
    c.Add("controls gallery textured x1.25", 640, 1135, [between] { return Gallery(between); },
          {{2, 2, NuWindowCatalogue::kBackground}});
    c.Add("controls II gallery textured x1.25", 800, 750, [between] { return Gallery2(between); },
          {{2, 2, NuWindowCatalogue::kBackground}});
    c.Add("controls edits textured x1.25", 375, 300, [between] { return Edits(between); });
}
