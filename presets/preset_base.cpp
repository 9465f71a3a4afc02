/*
 * Defines the interface's virtual destructor, in which every derived object's destruction ends.
 */
#include "presets/preset_base.h"

NuPresetBase::~NuPresetBase() = default;
