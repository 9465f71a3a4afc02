// Every fuzz target: libFuzzer's count of an input's allocations and frees
// holds the fuzzing thread's alone. It runs an input a second time when it
// saw more allocations than frees (a leak's first sign), and that second
// run counts as one input, so the run ends one input sooner. The count
// comes from the allocator's hooks, which every thread calls: the thread
// libFuzzer starts to watch the process's memory allocates and frees while
// the sanitizer sets it up, in whichever input the kernel first runs it, so
// on a loaded machine now and then an input looked like a leak and the
// last input of the run went missing. Other threads' allocations go
// uncounted; the leak check at exit and the process's memory ceiling still
// cover them. The link wraps the hooks' installer
// (--wrap=__sanitizer_install_malloc_and_free_hooks).
#include <pthread.h>

#include <cstddef>

extern "C" {
using NuMallocHook = void (*)(const volatile void*, size_t);
using NuFreeHook = void (*)(const volatile void*);
int __real___sanitizer_install_malloc_and_free_hooks(NuMallocHook malloc_hook, NuFreeHook free_hook);
}

namespace {

NuMallocHook gMalloc = nullptr;
NuFreeHook gFree = nullptr;
// The thread that installs the hooks is the one that runs the inputs.
pthread_t gFuzzing;

__attribute__((no_sanitize("address", "undefined"))) void OwnMalloc(const volatile void* block, size_t size) {
    if (pthread_equal(pthread_self(), gFuzzing))
        gMalloc(block, size);
}

__attribute__((no_sanitize("address", "undefined"))) void OwnFree(const volatile void* block) {
    if (pthread_equal(pthread_self(), gFuzzing))
        gFree(block);
}

}  // namespace

extern "C" int __wrap___sanitizer_install_malloc_and_free_hooks(NuMallocHook malloc_hook, NuFreeHook free_hook) {
    gFuzzing = pthread_self();
    gMalloc = malloc_hook;
    gFree = free_hook;
    return __real___sanitizer_install_malloc_and_free_hooks(malloc_hook ? OwnMalloc : nullptr,
                                                            free_hook ? OwnFree : nullptr);
}
