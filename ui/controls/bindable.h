#pragma once

#include <type_traits>

#include "core/relaxed_access.h"

// A state member that lives in the control or in an outside variable the
// control is bound to. As an argument: Bind names the outside variable,
// Value copies a value into the variable in use, Own returns the control
// to its own storage.
template <typename T>
struct NuBindable {
    T* bound = nullptr;
    T value{};
    bool hasValue = false;

    static NuBindable Bind(T* variable) noexcept { return NuBindable{variable, T{}, true}; }
    static NuBindable Value(T v) noexcept { return NuBindable{nullptr, v, true}; }
    static NuBindable Own() noexcept { return NuBindable{}; }
};

// The control's side: its own storage and the variable in use. A bound
// variable may be a setting the audio thread reads while the control
// writes it, so integers and pointers are read and written with relaxed
// atomic access.
template <typename T>
class NuBoundState {
    static T Load(const T& place) noexcept {
        if constexpr (std::is_integral_v<T> || std::is_pointer_v<T>)
            return NuLoadRelaxed(place);
        else
            return place;
    }
    static void Store(T& place, T value) noexcept {
        if constexpr (std::is_integral_v<T> || std::is_pointer_v<T>)
            NuStoreRelaxed(place, value);
        else
            place = value;
    }

public:
    explicit NuBoundState(T initial = T{}) noexcept : own_(initial) {}
    NuBoundState(const NuBoundState&) = delete;
    NuBoundState& operator=(const NuBoundState&) = delete;

    T Get() const noexcept { return Load(*current_); }
    T* GetVariable() const noexcept { return current_; }
    bool HasValue() const noexcept { return hasValue_; }
    bool IsBound() const noexcept { return current_ != &own_; }
    // Stores into the variable in use; true when the value changed.
    bool Set(T value) noexcept {
        hasValue_ = true;
        if (Load(*current_) == value)
            return false;
        Store(*current_, value);
        return true;
    }
    // Applies an argument; true when the variable in use or its value
    // changed.
    bool Apply(const NuBindable<T>& argument) noexcept {
        T* const oldVariable = current_;
        const T oldValue = Load(*current_);
        if (argument.bound != nullptr) {
            current_ = argument.bound;
            hasValue_ = true;
        } else if (argument.hasValue) {
            Store(*current_, argument.value);
            hasValue_ = true;
        } else {
            current_ = &own_;
        }
        return current_ != oldVariable || Load(*current_) != oldValue;
    }

private:
    T own_;
    T* current_ = &own_;
    bool hasValue_ = true;
};
