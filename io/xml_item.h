#pragma once

#include <cstdint>
#include <vector>

#include "core/attribute.h"
#include "core/list.h"
#include "core/object.h"
#include "core/string.h"

class NuStream;
class NuXMLItem;

namespace NuLibraryInternals {
class NuXMLParser;
}

// Deletes every attribute of the list and frees its storage.
namespace NuAttributeList {
void Clear(NuList<NuAttribute, 2>& list) noexcept;
}

// The argument of every store function: the direction and the element that
// is stored into (saving) or read from (loading).
struct NuStoreContext {
    NuStoreContext() noexcept = default;
    NuStoreContext(bool isSaving, NuXMLItem* target) noexcept : saving(isSaving ? 1 : 0), item(target) {}

    bool IsSaving() const noexcept { return saving != 0; }

    uint8_t saving = 0;
    NuXMLItem* item = nullptr;
};

// An XML element and, as a root, an XML document: a name, a text, attributes
// kept sorted by name (case and accents ignored), owned sub-items in
// document order, two lookup caches and one attached value.
//
// A tree is owned by its root; parent and sibling links never own. Roots
// live on the stack, as members or on the heap; sub-items always live on the
// heap. Destroying, copying and writing trees never recurse, so any depth is
// safe.
class NuXMLItem {
public:
    using AttributeList = NuList<NuAttribute, 2>;
    using ItemList = NuList<NuXMLItem, 2>;

    // Kinds of the attached value.
    static constexpr uint32_t kAttachedEmpty = 0;
    static constexpr uint32_t kAttachedObject = 2;  // an owned NuObject*

    NuXMLItem() noexcept = default;
    explicit NuXMLItem(const NuString& name) noexcept : name_(name) {}
    // A root (depth 0, no parent) holding a deep copy of the source's name,
    // text, attributes and sub-items; the attached value stays empty.
    NuXMLItem(const NuXMLItem& source);
    // Replaces name, text, attributes and sub-items by deep copies of the
    // source's; parent, siblings, depth and attached value stay.
    NuXMLItem& operator=(const NuXMLItem& source);
    ~NuXMLItem();

    // Structure.
    NuXMLItem* GetParent() const noexcept { return parent_; }
    NuXMLItem* GetNextSibling() const noexcept { return next_; }
    NuXMLItem* GetPreviousSibling() const noexcept { return previous_; }
    int32_t GetDepth() const noexcept { return depth_; }
    const ItemList& GetSubItems() const noexcept { return subItems_; }
    int32_t GetSubItemCount() const noexcept { return subItems_.GetCount(); }
    // The sub-item at index, or null outside 0..count-1.
    NuXMLItem* GetSubItemAt(int32_t index) const noexcept;
    const AttributeList& GetAttributes() const noexcept { return attributes_; }
    int32_t GetAttributeCount() const noexcept { return attributes_.GetCount(); }

    // Name and text.
    NuString GetName() const { return name_; }
    const NuString& GetNameRef() const noexcept { return name_; }
    void SetName(const NuString& name) { name_ = name; }
    NuString GetText() const { return text_; }
    const NuString& GetTextRef() const noexcept { return text_; }
    void SetText(const NuString& text) { text_ = text; }

    // Attributes.

    // Binary search within positions first..last; the position of an
    // attribute with that name, or -1.
    int32_t FindAttributeIndex(int32_t first, int32_t last, const NuString& name) const noexcept;
    // Looks the attribute up and caches it (null when absent).
    bool HasAttribute(const NuString& name) noexcept;
    // The value of the attribute cached by the last HasAttribute; throws when
    // that call failed.
    NuString GetCachedAttribute() const;
    NuString GetAttribute(const NuString& name, const NuString& defaultValue) const;
    // The attribute of the context's item, or the empty text.
    static NuString GetAttributeOrEmpty(const NuStoreContext& context, const NuString& name);
    // Throws "Could not find required attribute ({0})." when absent.
    NuString GetRequiredAttribute(const NuString& name) const;
    // Replaces the value of the attribute with that name (its stored name
    // stays), or adds a new one in sorted place.
    void SetAttribute(const NuString& name, const NuString& value);
    void SetAttributeInteger(const NuString& name, const int32_t& value);
    // The decimal text of a 64-bit integer, as SetAttributeInteger.
    void SetAttributeInt64(const NuString& name, const int64_t& value);
    void SetAttributeUInt64(const NuString& name, const uint64_t& value);
    void RemoveAttribute(const NuString& name) noexcept;
    // Deletes every attribute.
    void DeleteAttributes() noexcept;

    // Sub-items. Names are compared whole, case and accents ignored; the
    // first match in document order wins.

    // Finds the first sub-item with that name and caches it (null when absent).
    bool HasSubItem(const NuString& name) noexcept;
    // The sub-item cached by the last HasSubItem; throws when that call failed.
    NuXMLItem* GetSubItem() const;
    NuXMLItem* FindSubItem(const NuString& name) const noexcept;
    // Throws "Could not find required subitem ({0})." when absent.
    NuXMLItem* GetRequiredSubItem(const NuString& name) const;
    // The first sub-item with that name; a new last one when there is none.
    NuXMLItem* GetChild(const NuString& name);
    // Always appends a new, empty sub-item with that name.
    NuXMLItem* AddSubItem(const NuString& name);
    // The first sub-item with that name whose attribute holds the value
    // (both compared without case); null when none does.
    NuXMLItem* FindSubItemWithAttribute(const NuString& name, const NuString& attributeName,
                                        const NuString& value) noexcept;
    // Destroys every sub-item with its subtree.
    void DeleteSubItems() noexcept;
    // Destroys every sub-item with that name (case and accents ignored);
    // the others keep their order.
    void DeleteSubItemsNamed(const NuString& name) noexcept;
    // Unlinks the item from its parent and destroys it. A root must have been
    // created with new: it is deleted.
    void Delete();
    // Sets this item's parent and depth and appends deep copies of the
    // source's sub-items behind the ones it already has.
    void CopySubItems(const NuXMLItem& source, NuXMLItem* parent, int32_t depth);

    // Attached value.
    uint32_t GetAttachedKind() const noexcept { return attachedKind_; }
    uint64_t GetAttachedValue() const noexcept { return attachedValue_; }
    // The owned object (kind 2), or null.
    NuObject* GetAttachedObject() const noexcept;
    // Releases the old value and takes ownership of the object (null empties).
    void SetAttachedObject(NuObject* object) noexcept;
    // Deletes an owned object; the kind becomes empty.
    void ReleaseAttachedValue() noexcept;

    // Writing and reading documents (io/xml_writer.cpp, io/xml_parser.cpp).

    // Writes the declaration and the item through the named codec; compact is
    // the single-line layout of stored states, else the indented one.
    void Save(NuStream& stream, bool compact, const NuString& encoding = NuString("utf-8")) const;
    // Replaces the file (through a temporary file, so a failed save leaves
    // the old one whole).
    void SaveToFile(const NuString& path, bool compact, const NuString& encoding = NuString("utf-8")) const;
    // One zlib stream (level 9) holding the compact document.
    void SaveCompressed(NuStream& stream, const NuString& encoding = NuString("utf-8")) const;
    void SaveCompressedToFile(const NuString& path, const NuString& encoding = NuString("utf-8")) const;
    // Parses one document into the item; false when the stream holds no tag
    // (the item is then emptied). On any exception the item is unchanged.
    bool Load(NuStream& stream);
    void LoadFromFile(const NuString& path);
    // A compressed document, or a plain one from the same position when the
    // bytes are not one. On any exception the item is unchanged.
    bool LoadCompressed(NuStream& stream);
    // Places the indented UTF-8 document on the clipboard under the format.
    void CopyToClipboard(uint32_t format) const;
    // Stores the indented document of the source as the compressed value of
    // the target.
    static void SetCompressedItem(NuXMLItem& target, const NuXMLItem& source, bool compressed);

    // Compressed values: binary data held in the text as upper-case
    // hexadecimal digits, zlib-compressed first when asked
    // (io/compressed_value.cpp).
    void SetCompressedValue(NuStream& source, bool compressed);
    void GetCompressedValue(NuStream& target, bool compressed) const;
    void SetCompressedValueFromBuffer(const void* data, int32_t size, bool compressed);
    void GetCompressedValueToBuffer(void* buffer, uint32_t size, bool compressed) const;

    // Walks the sub-items of one item that bear one name.
    class Iterator {
    public:
        Iterator() noexcept = default;
        Iterator(NuXMLItem* item, const NuString& name) noexcept { Start(item, name); }
        ~Iterator();
        Iterator(const Iterator&) = delete;
        Iterator& operator=(const Iterator&) = delete;

        // Starts over on the item's sub-items that bear the name.
        void Start(NuXMLItem* item, const NuString& name) noexcept;
        // The next matching sub-item, or null at the end (and after it).
        NuXMLItem* Next() noexcept;
        // The current sub-item; throws before the first Next and after the end.
        NuXMLItem* Get() const;

    private:
        NuXMLItem* item_ = nullptr;
        NuXMLItem* current_ = nullptr;
        NuString name_;
        int32_t index_ = -1;
    };

    // Depth-first walk, parents before their sub-items, over every item below
    // a root (the root itself is never returned).
    class TreeIterator {
    public:
        TreeIterator() noexcept = default;
        TreeIterator(const TreeIterator&) = delete;
        TreeIterator& operator=(const TreeIterator&) = delete;

        void Start(NuXMLItem* root);
        // The next item of the walk, or null when it is over.
        NuXMLItem* Next();
        // The current item; throws when there is none.
        NuXMLItem* Get() const;
        // Deletes the current item; the next step goes on with what followed it.
        void RemoveCurrent();

    private:
        struct Entry {
            NuXMLItem* item;
            int32_t index;
        };
        std::vector<Entry> stack_;
        NuXMLItem* current_ = nullptr;
        bool removed_ = false;
        // Whether the current item was pushed (it has attributes or sub-items).
        bool currentPushed_ = false;
    };

    // Exchanges name, text, attributes and sub-items with other (re-pointing
    // the direct sub-items' parents); both caches are cleared. A copy made
    // ahead then takes a tree's place without copying under a lock.
    void SwapContents(NuXMLItem& other) noexcept;

private:
    friend class NuLibraryInternals::NuXMLParser;

    // A new sub-item appended last and linked to the previous last one.
    NuXMLItem* AppendNewSubItem(const NuString& name);
    // Removes the contents: attributes, text, sub-items; caches cleared.
    void ClearContents() noexcept;
    // Relinks the previous and next siblings of the whole sub-item list.
    void RelinkSubItems() noexcept;

    NuXMLItem* parent_ = nullptr;
    NuXMLItem* next_ = nullptr;
    NuXMLItem* previous_ = nullptr;
    int32_t depth_ = 0;
    ItemList subItems_;
    NuString name_;
    NuString text_;
    AttributeList attributes_;
    NuAttribute* attributeCache_ = nullptr;
    NuXMLItem* subItemCache_ = nullptr;
    uint32_t attachedKind_ = kAttachedEmpty;
    uint64_t attachedValue_ = 0;
};
