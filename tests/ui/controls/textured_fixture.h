#pragma once

// The built-in default style for tests of the textured looks: over a
// headless root window, and painting of one control into a bitmap cleared to
// a key colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/module.h"
#include "io/xml_item.h"
#include "tests/core/scratch_folder.h"
#include "tests/ui/controls/stated_control.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/style/textured_style.h"
#include "ui/text/system_font.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace textured_test {

constexpr uint32_t kKey = 0x00FF00FFu;
constexpr uint8_t kStates[] = {1, 3, 5, 7, 9, 13, 0};

// The default style's faces come from the system's fonts. A Wine prefix
// holds none, so there they are Debian's fonts-dejavu-core through the drive
// Wine maps to the host's root; the font list is scanned again either way,
// as the text tests of this program leave it to their own folders.
class SystemFonts {
public:
    SystemFonts() {
#ifdef _WIN32
        const NuString host("Z:/usr/share/fonts/truetype/dejavu");
        if (NuFile::IsDirectory(host))
            NuFileSystem::SetFontsFolder(host);
#endif
        NuSystemFont::Clear();
    }
    ~SystemFonts() { NuFileSystem::SetFontsFolder(NuString()); }
};

// The style class may be a test's own kind of textured style; the factor
// scales it both ways.
template <typename Style = NuTexturedStyle>
Style* MakeDefaultStyle(double factor = 1.0) {
    // A plug-in instance that finds this module takes it as its own, and its
    // last user deletes it: a new one is made whenever none is set. The list
    // keeps those that tests only set aside from counting as leaks (it is
    // never destroyed: the leak check runs after the statics' teardown).
    if (NuGetModuleInstance() == nullptr) {
        static auto* made = new std::vector<NuModule*>();
        made->push_back(new NuModule());
        NuSetModuleInstance(made->back());
    }
    // The built-in package, whatever the module held before.
    NuLoadGlobalResources();
    auto* style = new Style();
    NuXMLItem configuration(NuString("StyleConfiguration"));
    if (factor != 1.0) {
        configuration.SetAttribute(NuString("ResizeX"), NuString::FromDouble(factor, 2));
        configuration.SetAttribute(NuString("ResizeY"), NuString::FromDouble(factor, 2));
    }
    try {
        style->LoadConfiguration(configuration);
        style->Initialize(nullptr);
    } catch (const NuException& e) {
        ADD_FAILURE() << "the default style: " << NuToStdString(e.GetMessageText());
        throw;
    }
    return style;
}

template <typename Base>
using Stated = NuStatedControl<Base>;

struct Painted {
    std::vector<uint32_t> pixels;
    bool changed = false;
};

inline Painted Paint(NuStyle& style, NuControl& control, int32_t w, int32_t h) {
    NuBitmap target(NuSize{w, h}, false);
    target.Fill(NuColor{255, 0, 255, 0});
    NuDrawerToNuBitmap drawer(&target);
    style.PaintControl(&control, drawer);
    Painted p;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            p.pixels.push_back(target.GetRow(y)[x]);
            p.changed |= target.GetRow(y)[x] != kKey;
        }
    return p;
}

class Textured : public ::testing::Test {
protected:
    Textured() : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)) {
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("textured"), 0, 0, 0, 300, 200);
        root.SetParentHandle(frame, 0);
    }
    ~Textured() override {
        root.Hide();
        NuNativeWindow::DestroyFrame(frame);
        NuSetWindows(nullptr);
    }
    // A data root without styles: the built-in definition is loaded.
    NuScratchFolder scratch;
    SystemFonts fonts;
    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuTexturedStyle* style = MakeDefaultStyle();
    NuWindows windows{nullptr, style, system};
    NuWindow root{nullptr, NuString("root")};
};

}  // namespace textured_test
