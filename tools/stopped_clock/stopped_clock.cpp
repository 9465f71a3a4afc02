// A library to preload that stops the wall clock (CLOCK_REALTIME) at the
// second NU_STOPPED_CLOCK gives, in seconds since the epoch, so that the
// fuzz stage's tests start two runs at chosen times of day without waiting
// for them. The other clocks, and every clock without the variable, run on.

#include <dlfcn.h>
#include <time.h>

#include <cstdlib>

extern "C" int clock_gettime(clockid_t clock, timespec* time) noexcept {
    using Read = int (*)(clockid_t, timespec*);
    static const Read real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "clock_gettime"));
    static const char* const stopped = std::getenv("NU_STOPPED_CLOCK");
    if (clock != CLOCK_REALTIME || stopped == nullptr)
        return real(clock, time);
    time->tv_sec = static_cast<time_t>(std::strtoll(stopped, nullptr, 10));
    time->tv_nsec = 0;
    return 0;
}
