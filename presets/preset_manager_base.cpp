/*
 * Keeps preset collections as XML trees on disk and crosses their presets into random ones. A
 * collection is read whole into a tree, its presets are gathered or changed there, and the whole
 * tree is written back. A stored preset may be packed down to its name and a compressed body, so
 * its content has to pass through LoadPresetBody before use. Asking for the file path also merges
 * in an older collection file when there is one. A document without elements is reported by a
 * NuException, which callers turn into a refusal or pass on.
 */
#include "presets/preset_manager_base.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "core/content_data.h"
#include "presets/preset_storage.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/global_objects.h"
#include "core/locale.h"
#include "core/object.h"
#include "core/string_format.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"
#include "presets/mix_xml_items.h"
#include "presets/preset_user_interface.h"

namespace {

// Element and attribute names of the collection format. Presets carry their name in "name" but
// folders in "Name", so the two constants must not be swapped.
const char kPreset[] = "preset";
const char kDirectory[] = "Directory";
const char kCompressed[] = "compressed";
const char kPresetName[] = "name";
const char kFolderName[] = "Name";
const char kExchangeIndex[] = "ExchangeIndex";

// The search range is inclusive; an item without attributes gives 0 to -1, which is empty.
bool HasAttributeNamed(const NuXMLItem& item, const char* name) noexcept {
    return item.FindAttributeIndex(0, item.GetAttributeCount() - 1, NuString(name)) >= 0;
}

[[noreturn]] void ThrowNoElements() {
    throw NuException(NuTranslate(NuString("The XML does not contain any elements.")), kNuErrorGeneral);
}

// Names looked up without case: buckets by the no-case hash, each searched
// with the no-case comparison. The first entry of a name stays.
template <typename Value>
class NoCaseNameTable {
public:
    // Relies on names that compare equal having the same no-case hash; otherwise duplicates would
    // land in different buckets.
    void Add(const NuString& name, Value value) {
        auto& bucket = buckets_[name.HashNoCase()];
        for (const auto& entry : bucket)
            if (NuPresetNames::Equal(entry.first, name))
                return;
        bucket.emplace_back(name, value);
    }
    // The pointer leads into a bucket's vector, so it holds only until the next Add.
    const Value* Find(const NuString& name) const {
        const auto found = buckets_.find(name.HashNoCase());
        if (found == buckets_.end())
            return nullptr;
        for (const auto& entry : found->second)
            if (NuPresetNames::Equal(entry.first, name))
                return &entry.second;
        return nullptr;
    }

private:
    std::unordered_map<uint32_t, std::vector<std::pair<NuString, Value>>> buckets_;
};

// A copy of source appended after everything target holds.
NuXMLItem* AppendCopy(NuXMLItem& target, const NuXMLItem& source) {
    // Added under the source's name first, then overwritten with its attributes and sub-items, so
    // the copy is independent of source.
    NuXMLItem* copy = target.AddSubItem(source.GetNameRef());
    *copy = source;
    return copy;
}

// The first direct "Directory" child whose "Name" equals the name.
NuXMLItem* FindTopFolder(NuXMLItem& root, const char* name) {
    // Looks at direct children only; a folder of that name deeper in the tree is not found.
    const NuString wanted(name);
    for (NuXMLItem* child : root.GetSubItems()) {
        if (!NuPresetNames::Equal(child->GetNameRef(), kDirectory))
            continue;
        const int32_t at = child->FindAttributeIndex(0, child->GetAttributeCount() - 1, NuString(kFolderName));
        if (at >= 0 && NuPresetNames::Equal(child->GetAttributes()[at]->value, wanted))
            return child;
    }
    return nullptr;
}

}  // namespace

namespace NuPresetNames {

// The length limit is the largest 32-bit signed value, so names are compared in full and not by a
// prefix.
bool Equal(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, 0x7FFFFFFF) == 0;
}

bool Equal(const NuString& a, const char* b) noexcept { return Equal(a, NuString(b)); }

}  // namespace NuPresetNames

namespace {
// Held in a function so that it is constructed on first use, whatever the order in which other
// static objects are initialised.
std::function<uint32_t()>& DrawSource() {
    static std::function<uint32_t()> source;
    return source;
}
}  // namespace

// The built-in draw keeps only the state's bits from 16 up. Callers reduce the value modulo their
// list size or test its lowest bit.
uint32_t NuDrawPresetRandom() {
    const std::function<uint32_t()>& source = DrawSource();
    return source ? source() : NuRandomNextState() >> 16;
}

// An empty function brings the built-in generator back.
void NuSetPresetDrawSource(std::function<uint32_t()> source) { DrawSource() = std::move(source); }

NuPresetManagerBase::NuPresetManagerBase() = default;

NuPresetManagerBase::~NuPresetManagerBase() = default;

// The category is a plain prefix: "Reverb" gives "Reverbpresets.xml", and GetCollectionRootName
// gives the matching root "Reverbpresets".
void NuPresetManagerBase::GetPresetFileName(NuString& name) const {
    name = category_;
    name += "presets.xml";
}

NuString NuPresetManagerBase::GetPresetFileName() const {
    NuString name;
    GetPresetFileName(name);
    return name;
}

NuString NuPresetManagerBase::GetCollectionRootName() const {
    NuString name(category_);
    name += "presets";
    return name;
}

// More than a getter: each call looks for an older file of the same name in the directory
// extracted from the user data folder and merges it in. Failures of that merge never reach the
// caller, who gets the current path either way.
NuString NuPresetManagerBase::GetPresetFilePath() const {
    const NuString folder = NuFile::GetSystemPath(kNuPathUserData);
    const NuString name = GetPresetFileName();
    const NuString result = NuFile::CombinePath(folder, name);
    const NuString older = NuFile::CombinePath(NuFile::ExtractDirectory(folder), name);
    if (NuFile::Exists(older)) {
        try {
            // The older file is deleted only after the merge has returned, so a failed read or
            // write loses no presets. If just the deletion fails, the next merge skips presets
            // whose names are already in the matching folder.
            MergePresetFiles(result, older, 0);
            NuFile::Delete(older);
        } catch (const NuException&) {
            // Typically no current collection yet: the older file stays and
            // the next request tries again.
        } catch (...) {
            try {
                NuStringFormat report(NuString("SYSTEM EXCEPTION! {0}"));
                NuNoOperation(report.AddString(NuString::ConcatText("Merge ", older)).ToString());
            } catch (...) {
            }
        }
    }
    return result;
}

// Packs the plain presets of the whole tree in place; the result counts only those packed by this
// call.
int32_t NuPresetManagerBase::CompressPresetItems(NuXMLItem& element) {
    int32_t count = 0;
    NuXMLItem::TreeIterator walk;
    walk.Start(&element);
    while (NuXMLItem* item = walk.Next()) {
        if (!NuPresetNames::Equal(item->GetNameRef(), kPreset))
            continue;
        if (!HasAttributeNamed(*item, kPresetName))
            return 0;
        // Packing a packed preset again would nest one body in another. Saving one preset runs
        // this over the entire collection, where the others are usually packed already.
        if (HasAttributeNamed(*item, kCompressed))
            continue;
        // The name is taken out before the attributes are deleted, because lists and merging need
        // it without inflating the body.
        const NuString name = item->GetAttribute(NuString(kPresetName), NuString());
        NuMemoryStream body;
        // The body is packed while the item is still complete: a throw here leaves the item whole,
        // and since the "compressed" mark is set only later, the inflated body reads as a plain
        // preset.
        item->SaveCompressed(body, NuString("utf-8"));
        // The walk goes on after the item: its sub-items are gone by then.
        item->DeleteAttributes();
        item->SetText(NuString());
        item->DeleteSubItems();
        item->SetAttribute(NuString(kPresetName), name);
        item->SetAttribute(NuString(kCompressed), NuString("1"));
        item->SetCompressedValue(body, false);
        ++count;
    }
    return count;
}

// Defines the numbering behind every preset index: a folder's own presets first, then its
// subfolders in turn. A root holding A, a folder with B, and then C gives A, C, B. The list points
// into the tree, so the tree must outlive it and keep those items.
void NuPresetManagerBase::GatherPresetItems(NuXMLItem& element, PresetList& list) {
    for (NuXMLItem* child : element.GetSubItems())
        if (NuPresetNames::Equal(child->GetNameRef(), kPreset))
            list.push_back(child);
    for (NuXMLItem* child : element.GetSubItems())
        if (NuPresetNames::Equal(child->GetNameRef(), kDirectory))
            GatherPresetItems(*child, list);
}

// Gives the plain form of a preset whether it is packed or not; the preset itself stays as it was
// unless it is also the target.
void NuPresetManagerBase::LoadPresetBody(const NuXMLItem& preset, NuXMLItem& target) {
    if (!HasAttributeNamed(preset, kCompressed)) {
        if (&target != &preset)
            target = preset;
        return;
    }
    NuMemoryStream packed;
    preset.GetCompressedValue(packed, false);
    // Back to the start, so that the inflater reads the packed bytes from the first one.
    packed.Seek(0, NuStream::kSeekBegin);
    // Inflated strictly: bytes that are not one zlib stream are refused, not
    // read as plain XML. The inflater's ceiling bounds the body.
    NuXMLItem body;
    NuZLibStream inflater;
    inflater.Open(&packed, false, 100);
    if (!body.Load(inflater))
        ThrowNoElements();
    inflater.Close();
    // Assigned last, so a damaged body that throws above leaves target untouched.
    target = body;
}

// Adds what target lacks, folder by folder, and returns the number of presets added. Presets
// already in target win over those of the same name and keep their own exchange index. With "Bass"
// holding P1 in target and "bass" holding p1 and P2 in source, only P2 is added and the result is
// 1.
int32_t NuPresetManagerBase::MergePresetItems(NuXMLItem& target, const NuXMLItem& source, int32_t exchangeIndex) {
    const NuString presetName(kPresetName);
    const NuString folderName(kFolderName);
    const NuString stamp = NuString::FromInteger(exchangeIndex);
    int32_t added = 0;

    NoCaseNameTable<bool> presets;
    for (NuXMLItem* child : target.GetSubItems())
        if (NuPresetNames::Equal(child->GetNameRef(), kPreset))
            presets.Add(child->GetRequiredAttribute(presetName), true);

    // The tables are not extended while source is walked: two new presets
    // of one name are both added.
    const int32_t targetCount = target.GetSubItemCount();
    for (NuXMLItem* child : source.GetSubItems()) {
        if (!NuPresetNames::Equal(child->GetNameRef(), kPreset))
            continue;
        if (presets.Find(child->GetRequiredAttribute(presetName)) != nullptr)
            continue;
        AppendCopy(target, *child)->SetAttribute(NuString(kExchangeIndex), stamp);
        ++added;
    }

    NoCaseNameTable<NuXMLItem*> folders;
    // Bounded by the count taken before the appends, so only target's original children are
    // entered.
    for (int32_t i = 0; i < targetCount; ++i) {
        NuXMLItem* child = target.GetSubItemAt(i);
        if (NuPresetNames::Equal(child->GetNameRef(), kDirectory))
            folders.Add(child->GetRequiredAttribute(folderName), child);
    }

    for (NuXMLItem* child : source.GetSubItems()) {
        if (!NuPresetNames::Equal(child->GetNameRef(), kDirectory))
            continue;
        const NuString name = child->GetRequiredAttribute(folderName);
        if (NuXMLItem* const* match = folders.Find(name)) {
            // Matching folders are merged level by level; a name is therefore only compared within
            // the same folder, not across the collection.
            added += MergePresetItems(**match, *child, exchangeIndex);
            continue;
        }
        // A folder unknown to target is copied whole, so every preset in it counts as added and
        // gets the stamp, at this level and below.
        NuXMLItem* copy = AppendCopy(target, *child);
        for (NuXMLItem* item : copy->GetSubItems()) {
            if (NuPresetNames::Equal(item->GetNameRef(), kPreset)) {
                item->SetAttribute(NuString(kExchangeIndex), stamp);
                ++added;
            }
        }
        for (NuXMLItem* item : copy->GetSubItems())
            if (NuPresetNames::Equal(item->GetNameRef(), kDirectory))
                added += SetExchangeIndex(*item, true, stamp);
    }
    return added;
}

// Target has to exist and be readable, since reading it comes first and throws otherwise. It is
// rewritten only when presets were added; the source file is never changed.
int32_t NuPresetManagerBase::MergePresetFiles(const NuString& targetPath, const NuString& sourcePath,
                                              int32_t exchangeIndex) {
    NuXMLItem target;
    ReadCollection(targetPath, target);
    NuXMLItem source;
    ReadCollection(sourcePath, source);
    const int32_t added = MergePresetItems(target, source, exchangeIndex);
    if (added > 0)
        WriteCollection(targetPath, target);
    return added;
}

// Without overwrite, presets that already carry an index keep it and are not counted.
int32_t NuPresetManagerBase::SetExchangeIndex(NuXMLItem& folder, bool overwrite, const NuString& value) {
    const NuString name(kExchangeIndex);
    int32_t count = 0;
    for (NuXMLItem* child : folder.GetSubItems()) {
        if (!NuPresetNames::Equal(child->GetNameRef(), kPreset))
            continue;
        if (overwrite || !HasAttributeNamed(*child, kExchangeIndex)) {
            child->SetAttribute(name, value);
            ++count;
        }
    }
    for (NuXMLItem* child : folder.GetSubItems())
        if (NuPresetNames::Equal(child->GetNameRef(), kDirectory))
            count += SetExchangeIndex(*child, overwrite, value);
    return count;
}

// With doNotAsk the element keeps whatever name it has, which is how replacing a preset preserves
// the name copied beforehand.
bool NuPresetManagerBase::AskPresetName(NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk) {
    if (doNotAsk)
        return true;
    const NuString caption = NuTranslate(NuString("Enter name of the new preset"));
    NuString text = NuTranslate(NuString("Preset "));
    // Widened before adding 1, so a count at the 32-bit limit does not overflow. A count of 0
    // proposes "Preset 1".
    text += NuString::FromInteger(static_cast<int64_t>(presetCount) + 1);
    NuPresetUserInterface& ui = NuGetPresetUserInterface();
    // An empty name is asked for again; only cancelling leaves the loop without a name, and the
    // element is then unchanged.
    do {
        if (!ui.EditText(caption, text, owner))
            return false;
    } while (text.IsEmpty());
    element.SetAttribute(NuString(kPresetName), text);
    return true;
}

// Serves both directions: saving writes the index, loading reads it. A missing attribute keeps the
// present index.
void NuPresetManagerBase::StoreCurrentPresetIndex(const NuStoreContext& context) {
    if (context.item == nullptr)
        return;
    NuXMLItem& element = *context.item;
    const NuString key("CurrentPresetIndex");
    if (context.IsSaving()) {
        element.SetAttributeInteger(key, currentPresetIndex_);
        return;
    }
    const int32_t at = element.FindAttributeIndex(0, element.GetAttributeCount() - 1, key);
    if (at < 0)
        return;
    // Not checked against a collection here, because none is read; ReplaceCurrentPreset tests the
    // range and LoadAdjacentPreset wraps the index when they use it.
    currentPresetIndex_ = NuPresetStorage::TextToInteger(element.GetAttributes()[at]->value);
}

// False, with content untouched, when there is no name attribute; a name that is present but empty
// still makes a row.
bool NuPresetManagerBase::GetPresetName(const NuXMLItem& element, NuContentData& content, NuControl*) {
    const int32_t at = element.FindAttributeIndex(0, element.GetAttributeCount() - 1, NuString(kPresetName));
    if (at < 0)
        return false;
    const NuString& name = element.GetAttributes()[at]->value;
    // The placeholder is not translated.
    content.SetText(name.IsEmpty() ? NuString("Unnamed preset") : name);
    return true;
}

// Does not check the root's name, so any document with an element is accepted.
void NuPresetManagerBase::ReadCollection(const NuString& path, NuXMLItem& root) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kRead);
    if (!root.Load(file))
        ThrowNoElements();
    file.Close();
}

void NuPresetManagerBase::WriteCollection(const NuString& path, const NuXMLItem& root) {
    const NuString folder = NuFile::ExtractDirectory(path);
    // A bare file name has no folder part and needs none created.
    if (!folder.IsEmpty() && !NuFile::IsDirectory(folder))
        NuFile::CreatePath(folder);
    root.SaveToFile(path, false, NuString("utf-8"));
}

// How many presets are crossed into the first one. Multi takes half, from 1 to 8: 10 candidates
// give 5, 20 give 8. Otherwise it is about the cube root, from 1 to 5: 27 candidates give 2
// because the power is just under 3, and 28 give 3.
int32_t NuPresetManagerBase::GetMixCount(int32_t candidates, bool multi) noexcept {
    int32_t n;
    if (multi) {
        n = candidates / 2;
        if (n > 8)
            n = 8;
    } else {
        // The exponent is the decimal 0.3333, a little below one third.
        n = static_cast<int32_t>(std::pow(static_cast<double>(candidates), 0.3333));
        if (n > 5)
            n = 5;
    }
    return n < 1 ? 1 : n;
}

// Returns 0 and leaves result alone when fewer than two candidates exist, as crossing needs a
// pair.
int32_t NuPresetManagerBase::MixRandomPreset(NuXMLItem& collection, NuXMLItem& result) {
    NuXMLItem* random = FindTopFolder(collection, "Randomizer");
    NuXMLItem* multiFolder = nullptr;
    // With a "Randomizer" folder one draw decides, and an odd value asks for the multi folder;
    // without it no draw is spent. If the multi folder is missing too, the choice falls back to
    // "Randomizer" or the whole collection.
    if (random == nullptr || (NuDrawPresetRandom() & 1u) != 0)
        multiFolder = FindTopFolder(collection, "Randomizer Multi");
    const bool multi = multiFolder != nullptr;
    NuXMLItem& from = multi ? *multiFolder : (random != nullptr ? *random : collection);

    PresetList candidates;
    GatherPresetItems(from, candidates);
    const int32_t count = static_cast<int32_t>(candidates.size() > 0x7FFFFFFF ? 0x7FFFFFFF : candidates.size());
    if (count < 2)
        return 0;
    const int32_t mixes = GetMixCount(count, multi);

    NuXMLItem mixed;
    size_t at = NuDrawPresetRandom() % candidates.size();
    LoadPresetBody(*candidates[at], mixed);
    // Drawn presets leave the list, so none is crossed with itself or used twice.
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    // The list cannot run empty: from two candidates up, the mix count is at most one less than
    // the candidate count, so the modulo never divides by 0.
    for (int32_t i = 0; i < mixes; ++i) {
        at = NuDrawPresetRandom() % candidates.size();
        NuXMLItem other;
        LoadPresetBody(*candidates[at], other);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
        NuMixXMLItems(mixed, other, true);
    }
    mixed.GetChild(NuString("ActivePreset"))->SetAttribute(NuString("Edit"), NuString("1"));
    result = mixed;
    if (!multi)
        return count;
    // Squared in 64 bits and then capped: 46340 candidates still fit the 32-bit result, 46341 do
    // not.
    const int64_t squared = static_cast<int64_t>(count) * count;
    return squared > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(squared);
}
