// Control descriptions through LoadFromXml on a small tree: any document
// either applies or throws a NuException, and the tree still lays out.
#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "ui/controls/splitter.h"
#include "ui/controls/vector_editor.h"
#include "ui/window/control.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    NuControl root(nullptr, NuString("root"));
    NuControl* child = new NuControl(&root, NuString("child"));
    new NuControl(child, NuString("leaf"));
    auto* splitter = new NuSplitter(&root, NuString("splitter"), true);
    new NuControl(splitter, NuString("cell"));
    new NuControl(splitter, NuString("cell"));
    auto* vector = new NuVector2DEditor(&root, NuString("vector"));
    for (NuControl* control : {&root, child, static_cast<NuControl*>(splitter), static_cast<NuControl*>(vector)}) {
        try {
            control->LoadFromXml(item);
        } catch (const NuException&) {
        }
        for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
            try {
                control->LoadFromXml(*item.GetSubItemAt(i));
            } catch (const NuException&) {
            }
        }
    }
    root.SetSize(100, 100);
    root.ArrangeLayouts();
    return 0;
}
