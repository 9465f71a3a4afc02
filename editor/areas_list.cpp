#include "editor/areas_list.h"
#include "ui/lists/list_box_impl.h"
template class NuListBoxT<NuAreasGraphT<NuValueFrequencyLog>::ItemList>;
