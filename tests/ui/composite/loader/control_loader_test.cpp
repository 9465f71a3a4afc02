// Windows built from descriptions: the walk, the creators of every element
// name, value elements and the errors that reach the caller.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>

#include "audio/signal_generator.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "io/xml_item.h"
#include "tests/io/xml_test_support.h"
#include "ui/composite/control_loader.h"
#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/control_value.h"
#include "ui/controls/progress_bar.h"
#include "ui/controls/scroll_bar.h"
#include "ui/files/framework_dialogs.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/presets/color_editor.h"
#include "ui/values/value.h"
#include "ui/values/value_number.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"

namespace {

// The file and colour controls register from their own libraries.
const bool gUpperCreators = (NuAddFileControlCreators(), NuAddColorControlCreators(), true);

// Parses the text into an item and returns it by value, so a test can keep the element and load
// from it more than once.
NuXMLItem Element(const std::string& document) {
    NuXMLItem item;
    LoadText(item, document);
    return item;
}

// Turns the compiler's mangled type name into readable C++. When that fails the mangled name
// itself is returned, so the caller still gets some text to compare.
std::string ClassName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 ? name : type.name();
    // The demangled name is allocated with malloc and belongs to the caller; it is released after
    // being copied into result. After a failure it is null, which free accepts.
    std::free(name);
    // 64-bit integers are long long on Windows.
    for (size_t at; (at = result.find("long long")) != std::string::npos;)
        result.replace(at, 9, "long");
    return result;
}

std::string Id(const NuControl* control) { return NuToStdString(control->GetID()); }

// One line per control (class, id, value texts), then one per layout with
// the ids of its items; children indented under their parent.
void Dump(const NuControl* control, const std::string& indent, std::string& out) {
    // typeid on the dereferenced pointer gives the class the creator really built, not NuControl,
    // the static type.
    out += indent + ClassName(typeid(*control));
    // A control without an id in the description keeps a number as its id. Ids that start with a
    // digit are left out, so the dump does not depend on how many controls were made before.
    if (!control->GetID().IsEmpty() && (control->GetID().GetChar(0) < u'0' || control->GetID().GetChar(0) > u'9'))
        out += " " + Id(control);
    if (const auto* valued = dynamic_cast<const NuControlValue*>(control)) {
        // A control can take values and have none; then nothing is added to its line. The maximum
        // is a separate object with a type of its own, as on the knob with an int value and an
        // int64 maximum.
        if (NuValue* value = valued->GetValue())
            out += " value " + ClassName(typeid(*value)) + "=" + NuToStdString(value->GetText());
        if (NuValue* value = valued->GetMaxValue())
            out += " max " + ClassName(typeid(*value)) + "=" + NuToStdString(value->GetText());
    }
    // Asks the parent, because being the client control is recorded there. This mark is how the
    // dump shows a client control, which stands in none of its parent's layouts.
    if (control->GetParent() != nullptr && control->GetParent()->GetClientControl() == control)
        out += " client";
    out += "\n";
    // The inner parts of composite controls are their own business.
    if (typeid(*control) != typeid(NuControl) && typeid(*control) != typeid(NuPanel) &&
        typeid(*control) != typeid(NuContainer))
        return;
    // Exact NuControl, NuPanel and NuContainer objects get this far; a class derived from them has
    // ended after its own line. The layouts come before the children, so each layout's item order
    // can be read apart from the order of creation.
    for (int32_t i = 0; i < control->GetLayoutCount(); ++i) {
        const NuLayout* layout = control->GetLayoutAt(i);
        out += indent + "  [" + ClassName(typeid(*layout));
        for (int32_t j = 0; j < layout->GetChildCount(); ++j)
            out += " " + Id(layout->GetChild(j));
        out += "]\n";
    }
    // The recursion follows the child list and indents by two more spaces, the same depth as the
    // layout lines above.
    for (int32_t i = 0; i < control->GetChildCount(); ++i)
        Dump(control->GetChild(i), indent + "  ", out);
}

// The outermost element describes root itself and not a child of it: its id replaces "root", while
// its name has no influence on the class. That is why the dumps start with "NuControl w" for an
// element called window.
std::string Load(NuControl& root, const std::string& document) {
    NuXMLItem element = Element(document);
    root.LoadFromXml(element);
    std::string out;
    Dump(&root, "", out);
    return out;
}

// Gives the message of a NuException, or "no error", so that a table can expect either one. Any
// other exception type passes through and fails the test. What was built before the throw goes
// with the local root.
std::string ErrorOf(const std::string& document) {
    NuControl root(nullptr, NuString("root"));
    try {
        Load(root, document);
    } catch (const NuException& e) {
        return NuToStdString(e.GetMessageText());
    }
    return "no error";
}

}  // namespace

TEST(ControlLoaderTest, EveryNameIsRegisteredOnceInItsOwnTable) {
    // Fills the registry by hand, so the test also holds when it runs alone and no window has been
    // loaded yet.
    NuControlLoader::Fill();
    const NuControlLoaderRegistry& registry = NuGetControlLoaderRegistry();
    EXPECT_TRUE(registry.IsFilled());
    // 31 controls and 10 layouts; the value types are all here.
    EXPECT_EQ(registry.GetValueCreatorCount(), 30);
    // The mixed spellings are intended: a lookup ignores case, and "Top" and "OCCUPYBORDER" must
    // find the same creators as the lower-case names.
    for (const char* name : {"grid", "Top", "OCCUPYBORDER", "button", "filelistbox", "fileselector",
                             "directorytree", "coloreditor", "colorselectbutton", "vector2deditor",
                             "SignalGeneratorEditor"})
        EXPECT_NE(registry.FindCreator(NuString(name)), nullptr) << name;
    // The two tables are separate: a value type is not found as a control or layout, nor a control
    // as a value type. A description can therefore not create a button by naming it as the type of
    // a value.
    EXPECT_EQ(registry.FindCreator(NuString("int")), nullptr);
    EXPECT_EQ(registry.FindValueCreator(NuString("button")), nullptr);
    EXPECT_NE(registry.FindValueCreator(NuString("Int32")), nullptr);
}

namespace {

// Every control, layout and value element name of the loader.
const char* const kDefinition = R"(<window id="w">
  <top layoutspace="2">
    <static id="title" caption="Title" space="4"/>
    <multilinestatic id="notes"/>
  </top>
  <bottom>
    <button id="ok" caption="OK"/>
    <repeaterbutton id="repeat"/>
    <checkbox id="check"/>
  </bottom>
  <left>
    <panel id="side">
      <vertical>
        <edit id="name"/>
        <comboedit id="combo" items="a|b"/>
        <multilineedit id="text"/>
      </vertical>
    </panel>
  </left>
  <right>
    <container id="tools">
      <grid columns="2">
        <tracker id="freq"><value type="frequency"/></tracker>
        <rotator id="pitch"><value type="pitch"/></rotator>
        <knob id="range"><value type="int" max="10"/><maxvalue type="int64" value="7"/></knob>
        <switcher id="icon"><value type="stdicon" value="ok"/></switcher>
        <tracker id="logf"><value type="frequencylog"/></tracker>
        <tracker id="n16"><value type="int16"/></tracker>
        <tracker id="f"><value type="float"/></tracker>
        <tracker id="d"><value type="double"/></tracker>
        <tracker id="sd"><value type="stepdouble"/></tracker>
        <tracker id="pc"><value type="percents"/></tracker>
        <tracker id="sg"><value type="signalgeneratorshape"/></tracker>
        <tracker id="fl"><value type="frequencylinear"/></tracker>
        <tracker id="vol"><value type="volume"/></tracker>
        <tracker id="pan"><value type="panorama"/></tracker>
        <tracker id="ms"><value type="timems"/></tracker>
        <tracker id="i32"><value type="int32"/></tracker>
        <switcher id="bmp"><value type="stdbitmap"/></switcher>
        <switcher id="cur"><value type="stdcursor"/></switcher>
        <switcher id="font"><value type="stdfont"/></switcher>
        <switcher id="color"><value type="stdcolor"/></switcher>
        <switcher id="hl"><value type="horizontalobjectlayout"/></switcher>
        <switcher id="vl"><value type="verticalobjectlayout"/></switcher>
        <switcher id="lang"><value type="language"/></switcher>
        <switcher id="country"><value type="country"/></switcher>
        <switcher id="prio"><value type="threadpriority"/></switcher>
        <switcher id="ctype"><value type="controltype"/></switcher>
        <switcher id="cap"><value type="captiontype"/></switcher>
        <switcher id="modal"><value type="modalvalue"/></switcher>
        <switcher id="cb"><value type="checkboxstate"/></switcher>
      </grid>
    </container>
  </right>
  <horizontal>
    <tabset id="tabs"/>
    <menubar id="menu"><item text="File"><item text="Open"/></item></menubar>
    <listbox id="list"/>
    <treecontrol id="tree"/>
    <progressbar id="progress"/>
    <scrollbar id="scroll"/>
    <zoomer id="zoom"/>
    <splitter id="split"/>
  </horizontal>
  <corner>
    <control id="c0" target="Corner2"/>
  </corner>
  <overlay>
    <grapheditor id="graph"/>
    <vector2deditor id="vector"/>
    <signalgeneratoreditor id="generator" type="Saw"/>
  </overlay>
  <occupyborder x1="1" y1="2" x2="3" y2="4"/>
  <control id="body" clientlayout="1">
    <directorytree id="dirs"/>
    <filelistbox id="files"/>
    <fileselector id="selector"/>
    <coloreditor id="colors"/>
    <colorselectbutton id="pick"/>
  </control>
  <int id="notacontrol"/>
  <unknown><button id="lost"/></unknown>
</window>)";

// Each control's line is followed by its layouts and then by its children. The overlay element
// appears as NuLayoutSwitch, and NuLayoutOccupyBorder has no items. The elements "notacontrol",
// "unknown" and the button "lost" inside it have no line, since they create nothing. The menu's
// items are missing because the dump stops at composite controls. "int" and "int32" give the same
// class.
const char* const kExpectedDump = R"(NuControl w
  [NuLayoutTop title notes]
  [NuLayoutBottom ok repeat check]
  [NuLayoutLeft side]
  [NuLayoutRight tools]
  [NuLayoutHorizontal tabs menu list tree progress scroll zoom split]
  [NuLayoutCorner c0]
  [NuLayoutSwitch graph vector generator]
  [NuLayoutOccupyBorder]
  NuStatic title
  NuStaticMultiLine notes
  NuButton ok
  NuRepeaterButton repeat
  NuCheckBox check
  NuPanel side
    [NuLayoutVertical name combo text]
    NuEdit name
    NuComboEdit combo
    NuMultiLineEdit text
  NuContainer tools
    [NuLayoutGrid freq pitch range icon logf n16 f d sd pc sg fl vol pan ms i32 bmp cur font color hl vl lang country prio ctype cap modal cb]
    NuTracker freq value NuValueFrequency=1000.000000
    NuRotator pitch value NuValuePitch=1.000000
    NuKnob range value NuValueNumber<int, int, 1, 0>=0 max NuValueNumber<long, long, 1, 0>=7
    NuSwitcher icon value NuValueEnum<NuStdIcon>=ok
    NuTracker logf value NuValueFrequencyLog=2.000000
    NuTracker n16 value NuValueNumber<short, int, 1, 0>=0
    NuTracker f value NuValueNumber<float, double, 0, 0>=0.000000
    NuTracker d value NuValueNumber<double, double, 0, 0>=0.000000
    NuTracker sd value NuValueStepDouble=0.000000
    NuTracker pc value NuValuePercents=0.000000
    NuTracker sg value NuValueSignalGeneratorShape=5.000000
    NuTracker fl value NuValueFrequencyLinear=1000.000000
    NuTracker vol value NuValueVolume=1.000000
    NuTracker pan value NuValuePan=0.000000
    NuTracker ms value NuValueTimeMS=1.000000
    NuTracker i32 value NuValueNumber<int, int, 1, 0>=0
    NuSwitcher bmp value NuValueEnum<NuStdBitmap>=yes
    NuSwitcher cur value NuValueEnum<NuStdCursor>=arrow
    NuSwitcher font value NuValueEnum<NuStdFont>=normal
    NuSwitcher color value NuValueEnum<NuStdColor>=text
    NuSwitcher hl value NuValueEnum<NuHorizontalObjectLayout>=Left
    NuSwitcher vl value NuValueEnum<NuVerticalObjectLayout>=Top
    NuSwitcher lang value NuValueEnum<NuLocale::Language>=Default
    NuSwitcher country value NuValueEnum<NuLocale::Country>=Default
    NuSwitcher prio value NuValueEnum<NuThread::Priority>=Idle
    NuSwitcher ctype value NuValueEnum<NuControlType>=empty
    NuSwitcher cap value NuValueEnum<NuCaptionType>=none
    NuSwitcher modal value NuValueEnum<NuModalValue>=none
    NuSwitcher cb value NuValueEnum<NuCheckBoxState>=off
  NuTabSet tabs
  NuMenuBar menu
  NuListBox list
  NuTreeControl tree
  NuProgressBar progress
  NuScrollBar scroll
  NuZoomer zoom
  NuSplitter split
  NuControl c0
  NuGraphEditor graph
  NuVector2DEditor vector
  NuSignalGeneratorEditor generator
  NuControl body client
    NuDirectoryTreeControl dirs
    NuFileListBox files
    NuFileSelector selector
    NuColorEditor colors
    NuColorSelectButton pick
)";

}  // namespace

TEST(ControlLoaderTest, TheTestDefinitionBuildsDepthFirst) {
    NuControl root(nullptr, NuString("root"));
    // The whole text is compared at once, so a change in order, class, default value or layout
    // membership shows up. A new element in the definition needs its line in the expected dump,
    // and its id in the line of its layout.
    EXPECT_EQ(Load(root, kDefinition), kExpectedDump);
}

TEST(ControlLoaderTest, NamesIgnoreCaseAndUnknownOrValueNamesCreateNothing) {
    NuControl root(nullptr, NuString("root"));
    // Five elements with two results: both spellings of button create one, int is a value type,
    // and the unknown element is skipped together with the valid button inside it.
    Load(root, R"(<w><BUTTON id="b"/><Button/><int id="i"/><nothing><button id="lost"/></nothing></w>)");
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_NE(dynamic_cast<NuButton*>(root.GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<NuButton*>(root.GetChild(1)), nullptr);
    // The second button has no id attribute, and loading must not blank the one it was constructed
    // with.
    EXPECT_NE(root.GetChild(1)->GetID(), NuString()) << "without an id the control keeps its number";
    EXPECT_EQ(root.GetLayoutCount(), 0) << "controls directly under a control are in no layout";
}

TEST(ControlLoaderTest, LayoutElementsRouteTheirChildrenAndReadItemAttributes) {
    NuControl root(nullptr, NuString("root"));
    Load(root, R"(<w>
      <top><button id="t1" space="4"/><button id="t2"/></top>
      <bottom><button id="b1"/></bottom>
      <grid columns="2"><button id="g1" hspan="2"/><button id="g2"/><button id="g3"/></grid>
      <left><control id="client" clientlayout="1"/><control id="l1"/></left>
    </w>)");
    // One layout for each layout element, in document order: top, bottom, grid, left. The indices
    // used below depend on this.
    ASSERT_EQ(root.GetLayoutCount(), 4);
    const NuLayout* top = root.GetLayoutAt(0);
    ASSERT_EQ(top->GetChildCount(), 2);
    EXPECT_EQ(Id(top->GetChild(0)), "t1");
    EXPECT_EQ(top->GetChild(0)->GetLayoutSpace(), 4);
    // The space belongs to the item that names it: 4 on the first button does not carry over to
    // the next.
    EXPECT_EQ(top->GetChild(1)->GetLayoutSpace(), 0);
    ASSERT_EQ(root.GetLayoutAt(1)->GetChildCount(), 1);
    EXPECT_EQ(Id(root.GetLayoutAt(1)->GetChild(0)), "b1");
    const auto* grid = dynamic_cast<const NuLayoutGrid*>(root.GetLayoutAt(2));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    // Two columns: g1 takes both cells of the first row, g2 and g3 one cell each of the second.
    EXPECT_EQ(grid->GetRowCount(), 2) << "the spanning button fills the first row";
    const NuLayout* left = root.GetLayoutAt(3);
    // Although the client control is written inside the left element, it becomes root's client
    // control and the layout keeps just "l1".
    ASSERT_EQ(left->GetChildCount(), 1) << "the client control stays out of the layout";
    EXPECT_EQ(Id(left->GetChild(0)), "l1");
    ASSERT_NE(root.GetClientControl(), nullptr);
    EXPECT_EQ(Id(root.GetClientControl()), "client");
}

TEST(ControlLoaderTest, DefinitionErrorsReachTheCallerWithTheirMessages) {
    struct Case {
        const char* document;
        const char* message;
    };
    // A missing attribute and a wrong value give different messages. The knob case puts the fault
    // two levels down, in a grid inside a panel, to show that the levels between let the exception
    // through. The last case is the valid counterpart of the first ones: an occupyborder with its
    // four numbers and no child, and a corner target written in lower case.
    const Case cases[] = {
        {R"(<w><occupyborder><button/></occupyborder></w>)",
         "Service \"add control to occupy-space layout\" is not implemented."},
        {R"(<w><corner><button target="middle"/></corner></w>)", "Invalid target for corner layout."},
        {R"(<w><corner><button/></corner></w>)", "Could not find required attribute (target)."},
        {R"(<w><tracker><value min="1"/></tracker></w>)", "Could not find required attribute (type)."},
        {R"(<w><panel><grid><knob><Value/></knob></grid></panel></w>)", "Could not find required attribute (type)."},
        {R"(<w><occupyborder x1="1" y1="2" x2="3" y2="4"/><corner><button target="corner2"/></corner></w>)",
         "no error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.document), c.message) << c.document;
}

TEST(ControlLoaderTest, AWindowWhoseDefinitionThrowsIsDiscardedWhole) {
    NuXMLItem bad = Element(R"(<w><panel><button id="made"/><corner><button target="x"/></corner></panel></w>)");
    try {
        // LoadTree takes over the new window. By the time the corner's target is rejected the
        // panel and the button "made" exist already, and all of it has to be destroyed during the
        // throw, since the caller has nothing left to delete.
        NuControlLoader::LoadTree(std::make_unique<NuControl>(nullptr, NuString("w")), bad);
        // Reached when nothing was thrown; without it a definition that loads would pass
        // unnoticed.
        FAIL() << "the definition throws";
    } catch (const NuException& e) {
        EXPECT_EQ(NuToStdString(e.GetMessageText()), "Invalid target for corner layout.");
    }
    // A good definition after the failed one shows that the exception leaves the loader usable.
    // The finished window is handed back, and the test owns it again.
    NuXMLItem good = Element(R"(<w><button id="b"/></w>)");
    std::unique_ptr<NuControl> window(
        NuControlLoader::LoadTree(std::make_unique<NuControl>(nullptr, NuString("w")), good));
    EXPECT_EQ(window->GetChildCount(), 1);
}

TEST(ControlLoaderTest, DefaultsOfConstructedControlsAndValues) {
    NuControl root(nullptr, NuString("root"));
    Load(root, R"(<w><scrollbar/><progressbar/><tracker><value type="frequency"/></tracker>
                  <tracker><value type="int" max="10"/></tracker><tracker><value type="button"/></tracker></w>)");
    // Children keep the document's order: 0 is the scroll bar, 1 the progress bar, 2 to 4 the
    // trackers. The last tracker is created although its value is not.
    ASSERT_EQ(root.GetChildCount(), 5);
    auto* scroll = dynamic_cast<NuScrollBar*>(root.GetChild(0));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->GetMinimum(), 0);
    EXPECT_EQ(scroll->GetMaximum(), 100);
    EXPECT_EQ(scroll->GetPageSize(), 10);
    EXPECT_EQ(scroll->GetPosition(), 0);
    EXPECT_EQ(scroll->GetStep(), 1);
    auto* frequency = dynamic_cast<NuControlValue*>(root.GetChild(2))->GetValue();
    ASSERT_NE(frequency, nullptr);
    EXPECT_EQ(frequency->GetText(), NuString("1000.000000"));
    // The cast works on the concrete value class, so it also checks that "int" makes a NuValueInt.
    // With only max given, the minimum stays at 0.
    auto* range = dynamic_cast<NuValueInt*>(dynamic_cast<NuControlValue*>(root.GetChild(3))->GetValue());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->GetMinimum(), 0);
    EXPECT_EQ(range->GetMaximum(), 10);
    // A type that is present but unknown leaves the control without a value and throws nothing,
    // whereas a value element with no type attribute at all is an error.
    EXPECT_EQ(dynamic_cast<NuControlValue*>(root.GetChild(4))->GetValue(), nullptr) << "a control name is no type";
}

TEST(ControlLoaderTest, TwoThreadsLoadingAtOnceFillTheRegistryOnce) {
    // Both threads load from this one element, so the loader may only read it while it builds. The
    // controls are separate, since each pass makes its own root.
    NuXMLItem element = Element(R"(<w><top><button/><tracker><value type="int"/></tracker></top></w>)");
    auto load = [&element] {
        for (int i = 0; i < 20; ++i) {
            NuControl root(nullptr, NuString("root"));
            root.LoadFromXml(element);
        }
    };
    std::thread first(load), second(load);
    // Both threads have ended before the registry is examined, so the counts are read while nobody
    // can be adding to it.
    first.join();
    second.join();
    const NuControlLoaderRegistry& registry = NuGetControlLoaderRegistry();
    EXPECT_EQ(registry.GetValueCreatorCount(), 30);
    // Counts the entries actually listed in the buckets and compares the sum with the registry's
    // own counter. The two would differ if an entry were lost from a bucket or added without being
    // counted.
    int32_t listed = 0;
    for (int32_t i = 0; i < NuControlLoaderRegistry::kCreatorBuckets; ++i)
        listed += registry.GetCreatorBucket(i).GetCount();
    EXPECT_EQ(listed, registry.GetCreatorCount());
    // 31 controls and 10 layouts. Had both threads filled the table one after the other, the
    // number would be higher or the sum above would not match.
    EXPECT_EQ(registry.GetCreatorCount(), 41);
}

namespace {

// The caller owns the new value; null stands for a type that is not registered. The element is
// destroyed on return, so the value has to have taken everything it needs from it by then.
std::unique_ptr<NuValue> MakeValue(const std::string& document) {
    NuXMLItem element = Element(document);
    return std::unique_ptr<NuValue>(NuControlLoader::CreateValue(&element));
}

// Asks for the text at a relative position, where 0.0 is the first content and 1.0 the last. The
// value itself is const and does not move.
std::string At(const NuValue& value, double position) { return NuToStdString(value.GetContentAt(position)->GetText()); }
// Asks for the text of a step by its number, counted from 0.
std::string Step(const NuValue& value, int32_t step) {
    return NuToStdString(value.GetContentAtIndex(step)->GetText());
}

}  // namespace

TEST(ControlLoaderTest, ValueTypesStartWithTheirDefaults) {
    auto log = MakeValue(R"(<value type="frequencylog"/>)");
    auto* frequency = dynamic_cast<NuValueDouble*>(log.get());
    ASSERT_NE(frequency, nullptr);
    // This type works on the logarithm of the frequency: 2.0 stands for 100, and the limits 20 and
    // 20000 become about 1.301 and 4.301. The plain frequency type starts at 1000 instead.
    EXPECT_EQ(frequency->GetValue(), 2.0);
    EXPECT_DOUBLE_EQ(frequency->GetMinimum(), std::log10(20.0));
    EXPECT_DOUBLE_EQ(frequency->GetMaximum(), std::log10(20000.0));
    auto made = MakeValue(R"(<value type="pitch"/>)");
    auto* pitch = dynamic_cast<NuValueDouble*>(made.get());
    ASSERT_NE(pitch, nullptr);
    EXPECT_EQ(pitch->GetValue(), 1.0);
    EXPECT_EQ(pitch->GetMinimum(), 0.25);
    EXPECT_EQ(pitch->GetMaximum(), 4.0);
    EXPECT_EQ(NuToStdString(pitch->GetFormat()), "{0;+.02}");
    // The range is 4.0 - 0.25 = 3.75: the small increment is a hundredth of it and the large one a
    // tenth. These numbers have no exact binary form, so they are compared with a tolerance,
    // unlike 0.25, 1.0 and 4.0 above.
    EXPECT_DOUBLE_EQ(pitch->GetIncrement(), 0.0375);
    EXPECT_DOUBLE_EQ(pitch->GetMaximumIncrement(), 0.375);
    // CreateValue answers an unknown type with null, not with an exception, so callers have to
    // check the result.
    EXPECT_EQ(MakeValue(R"(<value type="button"/>)"), nullptr);
}

TEST(ControlLoaderTest, StepTextsOfTheLoadersValueTypes) {
    enum Kind { kAt, kStep };
    struct Case {
        const char* type;
        Kind kind;
        double where;  // a position, or a step number
        const char* text;
    };
    // The whole-number types run from 0 to 100 by default, so 0.5 is 50. Positions round to the
    // nearest step: 0.004 gives 0.4 and thus 0, 0.005 gives 0.5 and thus 1. The icons have steps 0
    // to 52; step 53 is just past the end and has an empty text. The numbered steps also fix the
    // order of the names, so inserting an entry in the middle of a list moves the ones after it.
    const Case cases[] = {
        {"int64", kAt, 0.5, "50"},
        {"int64", kAt, 0.004, "0"},
        {"int64", kAt, 0.005, "1"},
        {"int16", kAt, 1.0, "100"},
        {"stdicon", kAt, 1.0, "phone"},
        {"stdicon", kAt, 0.0, "left"},
        {"stdicon", kStep, 29, "ok"},
        {"stdicon", kStep, 53, ""},
        {"checkboxstate", kAt, 0.5, "on"},
        {"checkboxstate", kAt, 0.24, "off"},
        {"language", kStep, 1, "C"},
        {"country", kStep, 240, "Zimbabwe"},
        {"horizontalobjectlayout", kStep, 0, "Left"},
        {"horizontalobjectlayout", kStep, 1, "Center"},
        {"horizontalobjectlayout", kStep, 2, "Right"},
        {"controltype", kStep, 21, "menubar"},
        {"threadpriority", kStep, 6, "Critical"},
    };
    for (const Case& c : cases) {
        auto value = MakeValue(std::string("<value type=\"") + c.type + "\"/>");
        ASSERT_NE(value, nullptr) << c.type;
        // One field holds positions and step numbers alike; a double represents these small whole
        // numbers exactly, so the cast loses nothing.
        EXPECT_EQ(c.kind == kStep ? Step(*value, static_cast<int32_t>(c.where)) : At(*value, c.where), c.text)
            << c.type << " " << c.where;
    }
    EXPECT_EQ(MakeValue(R"(<value type="stdicon"/>)")->GetStepCount(), 53);
    // Step 240, "Zimbabwe" in the table above, is thus the last of 241.
    EXPECT_EQ(MakeValue(R"(<value type="country"/>)")->GetStepCount(), 241);
}

TEST(ControlLoaderTest, AValueControlLoadedAgainWithoutValueEndsWithoutOne) {
    NuControl root(nullptr, NuString("root"));
    Load(root, R"(<w><tracker><VALUE type="int" max="10"/></tracker></w>)");
    auto* tracker = dynamic_cast<NuControlValue*>(root.GetChild(0));
    ASSERT_NE(tracker, nullptr);
    ASSERT_NE(tracker->GetValue(), nullptr) << "the sub-element's name ignores case";
    // A value made from a description belongs to the control, which has to delete it when it is
    // replaced or when the control goes.
    EXPECT_TRUE(tracker->HasValueFlag(NuControlValue::kOwnsValue));
    // Under ASan a second free or a leak of the first value shows here.
    NuXMLItem bare = Element(R"(<tracker/>)");
    // Loads the same control a second time from an element that has no value. Loading starts over
    // and does not add to what was there: the old value is released, and the pointer and the
    // ownership flag are cleared together.
    tracker->LoadFromXml(bare);
    EXPECT_EQ(tracker->GetValue(), nullptr);
    EXPECT_FALSE(tracker->HasValueFlag(NuControlValue::kOwnsValue));
}

TEST(ControlLoaderTest, SignalGeneratorEditorsFromADescription) {
    NuControl root(nullptr, NuString("root"));
    // The two type names differ in case on purpose, "Saw" and "sine", as the name of the shape is
    // matched without regard to it.
    Load(root, R"(<w><signalgeneratoreditor id="saw" type="Saw"/><signalgeneratoreditor id="sine" type="sine"/></w>)");
    ASSERT_EQ(root.GetChildCount(), 2);
    auto* saw = dynamic_cast<NuSignalGeneratorEditor*>(root.GetChild(0));
    auto* sine = dynamic_cast<NuSignalGeneratorEditor*>(root.GetChild(1));
    ASSERT_NE(saw, nullptr);
    ASSERT_NE(sine, nullptr);
    // The type attribute ends up as a position on the shape scale: 12 for the saw and 5 for the
    // sine. 5 is also what a signalgeneratorshape value starts with in the dump above.
    EXPECT_EQ(saw->GetGenerator().ShapePosition, 12.0);
    EXPECT_EQ(sine->GetGenerator().ShapePosition, 5.0);
    EXPECT_NE(&saw->GetGenerator(), &sine->GetGenerator()) << "each edits its own generator";
    EXPECT_EQ(saw->GetStyleCode(), 0u);

    // The Shape and Harmonics buttons switch the pages.
    saw->Actualise();
    // Triggers the button's click event directly and then runs the event processor, so anything
    // the handler has queued is done before the checks. The record is local and lives until the
    // queue has been worked off.
    auto click = [](NuButton* button) {
        NuOnClickParams record;
        record.sender = button;
        button->click.CallWith(record);
        NuGetEventProcessor().ExecuteEvents();
    };
    // Goes to the second page, back to the first and to the second again, so that switching is
    // seen in both directions and also works after a return.
    const struct {
        int32_t button;
        uint32_t mode;
    } steps[] = {{1, 1u}, {0, 0u}, {1, 1u}};
    for (const auto& step : steps) {
        click(saw->GetModeButton(step.button));
        EXPECT_EQ(saw->GetGenerator().Mode, step.mode);
        // The mode in the generator and the visible page must agree: after each click one of the
        // two pages shows and the other is hidden.
        EXPECT_EQ(saw->GetPage(0)->IsVisible(), step.mode == 0);
        EXPECT_EQ(saw->GetPage(1)->IsVisible(), step.mode == 1);
    }
}
