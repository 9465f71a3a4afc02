// Arbitrary bytes as a window description through the control loader: every
// element name, nested layouts, value elements and attribute garbage build
// a headless window or throw a NuException that discards it whole; a built
// window lays out and paints.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tools/fuzz/headless_environment.h"
#include "ui/composite/control_loader.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/files/framework_dialogs.h"
#include "ui/graphics/bitmap.h"
#include "ui/presets/color_editor.h"
#include "ui/window/window.h"

namespace {

struct Environment : NuFuzzHeadlessEnvironment {
    Environment() : NuFuzzHeadlessEnvironment("control-xml") {
        NuAddFileControlCreators();
        NuAddColorControlCreators();
        NuControlLoader::Fill();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Environment environment;
    NuXMLItem item;
    try {
        NuMemoryStream stream;
        stream.Write(data, static_cast<int32_t>(size));
        stream.Seek(0, NuStream::kSeekBegin);
        if (!item.Load(stream))
            return 0;
    } catch (const NuException&) {
        return 0;
    }
    auto made = std::make_unique<NuWindow>(nullptr, NuString("FuzzXml"));
    NuWindow::Create(*made, nullptr, NuString("FuzzXml"), 0, 10, 10, 320, 240);
    std::unique_ptr<NuWindow> window;
    try {
        window.reset(NuControlLoader::LoadTree(std::move(made), item));
    } catch (const NuException&) {
        return 0;
    }
    window->SetSize(320, 240);
    window->ArrangeLayouts();
    NuBitmap target(NuSize{320, 240}, false);
    NuDrawerToNuBitmap drawer(&target);
    try {
        window->Paint(drawer);
    } catch (const NuException&) {
    }
    return 0;
}
