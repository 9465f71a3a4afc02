/*
 * Turns a plug-in's state into a compressed XML block and back. Saving runs Store into a new root
 * and compresses that; loading parses and checks the whole document before Store sees it, then
 * applies it with a snapshot at hand for undoing. The reader gathers stream pieces and hands the
 * collected bytes to the same load path.
 */
#include "plugin/host_state.h"

#include <algorithm>
#include <limits>

#include "core/exception.h"
#include "core/locale.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"
#include "plugin/audio_plugin.h"

namespace {

const char* const kRootName = "settings";

[[noreturn]] void Refuse(const char* message) {
    throw NuException(NuString(message), kNuErrorStream);
}

bool IsSettingsRoot(const NuXMLItem& root) noexcept {
    return NuGlobalLocale.CompareNoCase(root.GetNameRef(), 0, NuString(kRootName), 0, 2147483647) == 0;
}

}  // namespace

int64_t NuHostState::GetSizeLimit() noexcept {
    // A memory stream is the largest thing the bytes pass through.
    return std::min<int64_t>(NuZLibStream::GetInflateLimit(), NuMemoryStream::kMaxSize);
}

NuMemoryBlockRef NuHostState::Save(NuAudioPlugin& plugin) {
    NuXMLItem root{NuString(kRootName)};
    NuStoreContext context(true, &root);
    plugin.Store(context);

    NuMemoryStream stream;
    root.SaveCompressed(stream, NuString("utf-8"));
    // Anything shorter than two bytes cannot even hold the zlib header.
    if (stream.GetLength() < 2) Refuse("The plug-in state could not be written.");
    // The block's size must be the document's, not the stream's capacity.
    stream.Compact();
    NuMemoryBlockRef block(stream.GetBlock());
    if (!block || block->GetSize() != static_cast<uint32_t>(stream.GetLength()))
        Refuse("The plug-in state could not be written.");
    return block;
}

void NuHostState::Parse(const void* data, int64_t size, NuXMLItem& root) {
    if (size < 0) Refuse("The plug-in state has a negative size.");
    if (size == 0) Refuse("The plug-in state is empty.");
    if (data == nullptr) Refuse("The plug-in state has no data.");
    // This test comes before the size is narrowed to int32_t for the stream.
    if (size > GetSizeLimit()) Refuse("The plug-in state is too large.");

    NuMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    bool parsed = false;
    try {
        parsed = root.LoadCompressed(stream);
    } catch (const NuException&) {
        // A decoding error ends in the same refusal as a wrong root; exceptions of other types
        // pass through.
        parsed = false;
    }
    if (!parsed || !IsSettingsRoot(root)) Refuse("The plug-in state is damaged or is no settings document.");
}

void NuHostState::Apply(NuAudioPlugin& plugin, NuXMLItem& root) {
    // Without a snapshot a failed load could not be undone, so none is tried.
    NuXMLItem snapshot{NuString(kRootName)};
    {
        // The inner scope ends the saving context before loading starts.
        NuStoreContext saving(true, &snapshot);
        plugin.Store(saving);
    }
    try {
        NuStoreContext loading(false, &root);
        plugin.Store(loading);
    } catch (...) {
        try {
            NuStoreContext restoring(false, &snapshot);
            plugin.Store(restoring);
        } catch (...) {
            // The first failure is the one to report.
        }
        // The inner handler has finished by now, so this rethrows the loading failure, not one
        // from the restore.
        throw;
    }
}

void NuHostState::Load(NuAudioPlugin& plugin, const void* data, int64_t size) {
    NuXMLItem root;
    // Parse throws on bad input, so Apply is reached only with a checked root.
    Parse(data, size, root);
    Apply(plugin, root);
}

// The limit is taken once here; Parse asks for the current one again when the bytes are loaded.
NuHostStateReader::NuHostStateReader() : limit_(NuHostState::GetSizeLimit()) {}

void NuHostStateReader::Append(const void* data, int32_t count) {
    if (count == 0) return;
    if (count < 0) Refuse("The host stream delivered a negative byte count.");
    if (data == nullptr) Refuse("The host stream delivered no data.");
    // Comparing with the room left avoids a sum that could overflow. With limit 1000 and 900 bytes
    // held, 100 more fit and 101 are refused.
    if (count > limit_ - GetSize()) Refuse("The plug-in state is too large.");
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + count);
}

void NuHostStateReader::Load(NuAudioPlugin& plugin) const {
    // With nothing collected the size is 0, which Parse refuses before it looks at the pointer.
    NuHostState::Load(plugin, bytes_.data(), GetSize());
}
