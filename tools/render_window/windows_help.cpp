// The help window over a sample control's merged help, the galleries of the
// standard controls, and the openers of the windows whose documentation
// pages the page check and the benchmark write.
#include "core/content_data.h"
#include "io/xml_item.h"
#include "tests/ui/controls/controls2_gallery.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tools/render_window/help_windows.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/files/help_window.h"
#include "ui/files/viewer_window.h"
#include "ui/style/stml.h"
#include "ui/style/textured_style.h"

namespace {

// A knob-like control with its own help and its type's.
class SampleKnob : public NuControl {
public:
    explicit SampleKnob(NuControl* parent) : NuControl(parent, NuString("gain")) {
        SetHelp(NuString("<name>Gain</name> sets the output level in <value>dB</value>, from <range>-24 dB</range> "
                         "to <range>+24 dB</range>."));
    }
    void GetHelpText(NuXMLItem& item) override {
        NuControl::GetHelpText(item);
        item.SetAttribute(NuString("controlname"), NuString("Knob"));
        item.SetAttribute(NuString("control"), NuString("A knob turns a value up and down."));
        item.AddSubItem(NuString("controlitem"))
            ->SetText(NuString("<control>Drag up or down</control> changes the value."));
        item.AddSubItem(NuString("controlitem"))
            ->SetText(NuString("<control>Right mouse button</control> selects default value."));
    }
};

// The help window keeps the owner root alive for as long as it lives.
class OwnedHelpWindow {
public:
    static std::unique_ptr<NuWindow> Make(double factor) {
        static std::unique_ptr<NuStyledRoot> owners[3];
        const int index = factor < 1.25 ? 0 : factor < 1.75 ? 1 : 2;
        if (!owners[index])
            owners[index] = std::make_unique<NuStyledRoot>("helpowner", factor);
        NuControl* owner = owners[index].get();
        while (owner->GetChildCount() > 0)
            delete owner->GetChild(owner->GetChildCount() - 1);
        auto* knob = new SampleKnob(owner);
        NuControl* documented = nullptr;
        auto* document = new NuSTML();
        document->SetText(NuBuildControlHelp(nullptr, 1, *knob, documented));
        std::unique_ptr<NuViewerWindow> window =
            NuMakeHelpWindow(NuContentData::CreateFromSTML(document), nullptr, NuString(), true);
        window->SetStyle(owners[index]->GetStyle());
        // Made under the catalogue's plain default style, the viewer took
        // that style's size: give it the room the text takes in this one.
        // (in the style's units, which its size factor scales).
        window->SetMinClientSize(400, 260);
        return window;
    }
};

}  // namespace

std::unique_ptr<NuWindow> NuMakeDocumentationGallery(int32_t part, double factor) {
    auto root = std::make_unique<NuStyledRoot>(part == 0 ? "Korvell Gallery" : "Korvell Gallery II", factor);
    root->SetHelp(NuString("<name>Gallery</name> holds the standard controls."));
    if (part == 0) {
        root->SetStyle(&NuGetControlsGalleryStyle());
        NuBuildControlsGallery(*root);
        if (NuControl* buttons = NuFindGalleryControl(*root, "buttons"))
            AddGalleryButtons(*buttons);
    } else {
        NuBuildControls2Gallery(*root);
    }
    return root;
}

namespace {

// Help on every control that has a picture to show (so each gets a section),
// with the tags the page converts.
void AddHelp(NuControl& control, bool root) {
    if (!root && control.GetHelp().IsEmpty() && control.GetEffectiveWidth() > 0 && control.GetEffectiveHeight() > 0)
        control.SetHelp(NuString("<name>") + control.GetID() +
                        NuString("</name> is one of the <cgreen>gallery's</cgreen> controls.<p>Try it.</p><p/>"));
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        AddHelp(*control.GetChild(i), false);
}

}  // namespace

void NuAddGalleryHelp(NuWindow& window) {
    window.SetHelp(NuString("<l1>Gallery</l1><l2>Every control</l2><L3>Use</L3><name>Gallery</name> holds the "
                            "standard controls.<p>Each has help.</p><p/>"));
    AddHelp(window, true);
}

namespace {

std::unique_ptr<NuWindow> OpenForDocumentation(std::unique_ptr<NuWindow> window, int32_t width, int32_t height) {
    NuWindow::Create(*window, nullptr, NuString("Gallery"), 0, 0, 0, width, height);
    window->SetWindowSizeSet(true);
    window->GetFlags().adaptSize = false;
    window->GetFlags().autoSaveState = false;
    window->SetSize(width, height);
    window->Open();
    NuAddGalleryHelp(*window);
    return window;
}

}  // namespace

std::unique_ptr<NuWindow> NuOpenDocumentationGallery(int32_t part) {
    return OpenForDocumentation(NuMakeDocumentationGallery(part, 1.0), kNuDocumentationGalleryWidth,
                                kNuDocumentationGalleryHeight);
}

std::unique_ptr<NuWindow> NuOpenDocumentedControlsWindow() {
    return OpenForDocumentation(NuMakeDocumentedControlsWindow(1.0), kNuDocumentedControlsWidth,
                                kNuDocumentedControlsHeight);
}

void NuRegisterHelpWindows(NuWindowCatalogue& c) {
    c.Add("documentation gallery", kNuDocumentationGalleryWidth, kNuDocumentationGalleryHeight,
          [] { return NuMakeDocumentationGallery(0, 1.0); })
        .onlyAtOne = NuWindowCatalogue::kFlatStyleOnly;
    for (const double factor : {1.0, 1.5, 2.0})
        c.Add(NuWindowCatalogue::NameAtScale("documentation gallery II", factor).c_str(),
              static_cast<int32_t>(kNuDocumentationGalleryWidth * factor),
              static_cast<int32_t>(kNuDocumentationGalleryHeight * factor),
              [factor] { return NuMakeDocumentationGallery(1, factor); });
    c.AddDialog("help window", [] { return OwnedHelpWindow::Make(1.0); });
    c.AddDialog("help window x1.5", [] { return OwnedHelpWindow::Make(1.5); });
    c.AddDialog("help window x2", [] { return OwnedHelpWindow::Make(2.0); });
}
