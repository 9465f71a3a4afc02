/*
 * Counts heap traffic by putting counting functions in front of the real allocators, and can make
 * one chosen operator new fail. Three routes feed the same process-wide atomics: the memory hooks,
 * the replaced operator new and delete and, on glibc without sanitizers, malloc and its relatives.
 * A counter object holds only the totals seen at its last Reset and reports differences from them.
 * Refusals are separate: RefuseNth arms a countdown for one thread, and CountedNew consults it
 * before it allocates.
 */
#include "tests/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/sanitizers.h"

namespace {

// Constant-initialized, so allocations made before any constructor of this file has run already
// find valid counters.
std::atomic<int64_t> gAllocations{0};
std::atomic<int64_t> gReleases{0};
NuMemoryHooks gChained = NuDefaultMemoryHooks();

void CountAllocation() noexcept { gAllocations.fetch_add(1, std::memory_order_relaxed); }
void CountRelease() noexcept { gReleases.fetch_add(1, std::memory_order_relaxed); }

// The largest single request, for tests that bound what a refusal costs.
std::atomic<std::size_t> gLargestRequest{0};
// Raises the maximum without a lock. A failed exchange reloads seen: with 64 stored and a request
// of 100, another thread's 128 arriving first ends the loop and stays.
void NoteRequest(std::size_t size) noexcept {
    std::size_t seen = gLargestRequest.load(std::memory_order_relaxed);
    while (size > seen && !gLargestRequest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

void* CountingAllocate(std::size_t size) {
    NoteRequest(size);
    CountAllocation();
    return gChained.allocate(size);
}

void CountingRelease(void* pointer) {
    // Releasing null frees nothing; counting it would pull the net count below the truth.
    if (pointer != nullptr)
        CountRelease();
    gChained.release(pointer);
}

// A reallocation of null allocates, one to size 0 releases; others move.
void* CountingReallocate(void* pointer, std::size_t size) {
    NoteRequest(size);
    // Null is tested first, so null with size 0 counts as an allocation. A move counts once on
    // both sides: GetCount rises by one, GetNetCount stays.
    if (pointer == nullptr)
        CountAllocation();
    else if (size == 0)
        CountRelease();
    else
        CountAllocation(), CountRelease();
    return gChained.reallocate(pointer, size);
}

}  // namespace

#if defined(__GLIBC__) && !NU_TEST_ADDRESS_SANITIZER && !NU_TEST_THREAD_SANITIZER
#define NU_COUNT_MALLOC 1
extern "C" {
// glibc's own entry points. Calling malloc or free from the replacements below would recurse
// without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size) {
    NoteRequest(size);
    CountAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    NoteRequest(count * size);
    CountAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) {
    NoteRequest(size);
    if (pointer == nullptr)
        CountAllocation();
    else if (size == 0)
        CountRelease();
    else
        CountAllocation(), CountRelease();
    return __libc_realloc(pointer, size);
}

void free(void* pointer) {
    if (pointer != nullptr)
        CountRelease();
    __libc_free(pointer);
}
}
#else
#define NU_COUNT_MALLOC 0
#endif

namespace {

// Operator new calls of the arming thread left before the armed refusal;
// -1: none armed. Other threads never take it, so a thread the test does not
// drive neither fails nor moves the count.
std::atomic<int64_t> gRefuseIn{-1};
// An address used as the thread's identity; it is compared, never read through.
std::atomic<const void*> gRefusingThread{nullptr};
// Stays true after the refusal until the next RefuseNth.
std::atomic<bool> gRefused{false};

// Each living thread has its own marker, hence its own address. A plain char needs no
// construction, so this can run inside operator new.
const void* ThisThread() noexcept {
    static thread_local char marker;
    return &marker;
}

}  // namespace

#if !NU_TEST_ADDRESS_SANITIZER && !NU_TEST_THREAD_SANITIZER
#define NU_REPLACES_NEW 1
namespace {

// Steps the countdown once per call of the armed thread. After RefuseNth(2) the calls take 2 to 1
// and 1 to 0 and pass, the third takes 0 to -1 and is refused, and later ones return at the first
// test.
bool TakeRefusal() noexcept {
    int64_t left = gRefuseIn.load(std::memory_order_relaxed);
    if (left < 0 || gRefusingThread.load(std::memory_order_relaxed) != ThisThread())
        return false;
    while (left >= 0) {
        // The weak exchange may fail without cause; it then reloads left and the loop tries again.
        if (gRefuseIn.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
            if (left != 0)
                return false;
            gRefused.store(true, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

// With malloc counted, the block's malloc and free are counted there.
void* CountedNew(std::size_t size) {
    // Comes before any counting, so a refused request changes neither the count nor the largest
    // request.
    if (TakeRefusal())
        throw std::bad_alloc();
    if (!NU_COUNT_MALLOC)
        NoteRequest(size);
    if (!NU_COUNT_MALLOC)
        CountAllocation();
    // malloc(0) may return null, which would look like exhaustion here, while operator new must
    // return a real pointer for size 0.
    if (size == 0)
        size = 1;
    void* p = std::malloc(size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void CountedDelete(void* p) noexcept {
    if (p != nullptr && !NU_COUNT_MALLOC)
        CountRelease();
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
// Uses up the countdown like the throwing forms, but a refusal arrives as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { CountedDelete(p); }
void operator delete[](void* p) noexcept { CountedDelete(p); }
void operator delete(void* p, std::size_t) noexcept { CountedDelete(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedDelete(p); }
#else
#define NU_REPLACES_NEW 0
#endif

NuAllocationCounter::NuAllocationCounter() : previous_(NuGetMemoryHooks()) {
    // Set before the hooks are installed, since the counting functions forward through it.
    gChained = previous_;
    NuMemoryHooks hooks = previous_;
    hooks.allocate = &CountingAllocate;
    hooks.release = &CountingRelease;
    hooks.reallocate = &CountingReallocate;
    NuSetMemoryHooks(hooks);
    Reset();
}

// gChained is left alone: the counting functions still forward correctly if something kept a
// pointer to them.
NuAllocationCounter::~NuAllocationCounter() { NuSetMemoryHooks(previous_); }

int64_t NuAllocationCounter::GetCount() const noexcept {
    return gAllocations.load(std::memory_order_relaxed) - allocationBase_;
}

// Goes negative when blocks from before the base are released after it: 2 allocations and 3
// releases give -1.
int64_t NuAllocationCounter::GetNetCount() const noexcept {
    return GetCount() - (gReleases.load(std::memory_order_relaxed) - releaseBase_);
}

// Moves the bases and leaves the running totals alone. A maximum cannot be taken as a difference,
// so that one is cleared.
void NuAllocationCounter::Reset() noexcept {
    allocationBase_ = gAllocations.load(std::memory_order_relaxed);
    releaseBase_ = gReleases.load(std::memory_order_relaxed);
    gLargestRequest.store(0, std::memory_order_relaxed);
}

int64_t NuAllocationCounter::GetLargestRequest() const noexcept {
    return static_cast<int64_t>(gLargestRequest.load(std::memory_order_relaxed));
}

bool NuAllocationCounter::CountsMalloc() noexcept { return NU_COUNT_MALLOC != 0; }

// The count is stored last, once the thread is known; n = 0 refuses this thread's very next
// operator new. Disarming with -1 also clears gRefused, so read HasRefused first.
void NuAllocationCounter::RefuseNth(int64_t n) noexcept {
    gRefused.store(false, std::memory_order_relaxed);
    gRefuseIn.store(-1, std::memory_order_relaxed);
    gRefusingThread.store(ThisThread(), std::memory_order_relaxed);
    gRefuseIn.store(n, std::memory_order_relaxed);
}

bool NuAllocationCounter::HasRefused() noexcept { return gRefused.load(std::memory_order_relaxed); }

bool NuAllocationCounter::CanRefuse() noexcept { return NU_REPLACES_NEW != 0; }
