#include "core/date_time.h"

#include <atomic>

#include "core/exception.h"
#include "core/string_format.h"
#include "core/text_tokenizer.h"

namespace {

const char kDatePattern[] = "{0:04}-{1:02}-{2:02}";
const char kTimePattern[] = "{0:02}:{1:02}:{2:02}";
const char kTimeFractionPattern[] = "{0:02}:{1:02}:{2:02}.{3}";

const int32_t kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

std::atomic<const NuDateTime*> gFixedClock{nullptr};

}  // namespace

NuDateTime NuDateTime::Now(bool utc) {
    const NuDateTime* fixed = gFixedClock.load(std::memory_order_acquire);
    return fixed != nullptr ? *fixed : ReadClock(utc);
}

void NuDateTime::SetFixedClock(const NuDateTime* value) noexcept {
    gFixedClock.store(value, std::memory_order_release);
}

NuDateTime::NuDateTime() : NuDateTime(Now(false)) {}

NuDateTime::NuDateTime(uint16_t year_, uint8_t month_, uint8_t day_, uint8_t hour_,
                       uint8_t minute_, uint8_t second_, uint32_t microseconds_) noexcept
    : hour(hour_),
      minute(minute_),
      second(second_),
      microseconds(microseconds_),
      year(year_),
      month(month_),
      day(day_) {}

NuDateTime NuDateTime::FromSystemTime() { return Now(true); }

int32_t NuDateTime::GetDayNumber() const noexcept {
    int32_t m = static_cast<int8_t>(month);
    if (m < 1)
        m = 1;
    if (m > 12)
        m = 12;
    const int32_t d = static_cast<int8_t>(day);
    const int32_t y = static_cast<int16_t>(year);
    const bool leap = y > 0 && y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    return 365 * y + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400 +
           kDaysBeforeMonth[leap ? 1 : 0][m - 1] + d - 366;
}

int64_t NuDateTime::GetSeconds() const noexcept {
    const int64_t ofDay = (int64_t{hour} * 60 + minute) * 60 + second;
    return ofDay + int64_t{GetDayNumber()} * 86400;
}

NuString NuDateTime::DateToString() const {
    return NuStringFormat(kDatePattern)
        .AddInteger(year)
        .AddInteger(month)
        .AddInteger(day)
        .ToString();
}

NuString NuDateTime::TimeToString(bool withFraction) const {
    NuStringFormat format(withFraction ? kTimeFractionPattern : kTimePattern);
    format.AddInteger(hour).AddInteger(minute).AddInteger(second);
    if (withFraction)
        format.AddInteger(microseconds);
    return format.ToString();
}

NuString NuDateTime::ToString() const {
    NuString text = DateToString();
    text += " ";
    text += TimeToString(false);
    return text;
}

NuDateTime NuDateTime::ParseDate(const NuString& text) {
    NuDateTime result(1980, 1, 1);
    int16_t year = static_cast<int16_t>(result.year);
    NuTextTokenizer::Create(text, kDatePattern)
        .GetShort(year)
        .GetByte(result.month)
        .GetByte(result.day);
    result.year = static_cast<uint16_t>(year);
    return result;
}

NuDateTime NuDateTime::ParseTime(const NuString& text) {
    NuDateTime result(1980, 1, 1);
    int32_t fraction = 0;
    NuTextTokenizer::Create(text, kTimeFractionPattern)
        .GetByte(result.hour)
        .GetByte(result.minute)
        .GetByte(result.second)
        .GetInteger(fraction);
    result.microseconds = static_cast<uint32_t>(fraction);
    return result;
}

NuDateTime NuDateTime::Parse(const NuString& text) {
    NuString trimmed(text);
    trimmed.Trim();
    int32_t space = -1;
    for (int32_t i = 0; i < trimmed.GetLength(); ++i) {
        if (trimmed.GetChar(i) == u' ') {
            space = i;
            break;
        }
    }
    if (trimmed.IsEmpty() || space < 0)
        throw NuException(NuString("Invalid datetime format."), kNuErrorGeneral);

    const NuDateTime date = ParseDate(trimmed.SubString(0, space));
    NuDateTime result = ParseTime(trimmed.SubString(space + 1, trimmed.GetLength() - space - 1));
    result.year = date.year;
    result.month = date.month;
    result.day = date.day;
    return result;
}

NuString NuDurationToText(int64_t seconds) {
    const int64_t days = seconds / 86400;
    const int64_t rest = seconds - days * 86400;
    const int64_t hours = rest / 3600;
    if (days >= 1)
        return NuStringFormat(NuTranslate(NuString("{0} days, {1} hours")))
            .AddInteger(days)
            .AddInteger(hours)
            .ToString();
    const int64_t minutes = (rest - hours * 3600) / 60;
    if (hours >= 1)
        return NuStringFormat(NuTranslate(NuString("{0} hours, {1} min")))
            .AddInteger(hours)
            .AddInteger(minutes)
            .ToString();
    return NuStringFormat(NuTranslate(NuString("{0} min, {1} sec")))
        .AddInteger(minutes)
        .AddInteger(rest - minutes * 60)
        .ToString();
}
