#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/TimeSpan.h"

namespace Ostrel {

// A text that does not read as the value asked for.
class FormatError : public EngineError {
public:
    using EngineError::EngineError;
};

enum class DateTimeKind { Unspecified, Utc, Local };

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// How ParseExact reads a text that names no time zone of its own.
enum class DateTimeStyles {
    None,             // as it stands, unspecified
    AssumeUniversal,  // as universal time, answered in local time
};

// The runtime library's date-time: 100-ns ticks since 0001-01-01 00:00:00 (proleptic
// Gregorian) up to the end of the year 9999, with a mark saying local, universal or
// unspecified. Equality, order and differences compare ticks alone, whatever the marks.
// Local time is the device's: the current player's clock and time zone (a fixed offset
// from universal time, without daylight saving).
class DateTime {
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    constexpr DateTime() = default;
    // Throws EngineError when ticks lie outside 0..MaxTicks.
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // Throws EngineError for a day or time that does not exist.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }

    // The device clock, as local and as universal time; need a running player.
    static DateTime Now();
    static DateTime UtcNow();
    // The device time zone's offset from universal time.
    static TimeSpan LocalUtcOffset();

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    // Reads text that matches format exactly (after the custom forms of the fixed culture:
    // d dd ddd dddd, M MM MMM MMMM, yyyy, H HH, m mm, s ss, 'quoted' literals, any other
    // character as itself). A weekday in the text must be the date's. A quoted 'GMT' marks
    // the text as universal time, which is answered as local time. Throws FormatError, also
    // for a universal time whose local time lies outside the range.
    static DateTime ParseExact(std::string_view text, std::string_view format,
                               DateTimeStyles styles = DateTimeStyles::None);

    std::int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    Ostrel::DayOfWeek DayOfWeek() const;
    DateTime Date() const;

    // Same ticks, other mark.
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind);
    // A universal or unspecified time read as universal, moved to the device's local time.
    DateTime ToLocalTime() const;
    // A local or unspecified time read as local, moved to universal time.
    // Both give the least or the greatest date-time where the result would leave the range.
    DateTime ToUniversalTime() const;

    // Throw EngineError when the result leaves the range. AddSeconds and AddMilliseconds
    // round to a whole millisecond, halves away from zero.
    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(std::int64_t ticks) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddDays(double days) const;

    TimeSpan operator-(const DateTime& other) const { return TimeSpan(ticks_ - other.ticks_); }
    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
    auto operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

    // The general form of the fixed culture: "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // "yyyy-MM-ddTHH:mm:ss.fffffff", with "Z" for universal time and, while a player runs, the
    // offset for local time.
    std::string ToRoundTripString() const;

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Test failures print the round-trip form.
void PrintTo(const DateTime& value, std::ostream* out);

}  // namespace Ostrel
