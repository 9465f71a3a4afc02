#include <cstdint>

#include "io/memory_stream.h"
#include "io/resource_container.h"

void NuResourceContainer::SaveToStream(NuStream& stream) const {
    NuMemoryStream document;
    SaveCompressed(document, NuString("utf-8"));
    const uint32_t words[3] = {0, static_cast<uint32_t>(document.GetLength()),
                               static_cast<uint32_t>(GetBinarySize())};
    uint8_t header[12];
    for (int word = 0; word < 3; ++word)
        for (int byte = 0; byte < 4; ++byte)
            header[word * 4 + byte] = static_cast<uint8_t>(words[word] >> (8 * byte));
    stream.Write(header, sizeof(header));
    stream.Write(document.GetData(), document.GetLength());
    if (GetBinarySize() > 0)
        stream.Write(GetBinaryData(), GetBinarySize());
}
