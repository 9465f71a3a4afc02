#include "core/url.h"

#include <string>

namespace {

bool PassesUnencoded(char16_t c) noexcept {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

NuString FromUnits(const std::u16string& units) {
    if (units.empty())
        return NuString();
    return NuString(units.data(), static_cast<int32_t>(units.size()));
}

std::u16string ToUnits(const NuString& text) {
    std::u16string units;
    units.reserve(static_cast<size_t>(text.GetLength()));
    for (int32_t i = 0; i < text.GetLength(); ++i)
        units.push_back(text.GetChar(i));
    return units;
}

bool StartsWithParent(const std::u16string& location) {
    return location == u".." || location.compare(0, 3, u"../") == 0;
}

// The directory always ends in "/" here; its last segment is the text
// between the slash before that and the final one.
bool EndsInParentSegment(const std::u16string& directory) {
    const size_t n = directory.size();
    if (n < 3 || directory.compare(n - 3, 3, u"../") != 0)
        return false;
    return n == 3 || directory[n - 4] == u'/';
}

}  // namespace

NuString NuURLEncode(NuString text) {
    static const char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string result;
    result.reserve(static_cast<size_t>(text.GetLength()));
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text.GetChar(i);
        if (PassesUnencoded(c)) {
            result.push_back(c);
            continue;
        }
        const unsigned low = c & 0xFFu;
        result.push_back(u'%');
        result.push_back(kHex[low >> 4]);
        result.push_back(kHex[low & 0xFu]);
    }
    return FromUnits(result);
}

NuString NuCombineURLPath(NuString path, NuString location) {
    const std::u16string pathUnits = ToUnits(path);
    size_t cut = pathUnits.rfind(u'\\');
    if (cut == std::u16string::npos)
        cut = pathUnits.rfind(u'/');
    std::u16string directory =
        cut == std::u16string::npos ? std::u16string() : pathUnits.substr(0, cut);
    std::u16string rest = ToUnits(location);

    // An absolute location names the whole path on the same server.
    if (!rest.empty() && rest.front() == u'/')
        return location;
    // A page at the root keeps its "/", or the request line would lose it.
    if (cut == 0 && pathUnits[0] == u'/')
        directory.assign(1, u'/');
    if (directory.empty())
        return location;
    if (rest.empty())
        return FromUnits(directory);

    if (directory.back() != u'/')
        directory.push_back(u'/');

    while (directory.size() >= 2 && StartsWithParent(rest) && !EndsInParentSegment(directory)) {
        rest.erase(0, 3);
        // Back to just after the slash before the directory's final one.
        const size_t previous = directory.rfind(u'/', directory.size() - 2);
        if (previous == std::u16string::npos)
            directory.clear();
        else
            directory.resize(previous + 1);
    }
    return FromUnits(directory + rest);
}
