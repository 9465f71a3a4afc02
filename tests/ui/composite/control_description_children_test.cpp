// A control description's children: known elements become controls through the
// registry, in document order; unknown elements are skipped.
#include <gtest/gtest.h>

#include <vector>

#include "io/xml_item.h"
#include "ui/composite/control_loader_registry.h"
#include "ui/window/control.h"

namespace {

// Each Create call appends here and nothing clears the lists, so the size check at the end counts
// from process start.
std::vector<NuControl*> gParents;
std::vector<NuString> gNames;

class ChildCreator : public NuControlLoaderCreator {
public:
    ChildCreator() : NuControlLoaderCreator(NuString("childcontrol")) {}
    // Runs again from inside LoadFromXml for nested elements. The parent is recorded before that
    // call, so an outer control's entry precedes those of its children. The id is read after it,
    // because the attribute is applied during loading.
    void Create(NuControl* parent, NuXMLItem* element, bool) override {
        gParents.push_back(parent);
        auto* child = new NuControl(parent);
        child->LoadFromXml(*element);
        gNames.push_back(child->GetID());
    }
};

}  // namespace

TEST(ControlDescriptionChildren, KnownElementsBecomeChildrenInDocumentOrderAndUnknownOnesAreSkipped) {
    NuControlLoaderRegistry& registry = NuGetControlLoaderRegistry();
    registry.AddCreator(new ChildCreator());
    NuXMLItem element(NuString("panel"));
    element.SetAttribute(NuString("id"), NuString("outer"));
    // The mixed case is deliberate input: it must still reach the creator registered as
    // "childcontrol".
    NuXMLItem* first = element.AddSubItem(NuString("ChildControl"));
    first->SetAttribute(NuString("id"), NuString("a"));
    first->AddSubItem(NuString("childcontrol"))->SetAttribute(NuString("id"), NuString("inner"));
    element.AddSubItem(NuString("nosuchcontrol"))->SetAttribute(NuString("id"), NuString("x"));
    element.AddSubItem(NuString("childcontrol"))->SetAttribute(NuString("id"), NuString("b"));

    NuControl root(nullptr, NuString("root"));
    root.LoadFromXml(element);
    // The registry is shared by the process, and a failing ASSERT leaves the test at once, so the
    // creator is removed before the first check.
    registry.Release();
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(NuToStdString(root.GetChild(0)->GetID()), "a");
    EXPECT_EQ(NuToStdString(root.GetChild(1)->GetID()), "b");
    ASSERT_EQ(root.GetChild(0)->GetChildCount(), 1);
    EXPECT_EQ(NuToStdString(root.GetChild(0)->GetChild(0)->GetID()), "inner");
    // Three calls: root for "a", "a" for "inner", root for "b". The element "x" causes none.
    ASSERT_EQ(gParents.size(), 3u);
    EXPECT_EQ(gParents[0], &root);
    EXPECT_EQ(gParents[1], root.GetChild(0));
}
