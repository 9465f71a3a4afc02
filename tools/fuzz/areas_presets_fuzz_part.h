#pragma once
// The visual areas' share of presets_fuzz: a preset body applied through the
// areas editor's preset manager, as the "Area settings" window's bar and the
// "Areas" button's menu apply it. Every loaded value must lie within the
// editor's ranges, the editor must show the current area, the stored form
// must read back to itself, and a refused body must leave the areas as they
// were. Anything else aborts.

class NuXMLItem;

namespace NuAreasPresetsFuzz {

// Makes a headless window system and the editor on first use, and keeps
// them for the whole run.
void LoadAreas(NuXMLItem& body);

}  // namespace NuAreasPresetsFuzz
