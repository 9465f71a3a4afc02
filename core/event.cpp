#include "core/event.h"

namespace NuEventDetail {
void ThrowNullTarget() {
    throw NuException(NuString("Event handler without a target."), kNuErrorInvalidArgument);
}
}  // namespace NuEventDetail

NuEventBase::~NuEventBase() = default;

NuEventProcessor* NuEventBase::GetProcessor() const {
    NuGlobalLocker lock;
    return processor_;
}

bool NuOnKeyboardShortcut::Fire(NuEventProcessor& processor, NuOnKeyboardShortcutParams& record) {
    NuGlobalLocker lock;
    if (handlers_.GetCount() <= 0)
        return false;
    record.modifiers = static_cast<uint8_t>(record.modifiers & kNuShortcutModifierMask);
    for (const NuKeyboardShortcut& handler : handlers_) {
        if (handler.Matches(record)) {
            Append(processor, record);
            return true;
        }
    }
    return false;
}

bool NuOnKeyboardShortcut::HasShortcut(uint32_t keyCode, uint8_t modifiers, uint8_t kind) const {
    NuGlobalLocker lock;
    NuOnKeyboardShortcutParams record;
    record.keyCode = keyCode;
    record.modifiers = modifiers;
    record.kind = kind;
    for (const NuKeyboardShortcut& handler : handlers_)
        if (handler.Matches(record))
            return true;
    return false;
}
