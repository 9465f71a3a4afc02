/*
 * Defines the font descriptor's destructor out of line, with default behaviour.
 */
#include "ui/window/font_descriptor.h"

NuFontDescriptor::~NuFontDescriptor() = default;
