#pragma once
// The analyser settings window's share of presets_fuzz: a preset element
// (plain or compressed) applied through the window's settings presets. A
// refused element must leave the settings as they were; an applied one
// leaves every setting inside its editor range and the analyser configured
// for an FFT size it can carry. Anything else aborts.

class NuXMLItem;

namespace NuAnalyserSettingsFuzz {

// Makes the window over an analyser of its own on the first call and keeps
// it.
void ApplyPreset(NuXMLItem& element);

}  // namespace NuAnalyserSettingsFuzz
