// Check boxes driven by window messages: they change on the press, cycle
// through their states, clamp what they are given, keep one box of a group
// on and survive out-of-range states in window-state files.
#include <gtest/gtest.h>

#include <string>

#include "core/content_data.h"
#include "core/exception.h"
#include "io/xml_item.h"
#include "tests/ui/controls/buttons_fixture.h"
#include "ui/controls/check_box.h"

using namespace nu_buttons_test;

namespace {

class CheckBoxes : public ShownWindow {
protected:
    CheckBoxes() {
        Place(*box, 10, 10, 100, 20);
        box->notify.AddMethodHandler(&recorder, &ClickRecorder::OnNotify);
    }
    NuCheckBox* box = new NuCheckBox(&root, NuString("box"), Caption("Option"));
    ClickRecorder recorder;
};

}  // namespace

TEST_F(CheckBoxes, APressTogglesEvenWhenReleasedOutside) {
    Open();
    Press(20, 20);
    EXPECT_EQ(box->GetState(), 1) << "changed on the press";
    Release(250, 150);
    EXPECT_EQ(box->GetState(), 1);
    Press(20, 20);
    Release(20, 20);
    EXPECT_EQ(box->GetState(), 0);
    Pump();
    EXPECT_EQ(recorder.changes, 2);
    EXPECT_EQ(box->GetCursor(0, 0), 4);
}

TEST_F(CheckBoxes, EnterTogglesOnThePressAndSpaceDoesNothing) {
    Open();
    NuWindow::SetFocus(*box);
    Key(kKeyDown, kEnter);
    EXPECT_EQ(box->GetState(), 1);
    Key(kKeyUp, kEnter);
    EXPECT_EQ(box->GetState(), 1);
    Key(kKeyDown, kSpace);
    Key(kKeyUp, kSpace);
    EXPECT_EQ(box->GetState(), 1);
}

TEST_F(CheckBoxes, TogglingCyclesThroughTheStatesOfTheBox) {
    const struct {
        bool threeState;
        int8_t start;
        std::string sequence;
    } rows[] = {
        {false, 0, "1010"},
        {false, 2, "0101"} /* a grayed two-state box turns off */,
        {true, 0, "1201"},
    };
    for (const auto& row : rows) {
        box->SetThreeState(row.threeState);
        box->BindState(NuBindable<int8_t>::Value(row.start));
        std::string seen;
        for (size_t i = 0; i < row.sequence.size(); ++i) {
            box->Toggle();
            seen += static_cast<char>('0' + box->GetState());
        }
        EXPECT_EQ(seen, row.sequence) << row.threeState << int(row.start);
    }
}

TEST_F(CheckBoxes, GivenStatesAreClampedAndImagesRefuseStatesOutsideTheRange) {
    const struct {
        int8_t given;
        int8_t kept;
    } rows[] = {{5, 2}, {-1, 0}, {1, 1}};
    for (const auto& row : rows) {
        NuCheckBox made(nullptr, NuString("made"), Caption("x"), NuBindable<int8_t>::Value(row.given));
        EXPECT_EQ(made.GetState(), row.kept) << int(row.given);
        EXPECT_EQ(made.GetDefaultState(), row.kept);
    }
    int8_t outside = 1;
    NuCheckBox bound(nullptr, NuString("bound"), Caption("x"), NuBindable<int8_t>::Bind(&outside));
    bound.Toggle();
    EXPECT_EQ(outside, 0) << "the bound byte is the state";
    uint8_t alpha = 0;
    EXPECT_EQ(box->GetStateImage(2, alpha), nullptr);
    EXPECT_EQ(alpha, 255);
    try {
        box->GetStateImage(5, alpha);
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString("Invalid checkbox state to get image to."));
    }
}

TEST_F(CheckBoxes, AStateFileCannotStoreAStateTheBoxCannotShow) {
    const struct {
        bool threeState;
        const char* check;
        int8_t kept;
    } rows[] = {{true, "5", 2}, {false, "5", 1}, {true, "-3", 0}, {false, "1", 1}, {true, "2x", 2}};
    for (const auto& row : rows) {
        box->SetThreeState(row.threeState);
        NuXMLItem element;
        element.SetAttribute(NuString("check"), NuString(row.check));
        box->LoadState(element);
        EXPECT_EQ(box->GetState(), row.kept) << row.check << row.threeState;
        uint8_t alpha = 0;
        EXPECT_NO_THROW(box->GetStateImage(box->GetState(), alpha));
        NuXMLItem saved;
        EXPECT_TRUE(box->SaveState(saved));
        EXPECT_EQ(saved.GetAttribute(NuString("check"), NuString()), NuString::FromInteger(row.kept));
    }
    // Without the attribute the state stays.
    NuXMLItem empty;
    box->LoadState(empty);
    EXPECT_EQ(box->GetState(), 2);
}

TEST_F(CheckBoxes, AGroupKeepsOnlyTheFirstOfTwoBoxesThatAreOnAndAnyChangeSwitchesOneOn) {
    NuCheckBoxGroup group;
    auto* second = new NuCheckBox(&root, NuString("second"), Caption("B"), NuBindable<int8_t>::Value(1));
    auto* third = new NuCheckBox(&root, NuString("third"), Caption("C"));
    box->BindState(NuBindable<int8_t>::Value(1));
    group.Add(box);
    group.Add(second);
    group.Add(third);
    EXPECT_EQ(box->GetState(), 1);
    EXPECT_EQ(second->GetState(), 0);
    EXPECT_EQ(group.GetSelected(), box);

    third->Toggle();
    EXPECT_EQ(third->GetState(), 1);
    EXPECT_EQ(box->GetState(), 0);
    EXPECT_EQ(group.GetSelected(), third);
    // Toggling the box that is on leaves it on, and still notifies.
    second->notify.AddMethodHandler(&recorder, &ClickRecorder::OnNotify);
    third->notify.AddMethodHandler(&recorder, &ClickRecorder::OnNotify);
    third->Toggle();
    EXPECT_EQ(third->GetState(), 1);
    EXPECT_EQ(second->GetState(), 0);
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(recorder.changes, 1);
    delete third;
    EXPECT_EQ(group.GetCount(), 2);
    EXPECT_EQ(group.GetSelected(), nullptr);
}

TEST_F(CheckBoxes, DescriptionAttributesAndTheMarkWidth) {
    NuXMLItem item;
    item.SetAttribute(NuString("threestate"), NuString("1"));
    item.SetAttribute(NuString("default"), NuString("2"));
    item.SetAttribute(NuString("check"), NuString("7"));
    box->LoadFromXml(item);
    EXPECT_TRUE(box->IsThreeState());
    EXPECT_EQ(box->GetDefaultState(), 2);
    EXPECT_EQ(box->GetState(), 2);
    EXPECT_EQ(box->GetIconSize(), kIconSize);
    int32_t width = 0, height = 0;
    box->GetMinimalSize(width, height);
    EXPECT_EQ(width, kIconSize) << "the test style measures no caption";
}

TEST_F(CheckBoxes, AnInfoBoxShowsMarkupAndKeepsItsState) {
    auto* info = new NuCheckBoxWithInfo(&root, NuString("info"), NuString("Follow"), NuString("Tracks the tempo."),
                                        NuBindable<int8_t>::Value(1));
    NuContentDataRef content;
    info->GetContent(content);
    EXPECT_NE(content->GetSTML(), nullptr);
    EXPECT_EQ(info->GetState(), 1);
}
