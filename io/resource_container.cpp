#include "io/resource_container.h"

#include <memory>

#include "core/exception.h"
#include "core/locale.h"
#include "core/string_format.h"

namespace {

// An optional "-" and decimal digits up to the first other character. Far
// beyond any 32-bit size the value saturates, so no digit string can wrap
// around into the binary part.
int64_t ParseDecimal(const NuString& text) {
    constexpr int64_t kCeiling = int64_t(1) << 40;
    const int32_t length = text.GetLength();
    int32_t i = 0;
    const bool negative = length > 0 && text.GetChar(0) == u'-';
    if (negative)
        ++i;
    int64_t value = 0;
    for (; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
        if (value > kCeiling)
            value = kCeiling;
    }
    return negative ? -value : value;
}

[[noreturn]] void ThrowInvalidSize() {
    throw NuException(NuTranslate("Invalid resource data size."), kNuErrorInvalidArgument);
}

}  // namespace

NuResourceContainer::Resource::Resource(const NuString& id, const uint8_t* data, int32_t size, uint8_t compressed,
                                        NuXMLItem* element)
    : id_(id), compressed_(compressed), element_(element) {
    data_.AttachData(data, size);
}

NuResourceContainer::Resource::~Resource() = default;

NuMemoryStream& NuResourceContainer::Resource::GetMemoryStream() {
    if (compressed_ != 0)
        throw NuException(NuTranslate("Attempt to attach compressed resource using memory-stream."), kNuErrorGeneral);
    data_.Seek(0, NuStream::kSeekBegin);
    return data_;
}

NuResourceContainer::~NuResourceContainer() { Clear(); }

void NuResourceContainer::DeleteResources() noexcept { resources_.DeleteAll(); }

void NuResourceContainer::Clear() noexcept {
    DeleteResources();
    DeleteAttributes();
    SetText(NuString());
    DeleteSubItems();
    binary_.Free();
}

void NuResourceContainer::BorrowBinaryData(const void* data, int32_t size) {
    if (size < 0 || (size > 0 && !data))
        ThrowInvalidSize();
    DeleteResources();
    binary_.Borrow(size > 0 ? data : nullptr, static_cast<uint32_t>(size));
}

uint8_t* NuResourceContainer::AllocateBinaryData(int32_t size) {
    if (size < 0)
        ThrowInvalidSize();
    DeleteResources();
    binary_.Free();
    binary_.Resize(static_cast<uint32_t>(size));
    return binary_.GetData();
}

void NuResourceContainer::LoadResources() {
    NuXMLItem* list = GetChild(NuString("resources"));
    const int64_t available = binary_.GetSize();
    for (int32_t i = 0; i < list->GetSubItemCount(); ++i) {
        NuXMLItem* element = list->GetSubItemAt(i);
        if (NuGlobalLocale.CompareNoCase(element->GetNameRef(), 0, NuString("resource"), 0, 8) != 0)
            continue;
        const NuString id = element->GetRequiredAttribute(NuString("id"));
        const int64_t compressed = ParseDecimal(element->GetAttribute(NuString("compressed"), NuString("0")));
        const int64_t size = ParseDecimal(element->GetRequiredAttribute(NuString("size")));
        const int64_t offset = ParseDecimal(element->GetRequiredAttribute(NuString("offset")));
        // A record must never read outside the binary part.
        if (offset < 0 || size < 0 || offset + size > available) {
            NuStringFormat format(NuTranslate("Resource ({0}) lies outside the resource data."));
            format.AddString(id);
            throw NuException(format.ToString(), kNuErrorStream);
        }
        std::unique_ptr<Resource> record(new Resource(id, binary_.GetData() + offset, static_cast<int32_t>(size),
                                                      static_cast<uint8_t>(compressed & 0xFF), element));
        resources_.Add(record.get());
        record.release();
    }
}
