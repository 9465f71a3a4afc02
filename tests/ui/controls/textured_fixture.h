#pragma once
// The built-in default style for tests of the textured looks.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/module.h"
#include "io/xml_item.h"
#include "ui/style/textured_style.h"
#include "ui/window/system_font.h"

namespace textured_test {

constexpr uint8_t kStates[] = {1, 3, 5, 7, 9, 13, 0};
constexpr uint32_t kKey = 0x00FF00FFu;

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

// The style class may be a test's own kind of textured style.
template <typename Style = NuTexturedStyle>
Style* MakeDefaultStyle() {
    if (NuGetModuleInstance() == nullptr) {
        static NuModule* module = new NuModule();
        NuSetModuleInstance(module);
    }
    // The built-in package, whatever the module held before.
    NuLoadGlobalResources();
    auto* style = new Style();
    NuXMLItem configuration(NuString("StyleConfiguration"));
    try {
        style->LoadConfiguration(configuration);
        style->Initialize(nullptr);
    } catch (const NuException& e) {
        ADD_FAILURE() << "the default style: " << NuToStdString(e.GetMessageText());
        throw;
    }
    return style;
}

// A control of any class whose visual state the test chooses.
template <typename Base>
class Stated : public Base {
public:
    using Base::Base;
    uint8_t GetVisualState() override { return state; }
    uint8_t state = 1;
};

}  // namespace textured_test
