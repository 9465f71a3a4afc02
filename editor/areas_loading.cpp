/*
 * Rebuilds the graph's areas and row settings from an XML element while holding the graph's item
 * lock. The old items are cleared first, so pointers to them are dead afterwards. Each "Item"
 * child then becomes one area in document order, and small helpers turn missing or unreadable
 * attributes into defaults and bound the row numbers.
 */
#include "editor/areas_loading.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/color.h"
#include "core/locale.h"
#include "core/lock.h"
#include "io/xml_item.h"

namespace {

constexpr double kDefaultFrequency = 2.0;  // log10 of 100 Hz

// Rows, heights and the row height are added and scaled while painting;
// a stored value beyond this cannot make sense and would overflow there.
constexpr int64_t kRowLimit = int64_t(1) << 20;

int64_t Integer(const NuString& text) { return NuGlobalLocale.TextToInteger(text, 10); }

// The clamp works on 64 bits before the narrowing, so a stored 5000000 becomes 1048576 and cannot
// wrap.
int32_t Rows(const NuString& text) { return static_cast<int32_t>(std::clamp(Integer(text), -kRowLimit, kRowLimit)); }

// The "value" of a child; a text that is no number keeps the value.
double FrequencyOf(const NuXMLItem& item, const char* child) {
    const NuXMLItem* sub = item.FindSubItem(NuString(child));
    if (sub == nullptr)
        return kDefaultFrequency;
    const NuString none;
    const NuString text = sub->GetAttribute(NuString("value"), none);
    if (text.IsEmpty())
        return kDefaultFrequency;
    const std::string narrow = NuToStdString(text);
    char* end = nullptr;
    const double value = std::strtod(narrow.c_str(), &end);
    // strtod also accepts "nan" and "inf", hence the finite test; trailing text is ignored, so
    // "2.5x" gives 2.5.
    return end != narrow.c_str() && std::isfinite(value) ? value : kDefaultFrequency;
}

// Tells an absent attribute from an empty one: an area stored with an empty Name keeps it, while
// one without Name becomes "Undefined".
bool Has(const NuXMLItem& item, const char* name) {
    return item.FindAttributeIndex(0, item.GetAttributeCount() - 1, NuString(name)) >= 0;
}

NuString Attribute(const NuXMLItem& item, const char* name, const char* fallback) {
    return item.GetAttribute(NuString(name), NuString(fallback));
}

}  // namespace

void NuLoadAreas(NuFrequencyAreasGraph& graph, const NuXMLItem& element) {
    NuLocker hold(&graph.GetItemLock(), kNuWaitForever);
    std::vector<NuFrequencyAreasGraph::Item>& items = graph.GetItems();
    items.clear();
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i) {
        const NuXMLItem* child = element.GetSubItemAt(i);
        if (child == nullptr || child->GetNameRef() != NuString("Item"))
            continue;
        NuFrequencyAreasGraph::Item area;
        area.minimum = FrequencyOf(*child, "Min");
        area.maximum = FrequencyOf(*child, "Max");
        area.color = NuColor::FromHexText(Attribute(*child, "Color", ""));
        // Only the two low bits are kept, so a stored 5 loads as 1.
        area.enabled = static_cast<uint8_t>(Integer(Attribute(*child, "Enabled", "1")) & 3);
        area.row = Has(*child, "Row") ? Rows(Attribute(*child, "Row", "0")) : 0;
        area.height = Has(*child, "Height") ? Rows(Attribute(*child, "Height", "1")) : 1;
        area.name = Has(*child, "Name") ? Attribute(*child, "Name", "") : NuString("Undefined");
        items.push_back(area);
    }
    graph.RowHeight = Has(element, "RowHeight") ? Rows(Attribute(element, "RowHeight", "")) : 20;
    graph.FromTop = static_cast<uint8_t>(Integer(Attribute(element, "FromTop", "0")));
    graph.InvertRows = static_cast<uint8_t>(Integer(Attribute(element, "InvertRows", "0")));
    graph.MaximizeRows = static_cast<uint8_t>(Integer(Attribute(element, "MaximizeRows", "0")));
    // An opacity that is no number counts as missing.
    const double alpha = Has(element, "Alpha") ? Attribute(element, "Alpha", "").ToDouble() : 0.5;
    // The finite test has to guard the clamp, because std::clamp passes NaN through. A stored 1.7
    // becomes 1.0, an infinite value 0.5.
    graph.Alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0.5;
}
