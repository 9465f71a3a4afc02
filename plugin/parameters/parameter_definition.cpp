#include "plugin/parameters/join_with_dash.h"
#include "plugin/plugin_parameter_definition.h"

#include "core/lock.h"
#include "core/scoped_lock.h"

namespace {

// Held only for a copy of one text, never on the audio thread.
NuLock& TextLock() {
    static NuLock lock;
    return lock;
}

}  // namespace

NuString NuPluginParameterDefinition::GetFullName() const {
    return NuJoinWithDash(fullNameHead, fullNameTail);
}

NuString NuPluginParameterDefinition::GetText() const {
    NuScopedLock hold(TextLock(), kNuWaitForever);
    return text;
}

void NuPluginParameterDefinition::SetText(const NuString& value) {
    NuScopedLock hold(TextLock(), kNuWaitForever);
    text = value;
}
