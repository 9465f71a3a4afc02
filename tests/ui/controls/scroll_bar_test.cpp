// The scroll bar's position rules, its range, wheel and keys, its
// description and its state.
#include <gtest/gtest.h>

#include "core/event.h"
#include "core/event_processor.h"
#include "io/xml_item.h"
#include "ui/controls/scroll_bar.h"
#include "ui/input/system_event.h"

namespace {

class NotifyCounter : public NuEventTarget {
public:
    void OnNotify(NuOnNotifyParams*) { ++count; }
    int count = 0;
};

struct Bar {
    NuControl root{nullptr, NuString("root")};
    NuScrollBar* bar;
    NotifyCounter counter;
    Bar(int32_t orientation, int32_t minimum, int32_t maximum, int32_t position, int32_t page, int32_t step)
        : bar(new NuScrollBar(&root, NuString("bar"), orientation, minimum, maximum, position, page, step)) {
        bar->notify.AddMethodHandler(&counter, &NotifyCounter::OnNotify);
    }
    int Notifications() {
        NuGetEventProcessor().ExecuteEvents();
        return counter.count;
    }
};

NuSystemEvent Event(int32_t kind, int32_t key = 0, int32_t value = 0) {
    NuSystemEvent event;
    event.kind = kind;
    event.key = key;
    event.value = value;
    return event;
}

}  // namespace

TEST(ScrollBar, PositionsStayInsideTheRangeWithTheLowerBoundWinning) {
    Bar b(NuScrollBar::kVertical, 0, 100, 0, 10, 1);
    b.bar->SetPosition(1000, true);
    EXPECT_EQ(b.bar->GetPosition(), 91);
    b.bar->SetPosition(-5, true);
    EXPECT_EQ(b.bar->GetPosition(), 0);
    b.bar->End(false);
    EXPECT_EQ(b.bar->GetPosition(), 91);
    b.bar->Home(false);
    EXPECT_EQ(b.bar->GetPosition(), 0);
    EXPECT_EQ(b.Notifications(), 2) << "only the notifying changes";
    b.bar->SetPosition(0, true);
    EXPECT_EQ(b.Notifications(), 2) << "no change, no notification";

    Bar huge(NuScrollBar::kVertical, 0, 2147483647, 2147483600, 100, 2147483647);
    huge.bar->LineDown(false);
    EXPECT_EQ(huge.bar->GetPosition(), 2147483647 - 100 + 1) << "a step past the 32-bit end clamps";
    Bar late(NuScrollBar::kHorizontal, 10, 20, 500, 4, 1);
    EXPECT_EQ(late.bar->GetPosition(), 17) << "the constructor clamps";
}

TEST(ScrollBar, TheRangeCutsThePageAndEnablesOnlyAPartialPage) {
    struct Case {
        int32_t page;
        int32_t wantedPage;
        int32_t wantedPosition;
        bool enabled;
    };
    for (const Case& c : {Case{200, 101, 0, false}, Case{101, 101, 0, false}, Case{100, 100, 1, true}}) {
        Bar b(NuScrollBar::kVertical, 0, 10, 0, 5, 1);
        b.bar->SetRange(0, 100, 50, c.page, true);
        EXPECT_EQ(b.bar->GetPageSize(), c.wantedPage) << c.page;
        EXPECT_EQ(b.bar->GetPosition(), c.wantedPosition) << c.page;
        EXPECT_EQ(b.bar->IsEnabledFlag(), c.enabled) << c.page;
        b.bar->SetRange(0, 100, 50, c.page, true);
        EXPECT_EQ(b.Notifications(), 2) << "SetRange notifies even without a change";
    }
    Bar b(NuScrollBar::kVertical, 0, 10, 0, 5, 1);
    b.bar->SetRange(5, 0, 3, -7, false);
    EXPECT_EQ(b.bar->GetPageSize(), 0);
    EXPECT_EQ(b.bar->GetPosition(), 5);
    b.bar->Reset(false);
    EXPECT_EQ(b.bar->GetMaximum(), 100);
    EXPECT_FALSE(b.bar->IsEnabledFlag());
}

TEST(ScrollBar, WheelRoundsHalvesUpAndKeysMoveBothOrientationsAlike) {
    struct Case {
        int32_t orientation;
        int32_t delta;
        int32_t moved;
    };
    for (const Case& c : {Case{NuScrollBar::kVertical, 60, -3}, Case{NuScrollBar::kVertical, -180, 4},
                          Case{NuScrollBar::kHorizontal, 60, 3}, Case{NuScrollBar::kHorizontal, -180, -4},
                          Case{NuScrollBar::kVertical, 0, 0}, Case{NuScrollBar::kVertical, 240, -6}}) {
        Bar b(c.orientation, 0, 1000, 500, 10, 3);
        EXPECT_TRUE(b.bar->ProcessEvent(Event(NuSystemEvent::MouseWheel, 0, c.delta)));
        EXPECT_EQ(b.bar->GetPosition() - 500, c.moved) << c.orientation << " " << c.delta;
        EXPECT_EQ(b.Notifications(), c.moved != 0 ? 1 : 0);
    }
    struct Key {
        int32_t key;
        int32_t position;
    };
    for (int32_t orientation : {NuScrollBar::kVertical, NuScrollBar::kHorizontal}) {
        for (const Key& k : {Key{0x21, 490}, Key{0x22, 510}, Key{0x23, 991}, Key{0x24, 0}, Key{0x25, 503},
                             Key{0x28, 503}, Key{0x26, 497}, Key{0x27, 497}}) {
            Bar b(orientation, 0, 1000, 500, 10, 3);
            EXPECT_TRUE(b.bar->ProcessEvent(Event(NuSystemEvent::KeyDown, k.key)));
            EXPECT_EQ(b.bar->GetPosition(), k.position) << k.key;
            EXPECT_TRUE(b.bar->ProcessEvent(Event(NuSystemEvent::KeyUp, k.key))) << "its key up is swallowed";
            EXPECT_EQ(b.Notifications(), 1);
        }
        Bar b(orientation, 0, 1000, 500, 10, 3);
        EXPECT_FALSE(b.bar->ProcessEvent(Event(NuSystemEvent::KeyDown, 'A')));
        EXPECT_FALSE(b.bar->ProcessEvent(Event(NuSystemEvent::KeyUp, 0x0D)));
    }
}

TEST(ScrollBar, DescriptionsReadTheLowByteOfVerticalAndTakeNumbersUnclamped) {
    struct Case {
        const char* vertical;
        bool horizontal;
    };
    for (const Case& c : {Case{"256", true}, Case{"1", false}, Case{"0", true}, Case{"-1", false},
                          Case{nullptr, false}}) {
        Bar b(c.vertical == nullptr ? NuScrollBar::kHorizontal : NuScrollBar::kVertical, 0, 10, 0, 1, 1);
        NuXMLItem item(NuString("scrollbar"));
        if (c.vertical != nullptr)
            item.SetAttribute(NuString("vertical"), NuString(c.vertical));
        b.bar->LoadFromXml(item);
        EXPECT_EQ(b.bar->IsHorizontal(), c.horizontal) << (c.vertical ? c.vertical : "none");
        EXPECT_EQ(b.bar->GetControlType(), c.horizontal ? 12 : 13);
        EXPECT_EQ(b.bar->GetLayoutRatioX(), c.horizontal ? 100 : 0);
        EXPECT_EQ(b.bar->GetLayoutRatioY(), c.horizontal ? 0 : 100);
    }
    Bar b(NuScrollBar::kVertical, 0, 10, 0, 1, 1);
    NuXMLItem item(NuString("scrollbar"));
    item.SetAttribute(NuString("mmin"), NuString("5"));
    item.SetAttribute(NuString("mmax"), NuString("50x"));
    item.SetAttribute(NuString("pagesize"), NuString("80"));
    item.SetAttribute(NuString("increase"), NuString("7"));
    item.SetAttribute(NuString("position"), NuString("-3"));
    b.bar->LoadFromXml(item);
    EXPECT_EQ(b.bar->GetMinimum(), 5);
    EXPECT_EQ(b.bar->GetMaximum(), 50);
    EXPECT_EQ(b.bar->GetPageSize(), 80);
    EXPECT_EQ(b.bar->GetStep(), 7);
    EXPECT_EQ(b.bar->GetPosition(), -3);
    EXPECT_EQ(b.Notifications(), 0);
}

TEST(ScrollBar, StateKeepsTheStepAndClampsTheStoredPosition) {
    Bar b(NuScrollBar::kVertical, 0, 100, 40, 10, 7);
    NuXMLItem saved(NuString("bar"));
    EXPECT_TRUE(b.bar->SaveState(saved));
    EXPECT_EQ(saved.GetAttribute(NuString("mmin"), NuString()), NuString("0"));
    EXPECT_EQ(saved.GetAttribute(NuString("mmax"), NuString()), NuString("100"));
    EXPECT_EQ(saved.GetAttribute(NuString("pos"), NuString()), NuString("40"));
    EXPECT_EQ(saved.GetAttribute(NuString("pagesize"), NuString()), NuString("10"));
    EXPECT_EQ(saved.GetAttribute(NuString("increase"), NuString("none")), NuString("none"));

    Bar other(NuScrollBar::kVertical, 0, 10, 0, 1, 3);
    other.bar->LoadState(saved);
    EXPECT_EQ(other.bar->GetPosition(), 40);
    EXPECT_EQ(other.bar->GetMaximum(), 100);
    EXPECT_EQ(other.bar->GetStep(), 3);

    NuXMLItem damaged(NuString("bar"));
    damaged.SetAttribute(NuString("pos"), NuString("99999"));
    damaged.SetAttribute(NuString("mmax"), NuString("50"));
    other.bar->LoadState(damaged);
    EXPECT_EQ(other.bar->GetPosition(), 41) << "50 - page 10 + 1";
    EXPECT_EQ(other.Notifications(), 0);
}
