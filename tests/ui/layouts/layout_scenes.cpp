#include "tests/ui/layouts/layout_scenes.h"

#include "core/sorted_name_table.h"
#include "ui/window/layout.h"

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

namespace {

using Box = NuLayoutSceneBox;

void BuildTopBand(NuControl& root) {
    auto* top = new NuLayoutTop(&root);
    top->AddControl(new Box(&root, "a", 50, 20, 0, 1));
    top->AddControl(new Box(&root, "b", 30, 10, 0, 0));
    top->AddControl(new Box(&root, "c", 10, 15, 1, 0));
}

void BuildGridWidths(NuControl& root) {
    auto* grid = new NuLayoutGrid(&root, 3, 0);
    grid->AddControl(new Box(&root, "fixed", 50, 10, 0, 0));
    grid->AddControl(new Box(&root, "one", 5, 10, 1, 0));
    grid->AddControl(new Box(&root, "three", 5, 10, 3, 0));
    grid->NextCell();
    grid->AddControl(new Box(&root, "width30", 30, 10, 0, 0));
    grid->AddControl(new Box(&root, "width20", 20, 10, 0, 0));
}

void BuildGridFill(NuControl& root) {
    auto* grid = new NuLayoutGrid(&root, 1, 0);
    grid->SetVerticalFill(1);
    grid->AddControl(new Box(&root, "fixed", 60, 20, 1, 0));
    grid->AddControl(new Box(&root, "first", 60, 5, 1, 1));
    grid->AddControl(new Box(&root, "second", 60, 5, 1, 1));
}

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
    auto* hidden = new Box(&root, "hidden", 300, 200, 0, 0);
    hidden->SetVisible(false);
    pages->AddControl(hidden);
    pages->AddControl(new Box(&root, "page", 100, 50, 0, 0));
    auto* rest = new NuLayoutVertical(&root);
    rest->AddControl(new Box(&root, "rest", 10, 10, 1, 1));
}

void BuildOccupyBorder(NuControl& root) {
    new NuLayoutOccupyBorder(&root, 10, 5, 20, 5);
    auto* inside = new NuLayoutVertical(&root);
    inside->AddControl(new Box(&root, "inside", 10, 10, 1, 1));
}

}  // namespace

std::unique_ptr<NuControl> NuBuildLayoutScene(const NuString& name) {
    void (*const builders[])(NuControl&) = {BuildTopBand, BuildGridWidths,  BuildGridFill,    BuildGridSpan,
                                           BuildCorner,  BuildSwitch,      BuildOccupyBorder};
    for (int32_t i = 0; i < kNuLayoutSceneCount; ++i) {
        if (NuSortedNameTable::CompareNames(name, NuString(kNuLayoutScenes[i].name)) != 0)
            continue;
        auto root = std::make_unique<NuControl>(nullptr, name);
        root->SetSize(kNuLayoutScenes[i].width, kNuLayoutScenes[i].height);
        builders[i](*root);
        return root;
    }
    return nullptr;
}

void NuArrangeLayoutScene(NuControl& root) {
    NuLayout::Accumulators sums;
    for (int32_t i = 0; i < root.GetLayoutCount(); ++i)
        root.GetLayoutAt(i)->MeasureMinimal(&root, sums);
    NuRect area{0, 0, root.GetWidth() - 1, root.GetHeight() - 1};
    for (int32_t i = 0; i < root.GetLayoutCount(); ++i)
        area = root.GetLayoutAt(i)->Arrange(&root, area);
}

NuControl* NuFindSceneControl(NuControl& root, const char* id) {
    const NuString wanted(id);
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
        if (root.GetChild(i)->GetIdentifier() == wanted)
            return root.GetChild(i);
    return nullptr;
}
