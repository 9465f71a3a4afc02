// The colour selection window and the two style configuration windows, each
// over a built-in style of its own at the three style scales.
#include <memory>
#include <string>
#include <vector>

#include "tools/render_window/window_catalogue.h"
#include "ui/presets/color_editor.h"
#include "ui/presets/style_configuration.h"
#include "ui/style/textured_style.h"

namespace {

// Made before the window that is drawn with it, gone after it.
struct OwnStyle {
    explicit OwnStyle(double factor) : style(NuMakeBuiltInStyle(factor)) {}
    std::unique_ptr<NuTexturedStyle> style;
};

// The order of the bases matters: OwnStyle is built before NuWindow and destroyed after it, which
// keeps the style alive through the whole life of the window part. The two configuration classes
// below depend on the same order.
class SelectionWindow : private OwnStyle, public NuWindow {
public:
    explicit SelectionWindow(double factor) : OwnStyle(factor), NuWindow(nullptr, NuString("colors.owner")) {
        // The owner becomes a window of its own before it is passed on as the parent of the
        // selection window.
        NuWindow::Create(*this, nullptr, NuString("Owner"), 0, 0, 0, 1, 1);
        SetStyle(style.get());
        NuColorEditor* editor = nullptr;
        window_ = NuColorSelectButton::MakeSelectionWindow(this, NuString("colorEditor"),
                                                            NuColor{0x30, 0x80, 0xE0, 0xFF}, editor);
    }
    // The selection window goes first if it was never taken, then the children, and the style is
    // detached last, while OwnStyle still holds it. After Take the reset does nothing.
    ~SelectionWindow() override {
        window_.reset();
        DestroyChildren(0);
        SetStyle(nullptr);
    }
    // Ownership passes to the caller, so a second call would return null.
    std::unique_ptr<NuWindow> Take() { return std::move(window_); }

private:
    std::unique_ptr<NuWindow> window_;
};

// The selection window's owner lives until the program ends: the window
// is drawn with its style.
std::unique_ptr<NuWindow> MakeSelection(double factor) {
    static std::vector<std::unique_ptr<SelectionWindow>> owners;
    // Each call keeps one more owner. The vector holds pointers, so its growth leaves the owners
    // themselves where they are.
    owners.push_back(std::make_unique<SelectionWindow>(factor));
    return owners.back()->Take();
}

class BaseConfiguration : private OwnStyle, public NuBaseStyleConfiguration {
public:
    // The base constructor can already take *style because OwnStyle has been built by then.
    explicit BaseConfiguration(double factor) : OwnStyle(factor), NuBaseStyleConfiguration(nullptr, *style, false) {
        SetStyle(style.get());
    }
    ~BaseConfiguration() override {
        // Children are destroyed here, while the style is still set, rather than being left to the
        // base destructor.
        DestroyChildren(0);
        SetStyle(nullptr);
    }
};

class TexturedConfiguration : private OwnStyle, public NuTexturedStyleConfiguration {
public:
    explicit TexturedConfiguration(double factor) : OwnStyle(factor), NuTexturedStyleConfiguration(nullptr, *style) {
        SetStyle(style.get());
    }
    ~TexturedConfiguration() override {
        DestroyChildren(0);
        SetStyle(nullptr);
    }
};

}  // namespace

void NuRegisterColorWindows(NuWindowCatalogue& catalogue) {
    // Add keeps the name's characters: literals only.
    struct Scale {
        const char* selection;
        const char* base;
        const char* textured;
        double factor;
    };
    const Scale scales[] = {
        {"colour selection", "base style configuration", "textured style configuration", 1.0},
        {"colour selection x1.5", "base style configuration x1.5", "textured style configuration x1.5", 1.5},
        {"colour selection x2", "base style configuration x2", "textured style configuration x2", 2.0},
    };
    for (const Scale& scale : scales) {
        // The lambdas capture this copy by value, as the local table is gone once registration
        // returns.
        const double factor = scale.factor;
        catalogue.AddDialog(scale.selection, [factor] { return MakeSelection(factor); });
        catalogue.AddDialog(scale.base, [factor] { return std::unique_ptr<NuWindow>(new BaseConfiguration(factor)); });
        catalogue.AddDialog(scale.textured,
                            [factor] { return std::unique_ptr<NuWindow>(new TexturedConfiguration(factor)); });
    }
}
