// Labels made for a control and shared content records.
#include <gtest/gtest.h>

#include "tests/ui/controls/controls_fixture.h"
#include "ui/controls/static.h"
#include "ui/window/layout.h"

using namespace nu_controls_test;

namespace {

using LabelTest = ControlWindow;

}  // namespace

TEST_F(LabelTest, ALabelGoesBeforeItsControlInANewGridAndFollowsItsState) {
    auto* panel = new NuControl(&root, NuString("panel"));
    auto* value = new NuControl(panel, NuString("Gain"));
    value->SetLayoutRatio(0, 7);
    const NuContentDataRef caption = NuContentData::CreateFromString(NuString("Gain"), 24);
    NuStatic* label = panel->AddLabel(value, caption);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(NuToStdString(label->GetID()), "GainLabel");
    EXPECT_EQ(label->GetParent(), panel);
    EXPECT_EQ(label->GetLayoutRatioX(), 0);
    EXPECT_EQ(label->GetLayoutRatioY(), 0);
    EXPECT_EQ(label->GetControlType(), NuStatic::kControlTypeStatic);
    EXPECT_FALSE(label->IsTabStop());
    EXPECT_EQ(value->GetLayoutRatioX(), 100);
    EXPECT_EQ(value->GetLayoutRatioY(), 7);
    EXPECT_EQ(value->GetLinkedControl(), label);
    NuContentDataRef shown;
    label->GetContent(shown);
    EXPECT_TRUE(shown.SharesWith(caption));

    ASSERT_EQ(panel->GetLayoutCount(), 1);
    auto* grid = dynamic_cast<NuLayoutGrid*>(panel->GetLayoutAt(0));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(label->GetPlacingLayout(), grid);
    EXPECT_EQ(value->GetPlacingLayout(), grid);

    Open();
    root.LayoutWindow();
    value->SetEnabled(false);
    EXPECT_FALSE(label->IsEnabledFlag());
    value->SetVisible(false);
    EXPECT_FALSE(label->IsVisible());
    value->SetVisible(true);
    value->SetEnabled(true);
    EXPECT_TRUE(label->IsVisible());
    EXPECT_TRUE(label->IsEnabledFlag());
}

TEST_F(LabelTest, ALabelJoinsTheLastLayoutAndMovesAPlacedControlBehindIt) {
    auto* panel = new NuControl(&root, NuString("panel"));
    new NuLayoutTop(panel);
    auto* rows = new NuLayoutVertical(panel);
    auto* first = new NuControl(panel, NuString("first"));
    auto* value = new NuControl(panel, NuString("value"));
    rows->AddControl(value);
    rows->AddControl(first);
    NuStatic* label = panel->AddLabel(value, NuContentDataRef());
    EXPECT_EQ(panel->GetLayoutCount(), 2) << "no new layout";
    EXPECT_EQ(label->GetPlacingLayout(), rows);
    EXPECT_EQ(value->GetPlacingLayout(), rows);
    // Layout order: first, label, value.
    ASSERT_EQ(rows->GetChildCount(), 3);
    EXPECT_EQ(rows->GetChild(0), first);
    EXPECT_EQ(rows->GetChild(1), label);
    EXPECT_EQ(rows->GetChild(2), value);
}

TEST_F(LabelTest, SharedContentReplacesTheRecordWithoutRepaint) {
    auto* label = new NuStatic(&root, NuString("label"), NuContentData::CreateFromString(NuString("a"), 24));
    label->SetSize(40, 20);
    Open();
    root.LayoutWindow();
    const NuContentDataRef shared = NuContentData::CreateFromString(NuString("b"), 24);
    const int32_t before = label->GetInvalidateCount();
    label->SetSharedContent(shared);
    EXPECT_EQ(label->GetInvalidateCount(), before);
    EXPECT_EQ(shared.GetReferenceCount(), 2u);
    NuControl plain(&root, NuString("plain"));
    plain.SetSharedContent(shared);
    EXPECT_EQ(shared.GetReferenceCount(), 2u) << "a control without content keeps no reference";
}
