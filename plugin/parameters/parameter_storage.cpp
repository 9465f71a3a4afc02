/*
 * Turns a plug-in's parameter table into attributes of one XML element and back. Saving runs
 * through StoreValues, fed from the live definitions or from a snapshot. Loading is split in two:
 * ReadRestored works out values without touching the table, and WriteRestored puts them in, so the
 * parsing can be done ahead and the table written later. LoadFromNode takes such prepared values
 * if they still fit and otherwise reads the element itself. Whole-table calls use untrimmed
 * attribute names and group calls trimmed ones, so both halves of a round trip must use the same
 * form.
 */
#include "plugin/parameters/parameter_storage.h"

#include <cmath>
#include <utility>

#include "core/lock.h"
#include "core/relaxed_access.h"
#include "plugin/parameters/parameter_leaves.h"

namespace NuParameterStorage {

namespace {

// Takes each code up to U+0020, so tabs and line breaks count too; of the digits only the ASCII
// ones match.
bool IsTrimmed(char16_t c) noexcept {
    return c <= u' ' || (c >= u'0' && c <= u'9');
}

// Digits between other characters survive: "band2gain3" becomes "band2gain". Both loops stop where
// start meets end, so a text of nothing but blanks and digits gives an empty string.
NuString Trimmed(const NuString& text) {
    int32_t start = 0;
    int32_t end = text.GetLength();
    while (start < end && IsTrimmed(text.GetChar(start)))
        ++start;
    while (end > start && IsTrimmed(text.GetChar(end - 1)))
        --end;
    return text.SubString(start, end - start);
}

NuString ReadAttribute(const NuXMLItem& element, const NuString& name, const NuString& fallback) {
    return element.GetAttribute(name, fallback);
}

// The end of one definition run: the next group definition after first.
int32_t GroupEnd(const NuArray<NuPluginParameterDefinition>& table, int32_t first) {
    // The search starts after first, so a run beginning on a group definition does not end on
    // itself. With groups at rows 0 and 4 of 7, first 0 gives rows 0 to 3 and first 4 gives rows 4
    // to 6. Callers check first against the table beforehand.
    int32_t end = first + 1;
    while (end < table.GetCount() && table[end].kind != NuPluginParameterDefinition::kKindGroup)
        ++end;
    return end;
}

// Shared end of both restore paths, run once the values are in the table. The processing copies
// are refreshed last, so that they follow anything the two calls before them change.
void AfterRestore(NuPlugin& plugin) {
    plugin.SecondEmptyOperation();
    plugin.Reset();
    plugin.RefreshProcessingCopies();
}

}  // namespace

// Trimming works on the joined name, and the prefix starts with a letter, so only the end of the
// key can lose characters: key "2 mix 3" gives "parameter2 mix". Keys that differ only in a
// trailing number share one name, which lets a group's values be restored into another group
// numbered differently.
NuString AttributeName(const NuPluginParameterDefinition& definition, bool trim) {
    NuString name = NuString::ConcatText("parameter", definition.key);
    return trim ? Trimmed(name) : name;
}

int32_t ParseInteger(const NuString& text) noexcept {
    const int32_t length = text.GetLength();
    int32_t i = 0;
    bool negative = false;
    // Only a minus sign in first place is accepted; " 5" and "+5" stop at their first character
    // and give 0.
    if (i < length && text.GetChar(i) == u'-') {
        negative = true;
        ++i;
    }
    int64_t value = 0;
    for (; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        if (c < u'0' || c > u'9')
            break;
        // Once value passes 2147483648 further digits are read but not added. The largest it can
        // reach is 21474836489, far inside 64 bits yet still out of 32-bit range, so the checks
        // below saturate it however long the text is.
        if (value <= 2147483648LL)
            value = value * 10 + (c - u'0');
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return 2147483647;
    if (value < -2147483648LL)
        return -2147483647 - 1;
    return static_cast<int32_t>(value);
}

namespace {

// One definition's attribute from the given values.
void StoreValues(NuXMLItem& element, const NuPluginParameterDefinition& d, bool trim, double value, int32_t intValue,
                 int32_t valueIndex, uint8_t boolValue, const uint8_t* groupValue, const NuString& text) {
    const NuString name = AttributeName(d, trim);
    switch (d.kind) {
    case NuPluginParameterDefinition::kKindFloat:
        element.SetAttribute(name, NuString::FromDouble(value, 12));
        break;
    case NuPluginParameterDefinition::kKindInteger:
        element.SetAttribute(name, NuString::FromInteger(intValue, 10, 0, u'0'));
        break;
    case NuPluginParameterDefinition::kKindEnumeration:
        // The value's name is stored, not its index, so a saved choice survives a reordered value
        // list. An index outside the list is stored as an empty text, which is what ValueName
        // returns for it.
        element.SetAttribute(NuString::Concat(name, NuString("Enum")), NuParameterTexts::ValueName(d, valueIndex));
        break;
    case NuPluginParameterDefinition::kKindOnOff:
        element.SetAttribute(name, NuString::FromInteger(boolValue, 10, 0, u'0'));
        break;
    case NuPluginParameterDefinition::kKindGroup:
        // A null pointer means that the definition has no switch; no attribute is written then.
        if (groupValue != nullptr)
            element.SetAttribute(name, NuString::FromInteger(NuLoadRelaxed(*groupValue), 10, 0, u'0'));
        break;
    case NuPluginParameterDefinition::kKindText:
        element.SetAttribute(name, text);
        break;
    default:
        break;
    }
}

}  // namespace

void StoreParameters(NuXMLItem& element, const NuPluginParameterDefinition& d, bool trim) {
    // Passes the values of all kinds; StoreValues picks the one that belongs to d.kind and ignores
    // the others.
    StoreValues(element, d, trim, d.value, d.intValue, d.valueIndex, d.boolValue, d.groupSwitch, d.GetText());
}

namespace {

// What restoring one definition from the element gives; fields of other
// kinds keep the definition's present values.
void ReadRestored(const NuXMLItem& element, const NuPluginParameterDefinition& d, bool trim,
                  RestoredValues::Entry& e) {
    const NuString name = AttributeName(d, trim);
    switch (d.kind) {
    case NuPluginParameterDefinition::kKindFloat: {
        // A missing attribute is replaced by the default as text, so stored and default values
        // take the same way through parsing and clamping.
        double value = ReadAttribute(element, name, NuString::FromDouble(d.defaultValue, 6)).ToDouble();
        // A stored NaN or infinity counts as no number.
        if (!std::isfinite(value))
            value = 0.0;
        // The 0.0 put in for a non-finite number is clamped as well: with a range of 20 to 20000,
        // a stored NaN ends as 20.
        if (value > d.maximum)
            value = d.maximum;
        if (value < d.minimum)
            value = d.minimum;
        e.value = value;
        break;
    }
    case NuPluginParameterDefinition::kKindInteger: {
        // Text without leading digits parses as 0 and is then clamped, so "abc" in a range of 1 to
        // 8 gives 1, not the default.
        int32_t value = ParseInteger(ReadAttribute(element, name, NuString::FromInteger(d.intDefault, 10, 0, u'0')));
        if (value > d.intMaximum)
            value = d.intMaximum;
        if (value < d.intMinimum)
            value = d.intMinimum;
        e.intValue = value;
        break;
    }
    case NuPluginParameterDefinition::kKindEnumeration: {
        const NuString enumName = NuString::Concat(name, NuString("Enum"));
        const NuXMLItem::AttributeList& attributes = element.GetAttributes();
        // Looks for the attribute itself, because a read with a fallback could not tell a missing
        // name from an empty one. The answer decides between the name form and the index form.
        const int32_t position = element.FindAttributeIndex(0, attributes.GetCount() - 1, enumName);
        if (position >= 0) {
            e.restoredByName = 1;
            // A name that is no longer in the value list leaves the default index in place, while
            // restoredByName still records that the name form was found.
            e.valueIndex = d.defaultIndex;
            const int32_t found =
                NuParameterTexts::FindValueName(d, ReadAttribute(element, enumName, NuString()));
            if (found >= 0)
                e.valueIndex = found;
        } else {
            e.restoredByName = 0;
            // Without the "Enum" attribute, the plain name is read as a numeric index.
            int32_t index = ParseInteger(ReadAttribute(element, name, NuString::FromInteger(d.defaultIndex, 10, 0, u'0')));
            if (index > d.valueCount - 1)
                index = d.valueCount - 1;
            // The lower bound comes second on purpose of order: an empty value list makes the
            // upper bound -1, and this step brings the index back to 0.
            if (index < 0)
                index = 0;
            e.valueIndex = index;
        }
        break;
    }
    case NuPluginParameterDefinition::kKindOnOff:
        // Only the low byte is kept, and a nonzero value is not turned into 1: a stored 2 comes
        // back as 2.
        e.boolValue = static_cast<uint8_t>(
            ParseInteger(ReadAttribute(element, name, NuString::FromInteger(d.boolDefault, 10, 0, u'0'))) & 0xFF);
        break;
    case NuPluginParameterDefinition::kKindGroup:
        if (d.groupSwitch != nullptr)
            e.groupValue = static_cast<uint8_t>(
                ParseInteger(ReadAttribute(element, name, NuString::FromInteger(d.groupDefault, 10, 0, u'0'))) & 0xFF);
        break;
    case NuPluginParameterDefinition::kKindText:
        // Texts have no default here; a missing attribute restores an empty text.
        e.text = ReadAttribute(element, name, NuString());
        break;
    default:
        break;
    }
}

// Writes only the fields of the definition's kind, so that a value of
// another kind set meanwhile is left alone.
void WriteRestored(NuPluginParameterDefinition& d, RestoredValues::Entry& e) {
    switch (d.kind) {
    case NuPluginParameterDefinition::kKindFloat:
        d.value = e.value;
        break;
    case NuPluginParameterDefinition::kKindInteger:
        NuStoreRelaxed(d.intValue, e.intValue);
        break;
    case NuPluginParameterDefinition::kKindEnumeration:
        d.restoredByName = e.restoredByName;
        NuStoreRelaxed(d.valueIndex, e.valueIndex);
        break;
    case NuPluginParameterDefinition::kKindOnOff:
        NuStoreRelaxed(d.boolValue, e.boolValue);
        break;
    case NuPluginParameterDefinition::kKindGroup:
        if (d.groupSwitch != nullptr)
            NuStoreRelaxed(*d.groupSwitch, e.groupValue);
        break;
    case NuPluginParameterDefinition::kKindText:
        d.SetText(e.text);
        break;
    default:
        break;
    }
}

}  // namespace

// The entry starts with zeros and is filled for one kind only. That is enough, since ReadRestored
// and WriteRestored switch on the same d.kind and the unfilled fields are not written.
void RestoreParameters(const NuXMLItem& element, NuPluginParameterDefinition& d, bool trim) {
    RestoredValues::Entry e;
    ReadRestored(element, d, trim, e);
    WriteRestored(d, e);
}

void ReadRestoredValues(NuPlugin& plugin, const NuXMLItem& element, RestoredValues& values) {
    const NuArray<NuPluginParameterDefinition>& table = plugin.GetInformation().parameters;
    // The addresses of the element and of the first definition are kept as identity for
    // ApplyRestoredValues. Contents are not compared there, so the element must stay alive and
    // unchanged until the values are applied.
    values.element = &element;
    values.table = table.GetCount() > 0 ? &table[0] : nullptr;
    // Clearing before the resize gives fresh default entries when the same object is used again.
    values.entries.clear();
    values.kinds.clear();
    values.kinds.reserve(static_cast<size_t>(table.GetCount()));
    values.entries.resize(static_cast<size_t>(table.GetCount()));
    for (int32_t i = 0; i < table.GetCount(); ++i) {
        const NuPluginParameterDefinition& d = table[i];
        // The kinds are remembered as well, because a table defined again can have the same
        // address and the same count.
        values.kinds.push_back(d.kind);
        ReadRestored(element, d, false, values.entries[static_cast<size_t>(i)]);
    }
}

bool ApplyRestoredValues(NuPlugin& plugin, const NuXMLItem& element, RestoredValues& values) {
    NuArray<NuPluginParameterDefinition>& table = plugin.GetInformation().parameters;
    // A table defined again since the values were read is restored anew.
    if (values.element != &element || static_cast<size_t>(table.GetCount()) != values.entries.size() ||
        (table.GetCount() > 0 && values.table != &table[0]))
        return false;
    // All kinds are checked before the first write, so a mismatch leaves the whole table
    // untouched.
    for (int32_t i = 0; i < table.GetCount(); ++i)
        if (table[i].kind != values.kinds[static_cast<size_t>(i)])
            return false;
    for (int32_t i = 0; i < table.GetCount(); ++i)
        WriteRestored(table[i], values.entries[static_cast<size_t>(i)]);
    // Makes the values unusable for a second call, which then returns false and lets LoadFromNode
    // read the element anew.
    values.element = nullptr;
    return true;
}

// The table's attributes are set first, so they are already on the element when the plug-in's own
// Store runs. The result is false on the one path there is.
bool SaveToNode(NuPlugin& plugin, NuXMLItem& element) {
    NuArray<NuPluginParameterDefinition>& table = plugin.GetInformation().parameters;
    for (const NuPluginParameterDefinition& definition : table)
        StoreParameters(element, definition, false);
    NuStoreContext context(true, &element);
    plugin.Store(context);
    return false;
}

void TakeValueSnapshot(NuPlugin& plugin, ValueSnapshot& snapshot) {
    const NuArray<NuPluginParameterDefinition>& table = plugin.GetInformation().parameters;
    snapshot.entries.clear();
    snapshot.entries.reserve(static_cast<size_t>(table.GetCount()));
    for (const NuPluginParameterDefinition& d : table) {
        ValueSnapshot::Entry entry;
        // The entry points into the live table, so the table must not be defined again before
        // SaveValueSnapshot has used the snapshot.
        entry.definition = &d;
        entry.value = d.value;
        entry.intValue = d.intValue;
        entry.valueIndex = d.valueIndex;
        entry.boolValue = d.boolValue;
        // The 0 for a definition without a switch is only a filler; SaveValueSnapshot tests the
        // pointer again and passes null.
        entry.groupValue = d.groupSwitch != nullptr ? *d.groupSwitch : 0;
        // Copies the string for text parameters alone, which spares the other kinds that work
        // while the caller holds its lock.
        if (d.kind == NuPluginParameterDefinition::kKindText)
            entry.text = d.GetText();
        snapshot.entries.push_back(std::move(entry));
    }
}

void SaveValueSnapshot(const ValueSnapshot& snapshot, NuXMLItem& element) {
    for (const ValueSnapshot::Entry& entry : snapshot.entries) {
        const NuPluginParameterDefinition& d = *entry.definition;
        // Hands over the address of the copied switch value, so that the live switch is not read
        // again.
        StoreValues(element, d, false, entry.value, entry.intValue, entry.valueIndex, entry.boolValue,
                    d.groupSwitch != nullptr ? &entry.groupValue : nullptr, entry.text);
    }
}

bool LoadFromNode(NuPlugin& plugin, NuXMLItem& element, RestoredValues* prepared) {
    // ApplyRestoredValues writes everything or nothing, so the fallback never mixes prepared
    // values with newly read ones.
    if (prepared == nullptr || !ApplyRestoredValues(plugin, element, *prepared)) {
        NuArray<NuPluginParameterDefinition>& table = plugin.GetInformation().parameters;
        for (NuPluginParameterDefinition& definition : table)
            RestoreParameters(element, definition, false);
    }
    {
        // The inner block ends the hold before AfterRestore, so Reset and the refresh run without
        // this lock. Store comes after the table is restored and can rely on its values.
        NuLocker hold(plugin.GetLockPointer(), -1);
        NuStoreContext context(false, &element);
        plugin.Store(context);
    }
    AfterRestore(plugin);
    return false;
}

void StoreParameterGroup(NuPlugin& plugin, int32_t first, NuXMLItem& element) {
    NuArray<NuPluginParameterDefinition>& table = plugin.GetInformation().parameters;
    // A first outside the table is ignored and leaves the element as it was.
    if (first < 0 || first >= table.GetCount())
        return;
    const int32_t end = GroupEnd(table, first);
    for (int32_t i = first; i < end; ++i)
        StoreParameters(element, table[i], true);
}

void RestoreParameterGroup(NuPlugin& plugin, int32_t first, NuXMLItem& element) {
    NuArray<NuPluginParameterDefinition>& table = plugin.GetInformation().parameters;
    // Leaving here also skips AfterRestore and the host call, since nothing has changed.
    if (first < 0 || first >= table.GetCount())
        return;
    const int32_t end = GroupEnd(table, first);
    for (int32_t i = first; i < end; ++i)
        RestoreParameters(element, table[i], true);
    AfterRestore(plugin);
    NuPluginCallArguments arguments;
    // The host is called once for the whole run, after the processing copies are refreshed, not
    // once per parameter.
    plugin.CallHost(2, &arguments);
    arguments.Clear();
}

}  // namespace NuParameterStorage
