#pragma once
// Plain fields that another thread reads or writes while this one does: a
// relaxed atomic access keeps the field's type and stored form and costs a
// plain load or store, where a torn or cached value would be a data race.

// Floating-point fields take the generic built-ins (same instructions).

#include <type_traits>

template <typename T>
inline T NuLoadRelaxed(const T& value) noexcept {
    if constexpr (std::is_floating_point_v<T>) {
        T result;
        __atomic_load(&value, &result, __ATOMIC_RELAXED);
        return result;
    } else {
        return __atomic_load_n(&value, __ATOMIC_RELAXED);
    }
}

template <typename T>
inline void NuStoreRelaxed(T& place, T value) noexcept {
    if constexpr (std::is_floating_point_v<T>)
        __atomic_store(&place, &value, __ATOMIC_RELAXED);
    else
        __atomic_store_n(&place, value, __ATOMIC_RELAXED);
}
