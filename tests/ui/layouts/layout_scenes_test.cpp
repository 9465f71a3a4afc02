#include "tests/ui/layouts/layout_fixtures.h"
#include "tests/ui/layouts/layout_scenes.h"
#include "ui/window/window.h"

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

// The corner gap is the window system's default style's spacing plus the
// corner space; the edges measure with the window's own style. The render
// tool lays the scene out in a window of spacing 4 under a default style of
// spacing 0: g = 2, R = 20, so the view is 200 - 22 = 178 wide there, while
// the example above (spacing 4 in both) gives 174.
TEST_F(LayoutScenes, TheCornerGapFollowsTheDefaultStyleAndTheEdgesTheWindowStyle) {
    LayoutEnvironment::Style().spacing = 0;
    LayoutTestStyle own;
    own.spacing = 4;
    NuWindow window;
    window.SetStyle(&own);
    window.SetSize(200, 100);
    ASSERT_TRUE(NuBuildLayoutSceneInto(window, NuString("layout-corner")));
    NuArrangeLayoutScene(window);
    ExpectPlaced(*NuFindSceneControl(window, "view"), {0, 0, 178, 78}, "view");
    ExpectPlaced(*NuFindSceneControl(window, "vscroll"), {180, 0, 16, 78}, "vscroll");
    window.SetStyle(nullptr);
}

}  // namespace
