#include "core/exception.h"

#include <atomic>

namespace {
std::atomic<NuTranslationTable*> gTranslationTable{nullptr};
}  // namespace

NuException::~NuException() = default;

NuTranslationTable::~NuTranslationTable() = default;

void NuSetTranslationTable(NuTranslationTable* table) {
    delete gTranslationTable.exchange(table, std::memory_order_acq_rel);
}

NuTranslationTable* NuGetTranslationTable() noexcept { return gTranslationTable.load(std::memory_order_acquire); }

void NuDestroyTranslationTable() { NuSetTranslationTable(nullptr); }

NuString NuTranslate(const NuString& text, const NuString& context) {
    NuTranslationTable* table = gTranslationTable.load(std::memory_order_acquire);
    return table ? table->Translate(text, context) : text;
}

void NuTranslate(NuString& result, const NuString& text, const NuString& context) {
    result = NuTranslate(text, context);
}

void NuFormatLastError(NuString& result) { result = NuFormatLastError(); }

void NuThrowOutOfMemory() { throw NuException(NuTranslate("Out of memory."), kNuErrorGeneral); }

NuString NuSystemExceptionReport(const char* qualifiedName) {
    return NuString::ConcatText("SYSTEM EXCEPTION! ", NuString::FromNarrow(qualifiedName));
}
