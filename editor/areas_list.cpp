/*
 * Builds the areas list box directly over the graph's own items, so ticking or dragging a row
 * changes the graph itself. The header's extern template is satisfied by the single explicit
 * instantiation here.
 */
#include "editor/areas_list.h"

#include "ui/lists/list_box_impl.h"

template class NuListBoxT<NuList<NuAreasGraphT<NuValueFrequencyLog>::Item, 2>>;

NuAreasList* NuCreateAreasList(NuControl* parent, NuAreasGraphT<NuValueFrequencyLog>& graph) {
    auto* list = new NuAreasList(parent, NuString("ListBox"));
    list->SetCaption(NuString("Areas"));
    NuAreasList::Options& options = list->GetOptions();
    // The areas are the graph's.
    options.ownsList = false;
    options.itemchecks = true;
    options.itemmovable = true;
    options.multiselect = false;
    options.selectonmove = false;
    list->SetCheckMargin(4);
    list->SetItems(&graph.GetItems());
    return list;
}
