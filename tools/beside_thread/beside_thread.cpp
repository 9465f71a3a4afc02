// A library to preload that runs a thread beside the fuzzing thread and lets
// it allocate at moments the test decides: at each rename() of the process's
// main thread (the targets' safe saves), the thread allocates or frees one
// block while the caller waits. NU_BESIDE_THREAD=within allocates and frees
// at every call, so both fall in the same input; =across allocates at one
// call and frees at the next, so the pair spans two inputs wherever an input
// saves an odd number of times, as a thread the kernel runs late does with
// the inputs it happens to meet. Both give the same allocations in the same
// order. Without the variable nothing runs beside.

#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

pthread_mutex_t gLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t gChanged = PTHREAD_COND_INITIALIZER;
unsigned gAsked = 0;
unsigned gDone = 0;
bool gAcross = false;
// Reachable to the leak check at exit.
void* volatile gHeld = nullptr;

void Step() {
    if (!gAcross) {
        void* block = std::malloc(48);
        gHeld = block;
        gHeld = nullptr;
        std::free(block);
    } else if (gHeld != nullptr) {
        std::free(gHeld);
        gHeld = nullptr;
    } else {
        gHeld = std::malloc(48);
    }
}

void* Beside(void*) {
    pthread_mutex_lock(&gLock);
    for (;;) {
        while (gDone == gAsked)
            pthread_cond_wait(&gChanged, &gLock);
        Step();
        ++gDone;
        pthread_cond_broadcast(&gChanged);
    }
}

// Started at the first call, on the main thread, and waited for: its own
// start (the sanitizer's set-up of a thread allocates too) falls in that call.
void AskAndWait() {
    static const bool started = [] {
        pthread_t thread;
        return pthread_create(&thread, nullptr, Beside, nullptr) == 0;
    }();
    if (!started)
        std::abort();
    pthread_mutex_lock(&gLock);
    const unsigned asked = ++gAsked;
    pthread_cond_broadcast(&gChanged);
    while (gDone != asked)
        pthread_cond_wait(&gChanged, &gLock);
    pthread_mutex_unlock(&gLock);
}

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
    using Rename = int (*)(const char*, const char*);
    static const Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    static const char* const mode = std::getenv("NU_BESIDE_THREAD");
    if (mode != nullptr && syscall(SYS_gettid) == getpid()) {
        gAcross = std::strcmp(mode, "across") == 0;
        AskAndWait();
    }
    return real(from, to);
}
