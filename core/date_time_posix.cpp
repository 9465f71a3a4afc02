#include "core/date_time.h"

#include <ctime>

NuDateTime NuDateTime::ReadClock(bool utc) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    if (utc)
        gmtime_r(&now.tv_sec, &parts);
    else
        localtime_r(&now.tv_sec, &parts);
    // Whole milliseconds, as the Windows clock gives them; a leap second
    // (60) is held at 59, which that clock never exceeds.
    const uint32_t milliseconds = static_cast<uint32_t>(now.tv_nsec / 1000000);
    const int second = parts.tm_sec > 59 ? 59 : parts.tm_sec;
    return NuDateTime(static_cast<uint16_t>(parts.tm_year + 1900),
                      static_cast<uint8_t>(parts.tm_mon + 1), static_cast<uint8_t>(parts.tm_mday),
                      static_cast<uint8_t>(parts.tm_hour), static_cast<uint8_t>(parts.tm_min),
                      static_cast<uint8_t>(second), milliseconds * 1000u);
}
