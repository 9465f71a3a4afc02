// libFuzzer keeps the operands of the program's comparisons and writes them
// into later inputs. Many of those comparisons are the compiler's own checks
// (pointer overflow, the vectorizer's overlap tests, std::less on pointers),
// whose operands are addresses: they differ with the load address, the
// environment and the path names, so a run from one seed would take another
// path on every machine. The linker sends the 8-byte hooks here (--wrap);
// a pair holding an address is dropped, every other pair goes on as it came.
// So is a pair of two variables whose first is 0: the dynamic type check
// compares its cache slot, always empty here (type_check_cache.cpp), with a
// hash of the vtable's address, which no address test recognises.

#include <cstdint>

extern "C" {
void __real___sanitizer_cov_trace_cmp8(uint64_t a, uint64_t b);
void __real___sanitizer_cov_trace_const_cmp8(uint64_t a, uint64_t b);
}

namespace {

// x86-64 Linux places the executable, the sanitizer heap, the mappings and
// the stacks between 2^44 and 2^47; a value read from an input rarely falls
// there, and losing it costs one hint, not a path.
__attribute__((always_inline, no_sanitize("address", "undefined"))) inline bool MayBeAddress(uint64_t v) {
    return (v >> 44) != 0 && (v >> 47) == 0;
}

}  // namespace

// Tail calls keep the caller's return address, which libFuzzer takes for the
// place of the comparison.
extern "C" __attribute__((no_sanitize("address", "undefined"))) void
__wrap___sanitizer_cov_trace_cmp8(uint64_t a, uint64_t b) {
    if (a == 0 || MayBeAddress(a) || MayBeAddress(b))
        return;
    [[clang::musttail]] return __real___sanitizer_cov_trace_cmp8(a, b);
}

extern "C" __attribute__((no_sanitize("address", "undefined"))) void
__wrap___sanitizer_cov_trace_const_cmp8(uint64_t a, uint64_t b) {
    if (MayBeAddress(a) || MayBeAddress(b))
        return;
    [[clang::musttail]] return __real___sanitizer_cov_trace_const_cmp8(a, b);
}
