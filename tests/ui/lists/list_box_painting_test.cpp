// List box rows painted by the built-in default style: the current row's
// selection and check-box squares in every state and disabled; disabled
// rows of lists, trees and menus, plain and markup, fade their text.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "tests/io/xml_test_support.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/lists/list_box.h"
#include "ui/lists/menu.h"
#include "ui/lists/tree_control.h"
#include "ui/graphics/bitmap.h"

using namespace textured_test;

namespace {

// Renders a whole window or menu to a bitmap and compares the pixels of rows with each other, so
// no fixed colour is written down. The fixture opens a window with six rows that share one text
// and differ in check state, enabled flag and which is current. Tests ask the control for a cell,
// shift it by the control's place in the window and read the bitmap there. A row's text colour is
// taken as the brightest pixel of an area.
class ListPainting : public Textured {
protected:
    ListPainting() {
        list = new NuStringListBox(&root, NuString("list"));
        auto* items = new NuStringListBox::ItemList();
        for (int32_t i = 0; i < 6; ++i) {
            auto* item = new NuStringListBoxItem(NuString("Row"), 0, nullptr);
            // Checks run 0, 1, 2, 0, 1, 2, so rows 0 to 2 cover the three states and row 4 repeats
            // row 1's.
            item->StoreCheck(i % 3);
            items->Add(item);
        }
        // Rows 1 and 4 have equal text and check state, so this flag is what sets them apart in
        // the pixel comparisons.
        items->GetItems()[4]->flags &= ~NuListItemFlags::kEnabled;
        list->SetItems(items);
        list->GetOptions().itemchecks = true;
        list->SetPosition(10, 10);
        list->SetSize(200, 150);
        list->SetCurrentIndex(2, false);
        root.GetFlags().autoSaveState = false;
        root.Open();
    }
    // Takes list coordinates. The bitmap holds the whole window, so the list's origin is added:
    // with an origin of (10, 10), the point (5, 7) is column 15 of row 17. Nothing checks the
    // bounds.
    uint32_t Pixel(const NuBitmap& image, int32_t x, int32_t y) {
        const NuPoint origin = list->GetPositionInRoot();
        return image.GetRow(origin.y + y)[origin.x + x];
    }
    NuStringListBox* list;
};

}  // namespace

TEST_F(ListPainting, TheCurrentRowAndTheCheckBoxesShowTheirStates) {
    NuBitmap image;
    ASSERT_TRUE(system->RenderToBitmap(root, image));
    // Right of the text, inside each row (the first lies on the frame's
    // highlight).
    std::set<uint32_t> plain;
    // Row 2 is left out because it is current. Row 4 stays in, so a disabled row must keep the
    // same background.
    for (int32_t i : {1, 3, 4, 5}) {
        const NuRect cell = list->GetItemRect(i);
        plain.insert(Pixel(image, cell.right - 4, (cell.top + cell.bottom) / 2));
    }
    EXPECT_EQ(plain.size(), 1u) << "rows that are not current look alike";
    const NuRect current = list->GetItemRect(2);
    EXPECT_EQ(plain.count(Pixel(image, current.right - 4, (current.top + current.bottom) / 2)), 0u);
    // Each check state has its own box, and a disabled one differs again.
    std::set<uint32_t> boxes;
    // States 0, 1 and 2, then state 1 disabled; rows 3 and 5 would only repeat states 0 and 2.
    for (int32_t i : {0, 1, 2, 4}) {
        const NuRect box = list->GetCheckBoxRect(i);
        EXPECT_EQ(box.right - box.left, box.bottom - box.top) << "square";
        // The sum depends on pixel order and wraps harmlessly, being unsigned. Equal boxes always
        // give equal sums, so four different values prove four different pictures.
        uint64_t sum = 0;
        for (int32_t y = box.top; y <= box.bottom; ++y)
            for (int32_t x = box.left; x <= box.right; ++x)
                sum = sum * 31 + Pixel(image, x, y);
        boxes.insert(uint32_t(sum ^ (sum >> 32)));
    }
    EXPECT_EQ(boxes.size(), 4u);
}

namespace {

// The brightest pixel of a row's left half: where the text is.
// The brightest pixel in the left half of a cell of a control.
uint32_t BrightestIn(const NuBitmap& image, const NuControl& control, const NuRect& cell) {
    const NuPoint origin = control.GetPositionInRoot();
    uint32_t brightest = 0;
    // Starting below zero lets even a black pixel be taken, so 0 comes back unread only for an
    // empty area.
    int32_t best = -1;
    for (int32_t y = cell.top; y <= cell.bottom; ++y)
        for (int32_t x = cell.left; x <= (cell.left + cell.right) / 2; ++x) {
            const uint32_t p = image.GetRow(origin.y + y)[origin.x + x];
            const int32_t sum = int32_t(p & 255) + int32_t((p >> 8) & 255) + int32_t((p >> 16) & 255);
            if (sum > best) {
                best = sum;
                brightest = p;
            }
        }
    return brightest;
}

uint32_t BrightestText(const NuBitmap& image, NuMenu& menu, int32_t index) {
    return BrightestIn(image, menu, menu.GetItemRect(index));
}

}  // namespace

TEST_F(Textured, DisabledMenuRowsFadeTheirTextWhetherPlainOrMarkup) {
    NuMenu menu(nullptr, NuString("menu"));
    menu.SetStyle(style);
    // Row 0 is current, so the others show no selection.
    menu.AddItem(new NuMenuItem(NuContentData::CreateFromString(NuString("Current"), 24), 0));
    // Adds rows 1 to 4 as markup enabled, markup disabled, plain enabled, plain disabled. The
    // indices read at the end rely on this order.
    for (bool markup : {true, false})
        for (bool enabled : {true, false}) {
            NuMenuItem* item = markup ? NuMenuItem::NuMenuItemWithDescription(NuString("Title"),
                                                                               NuString("What it does."), -1, 1)
                                      : new NuMenuItem(NuContentData::CreateFromString(NuString("Title"), 24), 1);
            if (!enabled)
                item->flags &= ~NuListItemFlags::kEnabled;
            menu.AddItem(item);
        }
    menu.Show(nullptr);
    menu.SetCurrentIndex(0, false);
    NuBitmap image;
    // The result is kept and asserted later, because a failed ASSERT returns at once and would
    // leave the menu shown.
    const bool rendered = system->RenderToBitmap(menu, image);
    menu.CancelMenu();
    menu.Hide();
    ASSERT_TRUE(rendered);
    const uint32_t markupOn = BrightestText(image, menu, 1), markupOff = BrightestText(image, menu, 2);
    const uint32_t plainOn = BrightestText(image, menu, 3), plainOff = BrightestText(image, menu, 4);
    EXPECT_EQ(markupOn, plainOn) << "enabled rows show the text colour";
    EXPECT_NE(markupOff, markupOn);
    EXPECT_LT(markupOff & 255, markupOn & 255) << "dimmed over the dark menu";
    EXPECT_EQ(markupOff, plainOff) << "both kinds fade alike";
}

TEST_F(ListPainting, DisabledRowsAndADisabledListFadeTheirText) {
    // Right of the check boxes, where the text is.
    auto text = [&](const NuBitmap& image, int32_t index) {
        NuRect cell = list->GetItemRect(index);
        // Keeps a bright check box from passing for text. The scanned half shrinks too: a cell
        // from 0 to 199 with its box ending at 11 is read from 13 to 106.
        cell.left = list->GetCheckBoxRect(index).right + 2;
        return BrightestIn(image, *list, cell);
    };
    NuBitmap image;
    ASSERT_TRUE(system->RenderToBitmap(root, image));
    const uint32_t on = text(image, 1), off = text(image, 4);
    EXPECT_LT(off & 255, on & 255) << "the disabled row is dimmed over the dark field";
    // Row 1 keeps its own enabled flag, so its fading now comes from the list alone; "on" still
    // holds the colour from the first rendering.
    list->SetEnabled(false);
    ASSERT_TRUE(system->RenderToBitmap(root, image));
    EXPECT_LT(text(image, 1) & 255, on & 255) << "every row of a disabled list";
}

TEST_F(Textured, DisabledTreeRowsFadeTheirText) {
    NuXMLItem element;
    ASSERT_TRUE(LoadText(element, "<treecontrol><item text=\"Root\"><item text=\"Shown\"/>"
                                  "<item text=\"Shown\" enabled=\"0\"/></item></treecontrol>"));
    auto* tree = new NuTreeControl(&root, NuString("tree"));
    tree->LoadFromXml(element);
    tree->SetPosition(10, 10);
    tree->SetSize(200, 120);
    root.GetFlags().autoSaveState = false;
    root.Open();
    NuBitmap image;
    ASSERT_TRUE(system->RenderToBitmap(root, image));
    NuTreeControlItem* top = tree->GetRoot();
    NuRect enabled, disabled;
    // The rectangle is filled through the second argument, so a negative result must stop the test
    // before it is used.
    ASSERT_GE(tree->GetItemRect(top->children[0], enabled), 0);
    ASSERT_GE(tree->GetItemRect(top->children[1], disabled), 0);
    // Both children sit at the same level, so one text edge serves for both and keeps what is
    // drawn left of the text out of the scan.
    enabled.left = disabled.left = tree->GetTextLeft(top->children[0]);
    const uint32_t on = BrightestIn(image, *tree, enabled), off = BrightestIn(image, *tree, disabled);
    EXPECT_LT(off & 255, on & 255);
}
