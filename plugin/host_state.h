#pragma once

#include <cstdint>
#include <vector>

#include "core/memory_block.h"

class NuAudioPlugin;
class NuXMLItem;

// The saved state of one plug-in instance as hosts keep it (the VST 2 chunk,
// the VST 3 component and controller state): the plug-in's "settings"
// document, written by its Store as UTF-8 XML in one zlib stream, with
// nothing before or after it. Plain XML is accepted when reading.
//
// Both functions run the plug-in's Store, which takes the plug-in's own
// locks; the caller holds none. Either throws NuException (or whatever Store
// throws); the adapters are the exception boundary and give the host the
// neutral answer.
class NuHostState {
public:
    // Size of the pieces a host stream is read in.
    static constexpr int32_t kReadPieceSize = 1024;

    // The most bytes a state may have, raw or inflated: the streams' inflate
    // ceiling at the time of the call.
    static int64_t GetSizeLimit() noexcept;

    // Stores the plug-in into a new "settings" root and compresses it. The
    // returned block holds one reference for the caller and at least the
    // two-byte zlib header. Throws when no state could be produced.
    static NuMemoryBlockRef Save(NuAudioPlugin& plugin);

    // Applies a state. Refused, with a NuException and the plug-in left
    // exactly as it was (Store is not called): a null pointer with a non-zero
    // size, a negative or empty size, more bytes than the limit, and bytes
    // that neither inflate nor parse to a document whose root is "settings"
    // (compared without case). When Store throws while loading, the snapshot
    // stored just before is loaded back and the exception is passed on.
    static void Load(NuAudioPlugin& plugin, const void* data, int64_t size);

    // Parses into root without applying: a whole "settings" document, or
    // throws as Load refuses (root may then hold part of a document).
    static void Parse(const void* data, int64_t size, NuXMLItem& root);

    // Loads a parsed root with Store, under the snapshot rule of Load. The
    // root's name must already have been checked.
    static void Apply(NuAudioPlugin& plugin, NuXMLItem& root);
};

// Collects a state that a host stream delivers in pieces, refusing (with a
// NuException) as soon as the total passes NuHostState::GetSizeLimit.
class NuHostStateReader {
public:
    NuHostStateReader();

    // Appends count bytes (count 0 does nothing; a negative count or a null
    // pointer with a positive count throws).
    void Append(const void* data, int32_t count);
    const uint8_t* GetData() const noexcept { return bytes_.data(); }
    int64_t GetSize() const noexcept { return static_cast<int64_t>(bytes_.size()); }

    // NuHostState::Load on the collected bytes.
    void Load(NuAudioPlugin& plugin) const;

private:
    std::vector<uint8_t> bytes_;
    int64_t limit_;
};
