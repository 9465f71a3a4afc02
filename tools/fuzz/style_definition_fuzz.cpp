// libFuzzer target: style definitions and configurations. The first byte
// picks the road: arbitrary bytes as a definition container through
// LoadDefinition and the textured Initialize; a complete small definition
// whose attributes the remaining bytes overwrite or whose items they delete
// before Initialize, then every look drawn; or hostile configuration items
// (style names, size factors, colours) through LoadConfiguration and
// Initialize. Only NuExceptions may leave; a crash, a sanitizer report, a
// leak or a hang is a fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/module.h"
#include "io/memory_stream.h"
#include "tests/ui/style/style_fixture.h"
#include "ui/style/textured_style.h"
#include "ui/window/bitmap_drawer.h"

namespace {

using NuStyleFixture::Builder;

const char* const kAttributes[] = {
    "minw", "minh", "hcorner", "vcorner", "hfill", "vfill", "fill", "changecolortomain0", "changecolortomain3",
    "colorizewithsaturation", "width", "height", "minimalsizebycorners", "cornersize", "op", "alpha", "color",
    "rectanglecolor", "rectangleborderx", "rectanglebordery", "Gradient", "id", "changecontrast",
    "changebrightness", "changesaturation", "multiplysaturation", "captionheight", "captionimageheight",
    "captiontextcolor", "captionfont", "arrowsize", "enablevaluebutton", "ResizeX", "ResizeY", "maincolor0",
    "iconcolor", "hsplittersize", "checkboxiconsize", "x", "y", "panelx", "knoby", "invert", "textshadowalpha",
    "hotx", "minalpha", "name", "spacebetweenchars", "baseangle", "Clickedalpha", "borderx", "text",
};

void Prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    static NuModule module;
    NuSetModuleInstance(&module);
    NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu"));
    NuFileSystem::SetApplicationDataRoot(NuString("/nonexistent/nu-style-fuzz"));
}

void DrawEverything(NuTexturedStyle& style) {
    NuBitmap target(NuSize{64, 40}, false);
    NuDrawerToNuBitmap drawer(&target);
    NuStateImageSet* sets[] = {&style.Window.Image, &style.Panel.Image,  &style.Button.Image, &style.CheckBox.On,
                               &style.Tracker.Selector, &style.Knob.ValueButton, &style.TabSet.Item,
                               &style.Splitter.HImage, &style.Window.Captions[1]};
    for (NuStateImageSet* set : sets)
        for (uint8_t state : {0, 1, 5, 13})
            for (NuRect rect : {NuRect{0, 0, 63, 39}, NuRect{3, 2, 10, 30}, NuRect{10, 10, 5, 5}}) {
                try {
                    NuTexturedStyle::DrawStateImageSet(*set, drawer, rect, state);
                    NuTexturedStyle::DrawStateImageSetTop(*set, drawer, rect, state);
                    NuTexturedStyle::DrawStateImageSetFitted(*set, drawer, rect, 0, state);
                } catch (const NuException&) {
                }
            }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    Prepare();
    const uint8_t road = data[0] % 3;
    ++data;
    --size;
    NuTexturedStyle style;
    try {
        if (road == 0) {
            NuMemoryStream stream;
            stream.AttachData(data, static_cast<int32_t>(size));
            style.LoadDefinition(stream);
            style.Initialize(nullptr);
            DrawEverything(style);
            return 0;
        }
        Builder builder;
        builder.Complete();
        if (road == 1) {
            std::vector<NuXMLItem*> items;
            NuXMLItem::TreeIterator walk;
            walk.Start(&builder.root);
            items.push_back(&builder.root);
            while (NuXMLItem* item = walk.Next())
                items.push_back(item);
            size_t i = 0;
            while (i + 3 <= size) {
                NuXMLItem* item = items[data[i] % items.size()];
                const uint8_t which = data[i + 1];
                const size_t length = data[i + 2] % 24;
                i += 3;
                if (which == 255 && item != &builder.root) {
                    // Deleting an item: the list no longer holds it or its subtree.
                    item->Delete();
                    items.clear();
                    walk.Start(&builder.root);
                    items.push_back(&builder.root);
                    while (NuXMLItem* next = walk.Next())
                        items.push_back(next);
                    continue;
                }
                std::string value(reinterpret_cast<const char*>(data + i), length < size - i ? length : size - i);
                i += value.size();
                for (char& c : value)
                    if (c == 0)
                        c = ' ';
                Builder::Set(item, kAttributes[which % (sizeof(kAttributes) / sizeof(kAttributes[0]))], value);
            }
            builder.LoadInto(style);
            style.Initialize(nullptr);
            DrawEverything(style);
            return 0;
        }
        builder.LoadInto(style);
        NuXMLItem configuration(NuString("StyleConfiguration"));
        size_t i = 0;
        const char* keys[] = {"Style", "ResizeX", "ResizeY", "maincolor0", "maincolor1", "maincolor2", "maincolor3"};
        while (i + 2 <= size) {
            const char* key = keys[data[i] % 7];
            const size_t length = data[i + 1] % 32;
            i += 2;
            std::string value(reinterpret_cast<const char*>(data + i), length < size - i ? length : size - i);
            i += value.size();
            for (char& c : value)
                if (c == 0)
                    c = '.';
            Builder::Set(&configuration, key, value);
        }
        style.NuBaseStyle::LoadConfiguration(configuration);
        style.Initialize(nullptr);
        if (style.GetResizeX() < NuBaseStyle::kMinSizeFactor || style.GetResizeX() > NuBaseStyle::kMaxSizeFactor)
            __builtin_trap();
        try {
            style.LoadConfiguration(configuration);  // the named lookup: never outside the folder
        } catch (const NuException&) {
        }
        NuXMLItem saved(NuString("StyleConfiguration"));
        style.SaveConfiguration(saved);
    } catch (const NuException&) {
    }
    return 0;
}
