// Every fuzz target: the framework's thread identifiers are the process's
// own numbers, not the kernel's. The kernel takes them from a counter that
// every process started on the machine moves on, and the framework compares
// them (the message-loop counter asks whether the loop is this thread's);
// libFuzzer keeps the operands of those comparisons in the table later
// mutations take values from, so a run handed another number by the
// machine's load explored other inputs. The main thread is always 1, any
// other thread takes the next number when it first asks. The link wraps the
// framework's accessor (--wrap=_Z17NuCurrentThreadIdv, NuCurrentThreadId()).
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace {

std::atomic<uint32_t> gNextThread{2};

uint32_t Number() noexcept {
    if (syscall(SYS_gettid) == getpid())
        return 1;
    return gNextThread.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

extern "C" uint32_t __wrap__Z17NuCurrentThreadIdv() noexcept {
    static thread_local const uint32_t id = Number();
    return id;
}
