// The default style definition as the build packs it: the resource "nustyle"
// of the built-in package must inflate to a container that parses and holds
// every item, attribute and image that a style reads from it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/resource_package.h"
#include "core/resource_package_layout.h"
#include "io/memory_stream.h"
#include "io/resource_container.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"
#include "ui/graphics/bitmap.h"
#include "ui/values/enum_names.h"

namespace {

std::string Text(const NuString& s) { return NuToStdString(s); }

// A missing attribute gives the fallback, which is empty unless stated, and Int or atof then turn
// it into 0. Where 0 would be a valid result, check Has first, or a missing attribute goes
// unnoticed.
std::string Attr(const NuXMLItem* item, const char* name, const char* fallback = "") {
    return Text(item->GetAttribute(NuString(name), NuString(fallback)));
}

// HasAttribute is not a const member, hence the cast; the items are otherwise handled as const
// throughout.
bool Has(const NuXMLItem* item, const char* name) {
    return const_cast<NuXMLItem*>(item)->HasAttribute(NuString(name));
}

// Reads decimal digits up to the first other character and gives 0 if there are none, so "1.0" is
// 1 and "" is 0.
int Int(const std::string& text) { return std::atoi(text.c_str()); }

// Little-endian, independent of the host's byte order: the bytes 01 02 00 00 give 513. Each byte
// is widened to unsigned before the shift, as shifting a high last byte by 24 would overflow a
// signed int.
uint32_t Word(const uint8_t* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24; }

// EXPECT_NE records the failure but does not stop the test, so a caller can still receive null and
// needs its own ASSERT before using the result.
const NuXMLItem* Child(const NuXMLItem* item, const std::string& name) {
    const NuXMLItem* found = item->FindSubItem(NuString(name.c_str()));
    EXPECT_NE(found, nullptr) << "no " << name << " in " << Text(item->GetNameRef());
    return found;
}

// The built-in package's "nustyle", inflated once for all tests.
class DefaultStyleTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The style is inflated twice: first into bytes_, for
    // checks on the raw container, then straight into definition_, which the other tests read.
    static void SetUpTestSuite() {
        const NuResourcePackage package = NuGetBuiltInResourcePackage();
        NuMemoryStream stream;
        stream.AttachData(package.data, package.size);
        store_ = new NuResourceContainer;
        store_->LoadFromMemory(stream);
        NuResourceContainer::Resource& style = store_->GetResource(NuString("nustyle"));
        ASSERT_TRUE(style.IsCompressed());
        // The inflater reads from the stream's current position, so the stream is rewound before
        // each of the two passes.
        style.GetData().Seek(0, NuStream::kSeekBegin);
        style.GetInflater().Open(&style.GetData(), false, 100);
        bytes_ = new std::vector<uint8_t>;
        uint8_t chunk[4096];
        for (;;) {
            const int32_t n = style.GetInflater().Read(chunk, sizeof chunk);
            if (n > 0)
                bytes_->insert(bytes_->end(), chunk, chunk + n);
            // A read shorter than the buffer marks the end, and so does an error. If the length is
            // a multiple of 4096, the last full chunk is followed by a read of 0 bytes, which ends
            // the loop.
            if (n != int32_t(sizeof chunk))
                break;
        }
        style.GetInflater().Close();

        // The loader of the style lookup: a stream, the binary part copied.
        definition_ = new NuResourceContainer;
        style.GetData().Seek(0, NuStream::kSeekBegin);
        style.GetInflater().Open(&style.GetData(), false, 100);
        definition_->LoadFromStream(style.GetInflater());
        style.GetInflater().Close();
    }

    // Deleting a null pointer does nothing, so this also works when the set-up stopped at its
    // ASSERT before creating the later objects.
    static void TearDownTestSuite() {
        delete definition_;
        delete bytes_;
        delete store_;
    }

    // The container is itself the root item of its document, so the same object serves for items
    // and for resources.
    static const NuXMLItem* Root() { return definition_; }

    // Returns null for an unknown id, which lets tests check that an image is absent as well as
    // present. The record still belongs to the container.
    static NuResourceContainer::Resource* Find(const std::string& id) {
        for (int32_t i = 0; i < definition_->GetResourceCount(); ++i) {
            NuResourceContainer::Resource* r = definition_->GetResources()[i];
            if (Text(r->GetId()) == id)
                return r;
        }
        return nullptr;
    }

    // Decodes afresh on each call and hands the bitmap to the caller. The tests that expect a
    // particular image look it up with Find first, so that a missing record is reported by name.
    static std::unique_ptr<NuBitmap> Decode(const std::string& id) {
        auto bitmap = std::make_unique<NuBitmap>();
        bitmap->LoadTGA(definition_->GetResource(NuString(id.c_str())), false);
        return bitmap;
    }

    // Static because the framework creates a new fixture object for each test while the set-up
    // runs once for the suite. Tests must leave these objects unchanged, since those that run
    // later read the same ones.
    static NuResourceContainer* store_;
    static std::vector<uint8_t>* bytes_;
    static NuResourceContainer* definition_;
};

NuResourceContainer* DefaultStyleTest::store_ = nullptr;
std::vector<uint8_t>* DefaultStyleTest::bytes_ = nullptr;
NuResourceContainer* DefaultStyleTest::definition_ = nullptr;

TEST_F(DefaultStyleTest, InflatesToTheContainerWrittenBesideTheBuild) {
    ASSERT_EQ(int32_t(bytes_->size()), kNuBuiltInStyleSize);
    const uint8_t* b = bytes_->data();
    // The header is three 32-bit words: 0, the length of the packed document and the length of the
    // binary part. Together they take 12 bytes, so the document starts at offset 12.
    EXPECT_EQ(Word(b), 0u);
    // The container file: a zlib-compressed document, then the binary part, nothing after.
    EXPECT_EQ(int64_t(12) + Word(b + 4) + Word(b + 8), int64_t(bytes_->size()));
    // 78 DA is the zlib header for a 32 KB window at the highest compression level.
    EXPECT_EQ(b[12], 0x78);
    EXPECT_EQ(b[13], 0xDA);
    EXPECT_EQ(definition_->GetBinarySize(), int32_t(Word(b + 8)));
    // Loading from a stream copies the binary part, so the definition does not depend on the
    // inflater or on bytes_ afterwards.
    EXPECT_FALSE(definition_->IsBinaryBorrowed());

    std::ifstream file(NU_DEFAULT_STYLE_FILE, std::ios::binary);
    ASSERT_TRUE(file.good()) << NU_DEFAULT_STYLE_FILE;
    const std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Comparing inside EXPECT_TRUE keeps a failure to the message below instead of printing parts
    // of both byte vectors.
    EXPECT_TRUE(onDisk == *bytes_) << "Default.nurf differs from the packed style";

    // The same bytes load in place too.
    NuMemoryStream stream;
    // The stream reads bytes_ directly. That vector belongs to the suite and so outlives the local
    // container loaded from it.
    stream.AttachData(bytes_->data(), int32_t(bytes_->size()));
    NuResourceContainer inPlace;
    inPlace.LoadFromMemory(stream);
    EXPECT_EQ(inPlace.GetResourceCount(), definition_->GetResourceCount());
}

TEST_F(DefaultStyleTest, RootCarriesTheMainColoursFactorsAndEveryMetric) {
    const NuXMLItem* root = Root();
    EXPECT_EQ(Text(root->GetNameRef()), "solution");
    const char* const main[] = {"F9A002B6", "F9A002FF", "E7DE81DC", "2CE312FF"};
    // The colours are compared as text, so upper case and all eight digits count.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Attr(root, ("maincolor" + std::to_string(i)).c_str()), main[i]);
    EXPECT_TRUE(Has(root, "iconcolor"));
    EXPECT_EQ(Attr(root, "ResizeX"), "1.0");
    EXPECT_EQ(Attr(root, "ResizeY"), "1.0");

    // Every metric is given and positive; the ones the layouts divide by or
    // size with have the values the controls are designed for.
    const std::map<std::string, int> metrics = {
        {"deflayoutspace", 0}, {"scrollerlayoutspace", 0}, {"xspaceinnucontent", 0}, {"yspaceinnucontent", 0},
        {"xborderinnucontent", 0}, {"yborderinnucontent", 0}, {"defaultlistboxitemheight", 18},
        {"listboxitemcheckboxsize", 14}, {"defaulttreeitemheight", 18}, {"treeitemcheckboxsize", 14},
        {"alphaenabled", 255}, {"alphadisabled", 110}, {"tabsetleftsize", 0}, {"tabsetrightsize", 0},
        {"tabsetoverlapsize", 0}, {"menubarleftsize", 0}, {"menubarrightsize", 0}, {"menubaroverlapsize", 0},
        {"checkboxiconsize", 16}, {"maxstdiconsizex", 16}, {"maxstdiconsizey", 16}, {"maxstdbitmapsizex", 48},
        {"maxstdbitmapsizey", 48}, {"hsplittersize", 5}, {"vsplittersize", 5}, {"windowbordersizex", 4},
        {"windowbordersizey", 4},
    };
    // A map silently drops a repeated key, so the size check notices when an entry is typed twice.
    ASSERT_EQ(metrics.size(), 27u);
    for (const auto& [name, value] : metrics) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Has(root, name.c_str()));
        // Has was asserted first, because a missing metric would read as 0 and look like a wrong
        // value instead of a missing one.
        const int read = Int(Attr(root, name.c_str()));
        EXPECT_GT(read, 0);
        // A 0 in the table means that the metric must merely be positive; any other number must
        // match exactly.
        if (value != 0) {
            EXPECT_EQ(read, value);
        }
    }
}

TEST_F(DefaultStyleTest, SizeItemsGiveEveryControlTypeFromPanelOn) {
    const NuXMLItem* defaults = Child(Root(), "defaultcontrolsizes");
    const NuXMLItem* minimal = Child(Root(), "minimalcontrolsizes");
    ASSERT_TRUE(defaults && minimal);
    for (const NuXMLItem* item : {defaults, minimal}) {
        // The types 3 to 21 are 19 names with an x and a y each, which makes 38. The plain "x" and
        // "y" bring the total to 40, so an extra or misspelt entry fails even if every expected
        // one is there.
        EXPECT_EQ(item->GetAttributeCount(), 40);
        EXPECT_TRUE(Has(item, "x") && Has(item, "y"));
    }
    for (int t = 3; t < 22; ++t) {
        const std::string type = NuControlTypeNames.GetName(t);
        SCOPED_TRACE(type);
        for (const char* axis : {"x", "y"}) {
            // The key is the type's name followed directly by the axis, as in "checkboxx" for a
            // check box's width.
            const std::string key = type + axis;
            ASSERT_TRUE(Has(defaults, key.c_str()) && Has(minimal, key.c_str()));
            const int d = Int(Attr(defaults, key.c_str()));
            const int m = Int(Attr(minimal, key.c_str()));
            EXPECT_GT(m, 0);
            // A default size below the minimal one would contradict it as soon as a control is
            // created.
            EXPECT_GE(d, m);
        }
    }
    // A check box is at least as wide as its icon.
    EXPECT_GE(Int(Attr(minimal, "checkboxx")), Int(Attr(Root(), "checkboxiconsize")));
}

TEST_F(DefaultStyleTest, FontsComeFromSystemFacesAtTheirHeights) {
    const NuXMLItem* fonts = Child(Root(), "fonts");
    ASSERT_NE(fonts, nullptr);
    // Listed in the order of NuStdFontNames; a font inserted there shifts the heights here.
    const int heights[8] = {13, 13, 13, 11, 15, 18, 22, 28};
    for (int f = 0; f < 8; ++f) {
        const std::string name = NuStdFontNames.GetName(f);
        SCOPED_TRACE(name);
        const NuXMLItem* font = Child(fonts, name);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(Int(Attr(font, "height")), heights[f]);
        EXPECT_FALSE(Has(font, "id")) << "no font file: system faces only";
        // Just the fonts with these two names use bold or italic faces. A face without the
        // attribute reads "0" and counts as regular.
        const bool bold = name == "bold";
        const bool italic = name == "italic";
        std::vector<std::string> faces;
        for (int32_t i = 0; i < font->GetSubItemCount(); ++i) {
            const NuXMLItem* face = font->GetSubItemAt(i);
            EXPECT_EQ(Text(face->GetNameRef()), "face");
            faces.push_back(Attr(face, "name"));
            EXPECT_EQ(Int(Attr(face, "bold", "0")) != 0, bold);
            EXPECT_EQ(Int(Attr(face, "italic", "0")) != 0, italic);
        }
        // The vector comparison includes the order of the faces, so swapping two of them fails
        // like leaving one out.
        EXPECT_EQ(faces, (std::vector<std::string>{"Segoe UI", "Tahoma", "DejaVu Sans"}));
    }
}

TEST_F(DefaultStyleTest, ColoursAlphaLevelsAndContentRendering) {
    const NuXMLItem* colors = Child(Root(), "colors");
    ASSERT_NE(colors, nullptr);
    for (const char* name : {"text", "shape", "highlight", "light", "dark", "red", "green", "blue"}) {
        SCOPED_TRACE(name);
        const std::string value = Attr(colors, name);
        // Exactly eight upper-case hex digits; lower-case letters fail as well.
        EXPECT_EQ(value.size(), 8u);
        EXPECT_EQ(value.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    }
    for (const char* level : {"disabledalpha", "focusedalpha", "highlightedalpha", "clickedalpha"}) {
        // A missing level reads as 0 and fails the lower bound, so no separate Has is needed.
        const double v = std::atof(Attr(colors, level).c_str());
        EXPECT_GT(v, 0.0) << level;
        EXPECT_LE(v, 1.0) << level;
    }
    // Light text on dark panels.
    const std::string text = Attr(colors, "text");
    // Takes the first two hex digits as a number, which must be at least 0xC0, or 192 of 255.
    EXPECT_GE(std::strtol(text.substr(0, 2).c_str(), nullptr, 16), 0xC0);
    const NuXMLItem* rendering = Child(Root(), "contentrendering");
    ASSERT_NE(rendering, nullptr);
    // Together with the loop over types 0 to 21 this means one item for each type and nothing
    // else.
    EXPECT_EQ(rendering->GetSubItemCount(), 22);
    for (int t = 0; t < 22; ++t)
        EXPECT_NE(rendering->FindSubItem(NuString(NuControlTypeNames.GetName(t))), nullptr) << t;
}

// Icons, message images and cursors, each decoded by the framework's reader.
TEST_F(DefaultStyleTest, IconsMessageImagesAndCursorsDecodeAtTheirSizes) {
    struct Group {
        const char* prefix;
        int count;
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // convert to it.
        const char* (*name)(int);
        int side;
    };
    // Each id is the prefix followed directly by the name from the matching table. A new name
    // there needs an image in the style and a higher count here.
    const Group groups[] = {
        {"icon", 53, [](int i) { return NuStdIconNames.GetName(i); }, 16},
        {"bitmap", 5, [](int i) { return NuStdBitmapNames.GetName(i); }, 48},
        {"cursor", 14, [](int i) { return NuStdCursorNames.GetName(i); }, 32},
    };
    for (const Group& g : groups) {
        for (int i = 0; i < g.count; ++i) {
            const std::string id = std::string(g.prefix) + g.name(i);
            SCOPED_TRACE(id);
            NuResourceContainer::Resource* record = Find(id);
            ASSERT_NE(record, nullptr);
            EXPECT_FALSE(record->IsCompressed());
            // A TGA header takes 18 bytes and each pixel 4, so a 16 by 16 icon has 18 + 1024 =
            // 1042 bytes. The equality also rules out a footer or an embedded identifier text.
            EXPECT_EQ(record->GetData().GetLength(), 18 + g.side * g.side * 4) << "uncompressed 32-bit";
            std::unique_ptr<NuBitmap> bitmap = Decode(id);
            ASSERT_EQ(bitmap->GetWidth(), g.side);
            ASSERT_EQ(bitmap->GetHeight(), g.side);
            EXPECT_FALSE(bitmap->HasPalette());
            int opaque = 0;
            for (int32_t p = 0; p < g.side * g.side; ++p)
                opaque += (bitmap->GetPixels()[p] >> 24) >= 128;
            // More than a fortieth of the pixels must be at least half opaque: 256 / 40 is 6 for
            // an icon, so seven or more. The low limit leaves room for thin line drawings such as
            // cursors.
            EXPECT_GT(opaque, g.side * g.side / 40) << "drawn, not blank";
            if (std::string(g.prefix) == "cursor") {
                const NuXMLItem* entry = record->GetElement();
                ASSERT_TRUE(Has(entry, "hotx") && Has(entry, "hoty") && Has(entry, "minalpha"));
                const int x = Int(Attr(entry, "hotx"));
                const int y = Int(Attr(entry, "hoty"));
                EXPECT_TRUE(x >= 0 && x < 32 && y >= 0 && y < 32);
                // The hot spot lies on or right beside the drawn shape.
                int nearest = 255;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int px = x + dx, py = y + dy;
                        // A hot spot at the edge puts part of the square outside the image, so the
                        // bounds are tested before the row is read.
                        if (px >= 0 && px < 32 && py >= 0 && py < 32 && (bitmap->GetRow(py)[px] >> 24) > 0)
                            nearest = 0;
                    }
                EXPECT_EQ(nearest, 0);
            }
        }
    }
    // "controlname" has no image.
    EXPECT_EQ(Find("iconcontrolname"), nullptr);
}

// The textured elements, their image sets and the states each set must have.
struct ElementCase {
    // The element must exist, each set must hold at least a "normal" state, and each attribute
    // must be present on the element itself.
    const char* element;
    std::vector<const char*> sets;
    std::vector<const char*> attributes;
};

// Built on the first call and kept until the program ends, so the references handed out stay
// valid.
const std::vector<ElementCase>& Elements() {
    static const std::vector<ElementCase> cases = {
        {"window", {"image", "smallcaption", "normalcaption", "largecaption"}, {}},
        {"panel", {"image", "smallcaption", "normalcaption", "largecaption"}, {}},
        {"control", {"image", "smallcaption", "normalcaption", "largecaption"}, {}},
        {"edit", {"image", "smallcaption", "normalcaption", "largecaption"}, {}},
        {"menu", {"image", "smallcaption", "normalcaption", "largecaption", "selector", "selecteditem"}, {}},
        {"button", {"image"}, {"contentmovex", "contentmovey"}},
        {"captionbutton", {"image"}, {"contentmovex", "contentmovey"}},
        {"checkbox", {"image", "on", "off", "grayed"}, {}},
        {"radiobutton", {"image", "on", "off", "grayed"}, {}},
        {"tracker", {"image", "selector", "valuebutton"}, {"selectoroverlay", "bordersize", "enablevaluebutton"}},
        {"progressbar", {"image", "selector"}, {"selectoroverlay", "bordersize"}},
        {"rotator", {"image", "selector", "valuebutton"}, {"baseangle", "selectorratio"}},
        {"knob", {"image", "selector", "valuebutton"}, {"baseangle", "selectorratio"}},
        {"hscrollbar", {"image", "locator"}, {"arrowsize"}},
        {"vscrollbar", {"image", "locator"}, {"arrowsize"}},
        {"tabset", {"image", "item", "selecteditem"}, {}},
        {"menubar", {"image", "item", "selecteditem"}, {}},
        {"controlcheckbox", {}, {"iconon", "iconoff", "icongrayed", "alpha"}},
        {"listcontrol", {"selector", "selecteditem"}, {}},
        {"treecontrol", {}, {"linecolor", "fillcolor", "parentcrossoffset"}},
        {"splitter", {"vimage", "himage"}, {}},
    };
    return cases;
}

// Controls that follow the mouse, focus and pressing carry all six states in
// every set they draw; a progress bar's track and value only dim.
const std::set<std::string> kReacting = {"button", "captionbutton", "checkbox", "radiobutton", "tracker",
                                         "rotator", "knob", "hscrollbar", "vscrollbar", "edit/image",
                                         "tabset/item", "tabset/selecteditem", "menubar/item",
                                         "menubar/selecteditem", "splitter"};

// An entry names either a whole element or one of its sets. "checkbox" covers image, on, off and
// grayed, while "edit/image" leaves the edit's caption sets with "normal" alone.
bool Reacts(const std::string& element, const std::string& set) {
    return kReacting.count(element) || kReacting.count(element + "/" + set);
}

TEST_F(DefaultStyleTest, EveryElementHasItsSetsStatesAndAttributes) {
    // An element added to the table has to be counted here too.
    ASSERT_EQ(Elements().size(), 21u);
    for (const ElementCase& c : Elements()) {
        SCOPED_TRACE(c.element);
        const NuXMLItem* element = Child(Root(), c.element);
        ASSERT_NE(element, nullptr);
        for (const char* a : c.attributes)
            EXPECT_TRUE(Has(element, a)) << a;
        for (const char* s : c.sets) {
            SCOPED_TRACE(s);
            const NuXMLItem* set = Child(element, s);
            ASSERT_NE(set, nullptr);
            EXPECT_NE(set->FindSubItem(NuString("normal")), nullptr);
            // Caption sets are recognised by their own name, so "smallcaption" needs a height
            // while the "image" set of "captionbutton" does not.
            if (std::string(s).find("caption") != std::string::npos) {
                EXPECT_GT(Int(Attr(set, "captionheight")), 0);
            }
            if (Reacts(c.element, s)) {
                for (const char* state : {"hl", "clicked", "clickedhl", "focused", "disabled"})
                    EXPECT_NE(set->FindSubItem(NuString(state)), nullptr) << state;
            }
        }
    }
    EXPECT_EQ(Int(Attr(Child(Root(), "tracker"), "enablevaluebutton")), 1);
    // Equality alone would also hold if both were missing and read as 0; the presence of both is
    // checked in the loop above.
    EXPECT_EQ(Int(Attr(Child(Root(), "hscrollbar"), "arrowsize")), Int(Attr(Child(Root(), "vscrollbar"), "arrowsize")));
    const NuXMLItem* checks = Child(Root(), "controlcheckbox");
    // The attribute's value is itself the id of an image, so it has to lead to a resource.
    for (const char* a : {"iconon", "iconoff", "icongrayed"})
        EXPECT_NE(Find(Attr(checks, a)), nullptr) << a;
}

// One texture parameter as the readers take it: the layer's, else its
// state's, else its set's, else the default.
struct Cascade {
    // The three levels of one layer, borrowed from the definition, which must outlive this object.
    const NuXMLItem* set;
    const NuXMLItem* state;
    const NuXMLItem* layer;

    // The nearest level that has the attribute decides, even if its value is empty or 0. With
    // "hcorner" 4 on the set and 2 on the layer the result is 2.
    std::string Get(const char* name, const char* fallback) const {
        for (const NuXMLItem* item : {layer, state, set})
            if (item && Has(item, name))
                return Attr(item, name);
        return fallback;
    }
    // The qualifier is needed because the member's name hides the free function inside the struct.
    int Int(const char* name) const { return ::Int(Get(name, "0")); }
};

// Walks every layer of every state of every set of the elements.
template <typename Visit>
void ForEachLayer(const NuXMLItem* root, Visit visit) {
    // Elements without sets, such as "treecontrol", are passed over. A missing element or set is
    // skipped silently as well, so a test built on this walk needs a check of its own that the
    // expected layers were really visited.
    for (const ElementCase& c : Elements())
        for (const char* s : c.sets) {
            const NuXMLItem* element = root->FindSubItem(NuString(c.element));
            const NuXMLItem* set = element ? element->FindSubItem(NuString(s)) : nullptr;
            if (!set)
                continue;
            for (int32_t i = 0; i < set->GetSubItemCount(); ++i) {
                const NuXMLItem* state = set->GetSubItemAt(i);
                // Counts image layers only, so other sub-items do not shift the index: a text item
                // followed by two images yields 0 and 1. The last argument of the visit, in
                // contrast, looks at all sub-items and is true when the image is the final one of
                // its state.
                int32_t index = 0;
                for (int32_t j = 0; j < state->GetSubItemCount(); ++j) {
                    const NuXMLItem* layer = state->GetSubItemAt(j);
                    if (Text(layer->GetNameRef()) == "image")
                        visit(c, s, Text(state->GetNameRef()), index++, Cascade{set, state, layer},
                              j + 1 == state->GetSubItemCount());
                }
            }
        }
}

TEST_F(DefaultStyleTest, EveryLayerNamesAnImageWhoseCornersFitIt) {
    const NuXMLItem* minimal = Child(Root(), "minimalcontrolsizes");
    // The control type whose frame an element's "image" set draws.
    const std::map<std::string, std::string> frames = {
        {"panel", "panel"},       {"control", "control"},       {"edit", "edit"},           {"menu", "menu"},
        {"button", "button"},     {"captionbutton", "captionbutton"}, {"tracker", "tracker"},
        {"progressbar", "progressbar"}, {"hscrollbar", "hscrollbar"}, {"vscrollbar", "vscrollbar"},
        {"tabset", "tabset"},     {"menubar", "menubar"},       {"checkbox", "checkbox"},
    };
    std::set<std::string> named;
    int layers = 0;
    ForEachLayer(Root(), [&](const ElementCase& c, const char* set, const std::string& state, int32_t index,
                             const Cascade& p, bool last) {
        const std::string id = Attr(p.layer, "id");
        SCOPED_TRACE(std::string(c.element) + "/" + set + "/" + state + " " + id);
        ++layers;
        named.insert(id);
        // Inside the lambda an ASSERT leaves only this visit, so the remaining layers are still
        // checked.
        ASSERT_NE(Find(id), nullptr);
        std::unique_ptr<NuBitmap> bitmap = Decode(id);
        const int hc = p.Int("hcorner"), vc = p.Int("vcorner");
        // The corners on both sides must leave at least one pixel between them to fill the middle:
        // in a 16 pixel wide image a corner may take 7, but not 8.
        EXPECT_LT(2 * hc, bitmap->GetWidth());
        EXPECT_LT(2 * vc, bitmap->GetHeight());
        for (const char* fill : {"fill", "hfill", "vfill"}) {
            const std::string f = p.Get(fill, "Stretch");
            EXPECT_TRUE(f == "Stretch" || f == "HPattern" || f == "VPattern" || f == "Pattern") << f;
        }
        // The smallest layer of a frame still draws at the type's minimal size.
        const auto frame = frames.find(c.element);
        // The last layer of a state stands for the smallest size, so it alone is compared with the
        // type's minimum, and only for elements listed in the frame table.
        if (last && std::string(set) == "image" && frame != frames.end()) {
            // A layer needs its stated minimum or both corners plus one pixel, whichever is
            // larger. With "hcorner" 5 and no "minw" that is 11 pixels.
            const int minw = std::max(p.Int("minw"), 2 * hc + 1);
            const int minh = std::max(p.Int("minh"), 2 * vc + 1);
            EXPECT_LE(minw, Int(Attr(minimal, (frame->second + "x").c_str())));
            EXPECT_LE(minh, Int(Attr(minimal, (frame->second + "y").c_str())));
        }
        (void)index;
    });
    // Guards against a walk that finds little or nothing, in which case the checks inside the
    // lambda would pass without having run.
    EXPECT_GT(layers, 100);
    // Exactly the images the definition names, besides icons, message images,
    // cursors, the keyboard's pictures, the signal generator's mode buttons
    // and the product editor's band images at the larger scales, which
    // their controls load by name.
    std::set<std::string> bandImages;
    // Ten types and eleven points at two scales make 42 ids. Point 0 carries no number, so the ids
    // run from "eqeqpointx15" to "eqeqpoint10x20".
    for (const char* scale : {"x15", "x20"}) {
        for (const char* type : {"bandpass", "highpass", "highshelf", "lowpass", "lowshelf", "highslope", "lowslope",
                                 "notch", "allpass", "peak"})
            bandImages.insert(std::string("eq") + type + scale);
        for (int32_t point = 0; point <= 10; ++point)
            bandImages.insert("eqeqpoint" + (point > 0 ? std::to_string(point) : std::string()) + scale);
    }
    std::set<std::string> bandImagesFound;
    for (int32_t i = 0; i < definition_->GetResourceCount(); ++i) {
        const std::string id = Text(definition_->GetResources()[i]->GetId());
        // Band images are sorted out first because no layer names them, so they would fail the
        // check at the end of the loop. Collecting them makes the final comparison report one that
        // is absent.
        if (bandImages.count(id) != 0) {
            bandImagesFound.insert(id);
            continue;
        }
        // rfind with position 0 can only match at the very start, so this is a prefix test. An
        // unused image whose id begins with one of these prefixes therefore goes unreported.
        if (id.rfind("icon", 0) == 0 || id.rfind("bitmap", 0) == 0 || id.rfind("cursor", 0) == 0 ||
            id.rfind("key", 0) == 0 || id.rfind("mode", 0) == 0)
            continue;
        EXPECT_TRUE(named.count(id)) << id << " is never used";
    }
    EXPECT_EQ(bandImagesFound, bandImages);
}

TEST_F(DefaultStyleTest, StatesWithImagesOfTheirOwnLookDifferent) {
    // Maps "element/set" to the first image of its normal state. It is filled in a pass of its
    // own, so the order of the states in the definition does not matter.
    std::map<std::string, std::string> normals;
    ForEachLayer(Root(), [&](const ElementCase& c, const char* set, const std::string& state, int32_t index,
                             const Cascade& p, bool) {
        if (index == 0 && state == "normal")
            normals[std::string(c.element) + "/" + set] = Attr(p.layer, "id");
    });
    int compared = 0;
    ForEachLayer(Root(), [&](const ElementCase& c, const char* set, const std::string& state, int32_t index,
                             const Cascade& p, bool) {
        const std::string key = std::string(c.element) + "/" + set;
        const std::string id = Attr(p.layer, "id");
        // A state that shares the normal image is left out, since it can differ only by its
        // attributes, which this test does not compare.
        if (index != 0 || state == "normal" || id == normals[key])
            return;
        SCOPED_TRACE(key + "/" + state);
        std::unique_ptr<NuBitmap> a = Decode(normals[key]);
        std::unique_ptr<NuBitmap> b = Decode(id);
        ++compared;
        // Different sizes already make the images different, and the byte comparison below needs
        // equal ones to stay within both buffers.
        if (a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight())
            return;
        // Four bytes per pixel; the cast comes first so that the product is computed in size_t.
        EXPECT_NE(std::memcmp(a->GetPixels(), b->GetPixels(), size_t(a->GetWidth()) * a->GetHeight() * 4), 0);
    });
    // Keeps the test meaningful if many states came to share the normal image and were skipped
    // above.
    EXPECT_GT(compared, 50);
}

// The accents come from the main colours: these parts are recoloured towards one.
TEST_F(DefaultStyleTest, AccentsAreTiedToTheMainColours) {
    // The keys have the form "element/set" and must match those built in the visit below.
    const std::set<std::string> accents = {
        "menu/selector",         "menu/selecteditem", "listcontrol/selector", "listcontrol/selecteditem",
        "tracker/selector",      "progressbar/selector", "checkbox/on",      "radiobutton/on",
        "window/normalcaption",  "menubar/selecteditem", "rotator/selector",
        "knob/selector",
    };
    std::set<std::string> seen;
    ForEachLayer(Root(), [&](const ElementCase& c, const char* set, const std::string& state, int32_t,
                             const Cascade& p, bool) {
        const std::string key = std::string(c.element) + "/" + set;
        // Adds up how strongly the four main colours are mixed in, taking the low byte of each
        // attribute, so 256 counts as none. The second loop reads the state directly, because a
        // layer that sets an attribute to 0 hides the state's value in the cascade although the
        // state's outline still uses it.
        int amount = 0;
        for (const char* k : {"changecolortomain0", "changecolortomain1", "changecolortomain2", "changecolortomain3"})
            amount += p.Int(k) & 255;
        // Either the layer's image or the state's outline takes a main colour.
        for (const char* k : {"changecolortomain0", "changecolortomain1", "changecolortomain2", "changecolortomain3"})
            if (Has(p.state, k) && Has(p.state, "rectanglecolor"))
                amount += Int(Attr(p.state, k)) & 255;
        // Applies to each image layer of the normal state, so one layer without any main colour is
        // enough to fail.
        if (accents.count(key) && state == "normal") {
            EXPECT_GT(amount, 0) << key;
            seen.insert(key);
        }
        // Keyboard focus has to be visible on these three frames: they need an outline, and a main
        // colour in the layer or in that outline.
        if (state == "focused" && (key == "button/image" || key == "edit/image" || key == "control/image")) {
            EXPECT_TRUE(Has(p.state, "rectanglecolor")) << key;
            EXPECT_GT(amount, 0) << key;
        }
    });
    // An accent whose set or normal state is missing is never visited and so raises no failure
    // above; comparing the sets brings it to light.
    EXPECT_EQ(seen, accents);
}

}  // namespace
