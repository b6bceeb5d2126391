/*
 * Calendar arithmetic, exact-format parsing and printing for a date-time held as ticks since
 * 0001-01-01 plus a kind. The constructors refuse values out of range, so the other methods can
 * rely on ticks from 0 to MaxTicks. Dates go to ticks through DaysToYear and the month tables, and
 * come back through FromTicks. The current time and the local offset are read from the current
 * Player, so the conversions between local and universal time depend on its state.
 */
#include "ostrel/platform/engine/DateTime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>

#include "ostrel/platform/engine/Player.h"

namespace Ostrel {
namespace {

// Each span counts its leap days: 400 * 365 + 97, 100 * 365 + 24 and 4 * 365 + 1.
constexpr std::int64_t DaysPer400Years = 146'097;
constexpr std::int64_t DaysPer100Years = 36'524;
constexpr std::int64_t DaysPer4Years = 1'461;

// Days before each month, indexed from 0 for January. The thirteenth entry, the year's length,
// gives December its length and ends the month search in FromTicks.
constexpr std::array<int, 13> DaysToMonth365{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> DaysToMonth366{0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

constexpr std::array<std::string_view, 7> DayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                   "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> MonthNames{"January",   "February", "March",    "April",
                                                      "May",       "June",     "July",     "August",
                                                      "September", "October",  "November", "December"};

// Days from 0001-01-01 to January 1 of the year, with one more for each leap year before it: year
// 1 gives 0, year 5 gives 4 * 365 + 1 = 1461.
std::int64_t DaysToYear(int year) {
    const std::int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

struct CivilDate {
    int year, month, day;
};

// Peels off whole 400, 100, 4 and 1 year spans; what is left is the day within the year. For
// 2000-12-31, day 730484, the spans are 4, 3, 24 and 3, which make 1600 + 300 + 96 + 3 + 1 = 2000,
// and 365 days remain: month 12, day 365 - 335 + 1 = 31.
CivilDate FromTicks(std::int64_t ticks) {
    std::int64_t n = ticks / TimeSpan::TicksPerDay;
    const std::int64_t y400 = n / DaysPer400Years;
    n -= y400 * DaysPer400Years;
    std::int64_t y100 = n / DaysPer100Years;
    // The last day of a 400 year span divides to 4, as the fourth century has one day more than
    // DaysPer100Years. Without the cap that December 31 would fall into the next year.
    if (y100 == 4) y100 = 3;
    n -= y100 * DaysPer100Years;
    const std::int64_t y4 = n / DaysPer4Years;
    n -= y4 * DaysPer4Years;
    std::int64_t y1 = n / 365;
    // The same cap for the last day of a leap year, day 1460 of its 4 year span.
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    const int year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    const auto& table = DateTime::IsLeapYear(year) ? DaysToMonth366 : DaysToMonth365;
    int month = 1;
    while (n >= table[static_cast<std::size_t>(month)]) ++month;
    return {year, month, static_cast<int>(n - table[static_cast<std::size_t>(month - 1)] + 1)};
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Folds ASCII letters only, so the result does not depend on the process locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Lower(text[i]) != Lower(word[i])) return false;
    }
    return true;
}

// Reads a format against a text, one field at a time, as the fixed culture writes them.
class ExactParser {
public:
    // Keeps views, so text and format must outlive the parser. One parser serves one Parse, as the
    // positions are not reset.
    ExactParser(std::string_view text, std::string_view format) : text_(text), format_(format) {}

    // Consumes the whole format, then demands that the text is used up as well. The fields are
    // checked before the DateTime is built, so a bad date raises FormatError and not the
    // constructor's EngineError.
    DateTime Parse(DateTimeStyles styles) {
        while (f_ < format_.size()) ReadFormatItem();
        if (t_ != text_.size()) Fail();
        // The month is checked before DaysInMonth is asked, since that throws an EngineError of
        // its own for a month out of range.
        if (year_ < 1 || month_ < 1 || month_ > 12 || day_ < 1 || day_ > DateTime::DaysInMonth(year_, month_)) Fail();
        const DateTime value(year_, month_, day_, hour_, minute_, second_);
        // Compared on the date as written, before any shift to local time could move it to another
        // day.
        if (weekday_ && *weekday_ != static_cast<int>(value.DayOfWeek())) {
            throw FormatError("String '" + std::string(text_) +
                              "' was not recognized as a valid DateTime because the day of week was incorrect.");
        }
        // The fields are universal time here, and the answer is local: "31 Dec 2000 23:30:00 GMT"
        // at an offset of one hour becomes 00:30 on 2001-01-01.
        if (universal_ || styles == DateTimeStyles::AssumeUniversal) {
            // Unlike the conversion, a parse does not saturate: the text named no such time.
            const std::int64_t local = value.Ticks() + DateTime::LocalUtcOffset().Ticks();
            if (local < 0 || local > DateTime::MaxTicks)
                throw FormatError("The DateTime represented by the string is out of range.");
            return DateTime(local, DateTimeKind::Local);
        }
        return value;
    }

private:
    [[noreturn]] void Fail() const {
        throw FormatError("String '" + std::string(text_) + "' was not recognized as a valid DateTime.");
    }

    void ReadFormatItem() {
        const char c = format_[f_];
        if (c == '\'' || c == '"') {
            const std::size_t close = format_.find(c, f_ + 1);
            if (close == std::string_view::npos) throw FormatError("Cannot find a matching quote character");
            const std::string_view literal = format_.substr(f_ + 1, close - f_ - 1);
            Expect(literal);
            // Only a quoted literal that is exactly GMT marks the text as universal; escaped or
            // longer literals are merely matched.
            if (literal == "GMT") universal_ = true;
            f_ = close + 1;
            return;
        }
        if (c == '\\' && f_ + 1 < format_.size()) {
            Expect(format_.substr(f_ + 1, 1));
            f_ += 2;
            return;
        }
        // A run of one letter is one field, and its length picks the form: "dd" is a day number,
        // "ddd" a short weekday name, "dddd" a full one.
        std::size_t count = 1;
        while (f_ + count < format_.size() && format_[f_ + count] == c) ++count;
        switch (c) {
            case 'd':
                if (count <= 2) {
                    day_ = Digits(count);
                } else {
                    weekday_ = Name(DayNames, count == 3);
                }
                break;
            // Name answers an index from 0, while months count from 1.
            case 'M': month_ = count <= 2 ? Digits(count) : Name(MonthNames, count == 3) + 1; break;
            case 'y':
                if (count != 4) throw FormatError("Input string was not in a correct format.");
                year_ = Digits(4);
                break;
            case 'H': hour_ = Ranged(Digits(count), 23); break;
            case 'm': minute_ = Ranged(Digits(count), 59); break;
            case 's': second_ = Ranged(Digits(count), 59); break;
            default:
                // Letters without a meaning here are refused instead of being matched as text; a
                // format has to quote or escape them.
                if (IsAsciiLetter(c)) throw FormatError("Input string was not in a correct format.");
                Expect(format_.substr(f_, count));
                break;
        }
        f_ += count;
    }

    int Ranged(int value, int max) const {
        if (value > max) Fail();
        return value;
    }

    // One letter takes one or two digits; longer runs take exactly that many.
    int Digits(std::size_t count) {
        // Four digits at most also keep value from overflowing.
        if (count > 4) throw FormatError("Input string was not in a correct format.");
        const std::size_t least = count == 1 ? 1 : count;
        const std::size_t most = count == 1 ? 2 : count;
        int value = 0;
        std::size_t read = 0;
        // Reads greedily, so the format "dM" takes "112" as day 11, month 2.
        while (read < most && t_ < text_.size() && text_[t_] >= '0' && text_[t_] <= '9') {
            value = value * 10 + (text_[t_] - '0');
            ++t_;
            ++read;
        }
        if (read < least) Fail();
        return value;
    }

    template <std::size_t N>
    int Name(const std::array<std::string_view, N>& names, bool abbreviated) {
        const std::string_view rest = text_.substr(t_);
        for (std::size_t i = 0; i < N; ++i) {
            const std::string_view name = abbreviated ? names[i].substr(0, 3) : names[i];
            if (StartsWithNoCase(rest, name)) {
                t_ += name.size();
                return static_cast<int>(i);
            }
        }
        Fail();
    }

    void Expect(std::string_view literal) {
        // Literals must match in case, unlike the names of days and months.
        if (text_.substr(t_, literal.size()) != literal) Fail();
        t_ += literal.size();
    }

    std::string_view text_;
    std::string_view format_;
    // Never passes the end of the text, which keeps the substr calls from throwing.
    std::size_t t_ = 0;
    std::size_t f_ = 0;
    // Fields the format does not mention keep these values: "HH:mm" alone gives a time on
    // 0001-01-01.
    int year_ = 1, month_ = 1, day_ = 1, hour_ = 0, minute_ = 0, second_ = 0;
    std::optional<int> weekday_;
    bool universal_ = false;
};

// The runtime library's conversions between local and universal time stop at the range's ends.
DateTime Saturated(std::int64_t ticks, DateTimeKind kind) {
    return DateTime(std::clamp<std::int64_t>(ticks, 0, DateTime::MaxTicks), kind);
}

std::int64_t RoundedTicks(double value, std::int64_t ticksPerUnit) {
    // Whole milliseconds, halves away from zero; far out of range is refused, not wrapped.
    const double milliseconds = value * static_cast<double>(ticksPerUnit / TimeSpan::TicksPerMillisecond);
    const double rounded = milliseconds + (milliseconds >= 0 ? 0.5 : -0.5);
    constexpr double limit = static_cast<double>(DateTime::MaxTicks / TimeSpan::TicksPerMillisecond);
    // Written as a negated comparison so that NaN is refused too; the limit also keeps the cast
    // below in range. The rounding above makes 1.5 milliseconds 2, and -1.5 becomes -2.
    if (!(std::fabs(rounded) <= limit)) throw EngineError("the added time is out of the date-time range");
    return static_cast<std::int64_t>(rounded) * TimeSpan::TicksPerMillisecond;
}

}  // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    if (ticks < 0 || ticks > MaxTicks) throw EngineError("date-time ticks out of range: " + std::to_string(ticks));
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : kind_(kind) {
    // The order of the tests keeps DaysInMonth from seeing a month out of range.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
        throw EngineError("the year, month, day, hour, minute, second and millisecond do not name a date-time");
    }
    const auto& table = IsLeapYear(year) ? DaysToMonth366 : DaysToMonth365;
    const std::int64_t days = DaysToYear(year) + table[static_cast<std::size_t>(month - 1)] + day - 1;
    ticks_ = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
             second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

// The clock's start plus the player's unscaled time, so the answer moves only as those fields do.
DateTime DateTime::UtcNow() {
    const Player& player = Player::Current();
    const auto elapsed = static_cast<std::int64_t>(std::llround(player.unscaledTime_ * TimeSpan::TicksPerSecond));
    return DateTime(player.clockStartTicks_, DateTimeKind::Utc).AddTicks(elapsed);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

TimeSpan DateTime::LocalUtcOffset() { return TimeSpan(Player::Current().utcOffsetTicks_); }

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) throw EngineError("month out of range: " + std::to_string(month));
    const auto& table = IsLeapYear(year) ? DaysToMonth366 : DaysToMonth365;
    return table[static_cast<std::size_t>(month)] - table[static_cast<std::size_t>(month - 1)];
}

// Throws FormatError for a text that does not match and for a format it cannot read. The player's
// offset is needed only for universal input.
DateTime DateTime::ParseExact(std::string_view text, std::string_view format, DateTimeStyles styles) {
    return ExactParser(text, format).Parse(styles);
}

// Year, Month and Day each decompose the ticks anew.
int DateTime::Year() const { return FromTicks(ticks_).year; }
int DateTime::Month() const { return FromTicks(ticks_).month; }
int DateTime::Day() const { return FromTicks(ticks_).day; }
int DateTime::Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }

DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<Ostrel::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }

// Relabels the same ticks without shifting them, unlike ToLocalTime and ToUniversalTime.
DateTime DateTime::SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }

DateTime DateTime::ToLocalTime() const {
    // A value of any other kind is taken as universal time and shifted; ToUniversalTime likewise
    // takes whatever is not Utc as local.
    if (kind_ == DateTimeKind::Local) return *this;
    return Saturated(ticks_ + LocalUtcOffset().Ticks(), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    return Saturated(ticks_ - LocalUtcOffset().Ticks(), DateTimeKind::Utc);
}

DateTime DateTime::Add(TimeSpan span) const { return AddTicks(span.Ticks()); }

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // Compared against the room left on either side, because adding first could overflow for large
    // arguments.
    if (ticks > MaxTicks - ticks_ || ticks < -ticks_) throw EngineError("the added time is out of the date-time range");
    return DateTime(ticks_ + ticks, kind_);
}

DateTime DateTime::AddSeconds(double seconds) const {
    return AddTicks(RoundedTicks(seconds, TimeSpan::TicksPerSecond));
}

DateTime DateTime::AddMilliseconds(double milliseconds) const {
    return AddTicks(RoundedTicks(milliseconds, TimeSpan::TicksPerMillisecond));
}

DateTime DateTime::AddDays(double days) const { return AddTicks(RoundedTicks(days, TimeSpan::TicksPerDay)); }

std::string DateTime::ToString() const {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", Month(), Day(), Year(), Hour(), Minute(),
                  Second());
    return text;
}

std::string DateTime::ToRoundTripString() const {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", Year(), Month(), Day(), Hour(), Minute(),
                  Second(), static_cast<long long>(ticks_ % TimeSpan::TicksPerSecond));
    std::string out = text;
    if (kind_ == DateTimeKind::Utc) out += 'Z';
    // The offset comes from the player, so without one a local time is written with no suffix.
    if (kind_ == DateTimeKind::Local && Player::CurrentOrNull() != nullptr) {
        const std::int64_t minutes = LocalUtcOffset().Ticks() / TimeSpan::TicksPerMinute;
        // The sign is written apart from the absolute value, so -330 minutes gives "-05:30" with
        // no second minus sign.
        std::snprintf(text, sizeof text, "%c%02lld:%02lld", minutes < 0 ? '-' : '+',
                      static_cast<long long>(std::llabs(minutes) / 60),
                      static_cast<long long>(std::llabs(minutes) % 60));
        out += text;
    }
    return out;
}

// Uses the round-trip form so that values differing only below the second print differently.
void PrintTo(const DateTime& value, std::ostream* out) { *out << value.ToRoundTripString(); }

}  // namespace Ostrel
