#include "core/clipboard.h"
#include "core/memory_block.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"

void NuClipboard::ReadXML(uint32_t format, NuXMLItem& item) {
    NuMemoryStream stream;
    struct Holder {
        ~Holder() { NuMemoryBlock::Release(block); }
        NuMemoryBlock* block = NuMemoryBlock::Create();
    } data;
    GetData(format, data.block);
    stream.AttachBlock(data.block);
    item.Load(stream);
}
