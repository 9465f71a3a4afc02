// libFuzzer target: style definitions and configurations. The first byte
// picks the road: arbitrary bytes as a definition container through
// LoadDefinition and the textured Initialize; a complete small definition
// whose attributes the remaining bytes overwrite or whose items they delete
// before Initialize, then every look drawn and every control type of the
// controls gallery painted by the style in each visual state, at a usual,
// a one-pixel and an empty size; or hostile configuration items (style
// names, size factors, colours) through LoadConfiguration and Initialize.
// Only NuExceptions may leave a load or a control's paint (the paint guard
// catches them); a crash, a sanitizer report, a leak or a hang is a fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/module.h"
#include "io/memory_stream.h"
#include "tests/ui/controls/stated_control.h"
#include "tests/ui/style/style_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/edit.h"
#include "ui/controls/panel.h"
#include "ui/controls/progress_bar.h"
#include "ui/controls/static.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"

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

template <typename Base>
using Stated = NuStatedControl<Base>;

// The gallery's controls: every control type, panels of each caption type,
// and check boxes in each state, with an own image and in a radio group.
class GalleryControls {
public:
    GalleryControls() : root_(nullptr, NuString("root")) {
        const NuContentDataRef text = NuContentData::CreateFromString(NuString("Text"), 0);
        for (int32_t type = 0; type <= NuBaseStyle::kControlTypeCount; ++type)
            Add(new Stated<NuControl>(&root_, NuString("plain")))->SetControlType(type);
        // Each frame look with each caption, and captions that are none.
        for (int32_t caption = 0; caption <= 4; ++caption)
            for (int32_t type : {kControlTypeWindow, kControlTypePanel, kControlTypeControl, kControlTypeEdit,
                                 kControlTypeMenu}) {
                if ((caption == 0 || caption == 4) && type != kControlTypePanel)
                    continue;
                auto* panel = Add(new Stated<NuPanel>(&root_, NuString("panel"), true));
                panel->SetControlType(type);
                panel->SetCaption(NuString("Caption"), caption);
            }
        Add(new Stated<NuButton>(&root_, NuString("button"), text));
        Add(new Stated<NuButton>(&root_, NuString("captionbutton"), text))->SetControlType(kControlTypeCaptionButton);
        for (int8_t state = 0; state <= 3; ++state)
            Add(new Stated<NuCheckBox>(&root_, NuString("check"), text, NuBindable<int8_t>::Value(state)));
        image_.Create(NuSize{5, 9}, false);
        image_.Fill(NuColor{200, 100, 50, 255});
        auto* own = Add(new Stated<NuCheckBox>(&root_, NuString("own"), text, NuBindable<int8_t>::Value(1)));
        own->SetStateImage(1, &image_, 128);
        for (int32_t i = 0; i < 2; ++i)
            group_.Add(Add(new Stated<NuCheckBox>(&root_, NuString("radio"), text, NuBindable<int8_t>::Value(1))));
        for (double position : {0.0, 0.4, 1.0}) {
            auto* bar = Add(new Stated<NuProgressBar>(&root_, NuString("progress")));
            bar->SetPosition(position * 100.0);
        }
        Add(new Stated<NuEdit>(&root_, NuString("edit"), NuString("abc"), false));
        Add(new Stated<NuStatic>(&root_, NuString("static"), text));
    }
    void Paint(NuTexturedStyle& style) {
        NuBitmap target(NuSize{48, 30}, false);
        NuDrawerToNuBitmap drawer(&target);
        // Every visual state at a usual size; a one-pixel and an empty
        // control in one state.
        const struct {
            NuSize size;
            std::vector<uint8_t> states;
        } passes[] = {{{48, 30}, {1, 3, 5, 7, 9, 13, 0}}, {{1, 1}, {1}}, {{0, 0}, {13}}};
        for (const Entry& entry : controls_)
            for (const auto& pass : passes) {
                entry.control->SetSize(pass.size.width, pass.size.height);
                for (uint8_t state : pass.states) {
                    *entry.state = state;
                    try {
                        drawer.SetClipRect(NuRect{0, 0, 47, 29});
                        style.PaintControl(entry.control, drawer);
                    } catch (const NuException&) {
                    }
                }
            }
        for (int32_t check = 0; check <= 3; ++check)
            try {
                style.DrawCheckMark(nullptr, drawer, check, NuRect{2, 2, 17, 17});
            } catch (const NuException&) {
            }
    }

private:
    struct Entry {
        NuControl* control;
        uint8_t* state;
    };
    template <typename T>
    T* Add(T* control) {
        controls_.push_back(Entry{control, &control->state});
        return control;
    }

    // The controls go first, leaving the group and their image.
    NuBitmap image_;
    NuCheckBoxGroup group_;
    NuControl root_;
    std::vector<Entry> controls_;
};

void PaintGallery(NuTexturedStyle& style) {
    GalleryControls controls;
    controls.Paint(style);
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
            PaintGallery(style);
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
            PaintGallery(style);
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
