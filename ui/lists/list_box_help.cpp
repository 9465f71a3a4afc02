#include "ui/lists/list_box_help.h"

#include "core/exception.h"
#include "core/string.h"
#include "io/xml_item.h"

const char* const NuListBoxHelp::kSingleName = "Listbox";
const char* const NuListBoxHelp::kMultipleName = "Multi-selection listbox";

namespace {

enum class Shown { Always, Movable, Multiple };

// The lines stay as written, Space included, though Enter toggles checks.
const struct {
    Shown when;
    const char* text;
} kLines[] = {
    {Shown::Always,
     "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
     "checked/unchecked."},
    {Shown::Movable, "<control>Left mouse button drag</control> changes the order of items by moving selected item(s)."},
    {Shown::Always, "<control>Mouse-wheel</control> scrolls the view."},
    {Shown::Always,
     "<control>Arrow keys</control>, <control>page-up</control> and <control>page-down</control> move the selection."},
    {Shown::Always, "<control>Space</control> checks or unchecks selected item(s)."},
    {Shown::Always, "<control>Home</control> key selects the first item, <control>End</control> selects the last one."},
    {Shown::Multiple, "<control>Click with Ctrl</control> switches items selection state."},
    {Shown::Multiple, "<control>Click with Shift</control> selects all items from the clicked one to the selected one."},
};

}  // namespace

void NuListBoxHelp::Append(NuXMLItem& item, bool multiselect, bool itemmovable) {
    item.SetAttribute(NuString("controlname"), NuTranslate(NuString(multiselect ? kMultipleName : kSingleName)));
    for (const auto& line : kLines) {
        if ((line.when == Shown::Movable && !itemmovable) || (line.when == Shown::Multiple && !multiselect))
            continue;
        item.AddSubItem(NuString("controlitem"))->SetText(NuTranslate(NuString(line.text)));
    }
}
