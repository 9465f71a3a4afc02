#pragma once

#include <cstdint>

// A control of any class whose visual state the caller chooses.
template <typename Base>
class NuStatedControl : public Base {
public:
    using Base::Base;
    uint8_t GetVisualState() override { return state; }
    uint8_t state = 1;
};
