#pragma once

class NuControlValue;

// The typed entry of a value control's main (second false) or maximum
// value: a one-line text dialog headed "Enter new value" or "Enter new
// maximum value", starting from the value's display text and filtering by
// its characters. A confirmed text goes to the control (parsed and
// clamped by the value); Cancel changes nothing.
void NuShowValueEntry(NuControlValue& control, bool second);
// Installs the entry into the value controls, or removes it.
void NuInstallValueEntry(bool install) noexcept;
