// Lists, menus and trees in the built-in default style at the size
// factors 1, 1.5 and 2.
#include <memory>
#include <string>
#include <vector>

#include "tools/render_window/window_catalogue.h"
#include "ui/lists/list_box.h"
#include "ui/lists/tree_control.h"

namespace {

const char* const kNames[] = {"Low shelf", "Low",  "Low mid", "Mid", "Presence",
                              "High mid",  "High", "Air",     "Tilt", "Output"};

// Ten items with check boxes in three columns: one of each check state,
// the fourth disabled and the sixth current.
std::unique_ptr<NuWindow> ListBox(double factor) {
    auto root = std::make_unique<NuStyledRoot>("lists.listbox", factor);
    auto* list = new NuStringListBox(root.get(), NuString("list"));
    auto* items = new NuStringListBox::ItemList();
    for (int32_t i = 0; i < 10; ++i) {
        auto* item = new NuStringListBoxItem(NuString(kNames[i]), 0, nullptr);
        item->StoreCheck(i % 3);
        if (i == 3)
            item->flags &= ~NuListItemFlags::kEnabled;
        items->Add(item);
    }
    list->SetItems(items);
    list->GetOptions().itemchecks = true;
    list->SetColumnCount(3);
    list->SetCurrentIndex(5, false);
    root->SetClientControl(list);
    return root;
}

NuTreeControlItem* Add(NuTreeControlItem* parent, const char* text, int32_t check, bool open = true) {
    auto* item = new NuTreeControlItem();
    item->content.MakeUnique().SetText(NuString(text));
    item->StoreCheck(check);
    item->SetFlag(NuTreeItemFlags::kOpen, open);
    parent->AppendChild(item);
    return item;
}

// Lines, expanders, check boxes in their three states and an open branch
// beside a closed one; the second row selected.
std::unique_ptr<NuWindow> Tree(double factor) {
    auto root = std::make_unique<NuStyledRoot>("lists.tree", factor);
    auto* tree = new NuTreeControl(root.get(), NuString("tree"));
    NuTreeControlItem* top = tree->CreateRootItem();
    top->content.MakeUnique().SetText(NuString("Presets"));
    NuTreeControlItem* bass = Add(top, "Bass", 1);
    Add(bass, "Warm", 0);
    NuTreeControlItem* deep = Add(bass, "Deep", 2);
    Add(deep, "Sub", 1);
    Add(bass, "Tight", 0);
    NuTreeControlItem* vocals = Add(top, "Vocals", 0, false);
    Add(vocals, "Air", 0);
    Add(top, "Drums", 2);
    tree->SetOption(NuTreeControl::kItemChecks, true);
    tree->SetSelectedItem(bass, false);
    root->SetClientControl(tree);
    return root;
}

// The catalogue keeps the name texts it is given.
struct Scale {
    double factor;
    const char* suffix;
};
const Scale kScales[] = {{1.0, ""}, {1.5, " 1.5"}, {2.0, " 2.0"}};

const char* Named(const std::string& name, const Scale& scale) {
    static std::vector<std::unique_ptr<std::string>> kept;
    kept.push_back(std::make_unique<std::string>(name + scale.suffix));
    return kept.back()->c_str();
}

}  // namespace

void NuRegisterListWindows(NuWindowCatalogue& c) {
    for (const Scale& scale : kScales) {
        const double factor = scale.factor;
        const auto scaled = [factor](int32_t v) { return static_cast<int32_t>(v * factor); };
        c.Add(Named("ListBox", scale), scaled(330), scaled(90), [factor] { return ListBox(factor); });
        c.Add(Named("Tree", scale), scaled(200), scaled(170), [factor] { return Tree(factor); });
    }
}
