/*
 * Reads a FreeType face into the name and style bits of a descriptor, leaving its path as it was.
 */
#include "ui/text/font_descriptor.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/locale.h"

NuFontDescriptor::~NuFontDescriptor() = default;

void NuFontDescriptor::SetFromFace(FT_FaceRec_* face) {
    if (face == nullptr)
        return;
    // A face without a family name gets an empty name and is still usable.
    NuString name = face->family_name != nullptr ? NuString::FromNarrow(face->family_name) : NuString();
    if (face->style_name != nullptr && face->style_name[0] != 0) {
        const NuString style = NuString::FromNarrow(face->style_name);
        bool plain = false;
        // The whole style name has to match: family Foo with style Bold stays Foo, while Bold
        // Italic gives Foo Bold Italic.
        for (const char* known : {"regular", "italic", "bold"})
            plain = plain || NuGlobalLocale.CompareNoCase(style, 0, NuString(known), 0, 2147483647) == 0;
        if (!plain) {
            name += " ";
            name += style;
        }
    }
    faceName_ = name;
    // Bits other than these two survive from before the call.
    uint8_t flags = styleFlags_ & uint8_t(~(kItalic | kBold));
    if ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0)
        flags |= kItalic;
    if ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0)
        flags |= kBold;
    styleFlags_ = flags;
}
