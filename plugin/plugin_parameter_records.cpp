/*
 * Builds the editor's records over a product's parameter definitions and carries values between
 * the two. Build makes one record per definition, fills it and lists it in the table and, when one
 * is given, in the plug-in's group. From then on an edit goes through GiveValue into the
 * definition, and a change on the host's side comes back through TakeValue. The records point at
 * the elements of the definition array, so that array must outlive them and must not move its
 * elements while they are in use.
 */
#include "plugin/plugin_parameter_records.h"

#include "plugin/plugin_parameter_definition.h"

#include <utility>

// The host may set a definition's value on the audio thread while the
// editor reads or writes it here.
#include "core/relaxed_access.h"

namespace {

// Tells whether the two differed, so that TakeValue reports true for a real change and false when
// the record was already current.
template <typename T>
bool TakeInto(T& copy, T value) noexcept {
    if (copy == value)
        return false;
    copy = value;
    return true;
}

struct DefinitionRecord : public NuPluginParameterRecord {
    NuPluginParameterDefinition* definition = nullptr;

    void GiveValue() override {
        if (definition == nullptr)
            return;
        NuPluginParameterDefinition& d = *definition;
        switch (kind) {
        case kKindFloat: d.value = floatValue; break;
        case kKindInteger: NuStoreRelaxed(d.intValue, intValue); break;
        case kKindEnumeration: NuStoreRelaxed(d.valueIndex, enumValue); break;
        case kKindBool:
            // With inCaption set the edit is read from switchValue, otherwise from boolValue, and
            // is stored as exactly 0 or 1. For example inCaption 1, switchValue 1 and boolValue
            // false store 1.
            NuStoreRelaxed(d.boolValue, static_cast<uint8_t>((inCaption != 0 ? switchValue != 0 : boolValue) ? 1 : 0));
            break;
        case kKindText: d.SetText(text); break;
        default: break;  // a group's switch is the plug-in's own byte
        }
    }

    bool TakeValue() override {
        if (definition == nullptr)
            return false;
        const NuPluginParameterDefinition& d = *definition;
        switch (kind) {
        case kKindFloat: return TakeInto(floatValue, d.value.Load());
        case kKindInteger: return TakeInto(intValue, NuLoadRelaxed(d.intValue));
        case kKindEnumeration: return TakeInto(enumValue, NuLoadRelaxed(d.valueIndex));
        case kKindBool: {
            const bool on = NuLoadRelaxed(d.boolValue) != 0;
            const bool changed = TakeInto(boolValue, on);
            // TakeInto stands left of the || so that it runs even when boolValue has just changed.
            // The other way round, short-circuiting would skip it and leave switchValue at the old
            // state.
            return TakeInto(switchValue, static_cast<uint8_t>(on ? 1 : 0)) || changed;
        }
        case kKindText: {
            NuString current = d.GetText();
            if (text == current)
                return false;
            text = std::move(current);
            return true;
        }
        default: return false;
        }
    }
};

// The definition's own text for the value the record holds now: the factory
// puts range ends into the record to word the range line, so the text is
// made on a copy and the definition the host reads is left alone.
NuString DefinitionText(NuPluginParameterRecord& record) {
    NuPluginParameterDefinition* definition = NuPluginParameterRecords::GetDefinition(record);
    if (definition == nullptr || definition->textFunction == nullptr)
        return NuString();
    NuPluginParameterDefinition copy = *definition;
    copy.value = record.floatValue;
    copy.intValue = record.intValue;
    copy.valueIndex = record.enumValue;
    copy.boolValue = record.boolValue ? 1 : 0;
    NuString result;
    // The empty text asks for the display text; any other text would make the function set the
    // copy's value instead.
    copy.textFunction(result, copy, NuString());
    return result;
}

bool FramedIn(const NuPluginParameterDefinition& definition, int32_t editorMode) {
    switch (editorMode) {
    case 0: return (definition.flags & 0x80) != 0;
    case 1: return (definition.flags2 & 0x80) != 0;
    case 2: return (definition.flags3 & 0x01) != 0;
    default: return false;
    }
}

void Fill(DefinitionRecord& record, NuPluginParameterDefinition& definition, int32_t editorMode) {
    using Record = NuPluginParameterRecord;
    record.definition = &definition;
    record.kind = definition.kind;
    // The bits are carried over one by one because the same bit can mean different things on the
    // two sides: 0x80 in the definition's flags frames a group in mode 0, while 0x80 in
    // displayFlags puts sliders on the same row.
    record.displayFlags = 0;
    if ((definition.flags & 0x02) != 0)
        record.displayFlags |= Record::kDisplayLabelFont;
    if ((definition.flags & 0x04) != 0)
        record.displayFlags |= Record::kDisplayHidden;
    record.stateFlags = Record::kStateEnabled;
    if (definition.kind == Record::kKindGroup && FramedIn(definition, editorMode))
        record.stateFlags |= Record::kStateFramed;
    record.name = definition.name;
    record.key = definition.key;
    record.help = definition.description;
    record.unitPattern = definition.format;
    // DefinitionText is installed only when the definition has a text function; a null here makes
    // the panel show the value's own text.
    record.textFunction = definition.textFunction != nullptr ? &DefinitionText : nullptr;
    record.floatMinimum = definition.minimum;
    record.floatMaximum = definition.maximum;
    record.floatDefault = definition.defaultValue;
    record.floatValue = definition.value;
    record.floatScale = static_cast<int32_t>(definition.curve);
    record.intMinimum = definition.intMinimum;
    record.intMaximum = definition.intMaximum;
    record.intDefault = definition.intDefault;
    record.intValue = definition.intValue;
    record.enumNames = definition.valueNames;
    record.enumCount = definition.valueCount;
    record.enumDefault = definition.defaultIndex;
    record.enumValue = definition.valueIndex;
    record.boolValue = definition.boolValue != 0;
    // Both on/off fields start from the same value, so GiveValue stores the right state whichever
    // of them inCaption selects.
    record.switchValue = definition.boolValue != 0 ? 1 : 0;
    record.groupSwitch = definition.groupSwitch;
    record.text = definition.text;
}

}  // namespace

// The cast gives null for a record of another type, so callers can pass any record but must check
// the result.
NuPluginParameterDefinition* NuPluginParameterRecords::GetDefinition(const NuPluginParameterRecord& record) noexcept {
    const auto* made = dynamic_cast<const DefinitionRecord*>(&record);
    return made != nullptr ? made->definition : nullptr;
}

void NuPluginParameterRecords::Build(NuArray<NuPluginParameterDefinition>& definitions, const NuString& name,
                                     int32_t editorMode, NuPluginParameterGroupRecord* group) {
    // The table's plain pointers go first, since clearing records_ destroys the records they point
    // to. Record pointers obtained before a rebuild are invalid afterwards.
    table_.records.RemoveAll();
    records_.clear();
    records_.reserve(static_cast<size_t>(definitions.GetCount()));
    for (int32_t i = 0; i < definitions.GetCount(); ++i) {
        auto record = std::make_unique<DefinitionRecord>();
        Fill(*record, definitions[i], editorMode);
        // The plain pointer is taken before the move empties the unique_ptr. The record itself
        // stays at its heap address, so the pointer holds even if the vector grows.
        table_.records.Append(record.get());
        records_.push_back(std::move(record));
    }
    table_.name = name;
    table_.editorMode = editorMode;
    table_.topLevel = group;
    if (group != nullptr) {
        // Emptying the group first keeps a repeated Build from leaving pointers to destroyed
        // records in it.
        group->records.RemoveAll();
        for (NuPluginParameterRecord* record : table_.records)
            group->records.Append(record);
        group->count = table_.records.GetCount();
    }
}
