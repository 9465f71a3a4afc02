#pragma once

#include <memory>
#include <vector>

#include "core/array.h"
#include "core/string.h"
#include "plugin/plugin_parameter_record.h"

struct NuPluginParameterDefinition;

// The editor's records over a product's parameter definitions, one per
// definition in table order: what the panel builder and the control factory
// read, taken from the definitions. Building reads the definitions and
// writes nothing to them; every editor field without a source in a
// definition keeps its default.
class NuPluginParameterRecords {
public:
    // The table is named name (its advanced panel "{name}Advanced"); the
    // editor mode picks which of a group's three box flags frames it. A
    // given group record (the plug-in's own) becomes the table's top level
    // and takes the records and their count.
    void Build(NuArray<NuPluginParameterDefinition>& definitions, const NuString& name, int32_t editorMode,
               NuPluginParameterGroupRecord* group = nullptr);
    NuPluginParameterTable& GetTable() noexcept { return table_; }
    NuPluginParameterRecord& GetRecord(int32_t index) { return *records_.at(static_cast<size_t>(index)); }
    // The definition a record was made from.
    static NuPluginParameterDefinition* GetDefinition(const NuPluginParameterRecord& record) noexcept;

private:
    std::vector<std::unique_ptr<NuPluginParameterRecord>> records_;
    NuPluginParameterTable table_;
};
