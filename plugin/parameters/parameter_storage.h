#pragma once

#include <cstdint>
#include <vector>

#include "io/xml_item.h"
#include "plugin/plugin_parameter_definition.h"
#include "plugin/product_protocol.h"

// The parameters of a product's definition table as attributes of one XML
// element: "parameter" + key (enumerations: + "Enum", by value name).
// Restoring never throws for the element's contents and never leaves a
// definition outside its range.
namespace NuParameterStorage {

// "parameter" + key; with trim, blanks, control characters and digits
// leave both ends, so gain3 and "gain 12" both give parametergain.
NuString AttributeName(const NuPluginParameterDefinition& definition, bool trim);
// An optional '-' and the digits up to the first other character, saturated
// at the 32-bit range; no digits give 0.
int32_t ParseInteger(const NuString& text) noexcept;

void StoreParameters(NuXMLItem& element, const NuPluginParameterDefinition& definition, bool trim);
void RestoreParameters(const NuXMLItem& element, NuPluginParameterDefinition& definition, bool trim);

// The whole table, then the product's own store call.
bool SaveToNode(NuPlugin& plugin, NuXMLItem& element);

// The table's changing values, copied under the caller's lock so that the
// text is made outside it; the names, kinds and value names are fixed once
// the table is defined and are read from the table itself.
struct ValueSnapshot {
    struct Entry {
        const NuPluginParameterDefinition* definition = nullptr;
        double value = 0.0;
        int32_t intValue = 0;
        int32_t valueIndex = 0;
        uint8_t boolValue = 0;
        uint8_t groupValue = 0;
        NuString text;
    };
    std::vector<Entry> entries;
};
void TakeValueSnapshot(NuPlugin& plugin, ValueSnapshot& snapshot);
// What SaveToNode writes for the table (before the product's store call),
// from a snapshot.
void SaveValueSnapshot(const ValueSnapshot& snapshot, NuXMLItem& element);
// The table's values as restoring them from an element gives, read ahead
// (outside the caller's locks) and written into the table later in one
// pass. The result depends only on the element and on the table's fixed
// parts (keys, kinds, ranges, defaults, value names).
struct RestoredValues {
    struct Entry {
        double value = 0.0;
        int32_t intValue = 0;
        int32_t valueIndex = 0;
        uint8_t restoredByName = 0;
        uint8_t boolValue = 0;
        uint8_t groupValue = 0;
        NuString text;
    };
    const NuXMLItem* element = nullptr;
    const NuPluginParameterDefinition* table = nullptr;
    std::vector<int32_t> kinds;
    std::vector<Entry> entries;
};
void ReadRestoredValues(NuPlugin& plugin, const NuXMLItem& element, RestoredValues& values);
// Writes values read from this element into the table; false (and nothing
// written) when they were read from another element or the table was
// defined again since. Values are applied once.
bool ApplyRestoredValues(NuPlugin& plugin, const NuXMLItem& element, RestoredValues& values);
// The whole table (from prepared when it applies, else read now); then,
// under the product's mutex, the product's store call in load mode; then
// the empty operation, Reset and the processing copies. Throws "Could not
// acquire mutex." when the mutex fails.
bool LoadFromNode(NuPlugin& plugin, NuXMLItem& element, RestoredValues* prepared = nullptr);
// From first up to the next group definition, in the trimmed form.
void StoreParameterGroup(NuPlugin& plugin, int32_t first, NuXMLItem& element);
void RestoreParameterGroup(NuPlugin& plugin, int32_t first, NuXMLItem& element);

}  // namespace NuParameterStorage
