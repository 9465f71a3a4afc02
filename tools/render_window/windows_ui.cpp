// The user-interface windows of the catalogue: one line per window.
#include "tests/ui/layouts/layout_scenes.h"
#include "tests/ui/window/painting_scene.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/window/style.h"

namespace {

// Layout scenes are laid out with a spacing of 4, as in their examples.
class SceneStyle : public NuStyle {
public:
    // Every other metric is 0, so the style adds no sizes of its own to a scene.
    int32_t GetMetric(NuStdMetric metric) override { return metric == NuStdMetric::DefLayoutSpace ? 4 : 0; }
};

// Nothing is built here: the returned function builds the scene when it is called. It keeps name
// as a bare pointer, so the string must outlive it, as the literals below do.
std::function<std::unique_ptr<NuWindow>()> Scene(const char* name) {
    return NuWindowCatalogue::Rooted([name](NuWindow& root) {
        // Static because the root is given only a pointer to it and outlives this call. It holds
        // no state, so all scenes can share the one object.
        static SceneStyle style;
        root.SetStyle(&style);
        NuBuildLayoutSceneInto(root, NuString(name));
    });
}

// Expects the box with this id to cover the pixel, by asking the scene box itself for the colour
// that belongs to the id.
NuWindowCatalogue::KeyPixel Box(int32_t x, int32_t y, const char* id) {
    return NuWindowCatalogue::KeyPixel{x, y, NuLayoutSceneBox::ColorOf(id)};
}

}  // namespace

void NuRegisterUserInterfaceWindows(NuWindowCatalogue& c) {
    // This scene makes its own root, so its maker is passed directly and not through Rooted.
    c.Add("painting", kNuPaintingSceneWidth, kNuPaintingSceneHeight, NuMakePaintingScene,
          {{5, 5, kNuPaintingBackground}, {10, 10, {0xFF, 0xFF, 0xFF, 255}}, {15, 80, {0x80, 0x30, 0x10, 255}},
           {30, 30, {0x00, 0x00, 0xFF, 255}}, {20, 20, {0x00, 0xFF, 0xFF, 255}}, {150, 30, {0x40, 0xC0, 0x30, 255}},
           {140, 75, {0x20, 0x90, 0xF0, 255}}, {235, 155, kNuPaintingBackground}})
        .onlyAtOne = NuWindowCatalogue::kPixelsOnly;
    c.Add("layout-top-band", 200, 100, Scene("layout-top-band"),
          {Box(25, 10, "a"), Box(69, 10, "b"), Box(144, 9, "c")}).onlyAtOne = NuWindowCatalogue::kPixelsOnly;
    c.Add("layout-grid-widths", 200, 100, Scene("layout-grid-widths"), {Box(25, 5, "fixed"), Box(143, 5, "three")})
        .onlyAtOne = NuWindowCatalogue::kPixelsOnly;
    c.Add("layout-grid-fill", 60, 100, Scene("layout-grid-fill"), {Box(30, 42, "first"), Box(30, 82, "second")})
        .onlyAtOne = NuWindowCatalogue::kPixelsOnly;
    c.Add("layout-grid-span", 200, 60, Scene("layout-grid-span"), {Box(48, 19, "c1"), Box(85, 19, "c2")})
        .onlyAtOne = NuWindowCatalogue::kPixelsOnly;
    // The two background pixels bracket the "vscroll" box in row 37: with 179 and 198 clear and
    // 188 covered, it can reach from x = 180 to 197 at most.
    c.Add("layout-corner", 200, 100, Scene("layout-corner"),
          {Box(188, 37, "vscroll"), Box(87, 90, "hscroll"), Box(190, 90, "grip"), Box(87, 37, "view"),
           {179, 37, NuWindowCatalogue::kBackground}, {198, 37, NuWindowCatalogue::kBackground}})
        .onlyAtOne = NuWindowCatalogue::kPixelsOnly;
    c.Add("layout-switch", 400, 300, Scene("layout-switch"), {Box(50, 25, "page"), Box(251, 176, "rest")})
        .onlyAtOne = NuWindowCatalogue::kPixelsOnly;
    c.Add("layout-occupy-border", 100, 50, Scene("layout-occupy-border"), {Box(45, 25, "inside")})
        .onlyAtOne = NuWindowCatalogue::kPixelsOnly;
}
