// Arbitrary bytes as a list box, menu or tree definition (the first byte
// chooses which) holding an optional "state" element: the control reads
// the definition and the state, is laid out at a few sizes, takes a fixed
// key sequence and is painted headlessly. Nothing may throw out, crash or
// read freed memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/event_processor.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/module.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tools/fuzz/headless_environment.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/lists/list_box.h"
#include "ui/lists/menu.h"
#include "ui/lists/tree_control.h"
#include "ui/input/system_event.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

struct Environment : NuFuzzHeadlessEnvironment {
    Environment() : NuFuzzHeadlessEnvironment("lists") {}
};

const int32_t kKeys[] = {40, 40, 34, 35, 33, 36, 38, 13, 32, 37, 39, 65, 27};

void Exercise(NuControl& control, const NuXMLItem* state) {
    if (state != nullptr)
        control.LoadState(*state);
    const struct {
        int32_t width, height;
    } sizes[] = {{200, 150}, {1, 1}, {90, 400}, {0, 0}};
    for (const auto& size : sizes) {
        control.SetSize(size.width, size.height);
        control.Layout();
        for (int32_t key : kKeys) {
            NuSystemEvent event;
            event.kind = NuSystemEvent::KeyDown;
            event.key = key;
            event.modifiers = key == 65 ? NuSystemEvent::kControl : 0;
            control.ProcessEvent(event);
            event.kind = NuSystemEvent::KeyUp;
            control.ProcessEvent(event);
        }
        if (size.width > 0 && size.height > 0) {
            NuBitmap target(NuSize{size.width, size.height}, false);
            NuDrawerToNuBitmap drawer(&target);
            control.PaintContent(drawer);
        }
    }
    NuXMLItem saved(NuString("state"));
    control.SaveState(saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Environment environment;
    if (size < 1)
        return 0;
    NuXMLItem definition;
    try {
        NuMemoryStream stream;
        stream.Write(data + 1, static_cast<int32_t>(size - 1));
        stream.Seek(0, NuStream::kSeekBegin);
        if (!definition.Load(stream))
            return 0;
    } catch (const NuException&) {
        return 0;
    }
    const NuXMLItem* state = definition.FindSubItem(NuString("state"));
    NuWindow window(nullptr, NuString("FuzzLists"));
    NuWindow::Create(window, nullptr, NuString("FuzzLists"), 0, 10, 10, 300, 200);
    try {
        switch (data[0] % 3) {
        case 0: {
            auto* list = new NuListBox(&window, NuString("list"));
            list->LoadFromXml(definition);
            Exercise(*list, state);
            break;
        }
        case 1: {
            NuMenu menu(&window, NuString("menu"));
            menu.LoadFromXml(definition);
            Exercise(menu, state);
            break;
        }
        default: {
            auto* tree = new NuTreeControl(&window, NuString("tree"));
            tree->LoadFromXml(definition);
            Exercise(*tree, state);
            break;
        }
        }
    } catch (const NuException&) {
        // Only the GUI lock may throw, and it cannot fail here.
        std::abort();
    }
    NuGetEventProcessor().ExecuteEvents();
    // The paints and focus messages a run posted, and the records of the
    // menus it showed, would pile up across runs (and make every later run
    // look like a leak to the fuzzer).
    auto* system = static_cast<NuWindowSystemHeadless*>(environment.windows.GetWindowSystem());
    system->Drain();
    system->ForgetWindows();
    return 0;
}
