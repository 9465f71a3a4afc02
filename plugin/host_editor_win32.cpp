/*
 * Always offers the editor; AllowHeadless ignores its argument and changes nothing.
 */
#include "plugin/host_editor.h"

bool NuHostEditor::IsOffered() noexcept { return true; }

void NuHostEditor::AllowHeadless(bool allow) noexcept { (void)allow; }
