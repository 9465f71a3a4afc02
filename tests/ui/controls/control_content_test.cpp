// The content control base: measuring through the style's drawer, plastic
// sizes, the content rectangle, and replacing the content.
#include <gtest/gtest.h>

#include "tests/ui/controls/controls_fixture.h"
#include "ui/controls/control_content.h"
#include "io/xml_item.h"

using namespace nu_controls_test;

namespace {

// Keeps the address passed to each hook call, so the test can count the calls and check that each
// one names the control's own field.
class RecordingContent : public NuControlContent {
public:
    using NuControlContent::NuControlContent;
    // Only the field's address is stored, not a reference to the record, so recording leaves the
    // reference count checked at the end of the test alone.
    void OnContentChanged(NuContentDataRef* field) override { changes.push_back(field); }
    std::vector<NuContentDataRef*> changes;
};

using ControlContentTest = ControlWindow;

}  // namespace

TEST_F(ControlContentTest, MinimalSizeIsTheNaturalSizeOrForPlasticControlsTheMinimalWidth) {
    NuControlContent control(&root, NuString("c"), SizedContent());
    // Starting at -1 makes an output that was never written fail the checks.
    int32_t w = -1, h = -1;
    control.GetMinimalSize(w, h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 12);
    control.SetPlastic(true);
    control.GetMinimalSize(w, h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 12);
    // The flag says which side is known: false takes 40 as a width and answers a height of 9, true
    // takes 20 as a height and answers a width of 18.
    EXPECT_EQ(control.ComputePlasticSize(false, 40), 9) << "a width gives the height";
    EXPECT_EQ(control.ComputePlasticSize(true, 20), 18) << "a height gives the width";
}

TEST_F(ControlContentTest, ANullContentBecomesAnEmptyRecord) {
    NuControlContent control(&root, NuString("c"), NuContentDataRef());
    NuContentDataRef held;
    control.GetContent(held);
    ASSERT_FALSE(held.IsNull());
    EXPECT_TRUE(held->GetText().IsEmpty());
    // Null goes in a second time through the setter, which is a separate way in from the
    // constructor.
    control.SetContent(NuContentDataRef());
    control.GetContent(held);
    EXPECT_FALSE(held.IsNull());
}

TEST_F(ControlContentTest, SettersShareTheRecordCallTheHookAndOnlySetContentRepaints) {
    auto* control = new RecordingContent(&root, NuString("c"), NuContentDataRef());
    control->SetPosition(5, 5);
    control->SetSize(40, 20);
    Open();
    // Each repaint is painted before the next setter, so every request is new.
    system->ProcessMessages();
    const NuContentDataRef content = NuContentData::CreateFromString(NuString("x"), 24);
    const int32_t before = control->GetInvalidateCount();
    control->ReplaceContent(content);
    EXPECT_EQ(control->GetInvalidateCount(), before) << "replacing repaints nothing";
    EXPECT_TRUE(control->GetContentField()->SharesWith(content));
    control->SetContent(SizedContent());
    EXPECT_EQ(control->GetInvalidateCount(), before + 1);
    system->ProcessMessages();
    // The flag reads false here, so the true after SetContentData can only come from that call.
    EXPECT_FALSE(control->IsContentChanged());
    control->SetContentData(content);
    EXPECT_TRUE(control->IsContentChanged());
    EXPECT_EQ(control->GetInvalidateCount(), before + 2);
    // One entry for each of the three setter calls. The content given at construction adds none: a
    // virtual call from the base constructor would not reach the override.
    ASSERT_EQ(control->changes.size(), 3u);
    for (NuContentDataRef* field : control->changes)
        EXPECT_EQ(field, control->GetContentField());
    // The other reference is the local one. ReplaceContent took a reference that SetContent had to
    // release before SetContentData took it again; a leak would show as 3.
    EXPECT_EQ(content.GetReferenceCount(), 2u) << "the control holds one reference";
}

TEST_F(ControlContentTest, ContentIsPaintedInsideTheFrame) {
    std::vector<NuRect> painted;
    auto* control = new NuControlContent(&root, NuString("c"), SizedContent(&painted));
    control->SetControlType(3);  // framed: 2 and 1 pixels in the test style
    control->SetPosition(10, 10);
    control->SetSize(40, 20);
    Open();
    root.LayoutWindow();
    root.MarkWholeForRepaint();
    root.CollectRepaint(nullptr);
    root.PaintTree();
    ASSERT_FALSE(painted.empty());
    const NuRect& r = painted.back();
    // The rectangle is in the control's own coordinates, so the position 10, 10 does not appear in
    // it. Its edges are inclusive: 40 - 2 - 1 gives 37 and 20 - 1 - 1 gives 18.
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 37);
    EXPECT_EQ(r.bottom, 18);
}

TEST_F(ControlContentTest, LoadFromXmlReadsTheContentIntoAPrivateCopy) {
    // This second holder makes an edit in place visible: if loading wrote into the shared record,
    // it would read "new" here too.
    const NuContentDataRef shared = NuContentData::CreateFromString(NuString("old"), 24);
    NuControlContent control(&root, NuString("c"), shared);
    NuXMLItem item(NuString("static"));
    item.SetAttribute(NuString("text"), NuString("new"));
    control.LoadFromXml(item);
    NuContentDataRef held;
    control.GetContent(held);
    EXPECT_EQ(NuToStdString(held->GetText()), "new");
    EXPECT_EQ(NuToStdString(shared->GetText()), "old") << "the shared record is left alone";
}
