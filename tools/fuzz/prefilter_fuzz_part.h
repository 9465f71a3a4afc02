#pragma once
// The analyser prefiltering page's share of presets_fuzz: a preset element
// (plain or compressed) applied through the page's preset manager to the
// analyser's curve. A refused element must leave the curve as it was; an
// applied one changes only the curve and keeps every point on the curve's
// axes, with finite gains afterwards. Anything else aborts.

class NuXMLItem;

namespace NuPrefilterFuzz {

// Makes the page (in a window of its own) on the first call and keeps it.
void ApplyPreset(NuXMLItem& element);

}  // namespace NuPrefilterFuzz
