// Control descriptions through LoadFromXml on a small tree and on each
// standard control: any document either applies or throws a NuException,
// and the tree still lays out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/color_box.h"
#include "ui/controls/edit.h"
#include "ui/controls/knob.h"
#include "ui/controls/panel.h"
#include "ui/controls/panel_gradient.h"
#include "ui/controls/progress_bar.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/scroller.h"
#include "ui/controls/selector.h"
#include "ui/controls/splitter.h"
#include "ui/controls/switcher.h"
#include "ui/controls/static.h"
#include "ui/controls/tracker.h"
#include "ui/controls/tab_set.h"
#include "ui/controls/vector_editor.h"
#include "ui/values/value_enum.h"
#include "ui/values/value_number.h"
#include "ui/controls/zoomer.h"
#include "ui/window/control.h"

namespace {

// Stands in for the control loader's value creators.
NuValue* CreateValue(NuXMLItem* element) {
    // A missing type reads as an empty text, matches no branch and gives null, just as an unknown
    // one does.
    const NuString type = element->GetAttribute(NuString("type"), NuString());
    NuValue* value = nullptr;
    if (type == NuString("double"))
        value = new NuValueDouble();
    else if (type == NuString("int"))
        value = new NuValueInt();
    else if (type == NuString("rangemode"))
        value = new NuValueEnum<NuRangeMode>();
    if (value == nullptr)
        return nullptr;
    // The new value belongs to this function until it is returned. LoadDefinition may throw on a
    // bad element, so the value is deleted first and the exception passed on unchanged; without
    // this each refused definition would leak one value.
    try {
        value->LoadDefinition(*element);
    } catch (...) {
        delete value;
        throw;
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NuXMLItem item;
    try {
        NuMemoryStream stream;
        stream.Write(data, static_cast<int32_t>(size));
        // Writing leaves the position at the end, so the stream has to go back to its start before
        // Load reads it.
        stream.Seek(0, NuStream::kSeekBegin);
        // A document can be refused by a false result or by an exception; both end the run before
        // any control is made.
        if (!item.Load(stream))
            return 0;
    } catch (const NuException&) {
        return 0;
    }
    // Set before the first LoadFromXml, so that value elements met in any description find a
    // creator.
    NuSetValueElementCreator(&CreateValue);
    // The whole tree is built anew for each input, so settings left by one document cannot reach
    // the next. The controls made with new are attached to a parent and are not deleted in this
    // function.
    NuControl root(nullptr, NuString("root"));
    NuControl* child = new NuControl(&root, NuString("child"));
    new NuControl(child, NuString("leaf"));
    // The splitter gets two cells to divide. They share one name, so a lookup by name meets
    // duplicates here.
    auto* splitter = new NuSplitter(&root, NuString("splitter"), true);
    new NuControl(splitter, NuString("cell"));
    new NuControl(splitter, NuString("cell"));
    // Kept in a variable of its own because its state is examined after all the loading; it also
    // stands in the array below and reads the document with the rest.
    auto* box = new NuCheckBox(&root, NuString("box"), NuContentDataRef());
    // Each standard control class reads the same document.
    NuControl* standard[] = {
        new NuStatic(&root, NuString("static"), NuContentData::CreateFromString(NuString(), 24)),
        new NuStaticMultiLine(&root, NuString("multilinestatic"), NuString(), 8),
        new NuPanelGradient(&root, NuString("gradient"), NuContentDataRef()),
        new NuColorBox(&root, NuString("colorbox"), NuContentDataRef()),
        new NuPanel(&root, NuString("panel"), true),
        new NuProgressBar(&root, NuString("progressbar")),
        new NuButton(&root, NuString("button"), NuContentDataRef()),
        new NuRepeaterButton(child, NuString("repeater"), NuContentDataRef()),
        box,
        new NuScrollBar(&root, NuString("bar"), NuScrollBar::kVertical, 0, 100, 0, 10, 1),
        new NuEdit(&root, NuString("edit"), NuString("text"), true),
        new NuMultiLineEdit(&root, NuString("multi"), NuString("a\nb"), true),
        new NuComboEdit(&root, NuString("combo"), NuString()),
        splitter,
        new NuVector2DEditor(&root, NuString("vector")),
        new NuTracker(&root, NuString("tracker"), new NuValueDouble(), true),
        new NuTracker(&root, NuString("interval"), new NuValueInt(), true, new NuValueInt(), true),
        new NuTracker(&root, NuString("choices"), new NuValueEnum<NuRangeMode>(), true),
        new NuKnob(&root, NuString("knob"), new NuValueDouble(), true),
        new NuRotator(&root, NuString("rotator")),
        new NuSwitcher(&root, NuString("switcher"), new NuValueInt(), true),
        new NuValueButton(&root, NuString("valuebutton"), new NuValueInt(), true),
        new NuZoomer(&root, NuString("zoomer")),
        new NuScroller(&root, NuString("scroller"), NuScroller::kHorizontalBar | NuScroller::kVerticalBar, 3),
        new NuViewer(&root, NuString("viewer"), NuContentDataRef(), false),
        new NuTabSet(&root, NuString("tabset"), false),
        new NuTabSet(&root, NuString("fittabs"), true),
        new NuSelector(&root, NuString("selector")),
    };
    // Each control has its own try, so a refusal by one does not keep the document from those
    // after it. A refused control stays in the tree and takes part in the layout below with
    // whatever it had already taken over.
    for (NuControl* control : standard) {
        try {
            control->LoadFromXml(item);
        } catch (const NuException&) {
        }
    }
    // The root and its child read the document as a whole, then each of its direct sub-elements as
    // a description in its own right. With three sub-elements that makes four loads on the root
    // and then four on the child, one on top of the other, so later ones meet the settings of
    // earlier ones. Deeper elements are not passed separately.
    for (NuControl* control : {&root, child}) {
        try {
            control->LoadFromXml(item);
        } catch (const NuException&) {
        }
        for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
            try {
                control->LoadFromXml(*item.GetSubItemAt(i));
            } catch (const NuException&) {
            }
        }
    }
    // Layout comes after every load, so it works on the sum of all accepted and partly read
    // descriptions. It stands outside any try: an exception here leaves the function and counts as
    // a failure.
    root.SetSize(100, 100);
    root.ArrangeLayouts();
    // Whatever a description says, an interval stays in order.
    for (NuControl* control : standard)
        if (auto* tracker = dynamic_cast<NuTracker*>(control))
            if (tracker->GetValue() != nullptr && tracker->GetMaxValue() != nullptr &&
                tracker->GetValue()->GetNormalised() > tracker->GetMaxValue()->GetNormalised())
                std::abort();
    // Whatever a description says, a check box keeps a state it can show.
    uint8_t alpha = 0;
    // The returned image is dropped; the call itself is the test, as it must cope with any state
    // the loads have left. The alpha variable only serves as the output argument.
    box->GetStateImage(box->GetState(), alpha);
    return 0;
}
