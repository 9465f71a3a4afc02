#include "core/date_time.h"

#include <windows.h>

NuDateTime NuDateTime::ReadClock(bool utc) {
    SYSTEMTIME now;
    if (utc)
        GetSystemTime(&now);
    else
        GetLocalTime(&now);
    return NuDateTime(now.wYear, static_cast<uint8_t>(now.wMonth), static_cast<uint8_t>(now.wDay),
                      static_cast<uint8_t>(now.wHour), static_cast<uint8_t>(now.wMinute),
                      static_cast<uint8_t>(now.wSecond),
                      static_cast<uint32_t>(now.wMilliseconds) * 1000u);
}
