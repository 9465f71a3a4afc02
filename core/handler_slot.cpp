/*
 * Passes one object to a stored handler in four references, then deletes the objects the handler
 * marked as owned.
 */
#include "core/handler_slot.h"

void NuHandlerSlot::Invoke(NuObject* object) {
    // Set before the null test, so a slot without a handler counts as used too.
    used_ = true;
    if (function_ == nullptr)
        return;
    NuObjectReference arguments[kArguments];
    for (NuObjectReference& argument : arguments)
        argument = NuObjectReference{NuObjectReference::kReferred, object};
    struct Cleanup {
        NuObjectReference* references;
        ~Cleanup() {
            // Each owned object once, even when several references hold it.
            for (int32_t i = 0; i < kArguments; ++i) {
                if (references[i].kind != NuObjectReference::kOwned || references[i].object == nullptr)
                    continue;
                NuObject* owned = references[i].object;
                // Clears matching references of either kind before the delete, so no later round
                // meets the object again.
                for (int32_t j = i; j < kArguments; ++j)
                    if (references[j].object == owned)
                        references[j] = NuObjectReference{};
                delete owned;
            }
        }
    } cleanup{arguments};
    function_(context_, kInvokeOperation, arguments);
}
