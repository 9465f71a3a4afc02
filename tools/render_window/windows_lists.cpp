// Lists, menus and trees in the built-in default style at the size
// factors 1, 1.5 and 2.
#include <memory>
#include <string>
#include <vector>

#include "io/xml_item.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/lists/list_box.h"
#include "ui/lists/menu.h"
#include "ui/lists/preset_tree_control.h"
#include "ui/lists/tree_control.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/window_system.h"

namespace {

// Builds the pictures of list, menu and tree controls and registers them in the catalogue under
// each size factor. Each builder makes a styled root, fills one control with fixed sample data and
// sets it as the root's client control, so the same factor gives the same content. The menu
// builder differs: it opens real menus through the installed window system, copies them into
// bitmaps and returns a control that paints the copies. The registration at the end hands the
// catalogue a name, a scaled size and a callback that runs the builder.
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
        // The remainder spreads the three check states over the rows: items 0, 3, 6 and 9 get 0,
        // items 1, 4 and 7 get 1, items 2, 5 and 8 get 2. The disabled item 3 therefore shows
        // state 0 and the current item 5 state 2.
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

// Appends a row under the parent and returns it, so that the caller can nest further rows below
// it. Rows are flagged open unless told otherwise, leaves included.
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
    // The closed branch still gets a child, as it needs something to hide for its expander to
    // differ from that of an open one.
    NuTreeControlItem* vocals = Add(top, "Vocals", 0, false);
    Add(vocals, "Air", 0);
    Add(top, "Drums", 2);
    tree->SetOption(NuTreeControl::kItemChecks, true);
    tree->SetSelectedItem(bass, false);
    root->SetClientControl(tree);
    return root;
}

// A root that keeps the collection its folder tree points into.
class CollectionRoot : public NuStyledRoot {
public:
    CollectionRoot(const char* id, double factor) : NuStyledRoot(id, factor), collection(NuString("Presets")) {}
    // A destructor's body runs before the members are destroyed, so the tree goes here while the
    // collection it points into still exists. Left to the base class, the children would outlast
    // the collection. The loop relies on a deleted child leaving the root's child list.
    ~CollectionRoot() override {
        while (GetChildCount() > 0)
            delete GetChild(GetChildCount() - 1);
    }
    NuXMLItem collection;
};

// A generated collection: two folders of two sub-folders each, the first
// of which holds one more.
std::unique_ptr<NuWindow> PresetTree(double factor) {
    auto root = std::make_unique<CollectionRoot>("lists.presettree", factor);
    const char* const names[] = {"Mastering", "Mixing"};
    const char* const subs[] = {"Gentle", "Loud"};
    for (const char* name : names) {
        NuXMLItem* folder = root->collection.AddSubItem(NuString("Directory"));
        folder->SetAttribute(NuString("Name"), NuString(name));
        for (const char* sub : subs) {
            NuXMLItem* inner = folder->AddSubItem(NuString("Directory"));
            inner->SetAttribute(NuString("Name"), NuString(sub));
            // Compares addresses, not text: sub is a copy of a pointer in the array, so it matches
            // the first entry. The result is Gentle with Vinyl inside and an empty Loud, under
            // both Mastering and Mixing.
            if (sub == subs[0])
                inner->AddSubItem(NuString("Directory"))->SetAttribute(NuString("Name"), NuString("Vinyl"));
        }
    }
    auto* tree = new NuPresetTreeControl(root.get(), NuString("tree"));
    auto* top = new NuPresetTreeNode();
    // The folders are complete before the node reads them. The collection is a member of the
    // heap-allocated root, so its address stays the same when the root's pointer is returned.
    top->LoadDirectories(&root->collection);
    tree->SetRoot(top);
    root->SetClientControl(tree);
    return root;
}

// Menus are windows of their own: the picture shows a menu and its open
// sub-menu as the window system rendered them, side by side, the
// sub-menu beside the row it opened from.
class MenuShot : public NuControl {
public:
    explicit MenuShot(NuControl* parent) : NuControl(parent, NuString("menus")) {}
    // The background is painted first and empty bitmaps are skipped, so a shot that was never
    // filled shows as a plain area.
    void Paint(NuDrawer& drawer) override {
        drawer.FillRectangle(GetOwnRect(), NuWindowCatalogue::kBackground, kNuColorOpCopy);
        // Rectangles include their right and bottom edges, hence the minus one: a bitmap 100 wide
        // covers columns 0 to 99.
        if (!menu.IsEmpty())
            drawer.BitBlt(NuRect{0, 0, menu.GetWidth() - 1, menu.GetHeight() - 1}, &menu, NuPoint{0, 0}, 255,
                          kNuColorOpCopy);
        if (!sub.IsEmpty())
            drawer.BitBlt(NuRect{subAt.x, subAt.y, subAt.x + sub.GetWidth() - 1, subAt.y + sub.GetHeight() - 1},
                          &sub, NuPoint{0, 0}, 255, kNuColorOpCopy);
    }
    NuBitmap menu;
    NuBitmap sub;
    NuPoint subAt{0, 0};
};

// Icon rows, a separator, a disabled item and the open sub-menu of the
// second row.
std::unique_ptr<NuWindow> Menu(double factor) {
    auto root = std::make_unique<NuStyledRoot>("lists.menu", factor);
    auto* shot = new MenuShot(root.get());
    // Set before the window system is looked up, so the early return below still hands back a
    // complete window, with empty bitmaps.
    root->SetClientControl(shot);
    NuWindowSystem* system = NuWindowSystem::GetInstalled();
    if (system == nullptr)
        return root;
    // Declared before the menu, so on return the menu is destroyed first and its raw style pointer
    // stays valid until then.
    std::unique_ptr<NuTexturedStyle> style = NuMakeBuiltInStyle(factor);
    NuMenu menu(nullptr, NuString("menu"));
    menu.SetStyle(style.get());
    auto* sub = new NuMenu(nullptr, NuString("sub"));
    sub->SetStyle(style.get());
    const struct {
        const char* text;
        int32_t icon;
    } rows[] = {{"Copy", kStdIconClipboardCopy},
                {"Paste", kStdIconClipboardPaste},
                {"Add band", kStdIconAdd},
                {"Delete band", kStdIconDelete}};
    for (const auto& row : rows)
        menu.AddItem(NuMenuItem::NuMenuItemWithIcon(NuString(row.text), row.icon, row.icon));
    menu.AddSeparator();
    NuMenuItem* off = NuMenuItem::NuMenuItemWithIcon(NuString("Reset all"), -1, 9);
    off->flags &= ~NuListItemFlags::kEnabled;
    menu.AddItem(off);
    for (const char* text : {"Low", "Mid", "High"})
        sub->AddItem(NuMenuItem::NuMenuItemWithIcon(NuString(text), -1, 0));
    // Index 1 counts from zero and is the Paste row. The same index is used below to make the row
    // current and to open the sub-menu, so the three must change together.
    menu.GetItem(1)->SetSubMenu(sub, true);
    menu.Show(nullptr);
    menu.SetCurrentIndex(1, false);
    menu.OpenSubMenu(sub, 1);
    // Both menus are rendered while they are open. The pixels land in the shot's own bitmaps,
    // which is why the picture can outlive the menus.
    system->RenderToBitmap(menu, shot->menu);
    system->RenderToBitmap(*sub, shot->sub);
    NuRect at{0, 0, 0, 0}, subRect{0, 0, 0, 0};
    system->GetWindowRect(at, menu);
    system->GetWindowRect(subRect, *sub);
    // Both rectangles come from the same call, so the difference drops the place where the menu
    // happened to open. With the menu's left edge at 200 and the sub-menu's at 340, x becomes 140.
    shot->subAt = NuPoint{subRect.left - at.left, subRect.top - at.top};
    menu.CancelMenu();
    sub->Hide();
    menu.Hide();
    return root;
}

// The catalogue keeps the name texts it is given.
struct Scale {
    double factor;
    const char* suffix;
};
const Scale kScales[] = {{1.0, ""}, {1.5, " x1.5"}, {2.0, " x2"}};

// Joins name and suffix, as in "Menu x1.5", and keeps the text for the rest of the program. Each
// string has its own allocation because a growing vector moves its elements: only the pointers
// move, so texts returned earlier stay valid.
const char* Named(const std::string& name, const Scale& scale) {
    static std::vector<std::unique_ptr<std::string>> kept;
    kept.push_back(std::make_unique<std::string>(name + scale.suffix));
    return kept.back()->c_str();
}

}  // namespace

void NuRegisterListWindows(NuWindowCatalogue& c) {
    for (const Scale& scale : kScales) {
        const double factor = scale.factor;
        // The cast cuts off fractions, though the sizes used here come out whole: 330 by 90 at 1.5
        // gives 495 by 135.
        const auto scaled = [factor](int32_t v) { return static_cast<int32_t>(v * factor); };
        // The factor is captured by value, so the callback does not depend on the loop's variables
        // still existing.
        c.Add(Named("ListBox", scale), scaled(330), scaled(90), [factor] { return ListBox(factor); });
        c.Add(Named("Menu", scale), scaled(300), scaled(170), [factor] { return Menu(factor); });
        c.Add(Named("Tree", scale), scaled(200), scaled(170), [factor] { return Tree(factor); });
        c.Add(Named("PresetTree", scale), scaled(200), scaled(200), [factor] { return PresetTree(factor); });
    }
}
