#include "core/string_list.h"

#include "core/char_filter.h"

NuString NuStringList::Join(const NuString& separator) const {
    if (GetCount() == 0)
        return NuString();
    NuString result = (*this)[0];
    for (int32_t i = 1; i < GetCount(); ++i) {
        result += separator;
        result += (*this)[i];
    }
    return result;
}

namespace {
bool IsDigitsOnly(const NuString& text) {
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text.GetChar(i);
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}
}  // namespace

void NuStringList::NormalizeWords() {
    int32_t i = 0;
    while (i < GetCount()) {
        NuString& item = (*this)[i];
        // (The filter also drops every character up to 32.)
        item.KeepIf(NuCharFilter::AlphaStrictFilter::Shared);
        if (item.IsEmpty()) {
            RemoveAt(i);
        } else if (i > 0 && IsDigitsOnly(item)) {
            NuString& previous = (*this)[i - 1];
            previous += " ";
            previous += item;
            RemoveAt(i);
        } else {
            ++i;
        }
    }
}

void NuString::Split(const char16_t& separator, NuStringList& list) const {
    const char16_t c = separator;
    const int32_t length = GetLength();
    int32_t start = 0;
    while (start < length && GetChar(start) == c)
        ++start;
    while (start < length) {
        int32_t end = start;
        while (end < length && GetChar(end) != c)
            ++end;
        list.Append(SubString(start, end - start));
        start = end + 1;
    }
}

void NuString::SplitNoCase(const NuString& separator, NuStringList& list) const {
    const int32_t length = GetLength();
    int32_t start = 0;
    while (start < length) {
        const int32_t match = FindNoCase(separator, start);
        if (match < 0) {
            list.Append(SubString(start, length - start));
            return;
        }
        list.Append(SubString(start, match - start));
        start = match + separator.GetLength();
    }
}
