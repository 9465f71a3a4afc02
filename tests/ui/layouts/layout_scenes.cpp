/*
 * Builds small named windows for layout checks and places their boxes. A scene name is resolved to
 * an index in the scene table, and that index also picks the builder that fills the root. Builders
 * attach layouts and boxes to the root, and the order in which they create the layouts matters.
 * Arranging is a separate step for the caller: it first measures the layouts into shared sums,
 * then hands each one the area left by the one before.
 */
#include "tests/ui/layouts/layout_scenes.h"

#include "core/sorted_name_table.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/window/layout.h"

// The order here is tied to the builders array in NuBuildLayoutSceneInto: both are indexed by the
// result of FindScene, so a new scene needs an entry at the same position in each.
const NuLayoutScene kNuLayoutScenes[] = {
    {"layout-top-band", 200, 100},     {"layout-grid-widths", 200, 100}, {"layout-grid-fill", 60, 100},
    {"layout-grid-span", 200, 60},     {"layout-corner", 200, 100},      {"layout-switch", 400, 300},
    {"layout-occupy-border", 100, 50},
};
const int32_t kNuLayoutSceneCount = static_cast<int32_t>(sizeof(kNuLayoutScenes) / sizeof(kNuLayoutScenes[0]));

NuLayoutSceneBox::NuLayoutSceneBox(NuControl* parent, const char* id, int32_t width, int32_t height, int32_t ratioX,
                                   int32_t ratioY)
    : NuControl(parent, NuString(id)) {
    SetSize(width, height);
    SetMinimalSize(width, height);
    SetLayoutRatio(ratioX, ratioY);
}

void NuLayoutSceneBox::Paint(NuDrawer& drawer) {
    // Rectangle edges are inclusive, so a box 50 wide is painted from 0 to 49.
    const NuRect whole{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
    const NuColor fill = ColorOf(NuToStdString(GetIdentifier()).c_str());
    drawer.FillRectangle(whole, fill, kNuColorOpCopy);
    const NuColor frame{uint8_t(fill.blue / 2), uint8_t(fill.green / 2), uint8_t(fill.red / 2), 255};
    drawer.Rectangle(whole, frame, kNuColorOpCopy);
}

NuColor NuLayoutSceneBox::ColorOf(const char* id) noexcept {
    static const NuColor palette[] = {
        {0x3C, 0x8E, 0xE0, 255}, {0xD0, 0x9A, 0x3A, 255}, {0x5A, 0xC8, 0x6E, 255}, {0xC0, 0x5A, 0xB4, 255},
        {0x4A, 0xC8, 0xD8, 255}, {0xE0, 0x70, 0x62, 255}, {0x90, 0x90, 0x90, 255}, {0x38, 0x60, 0xC0, 255},
    };
    // This is the 32-bit FNV-1a hash, relying on unsigned wrap-around. It keeps an id's colour the
    // same from run to run; with eight palette entries, two ids may share one.
    uint32_t hash = 2166136261u;
    for (const char* c = id; *c != 0; ++c)
        hash = (hash ^ static_cast<uint8_t>(*c)) * 16777619u;
    return palette[hash % (sizeof(palette) / sizeof(palette[0]))];
}

namespace {

using Box = NuLayoutSceneBox;

void BuildTopBand(NuControl& root) {
    auto* top = new NuLayoutTop(&root);
    top->AddControl(new Box(&root, "a", 50, 20, 0, 1));
    top->AddControl(new Box(&root, "b", 30, 10, 0, 0));
    top->AddControl(new Box(&root, "c", 10, 15, 1, 0));
}

// At width 200 and spacing 4 the first row leaves 200 - 50 - 8 = 142 to stretch. Shared 1 to 3,
// that gives 35 and 107, the later column taking the rounding remainder.
void BuildGridWidths(NuControl& root) {
    auto* grid = new NuLayoutGrid(&root, 3, 0);
    grid->AddControl(new Box(&root, "fixed", 50, 10, 0, 0));
    grid->AddControl(new Box(&root, "one", 5, 10, 1, 0));
    grid->AddControl(new Box(&root, "three", 5, 10, 3, 0));
    grid->NextCell();
    grid->AddControl(new Box(&root, "width30", 30, 10, 0, 0));
    grid->AddControl(new Box(&root, "width20", 20, 10, 0, 0));
}

// The fixed row and two gaps take 20 + 8 of the height of 100, so the two filling rows get 72 / 2
// = 36 each.
void BuildGridFill(NuControl& root) {
    auto* grid = new NuLayoutGrid(&root, 1, 0);
    grid->SetVerticalFill(1);
    grid->AddControl(new Box(&root, "fixed", 60, 20, 1, 0));
    grid->AddControl(new Box(&root, "first", 60, 5, 1, 1));
    grid->AddControl(new Box(&root, "second", 60, 5, 1, 1));
}

// The spanning box needs more than the three columns of 20 offer, so they widen: with spacing 4,
// c1 starts at 38 and c2 at 75, not at 24 and 48.
void BuildGridSpan(NuControl& root) {
    auto* grid = new NuLayoutGrid(&root, 3, 0);
    auto* wide = new Box(&root, "wide", 100, 10, 0, 0);
    grid->AddControl(wide);
    grid->SetColumnSpan(wide, 3, true);
    grid->AddControl(new Box(&root, "c0", 20, 10, 0, 0));
    grid->AddControl(new Box(&root, "c1", 20, 10, 0, 0));
    grid->AddControl(new Box(&root, "c2", 20, 10, 0, 0));
}

void BuildCorner(NuControl& root) {
    // The corner layout must be created before the client layout, because arranging follows that
    // order and the view fills whatever the edges leave.
    auto* corner = new NuLayoutCorner(&root);
    corner->SetSpace(2);
    corner->rightEdge.AddControl(new Box(&root, "vscroll", 16, 10, 0, 1));
    corner->bottomEdge.AddControl(new Box(&root, "hscroll", 10, 16, 1, 0));
    corner->SetCorner(NuLayoutCorner::kBottomRight, new Box(&root, "grip", 16, 16, 0, 0));
    auto* client = new NuLayoutVertical(&root);
    client->AddControl(new Box(&root, "view", 10, 10, 1, 1));
}

void BuildSwitch(NuControl& root) {
    auto* pages = new NuLayoutSwitch(&root);
    // The hidden page is larger than the visible one to show that it takes no space when arranged:
    // the rest starts just past the 100 by 50 page.
    auto* hidden = new Box(&root, "hidden", 300, 200, 0, 0);
    hidden->SetVisible(false);
    pages->AddControl(hidden);
    pages->AddControl(new Box(&root, "page", 100, 50, 0, 0));
    auto* rest = new NuLayoutVertical(&root);
    rest->AddControl(new Box(&root, "rest", 10, 10, 1, 1));
}

void BuildOccupyBorder(NuControl& root) {
    // The constructor attaches the layout to the root, so no pointer is kept. The widths are left,
    // top, right and bottom, leaving 100 - 30 by 50 - 10, or 70 by 40.
    new NuLayoutOccupyBorder(&root, 10, 5, 20, 5);
    auto* inside = new NuLayoutVertical(&root);
    inside->AddControl(new Box(&root, "inside", 10, 10, 1, 1));
}

}  // namespace

namespace {

int32_t FindScene(const NuString& name) {
    for (int32_t i = 0; i < kNuLayoutSceneCount; ++i)
        if (NuSortedNameTable::CompareNames(name, NuString(kNuLayoutScenes[i].name)) == 0)
            return i;
    return -1;
}

}  // namespace

bool NuBuildLayoutSceneInto(NuControl& root, const NuString& name) {
    void (*const builders[])(NuControl&) = {BuildTopBand, BuildGridWidths,  BuildGridFill,    BuildGridSpan,
                                           BuildCorner,  BuildSwitch,      BuildOccupyBorder};
    const int32_t index = FindScene(name);
    if (index < 0)
        return false;
    builders[index](root);
    return true;
}

std::unique_ptr<NuControl> NuBuildLayoutScene(const NuString& name) {
    const int32_t index = FindScene(name);
    if (index < 0)
        return nullptr;
    auto root = std::make_unique<NuControl>(nullptr, name);
    root->SetSize(kNuLayoutScenes[index].width, kNuLayoutScenes[index].height);
    NuBuildLayoutSceneInto(*root, name);
    return root;
}

// Measuring finishes for all layouts before the first is arranged. The area then shrinks from
// layout to layout, so a later one sees only what the earlier ones left; the last remainder is
// dropped.
void NuArrangeLayoutScene(NuControl& root) {
    NuLayout::Accumulators sums;
    for (int32_t i = 0; i < root.GetLayoutCount(); ++i)
        root.GetLayoutAt(i)->MeasureMinimal(&root, sums);
    NuRect area{0, 0, root.GetWidth() - 1, root.GetHeight() - 1};
    for (int32_t i = 0; i < root.GetLayoutCount(); ++i)
        area = root.GetLayoutAt(i)->Arrange(&root, area);
}

// Looks at direct children only and returns the first match. That suffices for the scenes, since
// their boxes are created with the root as parent, not the layout.
NuControl* NuFindSceneControl(NuControl& root, const char* id) {
    const NuString wanted(id);
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
        if (root.GetChild(i)->GetIdentifier() == wanted)
            return root.GetChild(i);
    return nullptr;
}
