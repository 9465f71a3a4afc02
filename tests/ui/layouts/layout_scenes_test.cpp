#include "tests/ui/layouts/layout_fixtures.h"
#include "tests/ui/layouts/layout_scenes.h"

namespace {

using LayoutScenes = LayoutTest;

TEST_F(LayoutScenes, EverySceneReproducesItsExample) {
    const struct {
        const char* scene;
        const char* control;
        PlacedBox placed;
    } cases[] = {
        {"layout-top-band", "a", {0, 0, 50, 20}},
        {"layout-top-band", "b", {54, 5, 30, 10}},
        {"layout-top-band", "c", {88, 2, 112, 15}},
        {"layout-grid-widths", "fixed", {0, 0, 50, 10}},
        {"layout-grid-widths", "one", {54, 0, 35, 10}},
        {"layout-grid-widths", "three", {93, 0, 107, 10}},
        {"layout-grid-fill", "first", {0, 24, 60, 36}},
        {"layout-grid-fill", "second", {0, 64, 60, 36}},
        {"layout-grid-span", "c1", {38, 14, 20, 10}},
        {"layout-grid-span", "c2", {75, 14, 20, 10}},
        // Spacing 4 everywhere here: R = B = 20, g = 4 + 2.
        {"layout-corner", "vscroll", {180, 0, 16, 74}},
        {"layout-corner", "hscroll", {0, 82, 174, 16}},
        {"layout-corner", "grip", {182, 82, 16, 16}},
        {"layout-corner", "view", {0, 0, 174, 74}},
        {"layout-switch", "page", {0, 0, 100, 50}},
        {"layout-switch", "rest", {103, 53, 297, 247}},
        {"layout-occupy-border", "inside", {10, 5, 70, 40}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<NuControl> root = NuBuildLayoutScene(NuString(c.scene));
        ASSERT_NE(root, nullptr) << c.scene;
        NuArrangeLayoutScene(*root);
        NuControl* control = NuFindSceneControl(*root, c.control);
        ASSERT_NE(control, nullptr) << c.scene << " " << c.control;
        ExpectPlaced(*control, c.placed, c.scene);
    }
    EXPECT_EQ(NuBuildLayoutScene(NuString("no-such-scene")), nullptr);
    for (int32_t i = 0; i < kNuLayoutSceneCount; ++i)
        EXPECT_NE(NuBuildLayoutScene(NuString(kNuLayoutScenes[i].name)), nullptr) << kNuLayoutScenes[i].name;
}

}  // namespace
