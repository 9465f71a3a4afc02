#pragma once

#include "ui/controls/control_content.h"

// A label: a content control without tab stop that shows its parent's
// cursor and by default does not stretch horizontally.
class NuStatic : public NuControlContent {
public:
    static constexpr int32_t kControlTypeStatic = 5;

    NuStatic(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
             bool keepHorizontalRatio = false);
};

// A wrapping label: the text is laid out over several lines and the label
// stretches both ways.
class NuStaticMultiLine : public NuStatic {
public:
    NuStaticMultiLine(NuControl* parent, const NuString& identifier, const NuString& text, uint8_t textLayoutFlags);
};
