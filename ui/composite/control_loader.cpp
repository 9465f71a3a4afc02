/*
 * Turns XML elements into controls, layouts and values by looking their names up in the registry.
 * Fill puts the built-in creators and then the added installers into the registry, under one lock.
 * Each child element goes through CreateChild, whose creator reads the element and comes back to
 * LoadChildren or to the hook set by Install for the next level, so a description is built depth
 * first. Controls end in LoadAndPlace, which puts them into the newest layout of their parent when
 * they were named inside a layout element.
 */
#include "ui/composite/control_loader.h"

#include <mutex>
#include <vector>

#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/container.h"
#include "ui/controls/control_value.h"
#include "ui/controls/edit.h"
#include "ui/controls/knob.h"
#include "ui/controls/panel.h"
#include "ui/controls/progress_bar.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/splitter.h"
#include "ui/controls/static.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tab_set.h"
#include "ui/controls/tracker.h"
#include "ui/controls/vector_editor.h"
#include "ui/controls/zoomer.h"
#include "ui/graphs/graph_editor.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/lists/combo_menu.h"
#include "ui/lists/list_box.h"
#include "ui/lists/menu_bar.h"
#include "ui/lists/tree_control.h"
#include "ui/values/unit_values.h"
#include "ui/values/value_enum.h"
#include "ui/values/value_number.h"
#include "ui/window/layout.h"

namespace {

constexpr uint8_t kControlTextFlags = 24;
constexpr uint8_t kWrappingTextFlags = 8;

NuContentDataRef EmptyText() { return NuContentData::CreateFromString(NuString(), kControlTextFlags); }

template <typename Make>
class LayoutCreator : public NuControlLoaderCreator {
public:
    LayoutCreator(const char* name, Make make) : NuControlLoaderCreator(NuString(name)), make_(make) {}
    // A layout is no parent of controls: the elements inside it become children of the same parent
    // control, and the flag true sends them into the parent's newest layout, which is the one just
    // made. The layout reads its own settings before its children are added. The incoming flag is
    // not needed, since the layout belongs to the parent as soon as it is made.
    void Create(NuControl* parent, NuXMLItem* element, bool) override {
        NuLayout* layout = make_(parent);
        layout->LoadFromXml(*element);
        NuControlLoader::LoadChildren(parent, element, true);
    }

private:
    Make make_;
};

template <typename Make>
NuControlLoaderCreator* MakeLayout(const char* name, Make make) {
    // The template deduces the lambda's type, which cannot be written out. The caller passes the
    // new object straight on to AddCreator, which owns it from then on.
    return new LayoutCreator<Make>(name, make);
}

template <typename T>
class ValueCreator : public NuControlLoaderValueCreator {
public:
    explicit ValueCreator(const char* name) : NuControlLoaderValueCreator(NuString(name)) {}
    // The type is fixed by T, and the element supplies the definition, such as what LoadDefinition
    // reads from it. The caller gets ownership with the return.
    NuValue* Create(NuXMLItem* element) override {
        auto* value = new T();
        // Until the return nobody else holds the value, so a definition that throws has to delete
        // it here before the exception goes on.
        try {
            value->LoadDefinition(*element);
        } catch (...) {
            delete value;
            throw;
        }
        return value;
    }
};

// The strings are the element names that descriptions use, so renaming one breaks the descriptions
// that name it. The order of the lines has no effect on lookup, because the registry sorts each
// bucket by name.
void AddLayouts(NuControlLoaderRegistry& r) {
    r.AddCreator(MakeLayout("grid", [](NuControl* o) -> NuLayout* { return new NuLayoutGrid(o, 1, 0); }));
    r.AddCreator(MakeLayout("top", [](NuControl* o) -> NuLayout* { return new NuLayoutTop(o); }));
    r.AddCreator(MakeLayout("left", [](NuControl* o) -> NuLayout* { return new NuLayoutLeft(o); }));
    r.AddCreator(MakeLayout("right", [](NuControl* o) -> NuLayout* { return new NuLayoutRight(o); }));
    r.AddCreator(MakeLayout("bottom", [](NuControl* o) -> NuLayout* { return new NuLayoutBottom(o); }));
    r.AddCreator(MakeLayout("corner", [](NuControl* o) -> NuLayout* { return new NuLayoutCorner(o); }));
    r.AddCreator(MakeLayout("vertical", [](NuControl* o) -> NuLayout* { return new NuLayoutVertical(o); }));
    r.AddCreator(MakeLayout("horizontal", [](NuControl* o) -> NuLayout* { return new NuLayoutHorizontal(o); }));
    // The element name and the class differ here: overlay makes a NuLayoutSwitch.
    r.AddCreator(MakeLayout("overlay", [](NuControl* o) -> NuLayout* { return new NuLayoutSwitch(o); }));
    r.AddCreator(MakeLayout("occupyborder",
                            [](NuControl* o) -> NuLayout* { return new NuLayoutOccupyBorder(o, 0, 0, 0, 0); }));
}

// Classes whose constructors need just a parent and an identifier use NuControlLoaderControl; the
// others get a lambda that supplies the further arguments. Those arguments are starting values,
// since LoadAndPlace reads the element right after construction. The identifier starts empty for
// the same reason.
void AddControls(NuControlLoaderRegistry& r) {
    using C = NuControl*;
    const NuString id;
    r.AddCreator(new NuControlLoaderControl<NuControl>("control"));
    r.AddCreator(NuMakeControlCreator("panel", [](C p) -> C { return new NuPanel(p, NuString(), true); }));
    r.AddCreator(NuMakeControlCreator("container", [](C p) -> C { return new NuContainer(p, NuString(), false); }));
    r.AddCreator(NuMakeControlCreator("static", [](C p) -> C { return new NuStatic(p, NuString(), EmptyText(), false); }));
    r.AddCreator(NuMakeControlCreator("multilinestatic", [](C p) -> C {
        return new NuStaticMultiLine(p, NuString(), NuString(), kWrappingTextFlags);
    }));
    r.AddCreator(NuMakeControlCreator("button", [](C p) -> C { return new NuButton(p, NuString(), EmptyText()); }));
    r.AddCreator(
        NuMakeControlCreator("repeaterbutton", [](C p) -> C { return new NuRepeaterButton(p, NuString(), EmptyText()); }));
    r.AddCreator(NuMakeControlCreator("checkbox", [](C p) -> C { return new NuCheckBox(p, NuString(), EmptyText()); }));
    // Combo edits come only from descriptions: their drop-downs with them.
    NuInstallComboMenu();
    r.AddCreator(NuMakeControlCreator("comboedit", [](C p) -> C { return new NuComboEdit(p, NuString(), NuString()); }));
    r.AddCreator(NuMakeControlCreator("edit", [](C p) -> C { return new NuEdit(p, NuString(), NuString(), true); }));
    r.AddCreator(NuMakeControlCreator("multilineedit",
                             [](C p) -> C { return new NuMultiLineEdit(p, NuString(), NuString(), true); }));
    r.AddCreator(NuMakeControlCreator("tabset", [](C p) -> C { return new NuTabSet(p, NuString(), false); }));
    r.AddCreator(new NuControlLoaderControl<NuListBox>("listbox"));
    r.AddCreator(new NuControlLoaderControl<NuTreeControl>("treecontrol"));
    r.AddCreator(new NuControlLoaderControl<NuMenuBar>("menubar"));
    r.AddCreator(new NuControlLoaderControl<NuProgressBar>("progressbar"));
    // The numbers are what the scroll bar starts with before its element is read.
    r.AddCreator(NuMakeControlCreator("scrollbar", [](C p) -> C { return new NuScrollBar(p, NuString(), 0, 0, 100, 0, 10, 1); }));
    r.AddCreator(NuMakeControlCreator("tracker", [](C p) -> C { return new NuTracker(p, NuString(), nullptr, false); }));
    r.AddCreator(new NuControlLoaderControl<NuRotator>("rotator"));
    r.AddCreator(new NuControlLoaderControl<NuKnob>("knob"));
    r.AddCreator(new NuControlLoaderControl<NuZoomer>("zoomer"));
    r.AddCreator(NuMakeControlCreator("splitter", [](C p) -> C { return new NuSplitter(p, NuString(), false); }));
    r.AddCreator(new NuControlLoaderControl<NuSwitcher>("switcher"));
    r.AddCreator(new NuControlLoaderControl<NuGraphEditor>("grapheditor"));
    r.AddCreator(new NuControlLoaderControl<NuVector2DEditor>("vector2deditor"));
    // Its own default generator, style code 0, columns option 0.
    r.AddCreator(NuMakeControlCreator("signalgeneratoreditor", &NuCreateSignalGeneratorEditor));
}

// These names are matched against the "type" attribute in CreateValue, not against element names,
// and live in a table of their own. A value type can therefore share a name with a control without
// a clash.
void AddValues(NuControlLoaderRegistry& r) {
    r.AddValueCreator(new ValueCreator<NuValueInt>("int"));
    // int and int32 are two names for the same class, so each needs its own creator object.
    r.AddValueCreator(new ValueCreator<NuValueInt>("int32"));
    r.AddValueCreator(new ValueCreator<NuValueInt64>("int64"));
    r.AddValueCreator(new ValueCreator<NuValueShort>("int16"));
    r.AddValueCreator(new ValueCreator<NuValueFloat>("float"));
    r.AddValueCreator(new ValueCreator<NuValueDouble>("double"));
    r.AddValueCreator(new ValueCreator<NuValueStepDouble>("stepdouble"));
    r.AddValueCreator(new ValueCreator<NuValuePercents>("percents"));
    r.AddValueCreator(new ValueCreator<NuValueSignalGeneratorShape>("signalgeneratorshape"));
    r.AddValueCreator(new ValueCreator<NuValueFrequency>("frequency"));
    r.AddValueCreator(new ValueCreator<NuValueFrequencyLog>("frequencylog"));
    r.AddValueCreator(new ValueCreator<NuValueFrequencyLinear>("frequencylinear"));
    r.AddValueCreator(new ValueCreator<NuValueVolume>("volume"));
    r.AddValueCreator(new ValueCreator<NuValuePan>("panorama"));
    r.AddValueCreator(new ValueCreator<NuValuePitch>("pitch"));
    r.AddValueCreator(new ValueCreator<NuValueTimeMS>("timems"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuStdIcon>>("stdicon"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuStdBitmap>>("stdbitmap"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuStdCursor>>("stdcursor"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuStdFont>>("stdfont"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuStdColor>>("stdcolor"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuHorizontalObjectLayout>>("horizontalobjectlayout"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuVerticalObjectLayout>>("verticalobjectlayout"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuLocale::Language>>("language"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuLocale::Country>>("country"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuThread::Priority>>("threadpriority"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuControlType>>("controltype"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuCaptionType>>("captiontype"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuModalValue>>("modalvalue"));
    r.AddValueCreator(new ValueCreator<NuValueEnum<NuCheckBoxState>>("checkboxstate"));
}

// A static inside a function is built on the first call, so an installer added from another unit's
// static initialiser finds the lock and the list ready, whatever the order of initialisation.
std::mutex& InstallerLock() {
    static std::mutex lock;
    return lock;
}

// Touch the list only while holding InstallerLock, as Fill and AddInstaller do.
std::vector<NuControlLoader::Installer>& Installers() {
    static std::vector<NuControlLoader::Installer> installers;
    return installers;
}

// One step of LoadChildren; the base control's reading hands its children
// over one by one.
void CreateChild(NuControl* parent, NuXMLItem* child, bool addToLayout) {
    // Any child may be the first thing looked up in the process, so the fill is asked for here
    // each time. Once filled it costs one atomic load.
    NuControlLoader::Fill();
    if (NuControlLoaderCreator* creator = NuGetControlLoaderRegistry().FindCreator(child->GetNameRef()))
        creator->Create(parent, child, addToLayout);
}

// The flag is false because these children stand directly inside a control's element. Controls
// named inside a layout element arrive through LayoutCreator with true instead.
void LoadChildElement(NuControl* parent, NuXMLItem* element) { CreateChild(parent, element, false); }

NuValue* CreateValueElement(NuXMLItem* element) { return NuControlLoader::CreateValue(element); }

}  // namespace

namespace NuControlLoader {

void Fill() {
    NuControlLoaderRegistry& registry = NuGetControlLoaderRegistry();
    // The check without the lock keeps later calls cheap. It pairs with the release store in
    // SetFilled: a thread that reads true also sees the finished tables.
    if (registry.IsFilled())
        return;
    // Two hosts' threads may open their first editors at once.
    std::lock_guard<std::mutex> guard(InstallerLock());
    // A thread that waited for the lock may find the work done by the other one. Without this
    // second check it would add every creator again.
    if (registry.IsFilled())
        return;
    AddLayouts(registry);
    AddControls(registry);
    AddValues(registry);
    // Installers run while InstallerLock is held and before the filled flag is set. They must not
    // call AddInstaller or load a description, because both would lock the same non-recursive
    // mutex again on this thread.
    for (Installer installer : Installers())
        installer(registry);
    // This stays the last step, since other threads start reading the tables without the lock as
    // soon as they see the flag.
    registry.SetFilled();
}

void Install() noexcept {
    NuSetChildElementLoader(&LoadChildElement);
    NuSetValueElementCreator(&CreateValueElement);
}

// The lock is shared with Fill, so an installer cannot fall between the two: either the fill finds
// it in the list, or the registry is already filled and it runs at once. It is kept in the list
// even then, because Release leaves the registry unfilled and a later Fill runs the whole list
// again.
void AddInstaller(Installer installer) {
    std::lock_guard<std::mutex> guard(InstallerLock());
    Installers().push_back(installer);
    if (NuGetControlLoaderRegistry().IsFilled())
        installer(NuGetControlLoaderRegistry());
}

void LoadChildren(NuControl* parent, NuXMLItem* element, bool addToLayout) {
    for (int32_t i = 0; i < element->GetSubItemCount(); ++i) {
        NuXMLItem* child = element->GetSubItemAt(i);
        // A null entry is passed over and the remaining children are still built.
        if (child != nullptr)
            CreateChild(parent, child, addToLayout);
    }
}

NuValue* CreateValue(NuXMLItem* element) {
    // A value may be asked for before any child control was created, so this path has to fill the
    // registry itself.
    Fill();
    const NuString type = element->GetRequiredAttribute(NuString("type"));
    NuControlLoaderValueCreator* creator = NuGetControlLoaderRegistry().FindValueCreator(type);
    return creator != nullptr ? creator->Create(element) : nullptr;
}

void LoadAndPlace(NuControl* control, NuXMLItem* element, bool addToLayout) {
    // The whole subtree is read before the placing is decided, because reading is what can make
    // this control the parent's client control.
    control->LoadFromXml(*element);
    NuControl* parent = control->GetParent();
    // A client control is left out of the layouts, and so is a control without a parent. The last
    // test also protects the index below, which would be -1 for a parent without layouts.
    if (!addToLayout || parent == nullptr || parent->GetClientControl() == control || parent->GetLayoutCount() == 0)
        return;
    // The newest layout has the highest index: of three layouts this takes index 2.
    NuLayout* layout = parent->GetLayoutAt(parent->GetLayoutCount() - 1);
    layout->AddControl(control);
    // The same element is read a second time, now by the layout for what it keeps about this
    // child. The control has to be in the layout first.
    layout->LoadChildFromXml(*control, *element);
}

}  // namespace NuControlLoader
