#pragma once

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

// The control's side: its own storage and the variable in use.
template <typename T>
class NuBoundState {
public:
    explicit NuBoundState(T initial = T{}) noexcept : own_(initial) {}
    NuBoundState(const NuBoundState&) = delete;
    NuBoundState& operator=(const NuBoundState&) = delete;

    T Get() const noexcept { return *current_; }
    T* GetVariable() const noexcept { return current_; }
    bool HasValue() const noexcept { return hasValue_; }
    bool IsBound() const noexcept { return current_ != &own_; }
    // Stores into the variable in use; true when the value changed.
    bool Set(T value) noexcept {
        hasValue_ = true;
        if (*current_ == value)
            return false;
        *current_ = value;
        return true;
    }
    // Applies an argument; true when the variable in use or its value
    // changed.
    bool Apply(const NuBindable<T>& argument) noexcept {
        T* const oldVariable = current_;
        const T oldValue = *current_;
        if (argument.bound != nullptr) {
            current_ = argument.bound;
            hasValue_ = true;
        } else if (argument.hasValue) {
            *current_ = argument.value;
            hasValue_ = true;
        } else {
            current_ = &own_;
        }
        return current_ != oldVariable || *current_ != oldValue;
    }

private:
    T own_;
    T* current_ = &own_;
    bool hasValue_ = true;
};
