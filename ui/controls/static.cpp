/*
 * Builds labels on top of the general content control, setting only their control type, horizontal
 * ratio and text layout.
 */
#include "ui/controls/static.h"

NuStatic::NuStatic(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
                   bool keepHorizontalRatio)
    : NuControlContent(parent, identifier, content) {
    InitStatic(kControlTypeStatic, keepHorizontalRatio);
}

// The one-line bit is cleared whatever the caller passes, since it would prevent wrapping.
NuStaticMultiLine::NuStaticMultiLine(NuControl* parent, const NuString& identifier, const NuString& text,
                                     uint8_t textLayoutFlags)
    : NuStatic(parent, identifier,
               NuContentData::CreateFromString(text, uint8_t(textLayoutFlags & ~NuContentData::kOneLine))) {
    SetLayoutRatio(100, 100);
}
