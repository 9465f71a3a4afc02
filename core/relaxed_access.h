#pragma once
// Plain fields that another thread reads or writes while this one does: a
// relaxed atomic access keeps the field's type and stored form and costs a
// plain load or store, where a torn or cached value would be a data race.

template <typename T>
inline T NuLoadRelaxed(const T& value) noexcept {
    return __atomic_load_n(&value, __ATOMIC_RELAXED);
}

template <typename T>
inline void NuStoreRelaxed(T& place, T value) noexcept {
    __atomic_store_n(&place, value, __ATOMIC_RELAXED);
}
