// The "Area settings" window over the product's areas, the "Areas" button's
// preset menu and the areas presets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/event_processor.h"
#include "core/file.h"
#include "editor/areas_editor.h"
#include "editor/product_editor_contents.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/modal_script.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/container.h"
#include "ui/controls/edit.h"
#include "ui/controls/panel.h"
#include "ui/controls/static.h"
#include "ui/controls/tracker.h"
#include "ui/lists/menu.h"
#include "ui/lists/menu_item.h"
#include "ui/presets/color_editor.h"
#include "ui/style/stml.h"
#include "ui/values/unit_values.h"
#include "ui/window/caption_button.h"

namespace {

using nu_editor_test::EditorWindowTest;
using Graph = NuAreasGraphT<NuValueFrequencyLog>;

// The message that Type delivers for each character, with the character code as its first
// parameter.
constexpr uint32_t kChar = 258;

NuString S(const char* text) { return NuString(text); }
std::string Text(const NuString& s) { return NuToStdString(s); }

// The model's stored form, as the product writes it.
std::string Stored(Graph& graph) {
    // The flag in NuStoreContext gives the direction: true writes the graph into the element here,
    // false reads it back in Load. Tests compare the resulting text, so one string comparison
    // covers everything that Serialize stores.
    NuXMLItem element(S("Areas"));
    graph.Serialize(NuStoreContext(true, &element));
    NuMemoryStream out;
    element.Save(out, false, S("utf-8"));
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetLength()));
}

// Replaces the graph's areas with those in the text. If the text does not parse, the assertion
// returns from this helper before Serialize, and the graph keeps what it had.
void Load(Graph& graph, const char* xml) {
    NuXMLItem element;
    NuMemoryStream in;
    in.AttachData(reinterpret_cast<const uint8_t*>(xml), static_cast<int32_t>(std::strlen(xml)));
    ASSERT_TRUE(element.Load(in));
    graph.Serialize(NuStoreContext(false, &element));
}

// Low sets every property, Mid just its name and High its name and row, so loading also covers
// missing attributes. Frequencies are stored as log10 of Hz: 1.5 is about 31.6 Hz and 2.5 about
// 316 Hz. The last byte of Color is the alpha, 0x80 here.
const char* const kThreeAreas =
    "<Areas><Item Name=\"Low\" Row=\"1\" Height=\"2\" Color=\"FF000080\"><Min value=\"1.5\"/><Max value=\"2.5\"/></Item>"
    "<Item Name=\"Mid\"/><Item Name=\"High\" Row=\"3\"/></Areas>";

// The paragraphs' texts of a document, "|" between paragraphs.
std::string Paragraphs(const NuSTMLContainer& container) {
    // Walks the document depth first. Runs of one paragraph are joined without a separator, so a
    // paragraph "A" followed by a nested container with "B" and "C" gives "A|B|C".
    std::string text;
    for (const NuSTMLItem* item : container.items) {
        if (const auto* paragraph = dynamic_cast<const NuSTMLParagraph*>(item)) {
            if (!text.empty())
                text += "|";
            for (const NuSTMLRun* run : paragraph->runs)
                text += Text(run->text);
        } else if (const auto* inner = dynamic_cast<const NuSTMLContainer*>(item)) {
            const std::string more = Paragraphs(*inner);
            // A nested container without text adds no separator, which would otherwise look like
            // an empty paragraph in the expected strings.
            if (!text.empty() && !more.empty())
                text += "|";
            text += more;
        }
    }
    return text;
}

// A product page inside the test window: the viewer with its "Areas" button.
class AreasEditorTest : public EditorWindowTest {
protected:
    AreasEditorTest() : container(new NuContainer(&root, S("UserControls"))) {
        client->AddControl(container);
        NuCreateProductEditorContents(*rig.product, *container);
        // The viewer is created along with the page's contents, so it can be looked up after that
        // call and not before.
        viewer = NuFindProductViewer(*container);
        Open();
        root.LayoutWindow();
        // Drains what opening and layout have queued, so that those repaints are not counted as
        // the result of a test's first change.
        Settle();
    }
    ~AreasEditorTest() override {
        // A test may end with its editor still open, so the window is hidden before it is
        // destroyed.
        if (editor_ != nullptr)
            editor_->Hide();
        editor_.reset();
        style_.reset();
        // The preset file lies on disk and outlives the fixture; left behind, it would change what
        // the "Areas" button does in the next test.
        if (NuFile::Exists(PresetPath()))
            NuFile::Delete(PresetPath());
    }

    Graph& Areas() { return rig.product->GetEqualizer().areas; }
    // Asks a temporary manager with the editor's category, so the tests write, and later delete,
    // the very file that the editor and the button read.
    NuString PresetPath() {
        NuPresetManagerT<NuAreasEditor> manager;
        manager.SetCategory(S(NuAreasEditing::kWindowIdentifier));
        return manager.GetPresetFilePath();
    }
    void WritePresets(const std::string& text) { ASSERT_TRUE(NuWriteFileBytes(PresetPath(), text)); }

    // The editor as EditAreas builds it, shown modeless so that input
    // reaches it through its window.
    NuAreasEditor& OpenEditor() {
        // The editor works on the product's own graph, not on a copy, so tests can check each edit
        // in Areas() straight away.
        editor_ = std::make_unique<NuAreasEditor>(viewer->GetAreasButton(), S(NuAreasEditing::kWindowIdentifier),
                                                  Areas());
        // This connection makes the viewer repaint after an edit. Without it the areas would still
        // change, but the repaint checks would fail.
        editor_->notify.AddMethodHandler(&viewer->GetAreasEditing(), &NuAreasEditing::OnAreasChanged);
        editor_->SetWindowFlag(NuControl::kAutoSaveState, false);
        // The editor is given a bare pointer, so style_ has to outlive it; the destructor resets
        // the editor first for that reason.
        editor_->SetStyle(style_.get());
        editor_->Open();
        Settle();
        return *editor_;
    }
    // The queued handlers and the messages, and those that they queued in
    // turn (a click's handler, then the change it reports, then its paint).
    void Settle() {
        // Three rounds match the three links of the chain described above. A handler chain with
        // more links would leave its tail queued until the next call.
        for (int32_t round = 0; round < 3; ++round) {
            NuGetEventProcessor().ExecuteEvents();
            system->ProcessMessages();
        }
    }
    // Characters typed into the editor's focus, each followed by its
    // handlers and the repaints they asked for.
    void Type(const char* text) {
        for (const char* c = text; *c != 0; ++c) {
            // Meant for ASCII text: where char is signed, a negative character would be widened to
            // a huge value by this cast.
            system->Deliver(*editor_, kChar, static_cast<uintptr_t>(*c), 0);
            Settle();
        }
    }
    // A count that grows with each Invalidate. Tests compare it before and after a change and
    // expect it to be greater, not greater by one, since one change may ask for several repaints.
    int32_t ViewerRepaints() const { return viewer->GetInvalidateCount(); }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (Graph::Item* item : Areas().GetItems())
            names.push_back(Text(item->name));
        return names;
    }

    NuContainer* container;
    NuProductViewer* viewer = nullptr;
    // The product's own style, so the captions and their buttons are laid out.
    textured_test::SystemFonts fonts_;
    std::unique_ptr<NuTexturedStyle> style_{textured_test::MakeDefaultStyle()};
    // Declared after style_, so the editor would be destroyed before its style even without the
    // explicit resets.
    std::unique_ptr<NuAreasEditor> editor_;
};

TEST_F(AreasEditorTest, TheWindowHoldsItsControlsInTheirPlaces) {
    NuAreasEditor& editor = OpenEditor();
    EXPECT_EQ(Text(editor.GetIdentifier()), "NuEqualizerAreasEditor");
    EXPECT_EQ(Text(editor.GetCaption()), "Area settings");
    EXPECT_FALSE(editor.GetFlags().saveSubControlState);
    EXPECT_EQ(editor.GetWindow(), &editor);
    EXPECT_EQ(Text(editor.GetPresetManager().GetCategory()), "NuEqualizerAreasEditor");
    // The file name is the category followed by "presets.xml". The same stem names the root
    // element of kCollection below.
    EXPECT_EQ(Text(editor.GetPresetManager().GetPresetFileName()), "NuEqualizerAreasEditorpresets.xml");

    // The labels, their texts and the rows they share with their controls.
    const struct {
        NuControl* control;
        const char* id;
        const char* label;
    } labelled[] = {
        {NuModalScript::FindControl(*editor.GetGlobalsPanel(), S("RowHeight")), "RowHeight", "Row height"},
        {NuModalScript::FindControl(*editor.GetGlobalsPanel(), S("Opacity")), "Opacity", "Opacity"},
        {editor.GetNameEdit(), "Name", "Name"},
        {editor.GetColorButton(), "Color", "Color"},
        {editor.GetMinTracker(), "Min", "Min"},
        {editor.GetMaxTracker(), "Max", "Max"},
        {editor.GetRowTracker(), "Row", "Row"},
        {editor.GetHeightTracker(), "Height", "Height"},
    };
    for (const auto& row : labelled) {
        SCOPED_TRACE(row.id);
        ASSERT_NE(row.control, nullptr);
        EXPECT_EQ(Text(row.control->GetIdentifier()), row.id);
        // The label is reached through its control, which proves the link between the two as well
        // as the label's existence.
        auto* label = dynamic_cast<NuStatic*>(row.control->GetLinkedControl());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(Text(label->GetIdentifier()), std::string(row.id) + "Label");
        NuContentDataRef content;
        label->GetContent(content);
        EXPECT_EQ(Text(content.Get()->GetText()), row.label);
        // Equal y and a smaller x mean that the label stands in the same row, to the left of its
        // control.
        EXPECT_EQ(label->GetPositionInRoot().y, row.control->GetPositionInRoot().y);
        EXPECT_LT(label->GetPositionInRoot().x, row.control->GetPositionInRoot().x);
    }
    // The three check boxes below the grid, one band each, their texts as
    // the product words them.
    const struct {
        const char* id;
        const char* text;
    } boxes[] = {
        {"MaximizeRows", "Maximize rows|Makes the rows covert the entire area if possible."},
        {"FromTop", "Start on the top|Makes the first row at the top of the editor as opposed to bottom."},
        {"InvertRows", "Invert rows|Inverts the row order making the bottom one appear at the top."},
    };
    // Starts from Opacity, the second of the labelled controls. Each box then has to lie below the
    // one before it, which fixes their order as well as their place.
    int32_t below = labelled[1].control->GetPositionInRoot().y;
    for (const auto& box : boxes) {
        auto* check =
            dynamic_cast<NuCheckBoxWithInfo*>(NuModalScript::FindControl(*editor.GetGlobalsPanel(), S(box.id)));
        // A missing control and a control of another class both end as null here, so this one
        // check covers both before the pointer is used.
        ASSERT_NE(check, nullptr) << box.id;
        EXPECT_GT(check->GetPositionInRoot().y, below) << box.id;
        below = check->GetPositionInRoot().y;
        NuContentDataRef content;
        check->GetContent(content);
        // The text is read from the parsed document, not as plain text, because the title and its
        // help are two paragraphs; the "|" in the expected text marks the break between them.
        ASSERT_NE(content->GetSTML(), nullptr);
        EXPECT_EQ(Paragraphs(*content->GetSTML()), box.text);
    }

    // The globals across the top, the list at the left, the properties in
    // the rest, the OK button along the bottom.
    NuControl* list = editor.GetList();
    NuPanel* properties = editor.GetPropertiesPanel();
    NuPanel* globals = editor.GetGlobalsPanel();
    NuButton* ok = editor.GetOKButton();
    EXPECT_EQ(Text(list->GetIdentifier()), "ListBox");
    EXPECT_EQ(Text(list->GetCaption()), "Areas");
    EXPECT_EQ(Text(properties->GetCaption()), "Area properties");
    EXPECT_EQ(Text(globals->GetCaption()), "Global settings");
    EXPECT_EQ(Text(ok->GetIdentifier()), "okbutton");
    const NuPoint l = list->GetPositionInRoot();
    const NuPoint p = properties->GetPositionInRoot();
    const NuPoint g = globals->GetPositionInRoot();
    const NuPoint o = ok->GetPositionInRoot();
    // The minimum sizes are written in unscaled units, so they go through the window's scale
    // before they are compared with real widths.
    EXPECT_GE(list->GetWidth(), editor.ScaleX(200));
    EXPECT_GE(properties->GetWidth(), editor.ScaleX(200));
    // The -1 lets the panels touch: with the globals at y 30 and 100 high, their last row is 129
    // and the list may start at 130.
    EXPECT_GT(l.y, g.y + globals->GetHeight() - 1);
    EXPECT_EQ(p.y, l.y);
    EXPECT_GT(p.x, l.x + list->GetWidth() - 1);
    EXPECT_GT(o.y, p.y + properties->GetHeight() - 1);
    EXPECT_GT(o.y, l.y + list->GetHeight() - 1);
    EXPECT_GE(ok->GetHeight(), editor.ScaleY(20));
    // The editor is a window of its own, so positions in its root can be compared directly with
    // its width.
    EXPECT_LE(p.x + properties->GetWidth(), editor.GetWidth());

    // The caption: the full preset bar, no menu; the list's caption: Add
    // and Delete with their help.
    std::vector<std::string> captions;
    // Collects the caption buttons in their order. The comparison is with the whole list, so an
    // extra button, such as one for a menu, would fail it too.
    for (int32_t i = 0; i < editor.GetStateObjectCount(); ++i)
        if (auto* button = dynamic_cast<NuCaptionButton*>(editor.GetStateObject(i)))
            captions.push_back(Text(button->GetID()));
    EXPECT_EQ(captions, (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext"}));
    // GetText returns the markup source, so the tags are part of the expected string.
    EXPECT_EQ(Text(editor.GetAddButton()->GetText()), "<name><img icon=plus> button</name> adds a new area.");
    EXPECT_EQ(Text(editor.GetDeleteButton()->GetText()), "<name><img icon=minus> button</name> deletes selected area.");
    EXPECT_EQ(editor.GetList()->GetStateObjectCount(), 2);
}

TEST_F(AreasEditorTest, ValuesHaveTheirRangesAndSteps) {
    NuAreasEditor& editor = OpenEditor();
    auto* rowHeight = dynamic_cast<NuValueInt*>(
        static_cast<NuTracker*>(NuModalScript::FindControl(*editor.GetGlobalsPanel(), S("RowHeight")))->GetValue());
    auto* opacity = dynamic_cast<NuValuePercents*>(
        static_cast<NuTracker*>(NuModalScript::FindControl(*editor.GetGlobalsPanel(), S("Opacity")))->GetValue());
    // The casts check the value types; both pointers are used right below, so a wrong type has to
    // stop the test here.
    ASSERT_NE(rowHeight, nullptr);
    ASSERT_NE(opacity, nullptr);
    // The global values are bound straight to the graph's fields, which exist whether or not there
    // is an area.
    EXPECT_EQ(rowHeight->GetVariable(), &Areas().RowHeight);
    EXPECT_EQ(rowHeight->GetMinimum(), 2);
    EXPECT_EQ(rowHeight->GetMaximum(), 64);
    EXPECT_EQ(rowHeight->GetDefault(), 20);
    EXPECT_EQ(opacity->GetVariable(), &Areas().Alpha);
    EXPECT_EQ(opacity->GetMinimum(), 0.0);
    EXPECT_EQ(opacity->GetMaximum(), 1.0);
    EXPECT_EQ(opacity->GetDefault(), 0.5);
    const struct {
        NuValueInt& value;
        int minimum;
        int maximum;
    } own[] = {{editor.GetRowValue(), 0, 16}, {editor.GetHeightValue(), 1, 16}};
    for (const auto& row : own) {
        EXPECT_EQ(row.value.GetMinimum(), row.minimum);
        EXPECT_EQ(row.value.GetMaximum(), row.maximum);
        // The default equals the minimum: row 0, and height 1, since an area takes up at least one
        // row.
        EXPECT_EQ(row.value.GetDefault(), row.minimum);
        EXPECT_EQ(row.value.GetIncrement(), 1);
        EXPECT_EQ(row.value.GetMaximumIncrement(), 10);
        EXPECT_EQ(Text(row.value.GetFormat()), "{0}");
        // No area has been loaded in this test, so both values stand on their own storage instead
        // of a field of an area.
        EXPECT_TRUE(row.value.IsOwnStorage());
    }
    EXPECT_EQ(editor.GetRowTracker()->GetValue(), &editor.GetRowValue());
    EXPECT_EQ(editor.GetHeightTracker()->GetValue(), &editor.GetHeightValue());
}

TEST_F(AreasEditorTest, AddMakesAnUndefinedAreaAndTypingRenamesItAndItsRow) {
    NuAreasEditor& editor = OpenEditor();
    EXPECT_FALSE(editor.GetPropertiesPanel()->IsEnabledFlag()) << "no area to show";
    EXPECT_EQ(Text(editor.GetNameEdit()->GetText()), "");
    // The frequency trackers have no value at all without an area, unlike the row and height
    // values, which fall back on their own storage.
    EXPECT_EQ(editor.GetMinTracker()->GetValue(), nullptr);

    const int32_t repaints = ViewerRepaints();
    // The caption button is not a control itself, so the click is posted to the control that shows
    // it. It is queued, and takes effect in the Settle that follows.
    NuModalScript::PostClick(editor, *editor.GetAddButton()->GetShownBy());
    Settle();
    ASSERT_EQ(Areas().GetItems().GetCount(), 1);
    Graph::Item& added = *Areas().GetItems()[0];
    EXPECT_EQ(Text(added.name), "Undefined");
    EXPECT_EQ(added.GetCheck(), 3);
    EXPECT_EQ(editor.GetList()->GetCurrentIndex(), 0);
    EXPECT_TRUE(editor.GetPropertiesPanel()->IsEnabledFlag());
    // Pointers are compared, not numbers: the tracker has to edit the field of the new area
    // itself, so that no copying back is needed.
    EXPECT_EQ(editor.GetMinTracker()->GetValue(), &added.minimum);
    EXPECT_EQ(editor.GetMaxTracker()->GetValue(), &added.maximum);
    EXPECT_EQ(editor.GetRowValue().GetVariable(), &added.row);
    EXPECT_EQ(editor.GetHeightValue().GetVariable(), &added.height);
    EXPECT_TRUE(editor.GetColorButton()->IsBound());
    EXPECT_GT(ViewerRepaints(), repaints);
    // Focus on the name with all of its text selected lets the user type the new name at once,
    // replacing "Undefined".
    EXPECT_EQ(editor.GetFocus(), editor.GetNameEdit());
    int32_t first = 0;
    int32_t last = 0;
    editor.GetNameEdit()->GetSelection(first, last);
    EXPECT_EQ(first, 0);
    // "Undefined" has 9 characters, so a selection end of 8, counted inclusively, or of 9, counted
    // as one past the end, both cover it.
    EXPECT_GE(last, 8) << "the whole text";

    const char* typed[] = {"B", "Ba", "Bas", "Bass"};
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t before = ViewerRepaints();
        // Makes a string of one character, so each pass types a single key: at index 2 it is "s",
        // which turns "Ba" into "Bas". The name, the list's row and the viewer must follow every
        // key, not just the finished word.
        const char c[2] = {"Bass"[i], 0};
        Type(c);
        EXPECT_EQ(Text(added.name), typed[i]);
        EXPECT_EQ(Text(editor.GetList()->GetItem(0)->GetText()), typed[i]);
        EXPECT_GT(ViewerRepaints(), before) << typed[i];
    }

    // A second area goes at the end and becomes current; the first keeps
    // its name.
    editor.OnAdd();
    Settle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bass", "Undefined"}));
    EXPECT_EQ(editor.GetList()->GetCurrentIndex(), 1);
    // Typed without a click or a selection of its own: it replaces "Undefined" because adding an
    // area selects the name again.
    Type("Air");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bass", "Air"}));
    EXPECT_NE(Stored(Areas()).find("Name=\"Air\""), std::string::npos);
}

TEST_F(AreasEditorTest, DeleteKeepsTheCurrentIndexWithinTheAreas) {
    const struct {
        const char* name;
        int32_t current;
        std::vector<std::string> left;
        // The index stays where it was unless it passes the end: deleting 2 of three gives min(2,
        // 1) = 1, while deleting 1 leaves 1, which now means High, the area that followed.
        int32_t newCurrent;
    } cases[] = {
        {"the last of three", 2, {"Low", "Mid"}, 1},
        {"the first of three", 0, {"Mid", "High"}, 0},
        {"the middle one", 1, {"Low", "High"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Areas(), kThreeAreas);
        NuAreasEditor& editor = OpenEditor();
        editor.GetList()->SetCurrentIndex(c.current, true);
        Settle();
        // Makes sure that the properties already show the chosen area, so that the checks after
        // the deletion start from a known state.
        EXPECT_EQ(Text(editor.GetNameEdit()->GetText()), Names()[static_cast<size_t>(c.current)]);
        const int32_t repaints = ViewerRepaints();
        editor.OnDelete();
        Settle();
        EXPECT_EQ(Names(), c.left);
        EXPECT_EQ(editor.GetList()->GetCurrentIndex(), c.newCurrent);
        EXPECT_EQ(Text(editor.GetNameEdit()->GetText()), c.left[static_cast<size_t>(c.newCurrent)]);
        // The tracker must have been moved to the area now current; left as it was, it would point
        // into the deleted one.
        EXPECT_EQ(editor.GetMinTracker()->GetValue(), &Areas().GetItems()[c.newCurrent]->minimum);
        EXPECT_TRUE(editor.GetPropertiesPanel()->IsEnabledFlag());
        EXPECT_GT(ViewerRepaints(), repaints);
        // Destroys the editor before the next round loads new areas, because its controls are
        // bound to the present ones.
        editor_.reset();
    }
}

TEST_F(AreasEditorTest, DeletingTheOnlyAreaLeavesNoControlOnAnArea) {
    Load(Areas(), "<Areas><Item Name=\"Only\" Row=\"4\" Height=\"3\"/></Areas>");
    NuAreasEditor& editor = OpenEditor();
    // The value is bound to the area's own field, so this area must not go away before the value
    // has been moved elsewhere.
    EXPECT_EQ(editor.GetRowValue().GetVariable(), &Areas().GetItems()[0]->row);
    EXPECT_EQ(editor.GetRowValue().GetValue(), 4);
    editor.OnDelete();
    Settle();
    EXPECT_EQ(Areas().GetItems().GetCount(), 0);
    EXPECT_FALSE(editor.GetPropertiesPanel()->IsEnabledFlag());
    EXPECT_EQ(Text(editor.GetNameEdit()->GetText()), "");
    EXPECT_EQ(editor.GetMinTracker()->GetValue(), nullptr);
    EXPECT_EQ(editor.GetMaxTracker()->GetValue(), nullptr);
    EXPECT_FALSE(editor.GetColorButton()->IsBound());
    // Falling back on their own storage gives the row and height values something valid to read
    // and write once the area is gone.
    EXPECT_TRUE(editor.GetRowValue().IsOwnStorage());
    EXPECT_TRUE(editor.GetHeightValue().IsOwnStorage());

    // With no area Delete, and typing a name, change nothing.
    const std::string before = Stored(Areas());
    int32_t changes = 0;
    // Derives from NuEventTarget so that it can be attached to the editor's notification like any
    // other handler.
    struct Counter : NuEventTarget {
        int32_t* count = nullptr;
        void On() { ++*count; }
    } counter;
    counter.count = &changes;
    // Attached after the deletion above has settled, so its own notification is not counted and
    // the expected count is zero.
    editor.notify.AddMethodHandler(&counter, &Counter::On);
    editor.OnDelete();
    editor.GetNameEdit()->SetText(S("Ghost"));
    // The handler is called directly after the text is set, as if the user had typed the name.
    // With no current area it must neither write nor report a change.
    editor.OnNameChange();
    Settle();
    EXPECT_EQ(Stored(Areas()), before);
    EXPECT_EQ(changes, 0);
}

TEST_F(AreasEditorTest, PropertiesWriteTheCurrentAreaAndEveryChangeRepaintsTheViewer) {
    Load(Areas(), kThreeAreas);
    NuAreasEditor& editor = OpenEditor();
    // The reference is kept through all the changes below, which holds as long as the editor
    // changes the area in place and does not replace it.
    Graph::Item& low = *Areas().GetItems()[0];
    EXPECT_EQ(Text(editor.GetNameEdit()->GetText()), "Low");
    EXPECT_EQ(editor.GetColorButton()->GetColor().alpha, 0x80);

    // Each row acts through a control and checks the graph. Position 1.0 of the range 0 to 16
    // gives row 16; height 2 stepped by -20 stops at 1. The ends of the frequency range are
    // log10(20), about 1.301, and log10(20000), about 4.301, compared with a small tolerance.
    const struct {
        const char* what;
        void (*act)(NuAreasEditor& editor);
        bool (*check)(Graph& graph);
    } changes[] = {
        {"Row", [](NuAreasEditor& e) { e.GetRowTracker()->SetValue01(1.0); },
         [](Graph& g) { return g.GetItems()[0]->row == 16; }},
        {"Height", [](NuAreasEditor& e) { e.GetHeightTracker()->StepValue(-20); },
         [](Graph& g) { return g.GetItems()[0]->height == 1; }},
        {"Min", [](NuAreasEditor& e) { e.GetMinTracker()->SetValue01(0.0); },
         [](Graph& g) { return std::fabs(g.GetItems()[0]->minimum.GetValue() - std::log10(20.0)) < 1e-12; }},
        {"Max", [](NuAreasEditor& e) { e.GetMaxTracker()->SetValue01(1.0); },
         [](Graph& g) { return std::fabs(g.GetItems()[0]->maximum.GetValue() - std::log10(20000.0)) < 1e-12; }},
        {"Color", [](NuAreasEditor& e) {
             // The color is set first and reported second, so the handler finds the new one. The
             // four channels differ, so blue and alpha cannot be mistaken for one another or for
             // the other two.
             e.GetColorButton()->SetColor(NuColorBinding::Value(NuColor{1, 2, 3, 4}));
             e.GetColorButton()->NotifyChange();
         },
         [](Graph& g) { return g.GetItems()[0]->color.blue == 1 && g.GetItems()[0]->color.alpha == 4; }},
        {"RowHeight", [](NuAreasEditor& e) {
             // 100 steps are more than the whole range from 2 to 64, so the value must stop at the
             // minimum.
             static_cast<NuTracker*>(NuModalScript::FindControl(*e.GetGlobalsPanel(), S("RowHeight")))->StepValue(-100);
         },
         [](Graph& g) { return g.RowHeight == 2; }},
        {"Opacity", [](NuAreasEditor& e) {
             // The range is 0 to 1, so the position is the value itself, and 0.25 is exact enough
             // to be compared with ==.
             static_cast<NuTracker*>(NuModalScript::FindControl(*e.GetGlobalsPanel(), S("Opacity")))->SetValue01(0.25);
         },
         [](Graph& g) { return g.Alpha == 0.25; }},
        {"MaximizeRows", [](NuAreasEditor& e) {
             // The loaded areas leave this option off, so a single toggle has to turn it on; the
             // same goes for the two boxes below.
             static_cast<NuCheckBox*>(NuModalScript::FindControl(*e.GetGlobalsPanel(), S("MaximizeRows")))->Toggle();
         },
         [](Graph& g) { return g.MaximizeRows; }},
        {"FromTop", [](NuAreasEditor& e) {
             static_cast<NuCheckBox*>(NuModalScript::FindControl(*e.GetGlobalsPanel(), S("FromTop")))->Toggle();
         },
         [](Graph& g) { return g.FromTop; }},
        {"InvertRows", [](NuAreasEditor& e) {
             static_cast<NuCheckBox*>(NuModalScript::FindControl(*e.GetGlobalsPanel(), S("InvertRows")))->Toggle();
         },
         [](Graph& g) { return g.InvertRows; }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        // Counted anew for each change, so a control that fails to repaint the viewer is not
        // covered by the one before it.
        const int32_t before = ViewerRepaints();
        change.act(editor);
        Settle();
        EXPECT_TRUE(change.check(Areas()));
        EXPECT_GT(ViewerRepaints(), before);
    }
    EXPECT_EQ(&low, Areas().GetItems()[0]) << "the same area edited in place";

    // Another row: the controls follow it and leave the first one alone.
    editor.GetList()->SetCurrentIndex(2, true);
    Settle();
    EXPECT_EQ(Text(editor.GetNameEdit()->GetText()), "High");
    EXPECT_EQ(editor.GetRowValue().GetValue(), 3);
    // One step moves the third area from row 3 to row 4.
    editor.GetRowTracker()->StepValue(1);
    Settle();
    EXPECT_EQ(Areas().GetItems()[2]->row, 4);
    EXPECT_EQ(low.row, 16);
}

// --- The "Areas" button.

struct MenuChoice {
    // Set by the test: the value of the row to choose, which is compared with the item's value and
    // not with its position.
    int64_t value = 0;
    // Filled by ChooseInMenu with the text of each row, in menu order.
    std::vector<std::string> rows;
};

// Runs as a step of the modal script while the menu's own loop is active. It records the rows
// first and chooses afterwards, since choosing ends the menu.
void ChooseInMenu(NuWindow& window, void* context) {
    auto& choice = *static_cast<MenuChoice*>(context);
    auto* menu = dynamic_cast<NuMenu*>(&window);
    ASSERT_NE(menu, nullptr);
    for (int32_t i = 0; i < menu->GetCount(); ++i) {
        NuContentDataRef content = menu->GetItem(i)->content;
        // A row without content is kept as an empty string, so that indexes in rows still match
        // those of the menu.
        choice.rows.push_back(content.IsNull() ? std::string() : Text(content.Get()->GetText()));
    }
    for (int32_t i = 0; i < menu->GetCount(); ++i)
        if (menu->GetItem(i)->value == choice.value) {
            // Choose acts on the current row, so the row has to be made current first.
            menu->SetCurrentIndex(i, false);
            menu->Choose();
            return;
        }
    ADD_FAILURE() << "no row " << choice.value;
    // Closes the menu even though the row was not found; otherwise its loop would go on waiting
    // and the test would hang instead of failing.
    menu->CancelMenu();
}

// The two presets differ in what they leave out: Two sets RowHeight to 30, while One has none and
// so brings back the default of 20.
const char* const kCollection =
    "<NuEqualizerAreasEditorpresets>"
    "<preset name=\"Two\" RowHeight=\"30\"><Item Name=\"A\"/><Item Name=\"B\"/></preset>"
    "<preset name=\"One\"><Item Name=\"C\"/></preset>"
    "</NuEqualizerAreasEditorpresets>";

TEST_F(AreasEditorTest, APresetChosenInTheMenuReplacesTheAreasWithoutTheEditor) {
    Load(Areas(), kThreeAreas);
    WritePresets(kCollection);
    MenuChoice choice;
    // The second row: the menu follows the order of the file, with Two at 0 and One at 1.
    choice.value = 1;
    // The script has to be filled before the click, because the click runs the menu's loop and
    // does not return until the menu has closed.
    NuModalScript script;
    script.Call(S(""), ChooseInMenu, &choice);
    const int32_t repaints = ViewerRepaints();
    Click(viewer->GetAreasButton());
    EXPECT_TRUE(script.IsDone());
    ASSERT_EQ(script.GetLoopWindows().size(), 1u) << "only the menu";
    // At least two, as the menu has further rows after the presets.
    ASSERT_GE(choice.rows.size(), 2u);
    EXPECT_EQ(choice.rows[0], "Two");
    EXPECT_EQ(choice.rows[1], "One");
    EXPECT_EQ(Names(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(Areas().RowHeight, 20);
    EXPECT_GT(ViewerRepaints(), repaints);
    EXPECT_EQ(viewer->GetAreasEditing().GetOpenEditor(), nullptr) << "the editor lived only for the click";
}

TEST_F(AreasEditorTest, EditOrAnUnreadableCollectionOpensTheEditor) {
    const struct {
        const char* name;
        const char* collection;  // null: no file
        bool menu;
    } cases[] = {
        {"Edit", kCollection, true},
        {"no collection", nullptr, false},
        {"an unreadable collection", "<<not xml", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts without a file, so the case with no collection does not find the one
        // that the round before it has written.
        if (NuFile::Exists(PresetPath()))
            NuFile::Delete(PresetPath());
        if (c.collection != nullptr)
            WritePresets(c.collection);
        Load(Areas(), kThreeAreas);
        MenuChoice choice;
        // The row that opens the editor carries this value, far away from the preset rows, whose
        // values are their positions.
        choice.value = 100000;
        // The script's functions capture nothing, so what they see is passed out through this
        // struct and the context pointer.
        struct Seen {
            NuControl* viewer = nullptr;
            std::string caption;
            int32_t areas = 0;
            bool enabled = false;
            int32_t repaintsAtAdd = 0;
            int32_t repaintsAfterAdd = 0;
        } seen;
        seen.viewer = viewer;
        NuModalScript script;
        // The menu step is added just for a readable collection. In the other cases the button
        // opens the editor directly, and a step waiting for a menu would never be done.
        if (c.menu)
            script.Call(S(""), ChooseInMenu, &choice);
        script.Call(
            S("Area settings"),
            [](NuWindow& window, void* context) {
                auto& s = *static_cast<Seen*>(context);
                // Casting to a reference throws if the script has met some other window, so no
                // null check is needed.
                auto& editor = dynamic_cast<NuAreasEditor&>(window);
                s.caption = Text(editor.GetCaption());
                s.areas = editor.GetList()->GetCount();
                s.enabled = editor.GetPropertiesPanel()->IsEnabledFlag();
                // Taken before OnAdd. The repaint follows through queued handlers, which is why
                // the count is read again in a separate step.
                s.repaintsAtAdd = s.viewer->GetInvalidateCount();
                editor.OnAdd();
            },
            &seen);
        // The loop has run the change's handlers before its next step.
        script.Call(
            S("Area settings"),
            [](NuWindow&, void* context) {
                auto& s = *static_cast<Seen*>(context);
                s.repaintsAfterAdd = s.viewer->GetInvalidateCount();
            },
            &seen);
        // The OK button ends the editor's modal loop, and with it the click on the "Areas" button
        // below.
        script.Click(S("Area settings"), S("okbutton"));
        const int32_t repaints = ViewerRepaints();
        Click(viewer->GetAreasButton());
        EXPECT_TRUE(script.IsDone());
        // Two loops where the menu came first and then the editor, one where the editor opened at
        // once.
        EXPECT_EQ(script.GetLoopWindows().size(), c.menu ? 2u : 1u);
        EXPECT_EQ(seen.caption, "Area settings");
        EXPECT_EQ(seen.areas, 3);
        EXPECT_TRUE(seen.enabled);
        EXPECT_GT(seen.repaintsAfterAdd, seen.repaintsAtAdd) << "the viewer repaints while the editor is open";
        EXPECT_EQ(Names(), (std::vector<std::string>{"Low", "Mid", "High", "Undefined"})) << "kept after OK";
        EXPECT_GT(ViewerRepaints(), repaints);
        EXPECT_EQ(viewer->GetAreasEditing().GetOpenEditor(), nullptr);
    }
}

// A host can load a state while the modal editor is open: the areas its
// controls show are replaced, and no control may read a freed one (the
// address sanitizer tree sees it when the old areas are deleted at once).
TEST_F(AreasEditorTest, AHostStateLoadWhileTheEditorIsOpenMovesItsControlsToTheNewAreas) {
    // Without a preset file the button opens the editor directly, so the script needs no step for
    // a menu.
    if (NuFile::Exists(PresetPath()))
        NuFile::Delete(PresetPath());
    // Prepares the host's state in advance: the graph takes on the single area Other, the product
    // is saved with it, and then the three areas are put back for the editor to show.
    Load(Areas(), "<Areas><Item Name=\"Other\" Row=\"4\"><Min value=\"3.5\"/></Item></Areas>");
    NuXMLItem state(S("settings"));
    rig.product->SaveToNode(&state);
    Load(Areas(), kThreeAreas);

    struct Seen {
        TonalignAudioEffectPlugin* product;
        NuXMLItem* state;
        NuProductViewer* viewer;
        std::string nameBefore, nameAfter;
        double minBefore = 0, minAfter = 0;
        bool boundToNew = false;
        int32_t rowsAfter = 0;
    } seen{rig.product.get(), &state, viewer, {}, {}};
    NuModalScript script;
    script.Call(
        S("Area settings"),
        [](NuWindow& window, void* context) {
            auto& s = *static_cast<Seen*>(context);
            auto& editor = dynamic_cast<NuAreasEditor&>(window);
            s.nameBefore = Text(editor.GetNameEdit()->GetText());
            // Replaces the product's areas while the editor's controls are still bound to the old
            // ones; they are moved later, by FlushElementStates.
            s.product->LoadFromNode(s.state);
            // Painted before the user-interface thread hears of the load:
            // the controls still read the replaced area, which is alive.
            window.Invalidate();
            NuGetEventProcessor().ExecuteEvents();
            // Read through the tracker's pointer into the replaced area, which still holds the
            // minimum of Low, 1.5.
            s.minBefore = editor.GetMinTracker()->GetValue()->GetNormalised();
            // Here the viewer learns of the load and moves the open editor to the new areas; from
            // this point on the controls must show Other.
            s.viewer->FlushElementStates();
            s.nameAfter = Text(editor.GetNameEdit()->GetText());
            s.minAfter = editor.GetMinTracker()->GetValue()->GetNormalised();
            auto& graph = s.product->GetEqualizer().areas;
            // The count is checked first so that the index is valid. The pointer comparison proves
            // that the tracker was bound anew and does not merely show an equal number.
            s.boundToNew = graph.GetItems().GetCount() == 1 &&
                           editor.GetMinTracker()->GetValue() == &graph.GetItems()[0]->minimum;
            s.rowsAfter = editor.GetList()->GetCount();
        },
        &seen);
    script.Click(S("Area settings"), S("okbutton"));
    Click(viewer->GetAreasButton());
    EXPECT_TRUE(script.IsDone());
    EXPECT_EQ(seen.nameBefore, "Low");
    EXPECT_EQ(seen.nameAfter, "Other");
    EXPECT_LT(seen.minBefore, seen.minAfter) << "from 10^1.5 Hz to 10^3.5 Hz";
    EXPECT_TRUE(seen.boundToNew);
    EXPECT_EQ(seen.rowsAfter, 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"Other"});
}

// --- Presets.

TEST_F(AreasEditorTest, TheBarStepsThroughPresetsAndTheEditorShowsThem) {
    Load(Areas(), kThreeAreas);
    WritePresets(kCollection);
    NuAreasEditor& editor = OpenEditor();
    // The sequence is One, Two, One. Going back to One has to return RowHeight from 30 to 20,
    // although that preset does not mention it, so nothing may be left over from the preset
    // before.
    const struct {
        int32_t step;
        std::vector<std::string> names;
        int32_t rowHeight;
    } steps[] = {
        {1, {"C"}, 20},
        {1, {"A", "B"}, 30},
        {-1, {"C"}, 20},
    };
    // The first step clicks the real button, which covers its connection to the presets; the
    // others call the preset manager with a signed step.
    bool first = true;
    for (const auto& s : steps) {
        const int32_t repaints = ViewerRepaints();
        if (first) {
            // The bar's own button in the window's caption.
            NuCaptionButton* next = nullptr;
            for (int32_t i = 0; i < editor.GetStateObjectCount(); ++i)
                if (auto* button = dynamic_cast<NuCaptionButton*>(editor.GetStateObject(i)))
                    if (button->GetID() == S("presetnext"))
                        next = button;
            ASSERT_NE(next, nullptr);
            // The button is a part of the caption and can be clicked only once some control shows
            // it.
            ASSERT_NE(next->GetShownBy(), nullptr);
            NuModalScript::PostClick(editor, *next->GetShownBy());
            first = false;
        } else {
            ASSERT_TRUE(editor.GetPresetManager().LoadAdjacentPreset(&editor, s.step));
        }
        Settle();
        EXPECT_EQ(Names(), s.names);
        EXPECT_EQ(Areas().RowHeight, s.rowHeight);
        EXPECT_EQ(editor.GetList()->GetCount(), static_cast<int32_t>(s.names.size()));
        EXPECT_EQ(Text(editor.GetNameEdit()->GetText()), s.names[0]) << "current clamped to the new areas";
        // Each preset replaces the areas, so the tracker has to be bound to the first of the new
        // ones.
        EXPECT_EQ(editor.GetMinTracker()->GetValue(), &Areas().GetItems()[0]->minimum);
        EXPECT_GT(ViewerRepaints(), repaints);
    }
}

TEST_F(AreasEditorTest, AStoredPresetAppliedToOtherAreasGivesTheSameStoredForm) {
    Load(Areas(), kThreeAreas);
    // Both globals are moved off their defaults, so a preset that left them out would give a
    // different stored form.
    Areas().Alpha = 0.25;
    Areas().FromTop = true;
    NuAreasEditor& editor = OpenEditor();
    NuXMLItem preset(S("preset"));
    // Saves into an element in memory, so this test needs no preset file.
    ASSERT_TRUE(NuPresetOperations<NuAreasEditor>::Save(editor, preset, 0, nullptr, true));
    // A preset in a collection carries a name. It belongs to the preset and must not show up in
    // the stored form of the areas.
    preset.SetAttribute(S("name"), S("Mine"));

    // Declared before the second editor, which works on it by reference and so has to be destroyed
    // first.
    Graph other;
    NuAreasEditor second(nullptr, S(NuAreasEditing::kWindowIdentifier), other);
    ASSERT_TRUE(second.GetPresetManager().LoadPresetItem(preset, nullptr));
    // Comparing the stored texts covers all areas and globals at once, including those that no
    // control shows at the moment.
    EXPECT_EQ(Stored(other), Stored(Areas()));
    EXPECT_EQ(second.GetList()->GetCount(), 3);
    EXPECT_EQ(Text(second.GetNameEdit()->GetText()), "Low");
}

TEST_F(AreasEditorTest, HostilePresetBodiesLoadWithinTheEditorRanges) {
    NuAreasEditor& editor = OpenEditor();
    // Each number breaks its range in some way: RowHeight 0 is below 2, Alpha 7 above 1, Row 99
    // above 16 and Height -5 below 1. The color is not readable, the minimum is not a number, and
    // 1e999 is beyond the largest double, about 1.8e308.
    const char* body =
        "<preset name=\"bad\" RowHeight=\"0\" Alpha=\"7\"><Item Name=\"x\" Row=\"99\" Height=\"-5\" Color=\"zz\">"
        "<Min value=\"nan\"/><Max value=\"1e999\"/></Item></preset>";
    NuXMLItem preset;
    NuMemoryStream in;
    in.AttachData(reinterpret_cast<const uint8_t*>(body), static_cast<int32_t>(std::strlen(body)));
    ASSERT_TRUE(preset.Load(in));
    // Bad values do not make the load fail; the preset is accepted and its values are brought into
    // range.
    ASSERT_TRUE(editor.GetPresetManager().LoadPresetItem(preset, &editor));
    Settle();
    ASSERT_EQ(Areas().GetItems().GetCount(), 1);
    const Graph::Item& item = *Areas().GetItems()[0];
    // Bounds are checked and not exact values, so it stays open whether a bad value is clamped or
    // replaced by the default.
    EXPECT_GE(Areas().RowHeight, 2);
    EXPECT_LE(Areas().RowHeight, 64);
    EXPECT_GE(Areas().Alpha, 0.0);
    EXPECT_LE(Areas().Alpha, 1.0);
    EXPECT_GE(item.row, 0);
    EXPECT_LE(item.row, 16);
    EXPECT_GE(item.height, 1);
    EXPECT_LE(item.height, 16);
    // A value that is infinite or not a number would spread through every later calculation of a
    // position, so being finite is the least that is asked of both frequencies.
    EXPECT_TRUE(std::isfinite(item.minimum.GetValue()));
    EXPECT_TRUE(std::isfinite(item.maximum.GetValue()));
    // The editor's values must agree with the graph, so the correction has to be made in the
    // stored area and not just in what is displayed.
    EXPECT_EQ(editor.GetRowValue().GetValue(), item.row);
    EXPECT_EQ(editor.GetHeightValue().GetValue(), item.height);
}

}  // namespace
