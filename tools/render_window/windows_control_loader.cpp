// A window loaded from a description with every control, layout and value
// element, the combo edit's drop-down as it opens, a menu bar with its
// first menu, and the grouped picker dialog, in the default style at three
// size factors.
#include <deque>
#include <memory>
#include <string>

#include "core/content_data.h"
#include "core/string_list.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tools/render_window/help_windows.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/composite/control_loader.h"
#include "ui/files/framework_dialogs.h"
#include "ui/lists/combo_menu.h"
#include "ui/lists/menu_bar.h"
#include "ui/lists/string_list_box_with_tree.h"
#include "ui/lists/tree_control.h"
#include "ui/presets/color_editor.h"
#include "ui/style/textured_style.h"
#include "ui/window/std_metric.h"

namespace {

// Turns XML window descriptions into live control trees and registers them, along with two
// hand-built menus and a picker dialog, at three size factors. A description passes through Parse
// into an NuXMLItem, and NuControlLoader::LoadTree fills a styled root from it. The catalogue
// receives lambdas that hold just the factor, so a window is built when its lambda runs. The
// creators for file and colour controls are added before a description that names such elements is
// loaded. The two menus share one style slot, while the picker dialog owns its style.
const char* const kDefinition = R"(<w>
  <occupyborder x1="6" y1="6" x2="6" y2="6"/>
  <top layoutspace="4">
    <menubar><item text="File"><item text="Open"/></item><item text="Edit"><item text="Copy"/></item><item text="Help"/></menubar>
    <static text="Loaded from a description" space="4"/>
  </top>
  <bottom layoutspace="4">
    <button text="OK"/><repeaterbutton text="Repeat"/><checkbox text="Check"/><progressbar value="40"/>
  </bottom>
  <left layoutspace="4">
    <panel sizex="170">
      <vertical layoutspace="3">
        <edit text="Edit"/>
        <comboedit text="48000"><items><item text="44100"/><item text="48000"/></items></comboedit>
        <multilineedit text="Multi&#10;line" sizey="40"/>
        <multilinestatic text="A wrapping label that needs two lines."/>
        <colorselectbutton/>
      </vertical>
    </panel>
  </left>
  <right layoutspace="4">
    <container>
      <grid columns="2">
        <static text="Frequency"/><tracker><value type="frequency"/></tracker>
        <static text="Pitch"/><rotator><value type="pitch"/></rotator>
        <static text="Range"/><tracker><value type="int" value="2"/><maxvalue type="int" value="7"/></tracker>
        <static text="Icon"/><switcher><value type="stdicon" value="ok"/></switcher>
        <knob hspan="2"><value type="percents" value="0.4"/></knob>
      </grid>
    </container>
  </right>
  <corner><control target="corner2"/></corner>
  <horizontal layoutspace="4">
    <tabset/>
    <listbox/>
    <treecontrol/>
    <scrollbar/>
    <zoomer/>
    <vector2deditor/>
  </horizontal>
  <overlay><splitter/></overlay>
</w>)";

// Every control element name the loader knows, each with an id, for the
// documentation page of one window.
const char* const kDocumentedDefinition = R"(<w id="controls">
  <occupyborder x1="6" y1="6" x2="6" y2="6"/>
  <top layoutspace="4">
    <menubar id="menubar"><item text="File"><item text="Open"/></item><item text="Edit"><item text="Copy"/></item><item text="Help"/></menubar>
    <static id="static" text="Every control a description can hold" space="4"/>
  </top>
  <bottom layoutspace="4">
    <button id="button" text="OK"/><repeaterbutton id="repeaterbutton" text="Repeat"/><checkbox id="checkbox" text="Check"/>
    <progressbar id="progressbar" value="40"/>
  </bottom>
  <left layoutspace="4">
    <panel id="panel" sizex="180">
      <vertical layoutspace="3">
        <edit id="edit" text="Edit"/>
        <comboedit id="comboedit" text="48000"><items><item text="44100"/><item text="48000"/></items></comboedit>
        <multilineedit id="multilineedit" text="Multi&#10;line" sizey="40"/>
        <multilinestatic id="multilinestatic" text="A wrapping label that needs two lines."/>
        <colorselectbutton id="colorselectbutton"/>
      </vertical>
    </panel>
  </left>
  <right layoutspace="4">
    <container id="values">
      <grid columns="2">
        <static id="frequencylabel" text="Frequency"/><tracker id="tracker"><value type="frequency"/></tracker>
        <static id="pitchlabel" text="Pitch"/><rotator id="rotator"><value type="pitch"/></rotator>
        <static id="iconlabel" text="Icon"/><switcher id="switcher"><value type="stdicon" value="ok"/></switcher>
        <knob id="knob" hspan="2"><value type="percents" value="0.4"/></knob>
      </grid>
    </container>
  </right>
  <top layoutspace="4">
    <container id="lists" sizey="150">
      <horizontal layoutspace="4">
        <tabset id="tabset"/>
        <listbox id="listbox"/>
        <treecontrol id="treecontrol"/>
        <scrollbar id="scrollbar"/>
        <zoomer id="zoomer"/>
        <vector2deditor id="vector2deditor"/>
      </horizontal>
    </container>
  </top>
  <corner><control id="control" target="corner2"/></corner>
  <container id="body" clientlayout="1">
    <grid columns="2" layoutspace="4">
      <grapheditor id="grapheditor"/>
      <coloreditor id="coloreditor"/>
      <signalgeneratoreditor id="signalgeneratoreditor"/>
      <fileselector id="fileselector"/>
      <container id="folders">
        <horizontal layoutspace="4">
          <directorytree id="directorytree"/>
          <filelistbox id="filelistbox"/>
          <splitter id="splitter"/>
        </horizontal>
      </container>
    </grid>
  </container>
</w>)";

// NuXMLItem loads from a stream, so the text first goes into one held in memory; no file on disk
// is involved.
NuXMLItem Parse(const char* document) {
    const std::string text(document);
    NuMemoryStream stream;
    // size() leaves out the terminating null, so the stream holds the document's characters and
    // nothing after them.
    stream.Write(text.data(), static_cast<int32_t>(text.size()));
    // Writing leaves the position behind the last byte. Without going back to the start, Load
    // would begin reading there and find no document.
    stream.Seek(0, NuStream::kSeekBegin);
    NuXMLItem item;
    item.Load(stream);
    return item;
}

// The new root is moved into LoadTree and the result is wrapped again, so the caller owns the
// whole tree. The parsed element is a local that lives until the tree is complete.
std::unique_ptr<NuWindow> Loaded(double factor) {
    const NuXMLItem element = Parse(kDefinition);
    return std::unique_ptr<NuWindow>(
        NuControlLoader::LoadTree(std::make_unique<NuStyledRoot>("loaded window", factor), element));
}

}  // namespace

// Adds the creators itself, so a caller from another source file needs no registration beforehand.
// They are therefore added again for each window built, and adding them has to stay repeatable.
std::unique_ptr<NuWindow> NuMakeDocumentedControlsWindow(double factor) {
    NuAddFileControlCreators();
    NuAddColorControlCreators();
    const NuXMLItem element = Parse(kDocumentedDefinition);
    return std::unique_ptr<NuWindow>(
        NuControlLoader::LoadTree(std::make_unique<NuStyledRoot>("Korvell Controls", factor), element));
}

namespace {

// SetStyle takes a plain pointer, so something has to own the style after the building function
// returns; this static does. It is a single slot: building the next menu deletes the style of the
// one before, which must be finished with it by then.
std::unique_ptr<NuTexturedStyle>& MenuStyle() {
    static std::unique_ptr<NuTexturedStyle> style;
    return style;
}

// The combo edit's drop-down as its button opens it.
std::unique_ptr<NuWindow> ComboDropDown(double factor) {
    // The new style is made first, then reset deletes the old one. The factor reaches the menu
    // through this style alone.
    MenuStyle().reset(NuMakeBuiltInStyle(factor).release());
    auto menu = std::make_unique<NuComboMenu>(nullptr, NuString());
    menu->SetStyle(MenuStyle().get());
    for (const char* text : {"44100", "48000", "88200", "96000"})
        menu->AddItem(new NuComboEdit::MenuItem(NuString(text)));
    // Index 1 is the second entry, "48000".
    menu->SetCurrentIndex(1, false);
    // Comes last because the size depends on the style and on all four entries.
    menu->SizeToItems();
    return menu;
}

// A bar with its first item pressed, and that item's menu as it opens.
std::unique_ptr<NuWindow> Bar(double factor) {
    const NuXMLItem element = Parse(
        R"(<w><top><menubar><item text="File"><item text="Open"/><item text="Save"/></item><item text="Edit"><item text="Copy"/></item><item text="Help"/></menubar></top></w>)");
    auto root = std::unique_ptr<NuWindow>(
        NuControlLoader::LoadTree(std::make_unique<NuStyledRoot>("menu bar", factor), element));
    // The menu bar is the one control in this description, so it is looked for as the root's first
    // child. If another type stood there, the cast would give null and the bar would be drawn with
    // no item pressed.
    if (auto* bar = dynamic_cast<NuMenuBar*>(root->GetChild(0)))
        bar->SetHotItem(0);
    return root;
}

// The entries are written out here and not read from the description in Bar, so a change to one
// does not reach the other.
std::unique_ptr<NuWindow> BarMenu(double factor) {
    MenuStyle().reset(NuMakeBuiltInStyle(factor).release());
    auto menu = std::make_unique<NuMenu>(nullptr, NuString());
    menu->SetStyle(MenuStyle().get());
    // Counts the entries in list order: "Open" gets 0, "Save as" 2 and "Close" 3.
    int32_t i = 0;
    for (const char* text : {"Open", "Save", "Save as", "Close"})
        menu->AddItem(new NuMenuItem(NuContentData::CreateFromString(NuString(text), 24), i++));
    menu->SetCurrentIndex(0, false);
    menu->SizeToItems();
    return menu;
}

// Made before the window that is drawn with it, gone after it.
struct OwnStyle {
    explicit OwnStyle(double factor) : style(NuMakeBuiltInStyle(factor)) {}
    std::unique_ptr<NuTexturedStyle> style;
};

// The picker over parameter names as the parameter selector splits them,
// one entry preselected.
class PickerDialog : private OwnStyle, public NuStringListBoxWithTreeWindow {
public:
    // Bases are constructed in the order of the class's base list and destroyed in reverse.
    // OwnStyle has to stay first there, so that the style exists before the window and outlives
    // it.
    explicit PickerDialog(double factor)
        : OwnStyle(factor),
          NuStringListBoxWithTreeWindow(NuString("ParameterSelector"), NuString("Select parameter"),
                                        NuString("Global")) {
        SetStyle(style.get());
        // The tree took its row height from the style it was built under
        // (the catalogue's plain one): give it this style's rows, in style
        // units.
        GetPicker().GetTree()->SetItemHeight(NuMakeBuiltInStyle(1.0)->GetMetric(NuStdMetric::DefaultTreeItemHeight));
        GetFlags().autoSaveState = false;
        // Entries are numbered in list order, from 0 for "Level" to 9 for "Preset trigger - next".
        // Inserting a name shifts the values behind it, including the one selected below.
        int64_t value = 0;
        for (const char* name : {"Level", "Band 1 - Frequency", "Band 1 - Gain", "Band 1 - Q",
                                 "Band 1 - Dynamics - Threshold", "Band 1 - Dynamics - Ratio", "Band 2 - Frequency",
                                 "Band 2 - Gain", "Preset trigger - previous", "Preset trigger - next"}) {
            // A fresh list for each name, so the parts of one do not run into the next.
            NuStringList parts;
            // "Band 1 - Dynamics - Threshold" gives three parts, while "Level" has no separator
            // and stays whole. The spaces belong to the separator, so a bare hyphen inside a name
            // does not split it.
            NuString(name).SplitNoCase(NuString(" - "), parts);
            AddItem(parts, value++);
        }
        // Value 2 is "Band 1 - Gain", the third name.
        SetValue(2);
    }
    // The children go while their style is still set and alive; then the window lets go of it.
    // OwnStyle frees it last, after the window base is destroyed.
    ~PickerDialog() override {
        DestroyChildren(0);
        SetStyle(nullptr);
    }
};

}  // namespace

void NuRegisterControlLoaderWindows(NuWindowCatalogue& c) {
    NuAddFileControlCreators();
    NuAddColorControlCreators();
    // A deque leaves its elements in place when it grows at the end, so the c_str pointers handed
    // out stay valid. A vector would move the strings, and short ones keep their characters inside
    // the string object. Being static, the names last beyond this call.
    static std::deque<std::string> names;
    const auto keep = [](std::string name) { return names.emplace_back(std::move(name)).c_str(); };
    // The loaded window's width per factor: at 1.0 its controls' minimal
    // widths exceed the scaled width.
    const struct {
        double factor;
        const char* suffix;
        // Not derived from the factor: 866 at 1.0 would scale to 1732 at 2.0, where 1542 is used.
        int32_t loadedWidth;
    } scales[] = {{1.0, "", 866}, {1.5, " x1.5", 1239}, {2.0, " x2", 1542}};
    for (const auto& s : scales) {
        // A copy for the lambdas to capture by value, since the scales array is gone when they run
        // later.
        const double factor = s.factor;
        // The cast cuts off any fraction; a height of 420 at 1.5 becomes 630.
        const auto scaled = [factor](int32_t v) { return static_cast<int32_t>(v * factor); };
        c.Add(keep(std::string("loaded window") + s.suffix), s.loadedWidth, scaled(420), [factor] { return Loaded(factor); });
        c.Add(keep(std::string("documented controls") + s.suffix), scaled(kNuDocumentedControlsWidth),
              scaled(kNuDocumentedControlsHeight), [factor] { return NuMakeDocumentedControlsWindow(factor); });
        // Dialogs are added without a size, so the builder has to give the window its own, here
        // through SizeToItems.
        c.AddDialog(keep(std::string("combo drop-down") + s.suffix), [factor] { return ComboDropDown(factor); });
        c.Add(keep(std::string("menu bar") + s.suffix), scaled(300), scaled(60), [factor] { return Bar(factor); });
        c.AddDialog(keep(std::string("menu bar menu") + s.suffix), [factor] { return BarMenu(factor); });
        c.AddDialog(keep(std::string("picker dialog") + s.suffix),
                    [factor] { return std::unique_ptr<NuWindow>(new PickerDialog(factor)); });
    }
}
