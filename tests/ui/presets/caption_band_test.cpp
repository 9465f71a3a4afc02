// The framework's captioned windows at the style scales: what their layouts
// place starts below the caption band, and a window without a caption keeps
// its layout.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/ui/presets/preset_window_fixture.h"
#include "ui/files/file_dialog.h"
#include "ui/files/file_selector.h"
#include "ui/files/message_dialog.h"
#include "ui/files/note_window.h"
#include "ui/files/progress_window.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"

using namespace presets_test;

namespace {

NuContentDataRef Text(const char* text) { return NuContentData::CreateFromString(S(text), 24); }

// Right and bottom are inclusive: a control at y 580 with height 20 ends at 599. That is why the
// bottom of a row has to be less than the window's height, 600 here, and not merely equal to it.
NuRect Bounds(const NuControl& control) {
    return NuRect{control.GetX(), control.GetY(), control.GetX() + control.GetWidth() - 1,
                  control.GetY() + control.GetHeight() - 1};
}

// The children a layout of the control placed and that show (an empty one,
// such as a file dialog's custom panel, takes no room and keeps no place).
std::vector<NuControl*> PlacedChildren(NuControl& control) {
    // Looks at direct children alone; ExpectBelowCaptions does the descent into the tree.
    std::vector<NuControl*> placed;
    for (int32_t i = 0; i < control.GetChildCount(); ++i) {
        NuControl* child = control.GetChild(i);
        if (child->IsVisible() && child->GetFlags().layoutPlaced && !child->GetFlags().overlayControl &&
            child->GetWidth() > 0 && child->GetHeight() > 0)
            placed.push_back(child);
    }
    return placed;
}

// Every captioned control of the tree: each child its layouts placed lies
// below the band. Returns how many controls were checked.
int32_t ExpectBelowCaptions(NuControl& control, NuStyle& style, const std::string& path) {
    // Children are compared with the band of their direct parent, so their y is taken as relative
    // to it. A control without a caption has band 0 and is not counted, but its children are still
    // visited.
    int32_t checked = 0;
    const int32_t band =
        control.GetCaptionType() == kCaptionTypeNone
            ? 0
            : style.GetCaptionHeight(control.GetControlType(), control.GetCaptionType(), control.GetFlags().windowBorder);
    if (band > 0) {
        ++checked;
        for (NuControl* child : PlacedChildren(control))
            EXPECT_GE(child->GetY(), band) << path << "/" << NuToStdString(child->GetIdentifier());
    }
    for (int32_t i = 0; i < control.GetChildCount(); ++i) {
        NuControl* child = control.GetChild(i);
        // A hidden child is skipped together with everything below it.
        if (child->IsVisible())
            checked += ExpectBelowCaptions(*child, style, path + "/" + NuToStdString(child->GetIdentifier()));
    }
    return checked;
}

// Starts from the window's height and returns it when nothing was placed. That value would pass a
// check against the band, so the tests first assert that there are placed children.
int32_t TopmostRow(NuControl& window) {
    int32_t top = window.GetHeight();
    for (NuControl* child : PlacedChildren(window))
        top = std::min(top, child->GetY());
    return top;
}

class CaptionBand : public PresetWindowTest {
public:
    // A file dialog over two folders of the scratch data root.
    std::unique_ptr<NuWindow> FileDialog() {
        const NuString root = scratch / "files";
        NuFile::CreatePath(NuFile::CombinePath(root, S("Rock")));
        NuFile::CreatePath(NuFile::CombinePath(root, S("Jazz")));
        auto dialog = std::make_unique<NuFileDialog>(S("CaptionBandFiles"));
        dialog->CreateContents(false, S("Load"), root, nullptr, NuFileSelector::kDefaultFlags);
        return dialog;
    }

    // A factory rather than a window, so each scale and each test starts with a fresh one. Some of
    // the factories capture the fixture and must not outlive it.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<NuWindow>()> make;
    };
    std::vector<Case> Cases() {
        return {
            {"file dialog", [this] { return FileDialog(); }},
            {"progress", [] {
                 // The bar stands at 40 of 0 to 100, and the item set below at 3 of 0 to 8, in
                 // step with its text.
                 auto window = std::make_unique<NuProgressWindow>(Text("Analysing..."), nullptr, 0.0, 100.0, 40.0,
                                                                  true, 2, NuString());
                 window->SetItem(Text("Band 3 of 8"), 0, 8, 3, 1);
                 return std::unique_ptr<NuWindow>(std::move(window));
             }},
            {"note", [] {
                 const NuContentDataRef explanation = Text("Write to us.");
                 return std::unique_ptr<NuWindow>(new NuNoteWindow(nullptr, S("note"), NuString(), &explanation));
             }},
            {"note with attachment",
             [] { return std::unique_ptr<NuWindow>(new NuNoteWindowWithAttachement(S("SendPreset"), NuString())); }},
            {"message box", [] {
                 return std::unique_ptr<NuWindow>(new NuMessageDialogWindow(
                     nullptr, S("Error"), Text("The file is not a valid audio file."),
                     NuContentData::CreateSharedImage(kStdBitmapExclamation, 0), 1, 0));
             }},
            {"presets", [this] { return std::unique_ptr<NuWindow>(new Window(manager, nullptr)); }},
        };
    }

    // Shows the window in the style and runs the check on it, then hides it.
    void Shown(NuWindow& window, NuStyle& style, const std::function<void()>& check) {
        // The style is set before the window opens, so the layout made on opening already uses it.
        // The window keeps a pointer to the style, which must therefore outlive it.
        window.SetStyle(&style);
        // Without this a case could leave stored window state behind for a later case that opens a
        // window with the same identifier.
        window.GetFlags().autoSaveState = false;
        window.Open();
        windows.Pump();
        // An ASSERT that fails inside check returns from the lambda alone, so the window is still
        // hidden afterwards.
        check();
        window.Hide();
        windows.Pump();
    }
};

TEST_F(CaptionBand, LayoutsOfCaptionedWindowsStartBelowTheBandAtEveryScale) {
    // A preset and a folder, so the preset window has both kinds of entry to show.
    WriteCollection("<NuPresetTestpresetspresets><preset name=\"A\"/><Directory Name=\"Bass\"/>"
                    "</NuPresetTestpresetspresets>");
    for (double factor : {1.0, 1.5, 2.0}) {
        // Declared before the window of each case, and so destroyed after it.
        std::unique_ptr<NuTexturedStyle> style(textured_test::MakeDefaultStyle(factor));
        for (const Case& c : Cases()) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(factor));
            std::unique_ptr<NuWindow> window = c.make();
            Shown(*window, *style, [&] {
                // These assertions keep the test from passing emptily: without a caption, a band
                // or placed children the comparisons below would prove nothing.
                ASSERT_NE(window->GetCaptionType(), kCaptionTypeNone);
                const int32_t band = style->GetCaptionHeight(kControlTypeWindow, window->GetCaptionType(), false);
                ASSERT_GT(band, 0);
                ASSERT_FALSE(PlacedChildren(*window).empty());
                EXPECT_GE(TopmostRow(*window), band) << "the first row";
                // The walk begins at the window itself, which has a band as asserted above, so a
                // count of 0 would mean that the captions were not examined.
                EXPECT_GE(ExpectBelowCaptions(*window, *style, c.name), 1);
                // The rows still end inside the bottom frame.
                for (NuControl* child : PlacedChildren(*window))
                    EXPECT_LT(Bounds(*child).bottom, window->GetHeight()) << NuToStdString(child->GetIdentifier());
            });
        }
    }
}

TEST_F(CaptionBand, AWindowWithoutCaptionKeepsItsLayout) {
    WriteCollection("<NuPresetTestpresetspresets><preset name=\"A\"/></NuPresetTestpresetspresets>");
    for (double factor : {1.0, 1.5, 2.0}) {
        std::unique_ptr<NuTexturedStyle> style(textured_test::MakeDefaultStyle(factor));
        for (const Case& c : Cases()) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(factor));
            std::unique_ptr<NuWindow> window = c.make();
            // Taken off before the window is shown, so no layout with a band comes first.
            window->SetCaptionType(kCaptionTypeNone);
            Shown(*window, *style, [&] {
                // Read while the window is open, since opening it may change its size.
                const int32_t width = window->GetWidth();
                const int32_t height = window->GetHeight();
                // The whole inside of the frames, from the top-left corner.
                const NuRect area = window->GetLayoutArea();
                // The area is inclusive as well: if the frames leave 390 of a width of 400, right
                // has to be 389. The flag of RemoveFrameSize is false for the width and true for
                // the height.
                EXPECT_EQ(std::make_tuple(area.left, area.top, area.right, area.bottom),
                          std::make_tuple(0, 0, style->RemoveFrameSize(window.get(), false, width) - 1,
                                          style->RemoveFrameSize(window.get(), true, height) - 1));
                ASSERT_FALSE(PlacedChildren(*window).empty());
                // Compares with the band a normal caption would have, as the window's own type is
                // now none. The first row has to begin above the end of that band, which shows
                // that the rows really move up into the free room and not just that the area has
                // grown.
                EXPECT_LT(TopmostRow(*window), style->GetCaptionHeight(kControlTypeWindow, kCaptionTypeNormal, false));
            });
        }
    }
}

}  // namespace
