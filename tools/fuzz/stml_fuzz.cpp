// libFuzzer target: markup text. The bytes (as UTF-8-ish narrow text, each
// byte widened) go through NuSTML::SetText, then the document is measured,
// laid out at several widths and painted into a bitmap with DejaVu fonts and
// a standard icon; a content record then measures and paints a copy of it,
// and a plain-text content the same bytes. Only the tokenizer's NuExceptions may leave SetText; a
// crash, a stack overflow, a sanitizer report or a leak is a fault.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/module.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/style/stml.h"
#include "ui/text/font.h"

namespace {

class FuzzDrawer : public NuDrawerToNuBitmap {
public:
    FuzzDrawer(NuBitmap* target, NuFont* normal, NuFont* bold, NuBitmap* icon)
        : NuDrawerToNuBitmap(target), normal_(normal), bold_(bold), icon_(icon) {}
    NuFont* GetStdFont(int32_t index) override { return index == 1 ? bold_ : normal_; }
    NuColor GetStyleColor(int32_t index) override { return NuColor{uint8_t(index * 20), 0x30, 0x60, 255}; }
    NuBitmap* GetStdIcon(int32_t index) override { return index % 3 == 0 ? nullptr : icon_; }
    NuBitmap* GetStdBitmap(int32_t) override { return icon_; }

private:
    NuFont* normal_;
    NuFont* bold_;
    NuBitmap* icon_;
};

struct Environment {
    Environment() {
        NuSetModuleInstance(&module);
        normal.LoadFromFile(NuString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        normal.SetSize(-11, 0);
        bold.LoadFromFile(NuString("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
        bold.SetSize(-13, 0);
    }
    NuModule module;
    NuFont normal;
    NuFont bold;
    NuBitmap icon{NuSize{9, 7}, false};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Environment environment;
    if (size > 8192) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    NuSTML document(size > 0 && (data[0] & 1) != 0);
    try {
        document.SetText(NuString::FromNarrow(text.c_str()));
    } catch (const NuException&) {
        // What was built before the error stays and is drawn below.
    }
    NuBitmap picture(NuSize{5, 4}, false);
    document.AddImage(0, NuSTML::kImageBitmap, reinterpret_cast<uintptr_t>(&picture));
    document.AddImage('a', NuSTML::kImageStdIcon, 45);
    NuBitmap target(NuSize{120, 80}, false);
    FuzzDrawer drawer(&target, &environment.normal, &environment.bold, &environment.icon);
    for (int32_t width : {1, 37, 120}) {
        document.Draw(drawer, NuRect{0, 0, width - 1, 79}, (width & 1) != 0, -1, nullptr);
    }
    NuContentData::LayoutItems(document, drawer, 40, -1);
    NuSTMLItem* copy = document.Clone();
    NuColor colour{0, 0, 0, 0};
    static_cast<NuSTMLContainer*>(copy)->Draw(drawer, NuRect{3, 3, 90, 70}, false, 1, &colour);
    delete copy;

    // The content records: the markup one, and the text as plain text.
    NuContentDataRef contents[2] = {NuContentData::CreateFromSTML(document.CloneDocument()),
                                    NuContentData::CreateFromString(NuString::FromNarrow(text.c_str()),
                                                                    size > 1 ? data[1] : 0)};
    contents[1].MakeUnique().SetStdIcon(45);
    contents[1].MakeUnique().SetArrangement(size > 2 ? data[2] & 3 : 1);
    for (NuContentDataRef& content : contents) {
        int32_t w = 0, h = 0;
        drawer.MeasureContent(*content, content, w, h);
        content->GetMinimalWidth(content, drawer);
        content->GetNaturalHeight(content, drawer);
        content->GetWidthForHeight(content, drawer, 30);
        content->GetHeightForWidth(content, drawer, 50, &w);
        for (uint8_t alignment : {uint8_t(5), uint8_t(0), uint8_t(10)}) {
            content.MakeUnique().SetAlignment(alignment);
            content->Paint(content, drawer, NuRect{2, 2, 100, 60});
        }
    }
    return 0;
}
