/*
 * Decodes a whole FLAC stream through libFLAC into float channels. LoadFLAC drives the decoder,
 * whose callbacks share one NuFLACClientState: the metadata callback sets the format and frame
 * ceiling, then the write callback appends each block to one sink per channel as 32-bit integers.
 * Stream information has to arrive before audio, because a block that does not match the recorded
 * format is refused. Once the decoder is gone, LoadFLAC rethrows a kept exception, checks the
 * format, and converts the sinks into the channels.
 */
#include "audio/flac_reader.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "core/exception.h"
#include "io/stream.h"
#include "primitives/dispatch/catalogue.h"

namespace {

// The FLAC reader's messages stand as they are: untranslated, unprefixed, code 0.
[[noreturn]] void ThrowFLACError(const char* message) {
    throw NuException(NuString(message), kNuErrorGeneral);
}

// clientData is the address of LoadFLAC's local state, as given to the decoder at initialisation.
NuFLACClientState& StateOf(void* clientData) {
    return *static_cast<NuFLACClientState*>(clientData);
}

// No C++ exception may unwind through libFLAC: the callbacks keep it for
// the reader and tell the decoder to stop.
FLAC__StreamDecoderReadStatus NuFLACRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                         void* clientData) {
    NuFLACClientState& state = StateOf(clientData);
    // With no room to fill, a read of 0 bytes would pass for the end of the stream.
    if (*bytes == 0)
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    try {
        // Read takes a 32-bit count, so a larger request is cut; libFLAC accepts fewer bytes than
        // it asked for.
        const int32_t asked = static_cast<int32_t>(std::min<size_t>(*bytes, std::numeric_limits<int32_t>::max()));
        const int32_t got = state.stream->Read(buffer, asked);
        *bytes = got > 0 ? static_cast<size_t>(got) : 0;
        return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    } catch (...) {
        state.error = std::current_exception();
        *bytes = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
}

FLAC__StreamDecoderSeekStatus NuFLACSeek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* clientData) {
    // A larger offset would turn negative in the signed cast below.
    if (offset > static_cast<FLAC__uint64>(std::numeric_limits<int64_t>::max()))
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    try {
        StateOf(clientData).stream->Seek(static_cast<int64_t>(offset), NuStream::kSeekBegin);
        return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
    } catch (...) {
        // Unlike a failed read, a failed seek is reported by status alone and leaves state.error
        // unset.
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
}

FLAC__StreamDecoderTellStatus NuFLACTell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* clientData) {
    try {
        *offset = static_cast<FLAC__uint64>(StateOf(clientData).stream->GetPosition());
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    } catch (...) {
        return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
    }
}

FLAC__StreamDecoderLengthStatus NuFLACLength(const FLAC__StreamDecoder*, FLAC__uint64* length, void* clientData) {
    try {
        *length = static_cast<FLAC__uint64>(StateOf(clientData).stream->GetSize());
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    } catch (...) {
        return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
    }
}

FLAC__bool NuFLACEof(const FLAC__StreamDecoder*, void* clientData) {
    NuFLACClientState& state = StateOf(clientData);
    try {
        return state.stream->IsEndOfStream();
    } catch (...) {
        state.error = std::current_exception();
        // Claiming the end stops further reading; the kept exception then makes LoadFLAC fail
        // instead of accepting a short decode.
        return true;
    }
}

// The decoder's sample arrays are valid only during this call, so the sinks copy them.
FLAC__StreamDecoderWriteStatus NuFLACWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                           const FLAC__int32* const buffer[], void* clientData) {
    NuFLACClientState& state = StateOf(clientData);
    const uint32_t channels = frame->header.channels;
    const uint32_t blockSize = frame->header.blocksize;
    // Every sink must end with the same count, and no block is read past
    // its own channels.
    if (channels != state.channels || frame->header.bits_per_sample != state.bitsPerSample ||
        channels < 1 || channels > NuAudioData::kMaxChannels ||
        state.sinks[0].GetCount() + blockSize > state.maxFrames) {
        // Looking at sinks[0] alone is enough for the ceiling, since an accepted block adds
        // blockSize to every channel in use.
        state.refused = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    try {
        for (uint32_t c = 0; c < channels; ++c)
            state.sinks[c].Append(buffer[c], blockSize, state.shift);
    } catch (...) {
        state.error = std::current_exception();
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void NuFLACMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* clientData) {
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;
    NuFLACClientState& state = StateOf(clientData);
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    state.totalSamples = static_cast<uint32_t>(info.total_samples);
    state.sampleRate = info.sample_rate;
    state.channels = info.channels;
    state.bitsPerSample = info.bits_per_sample;
    // 16-bit samples shift by 16 and 24-bit ones by 8; 32-bit samples already reach the top.
    // Widths under 8 get 0 here and are rejected by LoadFLAC.
    state.shift = info.bits_per_sample >= 8 && info.bits_per_sample < 32 ? 32 - info.bits_per_sample : 0;
    state.maxFrames = NuAudioData::GetMaxFrames(static_cast<int32_t>(std::min<uint32_t>(info.channels, 8)));
}

// Damaged frames are libFLAC's business: it goes on with the next one.
void NuFLACError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

struct DecoderDeleter {
    void operator()(FLAC__StreamDecoder* decoder) const noexcept { FLAC__stream_decoder_delete(decoder); }
};

}  // namespace

// Fills the last chunk before starting another. With 65000 samples held and 1000 to add, 536
// complete the first chunk of 65536 and 464 open the second.
void NuFLACSink::Append(const int32_t* samples, uint32_t n, uint32_t shift) {
    while (n > 0) {
        const int32_t used = static_cast<int32_t>(count_ % kChunkSamples);
        // A chunk is made only when a sample is waiting for it, so a full last chunk leaves no
        // empty one behind it.
        if (used == 0 && count_ == static_cast<int64_t>(chunks_.size()) * kChunkSamples)
            chunks_.emplace_back(new int32_t[kChunkSamples]);
        const uint32_t take = std::min<uint32_t>(n, static_cast<uint32_t>(kChunkSamples - used));
        int32_t* out = chunks_.back().get() + used;
        if (shift == 0) {
            std::memcpy(out, samples, sizeof(int32_t) * take);
        } else {
            // The shift is done unsigned because shifting negative or overflowing signed values is
            // not well defined in older C++ standards.
            for (uint32_t i = 0; i < take; ++i)
                out[i] = static_cast<int32_t>(static_cast<uint32_t>(samples[i]) << shift);
        }
        samples += take;
        n -= take;
        count_ += take;
    }
}

// count must not exceed GetCount(), as chunks_ is indexed without a check. Every chunk but the
// last is read in full.
void NuFLACSink::ConvertTo(float* destination, int64_t count) const {
    for (size_t i = 0; count > 0; ++i) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, kChunkSamples));
        NuVectorInt32ToFloat(chunks_[i].get(), destination, n);
        destination += n;
        count -= n;
    }
}

void NuAudioData::LoadFLAC(NuStream& stream) {
    // Declared outside the decoder's scope, since the callbacks hold its address for as long as
    // the decoder lives.
    NuFLACClientState state;
    bool processed = false;
    {
        std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
        if (!decoder)
            ThrowFLACError("Error allocating flac decoder.");
        FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
        state.stream = &stream;
        if (FLAC__stream_decoder_init_stream(decoder.get(), NuFLACRead, NuFLACSeek, NuFLACTell, NuFLACLength,
                                             NuFLACEof, NuFLACWrite, NuFLACMetadata, NuFLACError,
                                             &state) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            ThrowFLACError("Error initializing flac decoder.");
        processed = FLAC__stream_decoder_process_until_end_of_stream(decoder.get()) != 0;
    }
    // Tested before the general checks, so that the stream's own exception reaches the caller
    // rather than the generic message.
    if (state.error) {
        try {
            std::rethrow_exception(state.error);
        } catch (const std::bad_alloc&) {
            NuThrowOutOfMemory();
        }
    }

    // A total of 0, which FLAC uses for an unknown length, is rejected, and so is one whose low 32
    // bits read as negative.
    if (!processed || state.refused || state.bitsPerSample < 8 || state.bitsPerSample > 64 ||
        static_cast<int32_t>(state.totalSamples) < 1 || state.sampleRate < 11000 || state.sampleRate > 9999999 ||
        state.channels < 1 || state.channels > static_cast<uint32_t>(kMaxChannels))
        ThrowFLACError("Could not load flac file.");

    const int32_t channels = static_cast<int32_t>(state.channels);
    // The length is what was actually decoded, not the total the header announced.
    const int32_t frames = static_cast<int32_t>(state.sinks[0].GetCount());
    Create(channels, static_cast<double>(state.sampleRate), frames, false);
    SetBitsPerSample(static_cast<int32_t>(state.bitsPerSample));
    for (int32_t c = 0; c < channels; ++c) {
        float* channel = GetChannel(c);
        state.sinks[c].ConvertTo(channel, frames);
        // The factor is about 2^-31 and brings full scale to 1. A 16-bit sample of 16384 was
        // shifted to 1073741824 and becomes 0.5.
        NuVectorMulConstInPlace(4.656613e-10f, channel, frames);
    }
}
