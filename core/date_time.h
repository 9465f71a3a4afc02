#pragma once

#include <cstdint>

#include "core/string.h"

// A calendar date and time of day, taken from the system clock, printed and
// parsed in one fixed text form ("2024-03-05 07:08:09"), and counted in days
// and seconds so that two values can be compared or subtracted. No time
// zones beyond the choice of local time or UTC when the clock is read.
struct NuDateTime {
    // Time part.
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint32_t microseconds = 0;  // from the clock: its milliseconds times 1000
    // Date part.
    uint16_t year = 1980;
    uint8_t month = 1;
    uint8_t day = 1;

    // The current local date and time.
    NuDateTime();
    // A value from its fields; nothing is validated.
    NuDateTime(uint16_t year, uint8_t month, uint8_t day, uint8_t hour = 0, uint8_t minute = 0,
               uint8_t second = 0, uint32_t microseconds = 0) noexcept;

    // The current date and time in UTC.
    static NuDateTime FromSystemTime();
    // For runs that must not depend on the day (the fuzz targets): while set,
    // both clocks read *value, which the caller keeps alive; nullptr gives
    // the system's clock back.
    static void SetFixedClock(const NuDateTime* value) noexcept;

    // Days since 0001-01-01 (day 0) in the proleptic Gregorian calendar.
    // The month is clamped to 1..12 (read as a signed byte), the day is not
    // checked, and only years above 0 can be leap years.
    int32_t GetDayNumber() const noexcept;
    // Day number times 86400 plus the seconds of the day; microseconds are
    // not counted.
    int64_t GetSeconds() const noexcept;

    // "YYYY-MM-DD".
    NuString DateToString() const;
    // "hh:mm:ss", with withFraction ".u" (the microseconds, no leading zeros).
    NuString TimeToString(bool withFraction) const;
    // Date, one space, time without fraction.
    NuString ToString() const;

    // Read a part back against its text form. Widths and ranges are not
    // checked; fields the text does not reach keep their defaults, and a
    // field whose text begins with neither a digit nor "-" reads as 0 and
    // ends the reading. The other part of the result is at its default.
    static NuDateTime ParseDate(const NuString& text);
    static NuDateTime ParseTime(const NuString& text);
    // Date, a space, time (blanks around the whole are ignored). Throws
    // NuException "Invalid datetime format." (code 0) when nothing is left
    // after trimming or there is no space.
    static NuDateTime Parse(const NuString& text);

private:
    static NuDateTime Now(bool utc);
    // The platform clock (date_time_win32.cpp / date_time_posix.cpp).
    static NuDateTime ReadClock(bool utc);
};

// A rough duration for people: "{0} days, {1} hours", "{0} hours, {1} min"
// or "{0} min, {1} sec" (the pattern translated).
NuString NuDurationToText(int64_t seconds);
