#pragma once

#include <cstdint>

#include "core/object.h"

// An object handed to a handler: referred to, or owned (kind 2) once the
// handler made it so.
struct NuObjectReference {
    static constexpr int32_t kReferred = 1;
    static constexpr int32_t kOwned = 2;

    int32_t kind = kReferred;
    NuObject* object = nullptr;
};

// A stored handler function with its context, called with an operation code
// and a block of four object references.
class NuHandlerSlot {
public:
    static constexpr int32_t kInvokeOperation = 5;
    static constexpr int32_t kArguments = 4;
    using Function = void (*)(void* context, int32_t operation, NuObjectReference* arguments);

    NuHandlerSlot() noexcept = default;
    NuHandlerSlot(Function function, void* context) noexcept : function_(function), context_(context) {}

    // Marks the slot used and calls the handler, if any, with the object in
    // all four references; references the handler took over are deleted.
    void Invoke(NuObject* object);

    bool IsUsed() const noexcept { return used_; }
    Function GetFunction() const noexcept { return function_; }
    void SetFunction(Function function, void* context) noexcept {
        function_ = function;
        context_ = context;
    }

private:
    Function function_ = nullptr;
    void* context_ = nullptr;
    bool used_ = false;
};
