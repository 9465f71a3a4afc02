/*
 * Crosses two XML trees with coin flips and a one-in-eight draw, pairing sub-items by name. A
 * paired source sub-item is deleted once used, so the second loop meets only the unpaired ones,
 * and the two loops cannot change places.
 */
#include "presets/mix_xml_items.h"

#include "io/xml_item.h"
#include "presets/preset_manager_base.h"

namespace {

bool Heads() { return (NuDrawPresetRandom() & 1u) != 0; }

NuXMLItem* FindFirstNamed(const NuXMLItem& item, const NuString& name) noexcept {
    for (NuXMLItem* child : item.GetSubItems())
        if (NuPresetNames::Equal(child->GetNameRef(), name))
            return child;
    return nullptr;
}

}  // namespace

void NuMixXMLItems(NuXMLItem& destination, NuXMLItem& source, bool recursive) {
    if (Heads())
        destination.SetText(source.GetTextRef());

    // Replacing a sub-item keeps its place, so the count stays.
    for (int32_t i = 0; i < destination.GetSubItemCount(); ++i) {
        NuXMLItem* d = destination.GetSubItemAt(i);
        NuXMLItem* s = FindFirstNamed(source, d->GetNameRef());
        if (s == nullptr)
            continue;
        // Draw 0 keeps d, 1 replaces it and 2 to 7 recurse. Without recursion those six keep d as
        // well, so it then stays in seven draws of eight.
        const uint32_t r = NuDrawPresetRandom() % 8u;
        if (r == 1)
            *d = *s;
        else if (r >= 2 && recursive)
            NuMixXMLItems(*d, *s, true);
        // Deleting also lets a second destination item of the same name pair with the next source
        // item of that name.
        s->Delete();
    }

    for (NuXMLItem* s : source.GetSubItems()) {
        if (!Heads())
            continue;
        NuXMLItem* added = destination.AddSubItem(s->GetNameRef());
        added->SetText(s->GetTextRef());
        for (const NuAttribute* attribute : s->GetAttributes())
            added->SetAttribute(attribute->name, attribute->value);
    }

    for (const NuAttribute* attribute : source.GetAttributes())
        if (Heads())
            destination.SetAttribute(attribute->name, attribute->value);
}
