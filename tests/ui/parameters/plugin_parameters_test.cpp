// The plug-in parameters panel against a test host: binding, the index
// maps, refreshes along the chain, enabled states, user changes and the
// release of the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "core/erw_lock.h"
#include "tests/ui/parameters/parameters_fixture.h"
#include "ui/controls/scroller.h"
#include "ui/parameters/parameter_text_converter.h"
#include "ui/values/value_number.h"

using namespace nu_parameters_test;

namespace {

// Each test works on the shared root, host and log of PanelWindow. Plug-in calls, panel slots and
// delivered events all write to the one log, so a test can check their order relative to each
// other and not only that they happened.
class PanelTest : public PanelWindow {
protected:
    // The first call finds root without a client control and takes that place, so a test with two
    // panels must create the one that should fill the window first. The panels are raw pointers
    // with root as their parent.
    LoggingPanel* MakePanel(const char* id = "panel", bool scrolled = true) {
        auto* panel = new LoggingPanel(&root, id, scrolled, log);
        // The first fills the window, the others get a size of their own.
        if (root.GetClientControl() == nullptr)
            root.SetClientControl(panel);
        else
            panel->SetSize(200, 100);
        // The event is queued, not called directly, so the listener's "event N" lines appear only
        // once a test calls Deliver.
        panel->parameterChange.AddMethodHandler(&listener, &ChangeListener::OnChange);
        return panel;
    }
    // Looks in the most recent build only, so a test that binds two panels must copy the controls
    // of the first before it binds the second. The result is null for a control that is no
    // ParameterView, such as the edit at 9, and an index past the end throws.
    ParameterView* View(int32_t index) { return dynamic_cast<ParameterView*>(Built().controls.at(index)); }

    ChangeListener listener{log};
};

// Records 0..9: values, with a switch at 7, a button at 8, a text at 9.
const std::vector<int32_t> kTenKinds = {kKindValue, kKindValue, kKindValue, kKindValue, kKindValue,
                                        kKindValue, kKindValue, kKindSwitch, kKindButton, kKindText};

}  // namespace

TEST_F(PanelTest, BindingBuildsOnceAndABindOfTheSameHostOnlyLaysOut) {
    host.AddRecords(kTenKinds);
    LoggingPanel* panel = MakePanel();
    Open();
    panel->SetParameters(&host, false);
    ASSERT_EQ(Built().builds, 1);
    NuContainer* target = panel->GetScroller()->GetContainer();
    EXPECT_EQ(panel->GetTargetContainer(), target);
    // Ten records less the switch at 7 leave nine child controls.
    EXPECT_EQ(target->GetChildCount(), 9);  // the switch is drawn by the panel
    EXPECT_TRUE(panel->GetScroller()->IsVisible());
    EXPECT_FALSE(panel->GetFillContainer()->IsVisible());
    EXPECT_EQ(panel->GetHost(), &host);
    const NuPluginCallArgument* entry = host.FindTagged(NuPluginParameters::kContainerTag);
    ASSERT_NE(entry, nullptr);
    // The cast to NuPluginParameters comes before the one to void, because a base of a class with
    // several bases can have another address than the object itself. Whoever reads the entry back
    // must use the same base type.
    EXPECT_EQ(entry->GetPointer(), static_cast<void*>(static_cast<NuPluginParameters*>(panel)));

    // Taken before the second bind, since a growing layout count together with an unchanged build
    // count is what tells a relayout from a rebuild.
    const int32_t layoutsBefore = View(0)->layouts;
    panel->SetParameters(&host, false);
    EXPECT_EQ(Built().builds, 1);
    EXPECT_EQ(target->GetChildCount(), 9);
    EXPECT_GT(View(0)->layouts, layoutsBefore);
    EXPECT_TRUE(host.releasedPanels.empty());

    // Unbinding empties the shown page and lets go of the host once.
    panel->SetParameters(nullptr, false);
    EXPECT_EQ(target->GetChildCount(), 0);
    EXPECT_EQ(panel->GetHost(), nullptr);
    EXPECT_EQ(panel->FindControl(3), nullptr);
    EXPECT_EQ(host.FindTagged(NuPluginParameters::kContainerTag), nullptr);
    ASSERT_EQ(host.releasedPanels.size(), 1u);
    EXPECT_EQ(host.releasedPanels[0], static_cast<void*>(static_cast<NuPluginParameters*>(panel)));
    // Unbinding a panel that has no host must not release the host a second time, so the count
    // stays at one.
    panel->SetParameters(nullptr, false);
    EXPECT_EQ(host.releasedPanels.size(), 1u);

    // Clearing the contents leaves a tab ring of what is left, each link
    // matched by its back link (no link into the destroyed controls).
    panel->SetParameters(&host, false);
    panel->ClearParameters();
    // The step limit ends the walk if the links never lead back to root. Root itself is not
    // counted: a ring of root and four controls ends with steps at 4.
    int32_t steps = 0;
    NuControl* c = &root;
    do {
        ASSERT_NE(c->GetNextInTabOrder(), nullptr);
        EXPECT_EQ(c->GetNextInTabOrder()->GetPreviousInTabOrder(), c);
        c = c->GetNextInTabOrder();
    } while (c != &root && ++steps < 100);
    EXPECT_EQ(c, &root);
    EXPECT_LT(steps, 20);
}

// Two ways lead to the filling page. The host's flag makes a scrolled panel hide its scroller,
// which still exists, while a panel created unscrolled has no scroller at all and GetScroller
// returns null.
TEST_F(PanelTest, TheHostsFillingFlagAndAnUnscrolledPanelUseTheFillingPage) {
    host.AddRecords({kKindValue, kKindValue});
    host.table.flags = NuPluginParameterTable::kFillingPage;
    LoggingPanel* scrolled = MakePanel("scrolled", true);
    other.AddRecords({kKindValue});
    LoggingPanel* plain = MakePanel("plain", false);
    Open();
    scrolled->SetParameters(&host, false);
    plain->SetParameters(&other, false);
    EXPECT_EQ(scrolled->GetFillContainer()->GetChildCount(), 2);
    EXPECT_TRUE(scrolled->GetFillContainer()->IsVisible());
    EXPECT_FALSE(scrolled->GetScroller()->IsVisible());
    EXPECT_EQ(plain->GetScroller(), nullptr);
    EXPECT_EQ(plain->GetFillContainer()->GetChildCount(), 1);
}

TEST_F(PanelTest, ASwitchClickNotifiesTheGroupThenTheSlotThenOneQueuedEvent) {
    host.AddRecords(kTenKinds);
    LoggingPanel* panel = MakePanel();
    Open();
    panel->SetParameters(&host, false);
    // Drops whatever the bind itself logged, so that the exact comparisons below see the click
    // alone.
    log.clear();
    NuCaptionButton* item = Built().switchByIndex.at(7);
    ASSERT_NE(item, nullptr);
    ClickItem(item);
    EXPECT_EQ(log, (Log{"edited 7", "changed 7"}));
    // The slot has already run inside the click, while the event is still waiting; it reaches the
    // listener only through Deliver.
    EXPECT_EQ(panel->parameterChange.GetQueueCount(), 1);
    Deliver();
    EXPECT_EQ(log, (Log{"edited 7", "changed 7", "event 7"}));
    EXPECT_EQ(panel->parameterChange.GetQueueCount(), 0);
}

TEST_F(PanelTest, UserChangesWithoutABoundHostOnlyCallTheSlotAndRaiseTheEvent) {
    host.AddRecords(kTenKinds);
    LoggingPanel* panel = MakePanel();
    Open();
    panel->SetParameters(&host, false);
    NuCaptionButton* item = Built().switchByIndex.at(7);
    // A builder-made control outliving the binding (as the advanced
    // window's controls may) no longer reaches the plug-in.
    panel->ClearParameters();
    log.clear();
    ClickItem(item);
    // Wired by hand the way a bound control works: the index goes into the attached data and the
    // notify event leads to the panel's handler. The handler learns the index from that data, not
    // from the maps of the build.
    auto detached = std::make_unique<ParameterView>(&root, NuString("detached"));
    NuPluginParameters::SetParameterIndex(detached->GetAttachedData(), 2);
    detached->notify.AddMethodHandler(panel, &NuPluginParameters::OnParameterControlChanged);
    detached->notify.Call(detached.get());
    Deliver();
    // There is no "edited" line, because no host is bound. Both slot calls precede both events,
    // since the events wait for the single Deliver at the end.
    EXPECT_EQ(log, (Log{"changed 7", "changed 2", "event 7", "event 2"}));
}

TEST_F(PanelTest, AControlChangeNotifiesTheGroupQueuesTheEventThenCallsTheSlot) {
    host.AddRecords(kTenKinds);
    LoggingPanel* panel = MakePanel();
    Open();
    panel->SetParameters(&host, false);
    log.clear();
    ParameterView* view = View(4);
    view->notify.Call(view);
    EXPECT_EQ(log, (Log{"edited 4", "changed 4"}));
    Deliver();
    EXPECT_EQ(log.back(), "event 4");
    ASSERT_EQ(listener.sources.size(), 1u);
    // The source is compared as a NuControl address, so the view is cast to that base before it
    // becomes a void pointer.
    EXPECT_EQ(listener.sources[0], static_cast<void*>(static_cast<NuControl*>(view)));

    // A text parameter's whole text is in its record before the plug-in
    // hears of the edit.
    auto* edit = dynamic_cast<NuEdit*>(Built().controls.at(9));
    ASSERT_NE(edit, nullptr);
    edit->SetText(NuString("a longer label"));
    // Emptied after SetText, so the text found below can only have been written by the notify
    // call.
    host.Record(9).text = NuString();
    edit->notify.Call(edit);
    EXPECT_EQ(host.Record(9).text, NuString("a longer label"));
    // Drains the event of the text edit. Left in the queue, it would be delivered after the log is
    // cleared and show up as if the stray control had raised it.
    Deliver();

    // A control that carries no parameter index is not the panel's.
    log.clear();
    ParameterView stray(&root, NuString("stray"));
    stray.notify.AddMethodHandler(panel, &NuPluginParameters::OnParameterControlChanged);
    stray.notify.Call(&stray);
    Deliver();
    EXPECT_TRUE(log.empty());
}

// A host-side change must touch as little as possible: one control for a mapped index, one repaint
// of the panel for the switch it draws itself, and nothing for an index that no control or item
// shows.
TEST_F(PanelTest, HostSideChangesRefreshExactlyTheMappedControlOrDrawnItem) {
    host.AddRecords(kTenKinds);
    LoggingPanel* panel = MakePanel();
    Open();
    panel->SetParameters(&host, false);
    struct Case {
        int32_t index;
        int32_t refreshedView;  // -1: none
        bool panelRepainted;
    };
    // For {3, 3, false} the count of view 3 grows by 1, the other six stay as they were and the
    // panel is not invalidated. For 7 no view changes, but the panel's invalidate count grows by
    // 1. Both 42 and -5 pass through without any effect.
    const Case cases[] = {{3, 3, false}, {0, 0, false}, {7, -1, true}, {42, -1, false}, {-5, -1, false}};
    for (const Case& c : cases) {
        std::vector<int32_t> before;
        // Only 0..6 are compared, the records of the value kind, whose controls are
        // ParameterViews.
        for (int32_t i = 0; i < 7; ++i)
            before.push_back(View(i)->actualised);
        // What was asked for so far is painted, so the next request is new.
        system->ProcessMessages();
        const int32_t repaints = panel->GetInvalidateCount();
        panel->ActualiseParameter(c.index);
        for (int32_t i = 0; i < 7; ++i)
            EXPECT_EQ(View(i)->actualised - before[i], i == c.refreshedView ? 1 : 0) << c.index << " " << i;
        EXPECT_EQ(panel->GetInvalidateCount() - repaints, c.panelRepainted ? 1 : 0) << c.index;
    }
}

TEST_F(PanelTest, EveryChainedPanelRefreshesAndANegativeIndexLaysTheContentOut) {
    host.AddRecords(kTenKinds);
    other.AddRecords(kTenKinds);
    LoggingPanel* first = MakePanel("first");
    LoggingPanel* second = MakePanel("second");
    first->SetNextPanel(second);
    Open();
    first->SetParameters(&host, false);
    // Copied before the second bind, which replaces what Built returns.
    std::vector<NuControl*> firstControls = Built().controls;
    second->SetParameters(&other, true);
    std::vector<NuControl*> secondControls = Built().controls;
    auto views = [&](const std::vector<NuControl*>& controls, int32_t index) {
        return dynamic_cast<ParameterView*>(controls.at(index));
    };
    ParameterView content(first, NuString("content"));
    first->SetContentControl(&content);
    log.clear();

    // The editor-update path of the plug-in's parameter adapters.
    first->RefreshParameterControl(5);
    EXPECT_EQ(views(firstControls, 5)->actualised, 1);
    EXPECT_EQ(views(secondControls, 5)->actualised, 1);
    // Refresh counts cannot be negative, so a sum of zero proves that neither panel refreshed the
    // neighbour at 4.
    EXPECT_EQ(views(firstControls, 4)->actualised + views(secondControls, 4)->actualised, 0);
    // One line for each panel of the chain; both write to the same log.
    EXPECT_EQ(log, (Log{"changed 5", "changed 5"}));

    // An index nobody shows still reaches the slot of each panel.
    log.clear();
    first->RefreshParameterControl(40);
    EXPECT_EQ(log, (Log{"changed 40", "changed 40"}));

    log.clear();
    const int32_t contentLayouts = content.layouts;
    const int32_t secondPageLayouts = views(secondControls, 0)->layouts;
    first->RelayoutEditor();
    // Only growth is required, because the number of layout passes in one relayout is not part of
    // the rule.
    EXPECT_GT(content.layouts, contentLayouts);
    EXPECT_GT(views(secondControls, 0)->layouts, secondPageLayouts);
    EXPECT_TRUE(log.empty());
    // The content is a local that is destroyed at the end of this body, while the panel lives on,
    // so the panel must give up its pointer first.
    first->SetContentControl(nullptr);
}

TEST_F(PanelTest, TheHostsCallbacksQueueRefreshesFromAnyThread) {
    host.AddRecords(kTenKinds);
    LoggingPanel* panel = MakePanel();
    Open();
    panel->SetParameters(&host, false);
    log.clear();
    // The callbacks come from a thread that is not the window's. They may only queue, as controls
    // are refreshed on the thread that later delivers.
    std::thread plugin([&] {
        host.NotifyParameterChanged(3);
        host.NotifyParameterChanged(5);
    });
    // Joined before anything is read: both notifications are then surely in the queue, and the
    // checks do not race with the thread.
    plugin.join();
    EXPECT_EQ(View(3)->actualised, 0);
    EXPECT_EQ(panel->parameterNotify.GetQueueCount(), 2);
    Deliver();
    EXPECT_EQ(View(3)->actualised, 1);
    EXPECT_EQ(View(5)->actualised, 1);
    // Queued notifications are handled in the order in which the host sent them.
    EXPECT_EQ(log, (Log{"changed 3", "changed 5"}));

    // An advanced panel takes no callbacks; an unbound host calls nobody.
    panel->SetParameters(nullptr, false);
    host.NotifyParameterChanged(3);
    host.NotifyParametersChanged();
    EXPECT_EQ(panel->parameterNotify.GetQueueCount(), 0);
}

TEST_F(PanelTest, DisablingTheFocusedControlsParameterMovesTheFocusAway) {
    host.AddRecords(kTenKinds);
    LoggingPanel* panel = MakePanel();
    Open();
    panel->SetParameters(&host, false);
    NuControl* edit = Built().controls.at(9);
    NuWindow::SetFocus(*edit);
    ASSERT_EQ(root.GetFocus(), edit);
    NuControl* untouched = Built().controls.at(1);

    // Writing the flags alone tells the panel nothing. It compares them with its controls when
    // parameterUpdate is called.
    host.Record(9).stateFlags = 0;
    host.Record(7).stateFlags = 0;
    // Paints the pending requests first, so that the baseline taken next changes only through the
    // update itself.
    system->ProcessMessages();
    const int32_t untouchedRepaints = untouched->GetInvalidateCount();
    host.parameterUpdate.Call(&host);
    EXPECT_FALSE(edit->IsEnabledFlag());
    EXPECT_NE(root.GetFocus(), edit);
    // The focus must move to another control and not just be dropped, or the window would be left
    // without a keyboard target.
    EXPECT_NE(root.GetFocus(), nullptr);
    // The switch is drawn by the panel and is no child control, so its state is kept in the item's
    // button flags.
    EXPECT_EQ(Built().switchByIndex.at(7)->GetButtonFlags() & NuCaptionButton::kEnabled, 0);
    // A parameter whose enabled state did not change must not cost a repaint.
    EXPECT_EQ(untouched->GetInvalidateCount(), untouchedRepaints);

    host.Record(9).stateFlags = NuPluginParameterRecord::kStateEnabled;
    host.Record(7).stateFlags = NuPluginParameterRecord::kStateEnabled;
    host.parameterUpdate.Call(&host);
    EXPECT_TRUE(edit->IsEnabledFlag());
    // Enabling the parameter again does not bring the focus back to the edit.
    EXPECT_NE(root.GetFocus(), edit);
    EXPECT_NE(Built().switchByIndex.at(7)->GetButtonFlags() & NuCaptionButton::kEnabled, 0);
}

TEST_F(PanelTest, ButtonParametersCallThePressFunctionWithTheirIndex) {
    // Static, so that the press function can reach it without a capture. It therefore keeps its
    // contents between runs in one process and has to be cleared at the start.
    static std::vector<int32_t> pressed;
    pressed.clear();
    host.AddRecords(kTenKinds);
    host.Record(8).pressFunction = [](int32_t index) { pressed.push_back(index); };
    LoggingPanel* panel = MakePanel();
    Open();
    panel->SetParameters(&host, false);
    NuControl* button = Built().controls.at(8);
    button->leftClick.Call(button);
    EXPECT_EQ(pressed, (std::vector<int32_t>{8}));
    panel->ClearParameters();
    NuOnClickParams click;
    click.sender = button;
    panel->OnParameterButton(&click);
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(PanelTest, AGroupEnableClickSwitchesTheGroupsChildren) {
    host.AddRecords({kKindValue, 5});
    uint8_t groupOn = 0;
    host.Record(1).groupSwitch = &groupOn;
    LoggingPanel* panel = MakePanel();
    Open();
    panel->SetParameters(&host, false);
    // The control of record 0 plays the group, although the button carries index 1. This shows
    // that the handler finds the group through kGroupTag and uses the index only for the
    // notifications.
    NuControl* group = Built().controls.at(0);
    NuCaptionButton enable(NuString("enable"), false);
    NuPluginParameters::SetParameterIndex(enable.GetAttachedData(), 1);
    ASSERT_TRUE(enable.GetAttachedData().SetBorrowed(NuPluginParameters::kGroupTag, group));
    enable.click.AddMethodHandler(panel, &NuPluginParameters::OnGroupEnableClicked);
    log.clear();
    ClickItem(&enable);
    EXPECT_FALSE(group->GetFlags().childrenEnabled);
    Deliver();
    EXPECT_EQ(log, (Log{"edited 1", "changed 1", "event 1"}));
}

TEST(IndexBucket, KeepsIndicesAscendingAndPutsARepeatFirst) {
    // Ascending, descending and mixed insertion must all end as 9, 41, 73.
    const int32_t orders[][3] = {{9, 41, 73}, {73, 41, 9}, {41, 73, 9}};
    for (const auto& order : orders) {
        NuIndexBucket<NuPluginParameters::ControlEntry> bucket;
        for (int32_t index : order) {
            NuPluginParameters::ControlEntry entry;
            entry.index = index;
            bucket.InsertSorted(entry);
        }
        ASSERT_EQ(bucket.GetCount(), 3);
        EXPECT_EQ(bucket[0].index, 9);
        EXPECT_EQ(bucket[1].index, 41);
        EXPECT_EQ(bucket[2].index, 73);
        NuPluginParameters::ControlEntry again;
        again.index = 41;
        // Serves as a recognisable address only. It is compared and never followed.
        again.control = reinterpret_cast<NuControl*>(uintptr_t(1));
        // The repeat goes in front of the equal entry, giving 9, new 41, old 41, 73. The returned
        // position is therefore 1, and Find, which stops at the first match, yields the newer
        // control.
        EXPECT_EQ(bucket.InsertSorted(again), 1);
        EXPECT_EQ(bucket.Find(41)->control, again.control);
        // 40 lies between 9 and 41, so a search that stops at the next larger index must still
        // report nothing.
        EXPECT_EQ(bucket.Find(40), nullptr);
    }
}

TEST_F(PanelTest, IndicesOfOneBucketAreFoundSeparately) {
    LoggingPanel* panel = MakePanel();
    ParameterView a(panel, NuString("a")), b(panel, NuString("b")), c(panel, NuString("c"));
    // The indices are 32 apart and fall into one bucket. They are added out of order, so the order
    // seen below comes from the sorted insertion.
    panel->AddParameterControl(73, &c);
    panel->AddParameterControl(9, &a);
    panel->AddParameterControl(41, &b);
    const auto& bucket = panel->GetControlBucket(9);
    ASSERT_EQ(bucket.GetCount(), 3);
    EXPECT_EQ(bucket[0].index, 9);
    EXPECT_EQ(bucket[1].index, 41);
    EXPECT_EQ(bucket[2].index, 73);
    EXPECT_EQ(panel->FindControl(41), &b);
    EXPECT_EQ(panel->FindControl(73), &c);
    // 105 is 73 + 32, one step further in the same series, and was never added. Finding the right
    // bucket is not enough; the index itself has to match.
    EXPECT_EQ(panel->FindControl(105), nullptr);
    EXPECT_EQ(panel->GetControlBucket(10).GetCount(), 0);
    // Called while a, b and c still exist, because the panel's buckets point at these locals.
    panel->ClearParameters();
}

TEST_F(PanelTest, ARebindOrTheDestructionLetsGoOfTheHostOnce) {
    host.AddRecords({kKindValue});
    other.AddRecords({kKindValue, kKindValue});
    LoggingPanel* panel = MakePanel();
    Open();
    panel->SetParameters(&host, false);
    panel->SetParameters(&other, false);
    EXPECT_EQ(Built().builds, 2);
    EXPECT_EQ(host.releasedPanels.size(), 1u);
    EXPECT_TRUE(other.releasedPanels.empty());
    // The host that let go no longer reaches the panel.
    host.NotifyParameterChanged(0);
    EXPECT_EQ(panel->parameterNotify.GetQueueCount(), 0);
    // The destructor has to let go of the bound host as an unbind does. The first host was
    // released at the rebind and must not hear of it again.
    delete panel;
    EXPECT_EQ(host.releasedPanels.size(), 1u);
    ASSERT_EQ(other.releasedPanels.size(), 1u);
    EXPECT_EQ(other.FindTagged(NuPluginParameters::kContainerTag), nullptr);
}

TEST_F(PanelTest, APanelThatLostTheHostsEntryLeavesItToTheNewPanel) {
    host.AddRecords({kKindValue});
    LoggingPanel* first = MakePanel("first");
    LoggingPanel* second = MakePanel("second");
    Open();
    first->SetParameters(&host, false);
    // The second bind puts its own pointer into the host's one container entry, while the first
    // panel still believes it is bound.
    second->SetParameters(&host, false);
    // The first panel may clear the entry only if it still holds its own pointer. Clearing it
    // regardless would cut the second panel off from the host's callbacks.
    first->SetParameters(nullptr, false);
    EXPECT_EQ(host.FindTagged(NuPluginParameters::kContainerTag)->GetPointer(),
              static_cast<void*>(static_cast<NuPluginParameters*>(second)));
    host.NotifyParameterChanged(0);
    EXPECT_EQ(second->parameterNotify.GetQueueCount(), 1);
    EXPECT_EQ(first->parameterNotify.GetQueueCount(), 0);
    Deliver();
}

TEST_F(PanelTest, AHostWithoutAFreeContextEntryLeavesThePanelEmpty) {
    host.AddRecords({kKindValue, kKindValue});
    NuPluginCallArgument value;
    value.SetValue(1);
    // Every context entry is taken by a different id, so the bind cannot store its pointer.
    // Without that entry the host could not reach the panel, and the bind has to give up before it
    // builds anything.
    for (int32_t id = 100; id < 100 + NuPluginHost::kContextSlots; ++id)
        ASSERT_TRUE(host.SetContext(id, value));
    LoggingPanel* panel = MakePanel();
    Open();
    panel->SetParameters(&host, false);
    EXPECT_EQ(Built().builds, 0);
    EXPECT_EQ(panel->GetHost(), nullptr);
    EXPECT_EQ(panel->GetTargetContainer()->GetChildCount(), 0);
    host.NotifyParameterChanged(0);
    EXPECT_EQ(panel->parameterNotify.GetQueueCount(), 0);

    // An entry that already carries the panel's tag is taken again, from
    // the tag's home entry on.
    other.AddRecords({kKindValue});
    // A plain number and no panel pointer, so the pointer check below passes only if the bind has
    // overwritten it.
    NuPluginCallArgument stale;
    stale.SetValue(7);
    // One entry fewer than the table holds. The entry with the panel's tag fills the last one, so
    // the table is full again, yet this bind succeeds by reusing that entry.
    for (int32_t id = 200; id < 200 + NuPluginHost::kContextSlots - 1; ++id)
        ASSERT_TRUE(other.SetContext(id, value));
    ASSERT_TRUE(other.SetContext(NuPluginParameters::kContainerTag, stale));
    panel->SetParameters(&other, false);
    EXPECT_EQ(panel->GetHost(), &other);
    EXPECT_EQ(other.FindTagged(NuPluginParameters::kContainerTag)->GetPointer(),
              static_cast<void*>(static_cast<NuPluginParameters*>(panel)));
}

TEST(HostTaggedEntries, SearchFromTheTagsHomeEntry) {
    EXPECT_EQ(NuPluginHost::TagHome(NuPluginParameters::kContainerTag), 5);
    EXPECT_EQ(NuTaggedTable<16>::HomeIndex(NuPluginParameters::kParameterTag), 13);
    // The same tag starts at 13 among sixteen entries and at 5 among eight, which is 13 - 8.
    EXPECT_EQ(NuTaggedTable<8>::HomeIndex(NuPluginParameters::kParameterTag), 5);
    EXPECT_EQ(NuTaggedTable<8>::HomeIndex(NuPluginParameters::kGroupTag), 4);
}

TEST(RealTimeCounter, CountsEveryGuiLockAttemptOfAMarkedThread) {
    NuERWLock lock;
    // The counter is shared by the whole process, so the checks compare against this baseline
    // instead of zero.
    const int32_t before = NuERWLock::GetRealTimeAttemptCount();
    { NuSyncLocker unmarked(&lock, NuERWLock::kRead, kNuWaitForever); }
    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), before);
    std::thread audio([&] {
        // The mark belongs to the calling thread. Each lock it takes then counts, read or write,
        // even though nobody competes for it: one of each gives before + 2.
        NuERWLock::MarkRealTimeThread(true);
        { NuSyncLocker read(&lock, NuERWLock::kRead, kNuWaitForever); }
        { NuSyncLocker write(&lock, NuERWLock::kWrite, kNuWaitForever); }
        NuERWLock::MarkRealTimeThread(false);
    });
    audio.join();
    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), before + 2);
}

TEST(ParameterTextConverter, ShowsTheRecordsTextAndLeavesTheParameterAloneOnTypedText) {
    // Counts its deletions through a reference, so the count can still be read once the object is
    // gone.
    struct Counted : NuObject {
        explicit Counted(int& deleted) : deleted_(deleted) {}
        ~Counted() override { ++deleted_; }
        int& deleted_;
    };
    int deleted = 0;
    NuPluginParameterRecord record;
    record.value = 0.25;
    record.textFunction = [](NuPluginParameterRecord& r) { return NuString(r.value > 0.5 ? "high" : "low"); };
    double shown = 0.25;
    {
        // The value is bound to its own variable and not to the record. The text can thus turn to
        // "high" while shown stays at 0.25, which proves that it comes from the record.
        NuValueDouble value(NuValue::ValueRef<double>::Bind(shown), 0.0, 1.0);
        value.SetTextConverter(new Counted(deleted), [](NuValue&, const NuString&) { return NuString("old"); });
        // Replacing the converter deletes the context that the value owned, exactly once. The
        // record takes its place as a referred context, which the value does not delete.
        NuSetParameterTextConverter(value, record);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(value.GetContextKind(), NuValue::kContextReferred);
        EXPECT_EQ(value.GetDisplayText(), NuString("low"));
        record.value = 0.75;
        EXPECT_EQ(value.GetDisplayText(), NuString("high"));
        // Typed text is accepted, as the true result says, but changes neither the bound variable
        // nor the record.
        EXPECT_TRUE(value.SetDisplayText(NuString("0.1")));
        EXPECT_EQ(shown, 0.25);
        EXPECT_EQ(record.value, 0.75);
    }
    // The value referred to the record and leaves it.
    EXPECT_EQ(record.textFunction(record), NuString("high"));
}

namespace {

// A record whose value lives elsewhere, as the product's records' values
// live in its definitions: logs the panel's hand-overs.
class SourcedRecord : public NuPluginParameterRecord {
public:
    SourcedRecord(Log& log, int32_t index) : log_(log), index_(index) {}
    // Keeps a copy of what was handed over, so a test can tell which value was current at the time
    // of the call.
    void GiveValue() override {
        log_.push_back(Entry("give", index_));
        given = floatValue;
    }
    // Brings the outside value into the record and returns whether that changed anything. With
    // floatValue 0 and source 0.25 the first call returns true and a second one false. A text
    // record compares and copies only its text and leaves floatValue alone.
    bool TakeValue() override {
        log_.push_back(Entry("take", index_));
        // Freezes the view's refresh count at this moment: 0 here and 1 afterwards means that the
        // value was taken before the control was refreshed. Records without a ParameterView get
        // -1.
        actualisedAtTake = view != nullptr ? view->actualised : -1;
        if (kind == kKindText) {
            if (text == sourceText)
                return false;
            text = sourceText;
            return true;
        }
        const bool changed = floatValue != source;
        floatValue = source;
        return changed;
    }

    double source = 0.0;
    double given = -1.0;
    NuString sourceText;
    const ParameterView* view = nullptr;
    int32_t actualisedAtTake = -1;

private:
    Log& log_;
    int32_t index_;
};

// Logs the edited hook too, and whether the window's lock was held there
// and while the plug-in was told.
class EditLoggingPanel : public LoggingPanel {
public:
    EditLoggingPanel(NuControl* parent, Log& log, std::vector<bool>& lockHeld)
        : LoggingPanel(parent, "panel", true, log), log_(log), lockHeld_(lockHeld) {}
    void OnParameterEdited(int32_t index) override {
        log_.push_back(Entry("hook", index));
        lockHeld_.push_back(HoldsLock());
    }
    // Counts only the locks of the calling thread, read and write together. A panel without a lock
    // counts as not holding one.
    bool HoldsLock() {
        NuERWLock* lock = GetLock();
        return lock != nullptr && lock->GetThreadReads() + lock->GetThreadWrites() > 0;
    }

private:
    Log& log_;
    std::vector<bool>& lockHeld_;
};

class SourcedPanelTest : public PanelWindow {
protected:
    // kTenKinds as sourced records, then a group with a switch at 10.
    EditLoggingPanel* Bind() {
        std::vector<int32_t> kinds = kTenKinds;
        kinds.push_back(5);
        for (int32_t i = 0; i < int32_t(kinds.size()); ++i) {
            auto record = std::make_unique<SourcedRecord>(log, i);
            record->kind = kinds[size_t(i)];
            // The raw pointers are taken before the move below, which leaves the local pointer
            // null. The table and this list only refer to the record; host.records owns it.
            sourced.push_back(record.get());
            host.table.records.Append(record.get());
            host.records.push_back(std::move(record));
        }
        sourced[10]->groupSwitch = &groupOn;
        // Runs inside the host's call and reads the panel member, which is assigned just below.
        // Operation 4 must therefore not arrive before the panel exists.
        host.onCall = [this](int64_t operation) {
            if (operation == 4)
                lockHeld.push_back(panel->HoldsLock());
        };
        panel = new EditLoggingPanel(&root, log, lockHeld);
        root.SetClientControl(panel);
        Open();
        panel->SetParameters(&host, false);
        // The views exist only after the bind, so they are attached to the records here. What the
        // bind logged before is then cleared.
        for (int32_t i = 0; i < int32_t(sourced.size()); ++i)
            sourced[size_t(i)]->view = View(i);
        log.clear();
        return panel;
    }
    ParameterView* View(int32_t index) { return dynamic_cast<ParameterView*>(Built().controls.at(size_t(index))); }

    std::vector<SourcedRecord*> sourced;
    std::vector<bool> lockHeld;
    uint8_t groupOn = 1;
    EditLoggingPanel* panel = nullptr;
};

}  // namespace

TEST_F(SourcedPanelTest, AUserEditGivesItsValueTellsThePlugInThenRunsTheEditedHookOnce) {
    Bind();
    NuCaptionButton enable(NuString("enable"), false);
    NuPluginParameters::SetParameterIndex(enable.GetAttachedData(), 10);
    ASSERT_TRUE(enable.GetAttachedData().SetBorrowed(NuPluginParameters::kGroupTag, View(10)));
    enable.click.AddMethodHandler(panel, &NuPluginParameters::OnGroupEnableClicked);
    struct Case {
        const char* what;
        int32_t index;
        std::function<void()> edit;
    };
    // Four kinds of edit enter through different handlers, yet each must give the same sequence of
    // calls.
    const Case cases[] = {
        {"value control", 4, [&] { View(4)->notify.Call(View(4)); }},
        {"caption switch", 7, [&] { ClickItem(Built().switchByIndex.at(7)); }},
        {"text", 9,
         [&] {
             auto* edit = dynamic_cast<NuEdit*>(Built().controls.at(9));
             edit->SetText(NuString("typed"));
             edit->notify.Call(edit);
         }},
        {"group switch", 10, [&] { ClickItem(&enable); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        lockHeld.clear();
        // Each case gets a value of its own, such as 4.5 for index 4 and 7.5 for index 7, so a
        // value given from the wrong record would be noticed.
        sourced[size_t(c.index)]->floatValue = 0.5 + c.index;
        c.edit();
        Deliver();
        // An exact comparison, so a second hook or a second call to the plug-in fails as well. No
        // "event" line is expected, since this fixture connects no listener.
        EXPECT_EQ(log, (Log{Entry("give", c.index), Entry("edited", c.index), Entry("hook", c.index),
                            Entry("changed", c.index)}));
        EXPECT_EQ(sourced[size_t(c.index)]->given, 0.5 + c.index);
        // The plug-in may wait for its own locks there.
        EXPECT_EQ(lockHeld, (std::vector<bool>{false, false})) << "told, hook";
    }
    EXPECT_EQ(sourced[9]->text, NuString("typed")) << "the text is in the record before it is given";

    // Unbound, an edit reaches no plug-in and no edited hook.
    panel->ClearParameters();
    log.clear();
    ClickItem(Built().switchByIndex.at(7));
    Deliver();
    EXPECT_EQ(log, (Log{"changed 7"}));
}

TEST_F(SourcedPanelTest, AHostChangeTakesTheValueIntoTheRecordBeforeOnlyItsControlIsRefreshed) {
    Bind();
    // Chained but never bound to a host. It takes no value and adds only its own "changed" line.
    auto* advanced = new LoggingPanel(&root, "advanced", false, log);
    advanced->SetSize(200, 100);
    panel->SetNextPanel(advanced);
    std::vector<ParameterView*> mainViews;
    for (int32_t i = 0; i < 7; ++i)
        mainViews.push_back(View(i));

    sourced[3]->source = 0.25;
    panel->RefreshParameterControl(3);
    EXPECT_EQ(sourced[3]->floatValue, 0.25);
    EXPECT_EQ(sourced[3]->actualisedAtTake, 0) << "taken before the refresh";
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(mainViews[size_t(i)]->actualised, i == 3 ? 1 : 0) << i;
    // One take, although two panels are told: the record is read once and the slot runs once for
    // each panel.
    EXPECT_EQ(log, (Log{"take 3", "changed 3", "changed 3"})) << "never given back, never an edit";

    // A text from the host reaches the edit that shows it.
    log.clear();
    sourced[9]->sourceText = NuString("from the host");
    panel->NotifyParameter(9);
    EXPECT_EQ(dynamic_cast<NuEdit*>(Built().controls.at(9))->GetText(), NuString("from the host"));

    // Everything changed (a state load): every record taken, every control
    // refreshed, no parameter-changed call, nothing told to the plug-in.
    log.clear();
    for (SourcedRecord* record : sourced)
        record->source = 0.75;
    host.NotifyParametersChanged();
    Deliver();
    // The expected log is one take for each of the eleven records in index order. Any slot call,
    // give or edit in between would break the match.
    Log taken;
    for (int32_t i = 0; i < int32_t(sourced.size()); ++i)
        taken.push_back(Entry("take", i));
    EXPECT_EQ(log, taken);
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(sourced[size_t(i)]->floatValue, 0.75) << i;
        // View 3 was already refreshed once by the single change above, so it stands at 2 and the
        // others at 1.
        EXPECT_EQ(mainViews[size_t(i)]->actualised, i == 3 ? 2 : 1) << i;
    }
    panel->SetNextPanel(nullptr);
}
