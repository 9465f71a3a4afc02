/*
 * Builds a style definition in memory, piece by piece, and turns it into the bytes of a container
 * file that a style can load. Builder keeps two halves in step: an XML tree that describes the
 * definition, and one block of binary data that the resource entries point into by offset and
 * size. A test usually calls Complete, changes or adds items through Find, Set and AddSet, and
 * then calls LoadInto or Bytes. The image and compression helpers produce the data that
 * AddResource stores.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/color.h"
#include "io/memory_stream.h"
#include "io/resource_container.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"
#include "ui/style/textured_style.h"

// Small style definitions built in memory: a resource container whose
// root holds every required item of the common part and of the textured
// elements, each set with one "normal" state of one layer, plus the TGA
// images and cursors they name.
namespace NuStyleFixture {

// The folder the tests' fonts come from; empty: the system's.
NuString TestFontsFolder();

// An uncompressed 32-bit TGA of one colour (top-left origin).
inline std::vector<uint8_t> Tga(int32_t width, int32_t height, NuColor color) {
    // The header has 18 bytes; those not set below stay 0, which means no identification text and
    // no colour map.
    std::vector<uint8_t> file(18, 0);
    file[2] = 2;
    // Sizes are stored low byte first: a width of 300 gives 44 and then 1.
    file[12] = static_cast<uint8_t>(width);
    file[13] = static_cast<uint8_t>(width >> 8);
    file[14] = static_cast<uint8_t>(height);
    file[15] = static_cast<uint8_t>(height >> 8);
    file[16] = 32;
    // Bit 0x20 puts the first row at the top, and the low 8 says that each pixel has 8 alpha bits.
    file[17] = 0x28;
    // Pixels are written as blue, green, red, alpha. A 4 x 4 image takes 18 + 16 * 4 = 82 bytes.
    for (int32_t i = 0; i < width * height; ++i)
        file.insert(file.end(), {color.blue, color.green, color.red, color.alpha});
    return file;
}

inline std::vector<uint8_t> Compress(const std::vector<uint8_t>& data) {
    NuMemoryStream packed;
    NuZLibStream writer;
    writer.Open(&packed, true, 100);
    writer.Write(data.data(), static_cast<int32_t>(data.size()));
    // The writer is finished and closed before the packed bytes are read, because compressed data
    // may still be held back until then.
    writer.Finish();
    writer.Close();
    return std::vector<uint8_t>(packed.GetData(), packed.GetData() + packed.GetLength());
}

class Builder {
public:
    Builder() : root(NuString("solution")) {}

    NuXMLItem* Item(NuXMLItem* parent, const char* name) { return parent->AddSubItem(NuString(name)); }
    static void Set(NuXMLItem* item, const char* name, const std::string& value) {
        item->SetAttribute(NuString(name), NuString::FromNarrow(value.c_str()));
    }

    // A resource with optional entry attributes.
    NuXMLItem* AddResource(const std::string& id, const std::vector<uint8_t>& data, bool compressed = false) {
        const std::vector<uint8_t> stored = compressed ? Compress(data) : data;
        // Nothing else in the builder adds "resources", so this relies on GetChild to supply the
        // item on the first call.
        NuXMLItem* entry = root.GetChild(NuString("resources"))->AddSubItem(NuString("resource"));
        Set(entry, "id", id);
        // The size is that of the stored bytes, after any compression, and not that of the data
        // passed in.
        Set(entry, "size", std::to_string(stored.size()));
        // The offset is the block's length before this resource is appended, so it must be read
        // before the insert below. After Complete's 14 cursors of 34 bytes each, "grey" gets
        // offset 476 and size 82.
        Set(entry, "offset", std::to_string(binary.size()));
        if (compressed)
            Set(entry, "compressed", "1");
        binary.insert(binary.end(), stored.begin(), stored.end());
        return entry;
    }

    // A set with a "normal" state of one layer showing the image.
    NuXMLItem* AddSet(NuXMLItem* parent, const char* name, const char* image = "grey") {
        // Returns the set and not its state, so that a caller can put attributes such as
        // "captionheight" on it. The image is stored by id only; a test that names another one
        // than "grey" has to add that resource itself.
        NuXMLItem* set = Item(parent, name);
        NuXMLItem* normal = Item(set, "normal");
        Set(Item(normal, "image"), "id", image);
        return set;
    }

    // Every required item with neutral values.
    void Complete() {
        Set(&root, "iconcolor", "FFFFFF");
        Item(&root, "defaultcontrolsizes");
        Item(&root, "minimalcontrolsizes");
        NuXMLItem* fonts = Item(&root, "fonts");
        for (const char* f : {"normal", "bold", "italic", "small", "large1", "large2", "large3"})
        {
            NuXMLItem* font = Item(fonts, f);
            Set(Item(font, "face"), "name", "DejaVu Sans");
            Set(Item(font, "face"), "name", "Tahoma");
        }
        // All colours get the same grey, so a test that needs to tell two apart must set its own
        // values.
        NuXMLItem* colors = Item(&root, "colors");
        for (const char* c : {"text", "shape", "highlight", "light", "dark", "red", "green", "blue"})
            Set(colors, c, "808080");
        for (const char* c : {"arrow", "wait", "cross", "ibeam", "link", "no", "pen", "eraser", "selection", "move",
                              "size", "arrowud", "arrowlr", "hollow"})
            AddResource(std::string("cursor") + c, Tga(2, 2, NuColor{0, 0, 0, 255}));
        // The image that AddSet names by default and that the check box icons below refer to.
        AddResource("grey", Tga(4, 4, NuColor{128, 128, 128, 255}));

        for (const char* e : {"window", "panel", "control", "edit", "menu"}) {
            NuXMLItem* element = Item(&root, e);
            AddSet(element, "image");
            for (const char* c : {"smallcaption", "normalcaption", "largecaption"})
                Set(AddSet(element, c), "captionheight", "10");
        }
        // Finds the "menu" element that the loop above created, so the two item sets join its
        // image and captions. This has to stay after that loop.
        NuXMLItem* menu = root.FindSubItem(NuString("menu"));
        AddSet(menu, "selector");
        AddSet(menu, "selecteditem");
        for (const char* e : {"button", "captionbutton"})
            AddSet(Item(&root, e), "image");
        NuXMLItem* check = Item(&root, "checkbox");
        for (const char* s : {"image", "on", "off", "grayed"})
            AddSet(check, s);
        for (const char* e : {"tracker", "progressbar"}) {
            NuXMLItem* element = Item(&root, e);
            AddSet(element, "image");
            AddSet(element, "selector");
        }
        for (const char* e : {"hscrollbar", "vscrollbar"}) {
            NuXMLItem* element = Item(&root, e);
            AddSet(element, "image");
            AddSet(element, "locator");
            Set(element, "arrowsize", "12");
        }
        for (const char* e : {"tabset", "menubar"}) {
            NuXMLItem* element = Item(&root, e);
            for (const char* s : {"image", "item", "selecteditem"})
                AddSet(element, s);
        }
        NuXMLItem* icons = Item(&root, "controlcheckbox");
        Set(icons, "iconon", "grey");
        Set(icons, "iconoff", "grey");
        Set(icons, "icongrayed", "grey");
        NuXMLItem* list = Item(&root, "listcontrol");
        AddSet(list, "selector");
        AddSet(list, "selecteditem");
        Item(&root, "treecontrol");
        NuXMLItem* splitter = Item(&root, "splitter");
        AddSet(splitter, "vimage");
        AddSet(splitter, "himage");
    }

    // Walks the path one name at a time from the root: "menu/selector" looks up "menu" and then
    // "selector" inside it. Returns null as soon as a name is not found, and the root itself for
    // an empty path.
    NuXMLItem* Find(const char* path) {
        NuXMLItem* item = &root;
        std::string rest(path);
        while (item != nullptr && !rest.empty()) {
            const size_t slash = rest.find('/');
            const std::string name = rest.substr(0, slash);
            item = item->FindSubItem(NuString::FromNarrow(name.c_str()));
            // Without a slash the rest becomes empty, which ends the loop with the item just
            // found.
            rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        }
        return item;
    }

    // The container file.
    std::vector<uint8_t> Bytes() {
        NuResourceContainer container(NuString("solution"));
        // Assigns only the XML part of the container; the binary block is a separate member and is
        // copied next.
        static_cast<NuXMLItem&>(container) = root;
        // A builder without resources has nothing to copy, so no block is allocated for it.
        if (!binary.empty())
            std::memcpy(container.AllocateBinaryData(static_cast<int32_t>(binary.size())), binary.data(),
                        binary.size());
        NuMemoryStream stream;
        container.SaveToStream(stream);
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetLength());
    }

    void LoadInto(NuStyle& style) {
        const std::vector<uint8_t> bytes = Bytes();
        NuMemoryStream stream;
        // The bytes are declared before the stream and so outlive it, which matters because the
        // stream is attached to their memory.
        stream.AttachData(bytes.data(), static_cast<int32_t>(bytes.size()));
        style.LoadDefinition(stream);
    }

    NuXMLItem root;
    // The stored resources back to back. Entries hold offsets into it, so inserting or removing
    // bytes before the end would make later entries point at the wrong data.
    std::vector<uint8_t> binary;
};

// Gives the message as a std::string, which the test macros can stream.
inline std::string Message(const NuException& e) { return NuToStdString(e.GetMessageText()); }

}  // namespace NuStyleFixture
