/*
 * Compares the HTML that a control tree writes for its help page, the pictures saved beside it and
 * the control types gathered along the way. The fixture's Write sends a control through
 * WriteHelpPage with a new stream each time, so the returned text belongs to that call alone. The
 * help document and the scratch folder stay the same within a test, so types and pictures from
 * earlier calls remain. A last test covers the hooks that receive help requests at run time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tests/core/scratch_folder.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"
#include "ui/window/help_page.h"
#include "ui/window/window.h"

namespace {

std::string S(const NuString& s) { return NuToStdString(s); }

// A control that describes its type like the standard controls do.
class Typed : public NuControl {
public:
    Typed(NuControl* parent, const char* id) : NuControl(parent, NuString(id)) {}
    void GetHelpText(NuXMLItem& item) override {
        // The base class fills the item first and the type's own entries are added to it. The name
        // identifies the type in the document, the text becomes its description and each sub item
        // becomes a list entry.
        NuControl::GetHelpText(item);
        item.SetAttribute(NuString("controlname"), NuString("Knob"));
        item.SetAttribute(NuString("control"), NuString("Turns a <value>value</value>."));
        item.AddSubItem(NuString("controlitem"))->SetText(NuString("Drag up"));
        item.AddSubItem(NuString("controlitem"))->SetText(NuString("Wheel"));
    }
};

class HelpPage : public ::testing::Test {
protected:
    HelpPage() {
        // The picture has the same size as the root, so the areas of children placed inside the
        // root lie within it.
        image.Create(NuSize{200, 100}, false);
        image.Fill(NuColor{1, 2, 3, 255});
        root.SetSize(200, 100);
    }
    std::string Write(NuControl& control) {
        NuMemoryStream stream;
        control.WriteHelpPage(stream, image, scratch.GetPath(), document);
        // The string is built from the stream's length, so the written bytes need no terminating
        // zero.
        return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetLength()));
    }

    NuScratchFolder scratch;
    NuBitmap image;
    NuHelpDocument document;
    NuControl root{nullptr, NuString("Main")};
};

}  // namespace

TEST(HelpTags, BecomeHtmlInAnyLetterCase) {
    // The tags change as follows: a paragraph start becomes a line break and its end disappears,
    // while the self-closing form stays. Level 1 turns into h2, and levels 2 and 3 both turn into
    // h1. The bold tag is no help tag and passes through.
    NuString text("<NAME>Gain</Name> <p>x</p> <p/> <l1>a</l1><l2>b</l2><L3>c</l3> <b>k</b>");
    NuConvertHelpTagsToHtml(text);
    EXPECT_EQ(S(text), "<span class=\"name\">Gain</span> <br />x <p/> <h2>a</h2><h1>b</h1><h1>c</h1> <b>k</b>");
}

TEST_F(HelpPage, AControlWithoutHelpWritesOnlyItsChildren) {
    root.SetControlType(5);
    auto* child = new NuControl(&root, NuString("Gain"));
    child->SetSize(20, 10);
    child->SetHelp(NuString("<name>Gain</name> sets the level."));
    // The heading comes from the name tag in the help text, and the picture's file name joins the
    // identifiers Main and Gain. The root has no help, so it adds no text of its own.
    EXPECT_EQ(Write(root), "\n\n<h2>Gain</h2>\n<img src=\"images/MainGain.png\" align=\"center\" />\n"
                           "\n<p>\n<span class=\"name\">Gain</span> sets the level.\n</p>");
    EXPECT_TRUE(NuFile::Exists(scratch / "MainGain.png"));
    // The plain controls name no control type, so the document gathers none.
    EXPECT_EQ(document.GetTypeCount(), 0);
}

TEST_F(HelpPage, AWindowWithoutANameIsHeadedByItsId) {
    root.SetControlType(NuControl::kControlTypeWindow);
    root.SetHelp(NuString("Everything at once."));
    // Without a name tag the identifier serves as the title, and the window type raises the
    // heading to h1.
    EXPECT_EQ(Write(root), "\n\n<h1>Main</h1>\n<img src=\"images/Main.png\" align=\"center\" />\n"
                           "\n<p>\nEverything at once.\n</p>");
}

TEST_F(HelpPage, IconTagsBecomeThePictureInTheTitleAndTheWordInTheText) {
    auto* small = new NuControl(&root, NuString("Pin"));
    small->SetControlType(6);
    small->SetSize(12, 12);
    // The same tag is used in both places on purpose. In the heading it turns into the control's
    // picture, and in the running text it turns into the word "the", so "keeps [icon] window"
    // reads "keeps the window".
    small->SetHelp(NuString("<name><img icon=\"pin\"> Pin</name> keeps <img icon=\"pin\"> window on top."));
    EXPECT_EQ(Write(root), "\n\n<h3><img src=\"images/MainPin.png\" /> Pin</h3>\n<p>\n"
                           "<span class=\"name\">the Pin</span> keeps the window on top.\n</p>");
}

TEST_F(HelpPage, SmallControlsGetAnInlinePictureEvenAsPanels) {
    auto* small = new NuControl(&root, NuString("Dot"));
    small->SetControlType(3);
    // At 7 by 5 pixels the picture goes inside an h3 heading instead of standing under an h2
    // heading as the 20 by 10 one does.
    small->SetSize(7, 5);
    small->SetHelp(NuString("<name>Dot</name>"));
    // Without a heading picture of its own the title follows the picture.
    EXPECT_EQ(Write(root), "\n\n<h3><img src=\"images/MainDot.png\" />\nDot</h3>"
                           "\n<p>\n<span class=\"name\">Dot</span>\n</p>");
}

TEST_F(HelpPage, EachTypeIsDescribedOnceAndHiddenOrUndocumentedControlsAreLeftOut) {
    root.SetControlType(5);
    for (const char* id : {"K1", "K2", "K3"}) {
        auto* knob = new Typed(&root, id);
        knob->SetControlType(7);
        knob->SetSize(16, 16);
    }
    // K2 is hidden, but K1 comes before it and is the one that describes the type.
    static_cast<NuControl*>(root.GetChild(1))->SetVisible(false);
    EXPECT_EQ(Write(root), "") << "typed controls without help of their own have no section";
    ASSERT_EQ(document.GetTypeCount(), 1);
    EXPECT_EQ(S(document.GetType(0).name), "Knob");
    // The picture is that of K1, the first control of the type, and lies in a subfolder for
    // control types. The value tag in the description is converted like the tags in help texts.
    EXPECT_EQ(S(document.GetType(0).html),
              "<h2>Knob</h2>\n\n<img src=\"images/controls/MainK1.png\" align=\"center\" />\n\n"
              "<div class=\"controltypeinfo\">Turns a <span class=\"value\">value</span>.</div>\n\n"
              "<ul><li>Drag up</li>\n<li>Wheel</li>\n</ul>");
    EXPECT_TRUE(NuFile::Exists(scratch / "controls/MainK1.png"));

    // A second window of the same document adds nothing.
    NuControl other(nullptr, NuString("Other"));
    (new Typed(&other, "K9"))->SetSize(16, 16);
    // The type is known by its name across windows, so K9 is not added although its window and
    // identifier are new.
    Write(other);
    EXPECT_EQ(document.GetTypeCount(), 1);

    NuControl undocumented(nullptr, NuString("U"));
    undocumented.SetHelp(NuString("<name>U</name>"));
    // The flag silences the whole branch: the child has help of its own and still does not appear.
    undocumented.GetFlags().documented = false;
    (new NuControl(&undocumented, NuString("C")))->SetHelp(NuString("<name>C</name>"));
    EXPECT_EQ(Write(undocumented), "");
}

TEST_F(HelpPage, ATypesFirstControlOfNoSizeDescribesItWithoutAPicture) {
    root.SetControlType(5);
    auto* hidden = new Typed(&root, "K0");
    hidden->SetControlType(7);
    // A width of zero is enough to leave no area for a picture, even with a height of 16.
    hidden->SetSize(0, 16);
    (new Typed(&root, "K1"))->SetSize(16, 16);
    Write(root);
    ASSERT_EQ(document.GetTypeCount(), 1);
    const std::string html = S(document.GetType(0).html);
    // K1 has a size, but the type was already described by K0, so no picture is added later.
    EXPECT_EQ(html.find("<img"), std::string::npos) << html;
    EXPECT_EQ(html, "<h2>Knob</h2>\n\n<div class=\"controltypeinfo\">Turns a <span class=\"value\">value</span>."
                    "</div>\n\n<ul><li>Drag up</li>\n<li>Wheel</li>\n</ul>");
    EXPECT_FALSE(NuFile::Exists(scratch / "controls/MainK0.png"));
}

TEST_F(HelpPage, ShownCaptionButtonsGetSectionsOfTheirOwnWithTheirPictures) {
    root.SetControlType(5);
    auto* pin = new NuControl(&root, NuString("Pin"));
    pin->SetSize(12, 12);
    auto* star = new NuControl(&root, NuString("Star"));
    star->SetSize(12, 12);
    // Each row varies one condition. A button needs a text and the visible flag to get a section,
    // and the enabled flag does not matter. The control that shows the button supplies the
    // picture, and with none the section has just its title.
    const struct {
        const char* text;
        NuControl* shownBy;
        uint8_t flags;
    } buttons[] = {
        {"<name><img icon=\"pin\"> Pin</name> keeps <img icon=\"pin\"> window on top.", pin,
         NuCaptionButton::kVisible},
        {"<name>Lock</name> holds it.", nullptr, NuCaptionButton::kVisible | NuCaptionButton::kEnabled},
        {"<name>Star</name> marks it.", star, NuCaptionButton::kVisible},
        {"<name>Hidden</name> is not shown.", star, NuCaptionButton::kEnabled},
        {"", star, NuCaptionButton::kVisible},
    };
    for (const auto& row : buttons) {
        auto* button = new NuCaptionButton(NuString("b"), false);
        button->SetText(NuString(row.text));
        button->SetShownBy(row.shownBy);
        button->SetButtonFlags(row.flags);
        root.AddStateObject(button);
    }
    EXPECT_EQ(Write(root), "") << "no caption, no buttons";
    // The buttons belong to the caption, so they appear once the window has one. Nothing else
    // changes between the two calls.
    root.SetCaptionType(1);
    // The sections follow the order in which the buttons were added. Pin has an icon tag that
    // places its picture, while Star has none, so its picture goes before the title.
    EXPECT_EQ(Write(root), "\n\n<h3><img src=\"images/MainPin.png\" /> Pin</h3>\n<p>\n"
                           "<span class=\"name\">the Pin</span> keeps the window on top.\n</p>"
                           "\n\n<h3>Lock</h3>\n<p>\n<span class=\"name\">Lock</span> holds it.\n</p>"
                           "\n\n<h3><img src=\"images/MainStar.png\" />\nStar</h3>\n<p>\n"
                           "<span class=\"name\">Star</span> marks it.\n</p>");
    EXPECT_TRUE(NuFile::Exists(scratch / "MainStar.png"));
}

TEST_F(HelpPage, AnOwnedWindowDescribesNoControlTypes) {
    NuWindow owner(nullptr, NuString("Owner"));
    NuWindow::Create(owner, nullptr, NuString(), 0, 0, 0, 50, 50);
    NuWindow dialog(nullptr, NuString("Dialog"));
    NuWindow::Create(dialog, &owner, NuString(), 0, 0, 0, 50, 50);
    (new Typed(&dialog, "K"))->SetSize(16, 16);
    Write(dialog);
    EXPECT_EQ(document.GetTypeCount(), 0);
    // The same dialog without an owner does gather its types, which shows that the owner was what
    // held them back.
    dialog.SetOwnerWindow(nullptr);
    Write(dialog);
    EXPECT_EQ(document.GetTypeCount(), 1);
}

namespace {

// The hooks are plain functions that cannot carry state of their own, so they record into this
// shared list. A test must clear it before use.
std::vector<std::string> gCalls;

void RecordShow(NuWindows*, uint32_t mode, NuControl* control) {
    gCalls.push_back("show " + std::to_string(mode) + " " + S(control->GetID()));
}
void RecordButton(NuWindow& window) { gCalls.push_back("button " + S(window.GetID())); }
void RecordRightClick(NuWindow& window) { gCalls.push_back("right " + S(window.GetID())); }

}  // namespace

TEST(HelpHooks, HelpRequestsReachTheHooksOnlyWhenSet) {
    gCalls.clear();
    NuWindow window(nullptr, NuString("Dialog"));
    NuWindow::Create(window, nullptr, NuString("Dialog"), 0, 0, 0, 50, 50);
    auto* child = new NuControl(&window, NuString("Gain"));
    // Nothing set: nothing happens.
    child->ShowHelp(false, child);
    window.OnHelpCaptionButton();
    window.OnHelpButtonRightClick();
    EXPECT_TRUE(gCalls.empty());

    NuHelpHooks hooks;
    // With this one hook set, a click on the help caption button falls back to it with mode 1 and
    // the window itself as the control. A right click has no such fallback and records nothing.
    hooks.showControlHelp = RecordShow;
    NuSetHelpHooks(hooks);
    child->ShowHelp(false, child);
    window.OnHelpCaptionButton();
    window.OnHelpButtonRightClick();
    // Once the button has a hook of its own, that hook is called in place of the fallback, so no
    // second "show 1" entry appears.
    hooks.helpCaptionButton = RecordButton;
    hooks.helpButtonRightClick = RecordRightClick;
    NuSetHelpHooks(hooks);
    window.OnHelpCaptionButton();
    window.OnHelpButtonRightClick();
    // The hooks outlive the test, so they are emptied again to keep later tests from recording
    // here.
    NuSetHelpHooks(NuHelpHooks{});
    const std::vector<std::string> expected{"show 0 Gain", "show 1 Dialog", "button Dialog", "right Dialog"};
    EXPECT_EQ(gCalls, expected);
}
