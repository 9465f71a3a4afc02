#pragma once

class NuControl;
class NuEdit;
class NuString;

// The edit's right-click menu ("Copy", "Paste", "Cut", "Clear" at the
// pointer) and its clipboard failures in the "Error" box.
void NuShowEditContextMenu(NuEdit& edit);
void NuReportEditError(NuControl& control, const NuString& message);
// Installs both into the edits, or removes them.
void NuInstallEditDialogs(bool install) noexcept;
