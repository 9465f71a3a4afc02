#include "io/stream_writer.h"

#include "core/exception.h"
#include "io/stream.h"

namespace {

NuEncoding::Codec* OpenCodec(NuStream& stream, const NuString& encoding) {
    NuEncoding::Codec* codec = NuEncoding::GetCodec(encoding);
    codec->WriteHeader(stream);
    return codec;
}

}  // namespace

NuStreamWriter::NuStreamWriter(NuStream& stream, const NuString& encoding)
    : codec_(OpenCodec(stream, encoding)), bytes_(stream) {}

NuStreamWriter::~NuStreamWriter() {
    try {
        Close();
    } catch (...) {
    }
}

NuEncoding::Codec& NuStreamWriter::RequireOpen() const {
    if (codec_ == nullptr)
        throw NuException(NuTranslate("The text writer is closed."), kNuErrorGeneral);
    return *codec_;
}

void NuStreamWriter::Write(const NuString& text) { RequireOpen().Write(bytes_, text); }

void NuStreamWriter::WriteLine(const NuString& text) { RequireOpen().WriteLine(bytes_, text); }

void NuStreamWriter::Close() {
    if (codec_ == nullptr)
        return;
    bytes_.Flush();
    bytes_.Detach();
    codec_ = nullptr;
}
