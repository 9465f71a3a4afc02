// The menu-and-step part of the preset window's fuzz target over the kinds
// of documents it has to survive; it aborts on a fault.
#include "tests/ui/presets/bar/preset_bar_fixture.h"
#include "tools/fuzz/preset_menu_fuzz_part.h"

using namespace presets_test;

TEST_F(BarTest, TheFuzzPartSurvivesItsSeeds) {
    const char* const documents[] = {
        "",
        "garbage",
        "<r>",
        "<r/>",
        "<r><preset name=\"a\" value=\"1\"/><PRESET name=\"b\"/><Directory Name=\"F\"><preset name=\"c\"/></Directory></r>",
        "<r><Directory><Directory><preset/></Directory></Directory><preset name=\"\"/></r>",
        "<r><preset compressed=\"1\" name=\"x\">78DA00</preset><preset compressed=\"1\" name=\"y\">zz</preset></r>",
        "<r><other/><Directory Name=\"Randomizer\"><preset name=\"a\"/><preset name=\"b\"/></Directory></r>",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        const std::string bytes(document);
        NuFuzzPresetMenuAndStep(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}
