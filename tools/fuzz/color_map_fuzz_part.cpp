/*
 * Loads a preset body into a colour map editor that works on the five colours of a global array,
 * then has the editor draw the same body as a picture. The array and the editor persist between
 * calls, so the expected result is worked out from the current colours before the load.
 */
#include "tools/fuzz/color_map_fuzz_part.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/content_data.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "editor/color_map_editor.h"
#include "io/xml_item.h"
#include "ui/graphics/bitmap.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "colour map fuzz: %s\n", what);
    std::abort();
}

NuColor gColours[5] = {};
NuValueToColor<5>::Editor* gEditor = nullptr;

// Compares all five colours byte by byte.
bool Same(const NuColor* a, const NuColor* b) { return std::memcmp(a, b, 5 * sizeof(NuColor)) == 0; }

}  // namespace

namespace NuColorMapFuzz {

void LoadColorMap(NuXMLItem& body) {
    if (gEditor == nullptr)
        gEditor = new NuValueToColor<5>::Editor(nullptr, NuString("Colors"), gColours);
    NuColor before[5];
    std::memcpy(before, gColours, sizeof before);
    // Starts from the current colours, so an attribute the body lacks expects its old colour: a
    // body with only the first one changes expected[0] and leaves the other four.
    NuColor expected[5];
    std::memcpy(expected, gColours, sizeof expected);
    for (int32_t k = 0; k < 5; ++k) {
        const NuString name = NuValueToColor<5>::AttributeName(k);
        if (body.HasAttribute(name))
            expected[k] = NuColor::FromHexText(body.GetAttribute(name, NuString()));
    }
    bool refused = false;
    try {
        // A body may itself claim to be packed; its decoding may refuse it.
        if (!gEditor->GetPresetManager().LoadPresetItem(body, nullptr))
            Fault("a colour map refused a body");
    } catch (const NuException&) {
        refused = true;
    }
    // After a refusal the old colours must stand. A body with a "compressed" attribute is exempt
    // from the second comparison, because its own attributes need not be the ones that were
    // applied.
    if (refused ? !Same(gColours, before) : (!body.HasAttribute(NuString("compressed")) && !Same(gColours, expected)))
        Fault(refused ? "a refused body changed the colours" : "the colours differ from the body's texts");
    NuGetEventProcessor().ExecuteEvents();

    NuContentDataRef content = NuContentDataRef::Create();
    if (!gEditor->PaintPresetItem(body, content.MakeUnique(), nullptr))
        Fault("no preset picture");
    // The image handle is a plain integer, so it goes back to the base pointer first and
    // dynamic_cast then tests the real type.
    auto* picture = reinterpret_cast<NuBaseBitmap*>(static_cast<uintptr_t>(content->GetImage()));
    auto* bitmap = dynamic_cast<NuBitmap*>(picture);
    if (bitmap == nullptr || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0)
        Fault("an empty preset picture");
}

}  // namespace NuColorMapFuzz
