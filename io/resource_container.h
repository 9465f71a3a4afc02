#pragma once

#include <cstdint>

#include "core/list.h"
#include "core/memory_block.h"
#include "core/string.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"

// An XML tree with a binary part that follows it: the tree's "resources"
// element lists blocks of the binary part, one "resource" element each, and
// every block becomes a record that reads the binary part in place.
class NuResourceContainer : public NuXMLItem {
public:
    // One block of the binary part.
    class Resource {
    public:
        Resource(const NuString& id, const uint8_t* data, int32_t size, uint8_t compressed, NuXMLItem* element);
        ~Resource();
        Resource(const Resource&) = delete;
        Resource& operator=(const Resource&) = delete;

        const NuString& GetId() const noexcept { return id_; }
        // Non-zero: the block holds zlib data, to be read through GetInflater.
        uint8_t GetCompressed() const noexcept { return compressed_; }
        bool IsCompressed() const noexcept { return compressed_ != 0; }
        // The "resource" element the record was made from (owned by the tree).
        NuXMLItem* GetElement() const noexcept { return element_; }
        // The read-only view of the block, wherever it was left.
        NuMemoryStream& GetData() noexcept { return data_; }
        // Constructed closed; readers of a compressed block open it over GetData.
        NuZLibStream& GetInflater() noexcept { return inflater_; }
        // The view positioned at its start; throws "Attempt to attach
        // compressed resource using memory-stream." for a compressed block.
        NuMemoryStream& GetMemoryStream();

    private:
        NuString id_;
        NuMemoryStream data_;
        NuZLibStream inflater_;
        uint8_t compressed_;
        NuXMLItem* element_;
    };

    using ResourceList = NuList<Resource, 2>;

    NuResourceContainer() noexcept = default;
    explicit NuResourceContainer(const NuString& name) noexcept : NuXMLItem(name) {}
    // Records point into the tree and the binary part: no copies.
    NuResourceContainer(const NuResourceContainer&) = delete;
    NuResourceContainer& operator=(const NuResourceContainer&) = delete;
    ~NuResourceContainer();

    // Destroys the records, deletes attributes, text and sub-items, and
    // releases the binary part; the name and the attached value stay.
    void Clear() noexcept;

    // The binary part. Replacing it destroys the records, which read the
    // old bytes.
    const uint8_t* GetBinaryData() const noexcept { return binary_.GetData(); }
    int32_t GetBinarySize() const noexcept { return static_cast<int32_t>(binary_.GetSize()); }
    bool IsBinaryBorrowed() const noexcept { return binary_.IsBorrowed(); }
    // Lays the binary part over bytes someone else keeps alive and unchanged
    // while the container uses them.
    void BorrowBinaryData(const void* data, int32_t size);
    // Makes the binary part an owned, uninitialised block of size bytes and
    // returns it, for the caller to fill.
    uint8_t* AllocateBinaryData(int32_t size);

    // Appends one record for every child of the "resources" element (created
    // when missing) whose name begins with "resource". Throws for a record
    // without "id", "size" or "offset", and for one that does not lie inside
    // the binary part; the records made before it stay.
    void LoadResources();

    // Loads a package from a memory stream, from its position on: the
    // 32-bit little-endian words 0, X and B, an index of X bytes (a
    // compressed or plain XML document, root "solution") and a binary part
    // of B bytes. Index and binary part are read in place, so the stream's
    // bytes must outlive the records. Sizes that do not fit in the stream
    // are refused before anything is read (io/resource_container_load.cpp).
    void LoadFromMemory(NuMemoryStream& source);
    // The same from any stream, copying the binary part into memory of the
    // container's own. Negative sizes, sizes past kMaxPackageSize and (when
    // the stream knows its size) sizes past its end are refused before
    // anything is allocated.
    void LoadFromStream(NuStream& source);
    // The record whose identifier equals id without regard to case or
    // accents, its stream at position 0; throws "Cannot find requested
    // resource ({0})." (code 0) when there is none.
    Resource& GetResource(const NuString& id);

    // The most bytes a package (header, index and binary part) may take.
    static constexpr int64_t kMaxPackageSize = int64_t(1) << 28;

    // Writes the container file: the 32-bit little-endian words 0, X and B,
    // the XML as a compressed document of X bytes, then the B bytes of the
    // binary part (io/resource_container_save.cpp).
    void SaveToStream(NuStream& stream) const;

    const ResourceList& GetResources() const noexcept { return resources_; }
    int32_t GetResourceCount() const noexcept { return resources_.GetCount(); }

private:
    void DeleteResources() noexcept;

    ResourceList resources_;
    NuByteBuffer binary_;
};
