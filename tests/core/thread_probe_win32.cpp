/*
 * Reports the calling thread's priority on the scale THREAD_PRIORITY_IDLE belongs to.
 */
#include "tests/core/thread_probe.h"

#include <windows.h>

int32_t NuTestCurrentThreadPriority() {
    return GetThreadPriority(GetCurrentThread());
}

int32_t NuTestIdlePriority() {
    return THREAD_PRIORITY_IDLE;
}
