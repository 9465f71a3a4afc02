/*
 * Makes the requested size the control's minimal client size and sets both layout ratios to zero.
 */
#include "ui/window/spacer.h"

NuSpacer::NuSpacer(NuControl* parent, const NuString& identifier, int32_t width, int32_t height)
    : NuControl(parent, identifier) {
    SetControlType(0);
    SetMinClientSize(width, height);
    SetLayoutRatio(0, 0);
}
