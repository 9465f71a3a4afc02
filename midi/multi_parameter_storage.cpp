/*
 * Saves and loads multiparameters as XML attributes and child elements, singly, as numbered lists
 * or through the clipboard. Store handles one object: its attributes come first, because the mode
 * found there decides whether the entries carry bank data, then the entries, and after a load the
 * ramp and learning state is settled. A list loads directly through StoreList, or in two steps:
 * PrepareList reads into unshared scratch objects, and ApplyList later moves the results into the
 * live ones. Entry lists change under the multiparameter lock unless the object is marked
 * unshared. A damaged element ends a list load but keeps what was loaded before it.
 */
#include "midi/multi_parameter.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "core/clipboard.h"
#include "core/exception.h"
#include "midi/multi_parameter.h"
#include "midi/multi_parameter_lock.h"
#include "plugin/audio_plugin.h"
#include "plugin/parameters/parameter_storage.h"
#include "ui/values/enum_identifier_hash.h"

namespace {

// Doubles near defaults such as 0.5 and 1.0 lie about 1e-16 apart, so this tolerance amounts to an
// exact comparison there.
constexpr double kTiny = 1e-50;

NuString Number(double value) { return NuString::FromDouble(value, 12); }
NuString Whole(int64_t value) { return NuString::FromInteger(value, 10, 0, u'0'); }
// The negated test makes a NaN count as different, so it is written out instead of passing for the
// default.
bool Differs(double value, double reference) { return !(std::fabs(value - reference) < kTiny); }

// A value that need not be written is removed, not just skipped: an element that already carries
// the attribute would otherwise hand the old value to the next load.
void Write(NuXMLItem& element, const char* name, bool write, const NuString& text) {
    if (write)
        element.SetAttribute(NuString(name), text);
    else
        element.RemoveAttribute(NuString(name));
}

// HasAttribute leaves the value it found for GetCachedAttribute, so no other lookup on the element
// may come between the two. The readers below depend on the same pairing.
int32_t ReadInteger(NuXMLItem& element, const char* name, int32_t missing) {
    if (!element.HasAttribute(NuString(name)))
        return missing;
    return NuParameterStorage::ParseInteger(element.GetCachedAttribute());
}

// The fallback covers a missing attribute only; a stored number comes back unbounded, and the
// caller has to limit it.
double ReadDouble(NuXMLItem& element, const char* name, double missing) {
    if (!element.HasAttribute(NuString(name)))
        return missing;
    return element.GetCachedAttribute().ToDouble();
}

// Missing and empty text read alike, which is why saving may leave out empty names.
NuString ReadText(NuXMLItem& element, const char* name) {
    if (!element.HasAttribute(NuString(name)))
        return NuString();
    return element.GetCachedAttribute();
}

[[noreturn]] void ThrowBadFormat() {
    throw NuException(NuString("Value doesn't have correct format."), kNuErrorGeneral);
}

// Entries read from one element before they join the list.
using EntryList = std::vector<std::unique_ptr<NuMultiParameterEntry>>;

}  // namespace

// --- One multiparameter

void NuMultiParameter::StoreAttributes(NuXMLItem& element, bool saving, int32_t& loadedMode) {
    // Attributes at their default are left out on saving, so the defaults tested there and the
    // fallbacks used on loading must stay equal, for example 1.0 for SwitchTime and 0.5 for
    // DefaultValue. loadedMode gives the caller the mode that the entries have to be stored with.
    if (saving) {
        Write(element, "Name", !name_.IsEmpty(), name_);
        Write(element, "Enabled", enabled_, NuString("1"));
        Write(element, "Group", !group_.IsEmpty(), group_);
        Write(element, "Info", !info_.IsEmpty(), info_);
        // Read once, so that the Mode text, the BankCount decision and the entries' format agree
        // even if the atomic mode changes meanwhile.
        const int32_t mode = GetMode();
        element.SetAttribute(NuString("Mode"), NuMultiParameterModeNames.ToText(mode));
        element.SetAttribute(NuString("ValueMode"), NuMultiParameterValueModeNames.ToText(GetValueMode()));
        const double switchTime = GetSwitchTime();
        Write(element, "SwitchTime", Differs(switchTime, 1.0), Number(switchTime));
        element.SetAttribute(NuString("Value"), Number(GetValue()));
        Write(element, "DefaultValue", Differs(defaultValue_, 0.5), Number(defaultValue_));
        const int32_t banks = GetBankCount();
        Write(element, "BankCount", mode == kMultiParameterBanks && banks != kDefaultBankCount, Whole(banks));
        loadedMode = mode;
        return;
    }
    name_ = ReadText(element, "Name");
    enabled_ = ReadInteger(element, "Enabled", 0) != 0;
    group_ = ReadText(element, "Group");
    info_ = ReadText(element, "Info");
    SetMode(element.HasAttribute(NuString("Mode")) ? NuMultiParameterModeFromText(element.GetCachedAttribute()) : 0);
    SetValueMode(element.HasAttribute(NuString("ValueMode"))
                     ? NuMultiParameterValueModeFromText(element.GetCachedAttribute())
                     : 0);
    SetSwitchTime(ReadDouble(element, "SwitchTime", 1.0));
    // There is no default here: without the attribute the present value stays. PrepareList records
    // this case separately for AdoptLoaded.
    if (element.HasAttribute(NuString("Value")))
        SetValue(element.GetCachedAttribute().ToDouble());
    SetDefaultValue(ReadDouble(element, "DefaultValue", 0.5));
    // Takes the mode as SetMode left it, so the entries are read for the mode the object is really
    // in.
    loadedMode = GetMode();
    // The count indexes the fixed bank arrays: bounded before any bank text.
    if (loadedMode == kMultiParameterBanks)
        SetBankCount(ReadInteger(element, "BankCount", kDefaultBankCount));
}

// A load gives each missing attribute its default, so nothing of the entry's earlier settings
// survives, except the shape and its switch, which stay when there is no Shape child.
void NuMultiParameter::StoreEntrySettings(NuMultiParameterEntry& entry, NuXMLItem& element, bool saving) {
    if (saving) {
        // Only the disabled state is written, since a missing attribute loads as enabled.
        Write(element, "ParameterEnabled", !entry.enabled, NuString("0"));
        element.SetAttribute(NuString("ParameterName"), entry.parameterName);
        Write(element, "Value", Differs(entry.value, 0.5), Number(entry.value));
        Write(element, "MaxValue", Differs(entry.maxValue, 1.0), Number(entry.maxValue));
        Write(element, "Range", Differs(entry.range, 1.0), Number(entry.range));
        // Despite the attribute's name this is the number of the range mode, not a flag.
        element.SetAttribute(NuString("FullRange"), Whole(entry.rangeMode));
        Write(element, "Invert", entry.invert, NuString("1"));
        Write(element, "UseFirstRange", entry.useFirstRange, NuString("1"));
        Write(element, "ShapeEnabled", entry.shapeEnabled, NuString("1"));
        NuXMLItem* shape = element.AddSubItem(NuString("Shape"));
        entry.shape.Serialize(NuStoreContext(true, shape));
        return;
    }
    entry.enabled = ReadInteger(element, "ParameterEnabled", 1) != 0;
    NuString name = ReadText(element, "ParameterName");
    NuString found;
    // The plug-in may answer with its own spelling of the name, which then replaces the stored
    // one. A name it does not find keeps its text, so it is saved again unchanged, while the index
    // becomes 0 instead of negative.
    const int32_t index = plugin_.FindParameterByName(name, &found);
    if (!found.IsEmpty())
        name = found;
    entry.parameterName = name;
    entry.parameterIndex = index < 0 ? 0 : index;
    entry.value = ClampUnit(ReadDouble(element, "Value", 0.5), 0.5);
    entry.maxValue = ClampUnit(ReadDouble(element, "MaxValue", 1.0), 1.0);
    entry.range = ClampUnit(ReadDouble(element, "Range", 1.0), 1.0);
    // Taken as parsed; NuApplyRangeMode answers a mode outside its table with the plain value.
    entry.rangeMode = ReadInteger(element, "FullRange", 0);
    entry.invert = ReadInteger(element, "Invert", 0) != 0;
    entry.useFirstRange = ReadInteger(element, "UseFirstRange", 0) != 0;
    if (NuXMLItem* shape = element.FindSubItem(NuString("Shape"))) {
        // The curve is read and its computer built from a copy. If either step throws, the entry
        // keeps its old curve, switch and computer, which still match each other.
        NuEnvelope loaded(entry.shape);
        loaded.Serialize(NuStoreContext(false, shape));
        NuEnvelopeComputer built;
        built.Build(loaded);
        entry.shapeEnabled = ReadInteger(element, "ShapeEnabled", 0) != 0;
        entry.shape = std::move(loaded);
        entry.shapeComputer = std::move(built);
    }
}

// Stores the common settings, then for bank modes one 32-bit float per bank as the element's text.
// Lower modes have no bank data and stop after the settings.
void NuMultiParameter::StoreEntry(NuMultiParameterEntry& entry, NuXMLItem& element, bool saving, int32_t mode) {
    StoreEntrySettings(entry, element, saving);
    if (mode < kMultiParameterBanks)
        return;
    // Bounds the loops and the stack buffer below, which has room for kBankSlots values of four
    // bytes.
    const int32_t count = ClampBankCount(bankCount_);
    uint8_t bytes[NuMultiParameterEntry::kBankSlots * 4];
    if (saving) {
        Write(element, "Interpolate", !entry.interpolate, NuString("0"));
        for (int32_t i = 0; i < count; ++i) {
            uint32_t bits = 0;
            std::memcpy(&bits, &entry.banks[i], 4);
            // Lowest byte first, whatever the machine's own order: 1.0f has the bits 0x3F800000
            // and is stored as 00 00 80 3F.
            for (int32_t b = 0; b < 4; ++b)
                bytes[4 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
        }
        element.SetCompressedValueFromBuffer(bytes, count * 4, false);
        return;
    }
    entry.interpolate = ReadInteger(element, "Interpolate", 1) != 0;
    // Four bytes per bank at two digits each: 16 banks need exactly 128 characters. The length is
    // tested before decoding, so the text always fits the buffer and fills every bank in use.
    if (element.GetTextRef().GetLength() != count * 8)
        ThrowBadFormat();
    // Throws for a digit that is none, before any bank changes.
    element.GetCompressedValueToBuffer(bytes, static_cast<uint32_t>(count * 4), false);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        for (int32_t b = 0; b < 4; ++b)
            bits |= static_cast<uint32_t>(bytes[4 * i + b]) << (8 * b);
        float value = 0.0f;
        std::memcpy(&value, &bits, 4);
        // NaN needs its own test, because it fails both comparisons and would pass through the
        // clamp unchanged. Infinities end at 0 or 1.
        entry.banks[i] = std::isnan(value) ? 0.5f : (value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value));
    }
}

// On loading, the entries are collected in a separate list and joined at the end, so a half-read
// entry never becomes part of the object.
void NuMultiParameter::StoreEntries(NuXMLItem& element, bool saving, int32_t mode) {
    // An unshared scratch object is read without the process-wide lock, so parsing for PrepareList
    // does not hold up other threads. Callers may already hold the lock, since it is re-entrant.
    std::optional<NuMultiParameterLockGuard> guard;
    if (!unshared_)
        guard.emplace();
    if (saving) {
        for (std::unique_ptr<NuMultiParameterEntry>& entry : entries_)
            StoreEntry(*entry, *element.AddSubItem(NuString("Parameter")), true, mode);
        return;
    }
    // Drops every entry but the first. This relies on the list never being empty: growing it here
    // would create a null pointer, which the next line dereferences.
    entries_.resize(1);
    NuMultiParameterEntry& first = *entries_.front();
    bool any = false;
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i)
        if (NuEnumIdentifierEquals(element.GetSubItemAt(i)->GetNameRef(), "Parameter"))
            any = true;
    if (!any) {
        // The earlier form: the single entry's attributes stand on the
        // multiparameter element itself.
        StoreEntry(first, element, false, mode);
        return;
    }
    EntryList loaded;
    // Joins what was read, also when a later entry fails: the first one
    // goes into the first entry object, which keeps its identity.
    auto commit = [&]() {
        // Nothing was read completely, so the first entry keeps its present settings.
        if (loaded.empty())
            return;
        first.AssignAll(*loaded.front());
        for (size_t k = 1; k < loaded.size(); ++k)
            entries_.push_back(std::move(loaded[k]));
        loaded.clear();
    };
    try {
        for (int32_t i = 0; i < element.GetSubItemCount(); ++i) {
            NuXMLItem* child = element.GetSubItemAt(i);
            if (!NuEnumIdentifierEquals(child->GetNameRef(), "Parameter"))
                continue;
            // Entries beyond the limit are ignored without an error.
            if (static_cast<int32_t>(loaded.size()) >= kMaxEntries)
                break;
            std::unique_ptr<NuMultiParameterEntry> entry(new NuMultiParameterEntry());
            StoreEntry(*entry, *child, false, mode);
            // Reached only after a complete read. If the second of three entries is damaged, the
            // list ends up with the first one alone.
            loaded.push_back(std::move(entry));
        }
    } catch (...) {
        commit();
        throw;
    }
    commit();
}

// Loads or saves one multiparameter. A failed load passes its exception on, but the attributes and
// the entries read before it remain in effect.
void NuMultiParameter::Store(const NuStoreContext& context) {
    if (context.item == nullptr)
        return;
    NuXMLItem& element = *context.item;
    int32_t mode = 0;
    StoreAttributes(element, context.IsSaving(), mode);
    if (context.IsSaving()) {
        StoreEntries(element, true, mode);
        return;
    }
    // Runs after a failed load too, since the attributes have changed by then. The ramp is put at
    // rest at the end nearer the value: 0.5 gives position 1.0, 0.49 gives 0.0.
    const auto settle = [this]() {
        std::optional<NuMultiParameterLockGuard> guard;
        if (!unshared_)
            guard.emplace();
        learning_.store(false, std::memory_order_relaxed);
        rampRunning_ = false;
        rampPosition_ = GetValue() >= 0.5 ? 1.0 : 0.0;
    };
    try {
        StoreEntries(element, false, mode);
    } catch (...) {
        settle();
        throw;
    }
    settle();
}

// --- A list's load read ahead

namespace {

// The element a list load reads for one multiparameter: the first child of
// that name.
NuXMLItem* FindListElement(NuXMLItem& item, const NuString& name) {
    // An exact comparison; with duplicate names the first child wins, as in StoreListElements.
    for (int32_t k = 0; k < item.GetSubItemCount(); ++k)
        if (item.GetSubItemAt(k)->GetNameRef() == name)
            return item.GetSubItemAt(k);
    return nullptr;
}

// Must recognise the same children as the search in StoreEntries, or an element in the earlier
// form would be read into a scratch object.
bool HasEntryElements(NuXMLItem& element) {
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i)
        if (NuEnumIdentifierEquals(element.GetSubItemAt(i)->GetNameRef(), "Parameter"))
            return true;
    return false;
}

}  // namespace

// The outcome of PrepareList, one item for each list position. kNone marks a null position, kReset
// a missing element, kAdopt a scratch object ready to be taken over, and kLoadHere an element to
// be read straight into the live object.
struct NuMultiParameter::PreparedList {
    enum Action : int32_t { kNone, kReset, kAdopt, kLoadHere };
    struct Item {
        Action action = kNone;
        std::unique_ptr<NuMultiParameter> loaded;
        bool valueLoaded = false;
    };
    std::vector<Item> items;
};

// Defined here because deleting needs the complete type, which the struct above provides.
void NuMultiParameter::PreparedListDeleter::operator()(PreparedList* list) const noexcept { delete list; }

// Does the costly reading ahead without changing the live objects. Returns null if the preparation
// itself fails, for instance for lack of memory, so the caller must test the result before
// ApplyList, which takes a reference.
NuMultiParameter::PreparedListPointer NuMultiParameter::PrepareList(NuXMLItem* item, NuMultiParameter* const* list,
                                                                    int32_t count) noexcept {
    try {
        PreparedListPointer prepared(new PreparedList());
        prepared->items.resize(static_cast<size_t>(count > 0 ? count : 0));
        NuXMLItem* element = item != nullptr ? item->FindSubItem(NuString("MultiParameters")) : nullptr;
        for (int32_t i = 0; i < count; ++i) {
            PreparedList::Item& entry = prepared->items[static_cast<size_t>(i)];
            NuMultiParameter* multi = list[i];
            if (multi == nullptr)
                continue;
            NuString name("MultiParameter");
            // Numbers start at 0: the third position reads "MultiParameter2".
            name += Whole(i);
            NuXMLItem* found = element != nullptr ? FindListElement(*element, name) : nullptr;
            if (found == nullptr) {
                entry.action = PreparedList::kReset;
                continue;
            }
            // The earlier form loads into the present first entry, so it is
            // read when it is applied.
            if (!HasEntryElements(*found)) {
                entry.action = PreparedList::kLoadHere;
                continue;
            }
            auto loaded = std::make_unique<NuMultiParameter>(multi->plugin_, multi->index_);
            // Marked before Store, so that StoreEntries leaves the lock alone. The copy of the
            // live object then supplies what a load may leave untouched, such as a missing Value.
            loaded->MarkUnshared();
            loaded->AssignFrom(*multi);
            entry.valueLoaded = found->HasAttribute(NuString("Value"));
            try {
                loaded->Store(NuStoreContext(false, found));
            } catch (...) {
                // A damaged element ends the load where it ends it now:
                // this one and those after it are read when applied.
                for (int32_t k = i; k < count; ++k)
                    if (list[k] != nullptr)
                        prepared->items[static_cast<size_t>(k)].action = PreparedList::kLoadHere;
                // Earlier positions keep their results: if position 2 of 4 fails, 0 and 1 are
                // still adopted, while 2 and 3 are read again by ApplyList.
                break;
            }
            entry.loaded = std::move(loaded);
            entry.action = PreparedList::kAdopt;
        }
        return prepared;
    } catch (...) {
        return nullptr;
    }
}

// Takes over a prepared object under the lock, mostly by swapping, so the lock is held only
// briefly. The replaced entries and texts move into the loaded object and are freed with it.
void NuMultiParameter::AdoptLoaded(NuMultiParameter& loaded, bool valueLoaded) {
    NuMultiParameterLockGuard guard;
    // The first entry object stays: its records are host parameters.
    entries_.swap(loaded.entries_);
    // With live entries A, B and loaded X, Y, the list swap gives X, Y here. Swapping the fronts
    // makes that A, Y, and A then takes X's settings.
    std::swap(entries_.front(), loaded.entries_.front());
    entries_.front()->AssignAll(*loaded.entries_.front());
    std::swap(name_, loaded.name_);
    std::swap(group_, loaded.group_);
    std::swap(info_, loaded.info_);
    enabled_ = loaded.enabled_;
    // Without a stored value the present one stays, also one the host or
    // the audio thread set after the element was read.
    if (valueLoaded)
        value_.store(loaded.value_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    defaultValue_ = loaded.defaultValue_;
    valueMode_.store(loaded.valueMode_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    const int32_t mode = loaded.mode_.load(std::memory_order_relaxed);
    mode_.store(mode, std::memory_order_relaxed);
    switchTime_ = loaded.switchTime_;
    // StoreAttributes reads a count only in bank mode, so in other modes the present one stays.
    if (mode == kMultiParameterBanks)
        bankCount_ = loaded.bankCount_;
    // The ramp direction is never loaded.
    learning_.store(false, std::memory_order_relaxed);
    // The same resting state that Store settles after a direct load.
    rampRunning_ = false;
    rampPosition_ = GetValue() >= 0.5 ? 1.0 : 0.0;
}

// Needs the list and the element that PrepareList saw, because items are matched by position and
// some elements are looked up again. A prepared list serves once: after adoption its objects hold
// the replaced data.
void NuMultiParameter::ApplyList(const NuStoreContext& context, NuMultiParameter* const* list, int32_t count,
                                 PreparedList& prepared) noexcept {
    try {
        if (context.item == nullptr)
            return;
        NuXMLItem* element = context.item->GetChild(NuString("MultiParameters"));
        for (int32_t i = 0; i < count && i < static_cast<int32_t>(prepared.items.size()); ++i) {
            NuMultiParameter* multi = list[i];
            PreparedList::Item& entry = prepared.items[static_cast<size_t>(i)];
            if (multi == nullptr)
                continue;
            switch (entry.action) {
            case PreparedList::kReset:
                multi->Reset();
                break;
            case PreparedList::kAdopt:
                multi->AdoptLoaded(*entry.loaded, entry.valueLoaded);
                break;
            case PreparedList::kLoadHere: {
                NuString name("MultiParameter");
                name += Whole(i);
                // Positions after a damaged element were marked without a lookup, so the element
                // may be missing here and the multiparameter is reset.
                if (NuXMLItem* found = FindListElement(*element, name))
                    multi->Store(NuStoreContext(false, found));
                else
                    multi->Reset();
                break;
            }
            default:
                break;
            }
        }
    } catch (...) {
        // A damaged element ends the load; what was loaded before stays.
    }
}

// --- Lists

void NuMultiParameter::StoreListElements(const NuStoreContext& context, NuMultiParameter* const* list, int32_t count,
                                         const NuString& elementName, int32_t firstNumber) {
    // Stores a list directly under the given item, numbered from firstNumber, and lets exceptions
    // reach the caller, unlike StoreList.
    if (context.item == nullptr)
        return;
    NuXMLItem& item = *context.item;
    for (int32_t i = 0; i < count; ++i) {
        NuMultiParameter* multi = list[i];
        if (multi == nullptr)
            continue;
        NuString name = elementName;
        name += Whole(firstNumber + i);
        if (context.IsSaving()) {
            // Old elements go first, so saving twice makes no duplicates and a multiparameter no
            // longer in use leaves none behind. A load answers the missing element with Reset.
            item.DeleteSubItemsNamed(name);
            if (multi->IsUsed())
                multi->Store(NuStoreContext(true, item.AddSubItem(name)));
            continue;
        }
        NuXMLItem* found = nullptr;
        for (int32_t k = 0; k < item.GetSubItemCount() && found == nullptr; ++k)
            if (item.GetSubItemAt(k)->GetNameRef() == name)
                found = item.GetSubItemAt(k);
        if (found != nullptr)
            multi->Store(NuStoreContext(false, found));
        else
            multi->Reset();
    }
}

void NuMultiParameter::StoreList(const NuStoreContext& context, NuMultiParameter* const* list,
                                 int32_t count) noexcept {
    try {
        if (context.item == nullptr)
            return;
        NuXMLItem* element = context.item->GetChild(NuString("MultiParameters"));
        StoreListElements(NuStoreContext(context.IsSaving(), element), list, count, NuString("MultiParameter"), 0);
    } catch (...) {
        // A damaged element ends the load; what was loaded before stays.
    }
}

// --- Clipboard

void NuMultiParameter::CopyToClipboard() {
    const uint32_t format = NuClipboard::RegisterFormat(NuString(ClipboardFormatName()));
    NuXMLItem item(NuString("MultiParameter"));
    {
        // Held over the whole Store so that attributes and entries show one state; StoreEntries
        // takes it again inside. It is released before the clipboard is touched.
        NuMultiParameterLockGuard guard;
        Store(NuStoreContext(true, &item));
    }
    item.CopyToClipboard(format);
}

void NuMultiParameter::PasteFromClipboard() {
    const uint32_t format = NuClipboard::RegisterFormat(NuString(ClipboardFormatName()));
    NuXMLItem document;
    NuClipboard::ReadXML(format, document);
    // Rejects foreign content before anything changes.
    if (!NuEnumIdentifierEquals(document.GetNameRef(), "MultiParameter"))
        ThrowBadFormat();
    // Pasting goes through a scratch copy, so a damaged document throws and leaves this object as
    // it was. Starting from a copy keeps the present value when the document has none.
    NuMultiParameter scratch(plugin_, index_);
    scratch.AssignFrom(*this);
    scratch.Store(NuStoreContext(false, &document));
    AssignFrom(scratch);
}
