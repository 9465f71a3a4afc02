/*
 * Reads the calling thread's own nice value, which Linux keeps per thread under its kernel thread
 * id.
 */
#include "tests/core/thread_probe.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

int32_t NuTestCurrentThreadPriority() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

int32_t NuTestIdlePriority() {
    return 19;  // the highest nice value
}
