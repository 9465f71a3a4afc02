#include "io/stream_reader.h"

#include "core/exception.h"
#include "io/stream.h"

namespace {

NuEncoding::Codec* OpenCodec(NuStream& stream, const NuString& encoding) {
    NuEncoding::Codec* codec = NuEncoding::GetCodec(encoding);
    codec->ReadHeader(stream);
    return codec;
}

}  // namespace

NuStreamReader::NuStreamReader(NuStream& stream, const NuString& encoding, int32_t readAhead)
    : codec_(OpenCodec(stream, encoding)), bytes_(stream, readAhead) {}

bool NuStreamReader::ReadLine(NuString& line) { return codec_->ReadLine(bytes_, line); }

void NuStreamReader::SetCodec(NuEncoding::Codec* codec) {
    if (codec == nullptr)
        throw NuException(NuTranslate("No codec given."), kNuErrorInvalidArgument);
    codec_ = codec;
}

void NuStreamReader::SetEncoding(const NuString& encoding) { codec_ = NuEncoding::GetCodec(encoding); }
