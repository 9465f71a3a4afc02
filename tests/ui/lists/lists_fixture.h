#pragma once

// A shown headless window under a fixed style with list metrics (rows of
// 20 pixels, check boxes of 9), real window messages for the mouse and the
// keys, and recorders of the queued list events.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/event.h"
#include "io/xml_item.h"
#include "tests/ui/controls/buttons_fixture.h"
#include "ui/lists/list_box.h"
#include "ui/window/std_metric.h"

namespace nu_lists_test {

constexpr int32_t kRowHeight = 20;
constexpr int32_t kCheckSize = 9;
constexpr uintptr_t kMkShift = 0x04;
constexpr uintptr_t kMkControl = 0x08;

class ListStyle : public nu_buttons_test::ButtonsStyle {
public:
    int32_t GetMetric(NuStdMetric metric) override {
        switch (metric) {
        case NuStdMetric::DefaultListBoxItemHeight:
        case NuStdMetric::DefaultTreeItemHeight:
            return kRowHeight;
        case NuStdMetric::ListBoxItemCheckBoxSize:
        case NuStdMetric::TreeItemCheckBoxSize:
            return kCheckSize;
        default:
            return ButtonsStyle::GetMetric(metric);
        }
    }
    // Vertical scroll bars are 12 pixels wide.
    void GetMinimalContentSize(NuControl* control, int32_t& width, int32_t& height) override {
        if (control->GetControlType() == kScrollBarType) {
            width = kScrollBarWidth;
            height = 0;
            return;
        }
        ButtonsStyle::GetMinimalContentSize(control, width, height);
    }
    static constexpr int32_t kScrollBarType = 13;
    static constexpr int32_t kScrollBarWidth = 12;

    // What the tree painter asked for, in control coordinates.
    struct Line {
        int32_t x1, y1, x2, y2;
    };
    void DrawTreeExpander(NuControl*, NuDrawer&, const NuRect& rect, bool expanded) override {
        expanders.push_back(rect);
        opened.push_back(expanded);
    }
    void DrawTreeLine(NuControl*, NuDrawer&, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        lines.push_back(Line{x1, y1, x2, y2});
    }
    void DrawCheckMark(NuControl*, NuDrawer&, int32_t state, const NuRect& rect) override {
        checks.push_back(rect);
        checkStates.push_back(state);
    }
    void ClearRecords() {
        expanders.clear();
        opened.clear();
        lines.clear();
        checks.clear();
        checkStates.clear();
    }
    std::vector<NuRect> expanders;
    std::vector<bool> opened;
    std::vector<Line> lines;
    std::vector<NuRect> checks;
    std::vector<int32_t> checkStates;
};

// The child elements of the name.
inline int32_t CountChildren(NuXMLItem& element, const char* name) {
    int32_t n = 0;
    for (NuXMLItem* child : element.GetSubItems())
        n += NuToStdString(child->GetNameRef()) == name ? 1 : 0;
    return n;
}

// Counts what the list events delivered, by event.
class ListEvents : public NuEventTarget {
public:
    void OnSelection(NuOnNotifyParams*) { ++selection; }
    void OnScroll(NuOnNotifyParams*) { ++scroll; }
    void OnMove(NuOnNotifyParams*) { ++move; }
    void OnMoved(NuOnNotifyParams*) { ++moved; }
    void OnEnter(NuOnNotifyParams*) { ++enter; }
    template <typename T>
    void OnCheck(NuOnItemParams<T*>* params) {
        ++checks;
        lastChecked = params->item;
    }
    template <typename L>
    void ConnectAll(L& list, bool enter = true) {
        list.OnSelectionChange.AddMethodHandler(this, &ListEvents::OnSelection);
        list.OnScroll.AddMethodHandler(this, &ListEvents::OnScroll);
        list.OnItemsMove.AddMethodHandler(this, &ListEvents::OnMove);
        list.OnItemsMoved.AddMethodHandler(this, &ListEvents::OnMoved);
        list.OnItemCheck.AddMethodHandler(this, &ListEvents::template OnCheck<typename L::Item>);
        if (enter)
            list.OnEnter.AddMethodHandler(this, &ListEvents::OnEnter);
    }
    int selection = 0, scroll = 0, move = 0, moved = 0, enter = 0, checks = 0;
    const void* lastChecked = nullptr;
};

class ListWindow : public nu_buttons_test::ShownWindow {
protected:
    ListWindow() : ShownWindow(new ListStyle()) {}
    explicit ListWindow(ListStyle* listStyle) : ShownWindow(listStyle) {}
    ListStyle& Style() { return *static_cast<ListStyle*>(style); }

    // A string list box of items "Item 0" ... at the given place.
    NuStringListBox* MakeList(int32_t count, int32_t x, int32_t y, int32_t width, int32_t height) {
        auto* list = new NuStringListBox(&root, NuString("list"));
        auto* items = new NuStringListBox::ItemList();
        for (int32_t i = 0; i < count; ++i)
            items->Add(new NuStringListBoxItem(NuString::FromNarrow(("Item " + std::to_string(i)).c_str()), 0, nullptr));
        list->SetItems(items);
        Place(*list, x, y, width, height);
        return list;
    }
    // The client (rows) rectangle in window coordinates.
    template <typename L>
    static NuRect RowsInWindow(L& list) {
        NuRect r = list.GetClientRect();
        const NuPoint origin = list.GetPositionInRoot();
        return NuRect{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    }
    // The middle of an item's cell in window coordinates.
    template <typename L>
    static NuPoint ItemPoint(L& list, int32_t index) {
        const NuRect r = list.GetItemRect(index);
        const NuPoint origin = list.GetPositionInRoot();
        return NuPoint{origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2};
    }
    void Click(NuPoint p, uintptr_t keys = 0) {
        system->SetMouse(p, 0x1);
        Send(nu_buttons_test::kMouseMove, 0x1 | keys, Point(p.x, p.y));
        Send(nu_buttons_test::kLeftDown, 0x1 | keys, Point(p.x, p.y));
        Pump();
        system->SetMouse(p, 0);
        Send(nu_buttons_test::kLeftUp, keys, Point(p.x, p.y));
        Pump();
    }
    void KeyPress(uintptr_t key, uint8_t modifiers = 0) {
        system->SetMouse(NuPoint{0, 0}, modifiers);
        Send(nu_buttons_test::kKeyDown, key, 0);
        Pump();
        Send(nu_buttons_test::kKeyUp, key, 0);
        Pump();
        system->SetMouse(NuPoint{0, 0}, 0);
    }
    // A key pressed and released in a top-level window (a menu). Drains
    // first: the headless system activates again on every focus message it
    // posted, so one left from an earlier activation would take the focus
    // back.
    void KeyTo(NuWindow& window, uintptr_t key) {
        Pump();
        system->Deliver(window, nu_buttons_test::kKeyDown, key, 0);
        Pump();
        if (window.HasNativeWindow())
            system->Deliver(window, nu_buttons_test::kKeyUp, key, 0);
        Pump();
    }
    NuRect ScreenRect(NuWindow& window) {
        NuRect r;
        system->GetWindowRect(r, window);
        return r;
    }
    // The selected flags as a string of 0 and 1.
    template <typename L>
    static std::string Selection(L& list) {
        std::string s;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            s += (list.GetItem(i)->flags & NuListItemFlags::kSelected) != 0 ? '1' : '0';
        return s;
    }
    template <typename L>
    static std::string Order(L& list) {
        std::string s;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            const std::string text = NuToStdString(list.GetItem(i)->GetText());
            s += text.substr(text.size() - 1);
        }
        return s;
    }
};

}  // namespace nu_lists_test
