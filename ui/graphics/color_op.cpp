/*
 * Translates identifier texts from definitions into colour operations, bitmap fills and
 * alignments. Each name table is ordered so that a name's index is its numeric value, and a hash
 * built over the table does the lookup. The three public functions share one parser and differ in
 * table, default and error message.
 */
#include "ui/graphics/color_op.h"

#include "core/exception.h"
#include "core/string_format.h"
#include "ui/values/enum_identifier_hash.h"

namespace {

// The order must match the NuColorOp values: "Copy" at index 3 is kNuColorOpCopy.
const char* const kColorOps[17] = {
    "None",       "Alphablend", "Modulate",    "Copy",        "Overlay",           "Color",
    "Invert",     "Add",        "Subtract",    "Lighten",     "Darken",            "Difference",
    "IncContrast", "DecContrast", "LightenByContrast", "DarkenByContrast", "AddAndOverflow",
};
const char* const kBitmapFills[5] = {"Stretch", "HPattern", "VPattern", "Pattern", "None"};
// Indices follow horizontal + 4 * vertical: "right,top" is 2 + 4 * 1 = 6. The entries at 3 and 7
// are fillers that keep the later names in place.
const char* const kAlignments[11] = {
    "center,center", "left,center", "right,center", "yyy",         "center,top",   "left,top",
    "right,top",     "xxx",         "center,bottom", "left,bottom", "right,bottom",
};

// Unknown texts give -1, which no table holds.
const NuEnumIdentifierHash<17> kColorOpNames(kColorOps, -1);
const NuEnumIdentifierHash<5> kBitmapFillNames(kBitmapFills, -1);
const NuEnumIdentifierHash<11> kAlignmentNames(kAlignments, -1);

template <int32_t N>
int32_t Parse(const NuEnumIdentifierHash<N>& names, const NuString& text, int32_t empty, const char* error) {
    if (text.IsEmpty())
        return empty;
    const int32_t value = names.Parse(text);
    if (value < 0)
        throw NuException(NuStringFormat(NuTranslate(error)).AddString(text).ToString(), kNuErrorGeneral);
    return value;
}

}  // namespace

NuColorOp NuColorOpFromText(const NuString& text) {
    return NuColorOp(Parse(kColorOpNames, text, kNuColorOpAlphablend, "Invalid NuColorOp identifier to parse ({0})."));
}

NuBitmapFill NuBitmapFillFromText(const NuString& text) {
    return NuBitmapFill(
        Parse(kBitmapFillNames, text, kNuBitmapFillStretch, "Invalid NuBitmapFill identifier to parse ({0})."));
}

NuAlignment NuAlignmentFromText(const NuString& text) {
    return NuAlignment(Parse(kAlignmentNames, text, 0, "Invalid NuAlignment identifier to parse ({0})."));
}
