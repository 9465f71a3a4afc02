/*
 * Keeps one process-wide list of fonts with an atomic scan flag beside it, and supplies the order
 * and the name search for it. The search is binary, so the list has to be sorted by name first.
 */
#include "ui/text/system_font.h"

#include <atomic>

#include "core/locale.h"
#include "ui/text/font.h"

namespace {
std::atomic<bool> gScanned{false};
}  // namespace

NuSystemFont::List& NuSystemFont::GetList() {
    static List fonts;
    return fonts;
}

bool NuSystemFont::IsScanned() noexcept { return gScanned.load(std::memory_order_acquire); }

void NuSystemFont::SetScanned(bool scanned) noexcept { gScanned.store(scanned, std::memory_order_release); }

void NuSystemFont::Clear() noexcept {
    GetList().DeleteAll();
    gScanned.store(false, std::memory_order_release);
}

int32_t NuSystemFont::CompareByName(const NuFontDescriptor& a, const NuFontDescriptor& b) noexcept {
    const int32_t c = NuGlobalLocale.CompareNoCase(a.GetFaceName(), 0, b.GetFaceName(), 0, 2147483647);
    if (c != 0)
        return c;
    const int32_t flagsA = a.GetStyleFlags();
    const int32_t flagsB = b.GetStyleFlags();
    // Each difference is -1, 0 or 1 and the two are added: regular against bold-italic gives -2,
    // bold against italic 1 - 1 = 0.
    const int32_t bold = ((flagsA & NuFontDescriptor::kBold) >> 1) - ((flagsB & NuFontDescriptor::kBold) >> 1);
    const int32_t italic = (flagsA & NuFontDescriptor::kItalic) - (flagsB & NuFontDescriptor::kItalic);
    return bold + italic;
}

int32_t NuSystemFont::FindByName(const List& list, const NuString& faceName) {
    return NuFont::FindSystemFont(0, list.GetCount() - 1, list, faceName);
}
