// The common attributes of control descriptions: defaults, lenient numbers,
// identifiers, the client control and the alignment error that stops the
// reading.
#include <gtest/gtest.h>

#include <string>

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "ui/window/control.h"

namespace {

// Parses a document held in a string and returns the loaded item by value, so a test can write its
// attributes inline. The text goes through a memory stream because that is what the item's Load
// reads from.
NuXMLItem Element(const std::string& document) {
    NuMemoryStream stream;
    stream.Write(document.data(), static_cast<int32_t>(document.size()));
    // Writing leaves the position after the last byte. Without the rewind the load would start at
    // the end of the text.
    stream.Seek(0, NuStream::kSeekBegin);
    NuXMLItem item;
    item.Load(stream);
    return item;
}

}  // namespace

TEST(ControlXmlTest, AnElementWithoutAttributesKeepsTheDefaults) {
    // A control that never sees a description supplies the expected control type, so the test does
    // not fix that number itself.
    NuControl fresh(nullptr, NuString("x"));
    NuControl loaded(nullptr, NuString("x"));
    loaded.LoadFromXml(Element("<control/>"));
    EXPECT_EQ(NuToStdString(loaded.GetID()), "x");
    EXPECT_EQ(loaded.GetControlType(), fresh.GetControlType());
    EXPECT_EQ(loaded.GetLayoutRatioX(), 100);
    EXPECT_EQ(loaded.GetLayoutPlacement(), 1);
    // Just the one flag is compared, so further bits in the value would not fail the test.
    EXPECT_EQ(loaded.GetShowHelp() & NuControl::kShowHelp, NuControl::kShowHelp);
    EXPECT_TRUE(loaded.IsVisible());
    EXPECT_TRUE(loaded.IsTabStop());
    EXPECT_TRUE(loaded.GetFlags().autoSaveState);
    EXPECT_EQ(loaded.GetX(), 0);
    EXPECT_EQ(loaded.GetWidth(), 0);
}

TEST(ControlXmlTest, NumbersAreLenientAndIdentifiersIgnoreCase) {
    NuControl control;
    // A number is read up to the first character that does not fit: "7px" gives 7 and "12abc"
    // gives 12, while the empty text gives 0.
    control.LoadFromXml(Element(
        R"(<c id="Main" posx="-20" posy="7px" sizex="12abc" sizey="" tabstop="0" controltype="BUTTON" font="bold"
              layoutratiox="0" layoutborderx="4" layoutplacement="RIGHT,Bottom" caption="Bass" captiontype="small"
              help="text" collapsable="1" collapsed="1" autosavestate="0" movetoscreencenter="0"/>)"));
    EXPECT_EQ(NuToStdString(control.GetID()), "Main");
    EXPECT_EQ(control.GetX(), -20);
    EXPECT_EQ(control.GetY(), 7);
    EXPECT_EQ(control.GetWidth(), 12);
    EXPECT_EQ(control.GetHeight(), 0);
    EXPECT_FALSE(control.IsTabStop());
    EXPECT_EQ(control.GetControlType(), 6);
    EXPECT_EQ(control.GetFont(), 1);
    EXPECT_EQ(control.GetLayoutRatioX(), 0);
    EXPECT_EQ(control.GetLayoutBorderX(), 4);
    // The placement is a sum of two parts in any letter case: right is 2 and bottom is 8, which
    // makes 10.
    EXPECT_EQ(control.GetLayoutPlacement(), 10);
    EXPECT_EQ(NuToStdString(control.GetCaption()), "Bass");
    EXPECT_EQ(control.GetCaptionType(), 1) << "the caption type read after the caption";
    EXPECT_EQ(NuToStdString(control.GetHelp()), "text");
    EXPECT_TRUE(control.IsCollapsed());
    EXPECT_FALSE(control.GetFlags().autoSaveState);
    EXPECT_FALSE(control.GetFlags().moveToScreenCenter);

    NuControl unknown;
    // An unknown control type or font falls back to 0 without an exception, unlike an unknown
    // alignment.
    unknown.LoadFromXml(Element(R"(<c controltype="nothing" font="nothing"/>)"));
    EXPECT_EQ(unknown.GetControlType(), 0);
    EXPECT_EQ(unknown.GetFont(), 0);
}

TEST(ControlXmlTest, TheAlignmentIdentifiersMapToTheirBits) {
    // The horizontal word adds 0, 1 or 2 and the vertical word adds 0, 4 or 8, so "left,bottom" is
    // 1 + 8 = 9. The two groups share no bit.
    const struct {
        const char* text;
        int32_t bits;
    } rows[] = {
        {"center,center", 0}, {"left,center", 1},   {"right,center", 2},   {"center,top", 4},    {"left,top", 5},
        {"right,top", 6},     {"center,bottom", 8}, {"left,bottom", 9},    {"right,bottom", 10},
    };
    for (const auto& row : rows) {
        NuControl control;
        control.LoadFromXml(Element(std::string("<c layoutplacement=\"") + row.text + "\"/>"));
        EXPECT_EQ(control.GetLayoutPlacement(), row.bits) << row.text;
    }
}

TEST(ControlXmlTest, ABadAlignmentThrowsAndLeavesTheLaterAttributesUnread) {
    NuControl control;
    try {
        // The lone word "top" is no valid pair. The attributes on both sides of it carry values
        // other than the defaults, so the checks below can tell which of them were read.
        control.LoadFromXml(Element(R"(<c posx="5" layoutplacement="top" caption="late" autosavestate="0"/>)"));
        FAIL() << "nothing thrown";
    } catch (const NuException& e) {
        EXPECT_EQ(NuToStdString(e.GetMessageText()), "Invalid NuAlignment identifier to parse (top).");
    }
    EXPECT_EQ(control.GetX(), 5) << "read before it";
    // The failed parse leaves the default 1, which is "left,center".
    EXPECT_EQ(control.GetLayoutPlacement(), 1);
    EXPECT_TRUE(control.GetCaption().IsEmpty());
    EXPECT_TRUE(control.GetFlags().autoSaveState);
}

TEST(ControlXmlTest, ClientLayoutMakesTheChildTheParentsClientControl) {
    NuControl parent;
    NuControl* first = new NuControl(&parent);
    NuControl* second = new NuControl(&parent);
    // The value 0 must not register the child. Checking this first shows that the later
    // registration comes from the second child's own attribute.
    first->LoadFromXml(Element(R"(<c clientlayout="0"/>)"));
    EXPECT_EQ(parent.GetClientControl(), nullptr);
    second->LoadFromXml(Element(R"(<c clientlayout="1"/>)"));
    EXPECT_EQ(parent.GetClientControl(), second);
    EXPECT_TRUE(second->IsLayoutPlaced());
    NuControl root;
    root.LoadFromXml(Element(R"(<c clientlayout="1"/>)"));
    EXPECT_EQ(root.GetClientControl(), nullptr) << "a root has no parent to fill";
}
