// Every fuzz target: the undefined-behaviour sanitizer's check of dynamic
// types always takes its slow path. Its fast path looks the checked pair up
// in a small cache indexed by a hash of the vtable's address, so whether a
// check hits (an edge the coverage counts) would depend on where the system
// loaded the program. Emptying the slot the slow path just filled keeps the
// cache empty; the slow path's own table, outside the coverage, still
// spares the full check; the comparison hooks drop the fast path's
// comparison of the empty slot with the hash (compare_hooks.cpp). The link
// wraps the slow paths (--wrap=__ubsan_handle_dynamic_type_cache_miss and
// its _abort form).
#include <cstdint>

namespace {
// The size of the runtime's cache (compiler-rt's VptrTypeCacheSize).
constexpr uintptr_t kCacheSize = 128;
}  // namespace

extern "C" {
extern uintptr_t __ubsan_vptr_type_cache[kCacheSize];
void __real___ubsan_handle_dynamic_type_cache_miss(void* data, uintptr_t pointer, uintptr_t hash);
void __real___ubsan_handle_dynamic_type_cache_miss_abort(void* data, uintptr_t pointer, uintptr_t hash);

void __wrap___ubsan_handle_dynamic_type_cache_miss(void* data, uintptr_t pointer, uintptr_t hash) {
    __real___ubsan_handle_dynamic_type_cache_miss(data, pointer, hash);
    __ubsan_vptr_type_cache[hash % kCacheSize] = 0;
}

void __wrap___ubsan_handle_dynamic_type_cache_miss_abort(void* data, uintptr_t pointer, uintptr_t hash) {
    __real___ubsan_handle_dynamic_type_cache_miss_abort(data, pointer, hash);
    __ubsan_vptr_type_cache[hash % kCacheSize] = 0;
}
}
