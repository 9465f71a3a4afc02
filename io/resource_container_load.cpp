#include <cstdint>
#include <vector>

#include "core/exception.h"
#include "core/locale.h"
#include "core/string_format.h"
#include "io/memory_stream.h"
#include "io/resource_container.h"

namespace {

struct PackageHeader {
    int64_t indexSize;
    int64_t binarySize;
};

uint32_t ReadWord(NuStream& source) {
    uint8_t bytes[4];
    if (source.Read(bytes, 4) < 4)
        NuStream::ThrowReadError();
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

[[noreturn]] void ThrowDamaged() {
    throw NuException(NuTranslate(NuString("The resource package is damaged.")), kNuErrorStream);
}

// The three header words. The sizes are signed words on disk; a negative
// one or a package past the cap can only come from a damaged file.
PackageHeader ReadHeader(NuStream& source) {
    ReadWord(source);  // reserved
    const int32_t indexSize = static_cast<int32_t>(ReadWord(source));
    const int32_t binarySize = static_cast<int32_t>(ReadWord(source));
    if (indexSize < 0 || binarySize < 0)
        ThrowDamaged();
    const PackageHeader header{indexSize, binarySize};
    if (12 + header.indexSize + header.binarySize > NuResourceContainer::kMaxPackageSize)
        ThrowDamaged();
    return header;
}

// The bytes left in a stream that can tell, or -1.
int64_t RemainingBytes(NuStream& source) {
    try {
        const int64_t size = source.GetSize();
        const int64_t position = source.GetPosition();
        return size >= position ? size - position : 0;
    } catch (const NuException&) {
        return -1;
    }
}

}  // namespace

void NuResourceContainer::LoadFromMemory(NuMemoryStream& source) {
    Clear();
    const PackageHeader header = ReadHeader(source);
    // Index and binary part are read in place: both must lie inside the
    // stream's bytes.
    const int64_t remaining = int64_t(source.GetLength()) - source.GetPosition();
    if (header.indexSize + header.binarySize > remaining)
        NuStream::ThrowReadError();

    NuMemoryStream index;
    index.AttachData(source.GetCurrentData(), static_cast<int32_t>(header.indexSize));
    LoadCompressed(index);
    source.Seek(header.indexSize, NuStream::kSeekCurrent);

    BorrowBinaryData(source.GetCurrentData(), static_cast<int32_t>(header.binarySize));
    LoadResources();
}

void NuResourceContainer::LoadFromStream(NuStream& source) {
    Clear();
    const PackageHeader header = ReadHeader(source);
    // Nothing is allocated for sizes the stream cannot hold.
    const int64_t remaining = RemainingBytes(source);
    if (remaining >= 0 && header.indexSize + header.binarySize > remaining)
        NuStream::ThrowReadError();

    const int32_t indexSize = static_cast<int32_t>(header.indexSize);
    std::vector<uint8_t> indexBytes(static_cast<size_t>(indexSize));
    if (indexSize > 0 && source.Read(indexBytes.data(), indexSize) < indexSize)
        NuStream::ThrowReadError();
    NuMemoryStream index;
    index.AttachData(indexBytes.data(), indexSize);
    LoadCompressed(index);

    const int32_t binarySize = static_cast<int32_t>(header.binarySize);
    uint8_t* binary = AllocateBinaryData(binarySize);
    if (binarySize > 0 && source.Read(binary, binarySize) < binarySize)
        NuStream::ThrowReadError();
    LoadResources();
}

NuResourceContainer::Resource& NuResourceContainer::GetResource(const NuString& id) {
    for (Resource* record : resources_) {
        if (NuGlobalLocale.CompareNoCase(record->GetId(), 0, id, 0, 2147483647) == 0) {
            record->GetData().Seek(0, NuStream::kSeekBegin);
            return *record;
        }
    }
    NuStringFormat format(NuTranslate(NuString("Cannot find requested resource ({0}).")));
    format.AddString(id);
    throw NuException(format.ToString(), kNuErrorGeneral);
}
