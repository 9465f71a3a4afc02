#pragma once

// Root of most framework classes: no fields, a virtual destructor.
class NuObject {
public:
    virtual ~NuObject();
};

// The shared empty operation: takes anything, does nothing.
template <typename... Args>
inline void NuNoOperation(Args&&...) {}

// The shared operation that returns zero.
template <typename... Args>
inline int NuReturnZero(Args&&...) { return 0; }
