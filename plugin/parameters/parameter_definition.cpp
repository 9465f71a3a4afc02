#include "plugin/parameters/join_with_dash.h"
#include "plugin/plugin_parameter_definition.h"

NuString NuPluginParameterDefinition::GetFullName() const {
    return NuJoinWithDash(fullNameHead, fullNameTail);
}
