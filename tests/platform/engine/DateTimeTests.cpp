/*
 * Pins down the calendar arithmetic, text parsing, zone conversion and device clock behind
 * DateTime. Field, difference and formatting tests run without a player, since they work on the
 * value alone. Parsing HTTP dates, converting between local and universal time and reading the
 * clock depend on the current player's options, so those tests run on a fixture eight hours ahead
 * or build a player of their own. Equality ignores the kind, which is why several tests check Kind
 * separately.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "ostrel/platform/engine/DateTime.h"
#include "ostrel/platform/engine/Time.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;

namespace {

// The quoted GMT is literal text that the input must repeat; the tests expect the time in front of
// it to be taken as universal.
constexpr const char* HttpDate = "ddd, dd MMM yyyy HH:mm:ss 'GMT'";

// A device at universal time plus 8 hours.
class DateTimeTest : public Testing::PlayerFixture {
protected:
    // The clock starts at 00:00:20 universal, which this device shows as 08:00:20 on the same day.
    PlayerOptions MakeOptions() override {
        PlayerOptions options = PlayerFixture::MakeOptions();
        options.utcOffsetMinutes = 8 * 60;
        options.clockStart = DateTime(2023, 7, 20, 0, 0, 20, 0, DateTimeKind::Utc);
        return options;
    }
};

TEST(DateTimeFieldsTest, CalendarEdgesReadBackTheirFields) {
    struct Case {
        int year, month, day;
        DayOfWeek weekday;
    };
    // 1600 and 2000 are leap years because 400 divides them, while 1900 is not, so its 28 February
    // is followed by 1 March. The first and last rows are the ends of the supported range.
    const Case cases[] = {
        {1, 1, 1, DayOfWeek::Monday},      {1600, 2, 29, DayOfWeek::Tuesday},  {1900, 2, 28, DayOfWeek::Wednesday},
        {1900, 3, 1, DayOfWeek::Thursday}, {2000, 2, 29, DayOfWeek::Tuesday},  {2023, 7, 20, DayOfWeek::Thursday},
        {2023, 12, 31, DayOfWeek::Sunday}, {2024, 2, 29, DayOfWeek::Thursday}, {2024, 12, 31, DayOfWeek::Tuesday},
        {9999, 12, 31, DayOfWeek::Friday},
    };
    for (const Case& c : cases) {
        // A time just before midnight would expose any rounding that spills into the next day.
        const DateTime value(c.year, c.month, c.day, 23, 59, 58, 999);
        EXPECT_EQ(value.Year(), c.year) << c.year;
        EXPECT_EQ(value.Month(), c.month) << c.year;
        EXPECT_EQ(value.Day(), c.day) << c.year;
        EXPECT_EQ(value.DayOfWeek(), c.weekday) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(value.Hour(), 23);
        EXPECT_EQ(value.Minute(), 59);
        EXPECT_EQ(value.Second(), 58);
        EXPECT_EQ(value.Millisecond(), 999);
        // The day after 31 December 9999 is out of range and would throw, so the last row skips
        // the round trip.
        if (c.year < 9999) {
            EXPECT_EQ(value.Date().AddDays(1).AddDays(-1), value.Date());
        }
    }
    EXPECT_EQ(DateTime(2023, 2, 28).AddDays(1), DateTime(2023, 3, 1));
    EXPECT_EQ(DateTime(2024, 2, 28).AddDays(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2023, 12, 31, 23, 59, 59).AddSeconds(1), DateTime(2024, 1, 1));
    // A millisecond is 10000 ticks, so 9999 more after .999 reach the last tick of the year 9999.
    EXPECT_EQ(DateTime::MaxValue(), DateTime(9999, 12, 31, 23, 59, 59, 999).AddTicks(9999));
}

TEST(DateTimeFieldsTest, DaysThatDoNotExistAndResultsOutOfRangeAreRefused) {
    EXPECT_THROW(DateTime(2023, 2, 29), EngineError);
    EXPECT_THROW(DateTime(1900, 2, 29), EngineError);
    EXPECT_THROW(DateTime(2024, 13, 1), EngineError);
    EXPECT_THROW(DateTime(0, 1, 1), EngineError);
    EXPECT_THROW(DateTime(2024, 1, 1, 24), EngineError);
    EXPECT_THROW(DateTime::MinValue().AddTicks(-1), EngineError);
    EXPECT_THROW(DateTime::MaxValue().AddSeconds(1), EngineError);
    // The value is far beyond a 64-bit tick count, so it must be refused as a floating-point
    // number, before any conversion to an integer.
    EXPECT_THROW(DateTime::MinValue().AddSeconds(1e300), EngineError);
}

TEST(DateTimeFieldsTest, DifferencesAndComparisonsReadTicksAlone) {
    const DateTime local(2023, 7, 20, 8, 0, 0, 0, DateTimeKind::Local);
    const DateTime utc(2023, 7, 20, 0, 0, 0, 0, DateTimeKind::Utc);
    // At +8 these two name the same instant, yet the difference is 28800 seconds: the kind is
    // never used to convert operands.
    EXPECT_DOUBLE_EQ((local - utc).TotalSeconds(), 8 * 3600.0);
    EXPECT_EQ(DateTime::SpecifyKind(local, DateTimeKind::Utc), local);
    EXPECT_LT(utc, local);
    EXPECT_EQ((DateTime(2023, 7, 19, 23, 59, 59, 500) - DateTime(2023, 7, 20)).TotalSeconds(), -0.5);
}

TEST(DateTimeFieldsTest, AddedSecondsRoundToWholeMillisecondsHalvesAwayFromZero) {
    const DateTime start(2023, 7, 20);
    struct Case {
        double seconds;
        std::int64_t milliseconds;
    };
    // 2.5e-3 seconds is 2.5 milliseconds and gives 3, where rounding halves to even would give 2;
    // 0.4 milliseconds vanishes in either direction.
    const Case cases[] = {{1.0005, 1001}, {-1.0005, -1001}, {0.0004, 0}, {-0.0004, 0}, {2.5e-3, 3}, {86400, 86400000}};
    for (const Case& c : cases) {
        EXPECT_EQ((start.AddSeconds(c.seconds) - start).Ticks(), c.milliseconds * TimeSpan::TicksPerMillisecond)
            << c.seconds;
    }
}

TEST(DateTimeFieldsTest, GeneralTextFormOfTheFixedCulture) {
    EXPECT_EQ(DateTime(1994, 11, 6, 16, 49, 37).ToString(), "11/06/1994 16:49:37");
    // The year is padded to four digits, and the 678 milliseconds are dropped from the text.
    EXPECT_EQ(DateTime(5, 1, 2, 3, 4, 5, 678).ToString(), "01/02/0005 03:04:05");
}

TEST_F(DateTimeTest, HttpDateIsReadAsUniversalAndAnsweredInLocalTime) {
    const DateTime value = DateTime::ParseExact("Sun, 06 Nov 1994 08:49:37 GMT", HttpDate);
    EXPECT_EQ(value.Kind(), DateTimeKind::Local);
    EXPECT_EQ(value, DateTime(1994, 11, 6, 16, 49, 37));
    // Names read without regard to case, as the fixed culture does.
    EXPECT_EQ(DateTime::ParseExact("sun, 06 NOV 1994 08:49:37 GMT", HttpDate), value);
    // Local time carries over month, year and leap-day edges.
    EXPECT_EQ(DateTime::ParseExact("Sat, 31 Dec 2022 20:00:00 GMT", HttpDate), DateTime(2023, 1, 1, 4, 0, 0));
    // 16:30 plus eight hours is 00:30 the next day, which is 29 February in 2024 but 1 March in
    // 2023.
    EXPECT_EQ(DateTime::ParseExact("Wed, 28 Feb 2024 16:30:00 GMT", HttpDate), DateTime(2024, 2, 29, 0, 30, 0));
    EXPECT_EQ(DateTime::ParseExact("Tue, 28 Feb 2023 16:30:00 GMT", HttpDate), DateTime(2023, 3, 1, 0, 30, 0));
    EXPECT_EQ(DateTime::ParseExact("Thu, 29 Feb 2024 23:59:59 GMT", HttpDate), DateTime(2024, 3, 1, 7, 59, 59));
}

TEST_F(DateTimeTest, TextsThatDoNotFitTheFormRaiseAFormatError) {
    const char* texts[] = {
        "",
        "Sun, 6 Nov 1994 08:49:37 GMT",    // one-digit day
        "Sun, 06 Nov 1994 08:49:37 UTC",   // another zone
        "Sun, 06 Nov 1994 08:49:37 GMT ",  // trailing text
        "Sun, 06 Nov 1994 08:49 GMT",      // no seconds
        "Sun, 06 Nov 94 08:49:37 GMT",     // two-digit year
        "Sunday, 06 Nov 1994 08:49:37 GMT",
        "Fri, 31 Nov 1994 08:49:37 GMT",  // no such day
        "Thu, 29 Feb 2023 08:49:37 GMT",  // no leap day in 2023
        "Sun, 06 Nov 1994 24:00:00 GMT",
        "Sun, 06 Nov 1994 08:60:37 GMT",
        "Sun, 06 Nov 0000 08:49:37 GMT",
        "Sun, 06 Xyz 1994 08:49:37 GMT",
        "Sun,06 Nov 1994 08:49:37 GMT",
    };
    for (const char* text : texts) {
        try {
            // Caught by hand instead of with EXPECT_THROW because the message is checked too.
            // Impossible dates such as 31 November get this general message, not the one about the
            // weekday.
            DateTime::ParseExact(text, HttpDate);
            ADD_FAILURE() << "parsed: " << text;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "String '" + std::string(text) + "' was not recognized as a valid DateTime.");
        }
    }
}

TEST_F(DateTimeTest, AWeekdayThatIsNotTheDatesIsRefused) {
    // 6 November 1994 was a Sunday; the rest of the text fits the form, so the weekday alone
    // causes the refusal and its longer message.
    const std::string text = "Mon, 06 Nov 1994 08:49:37 GMT";
    try {
        DateTime::ParseExact(text, HttpDate);
        ADD_FAILURE() << "parsed a wrong weekday";
    } catch (const FormatError& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "String '" + text + "' was not recognized as a valid DateTime because the day of week was incorrect.");
    }
}

TEST_F(DateTimeTest, ConversionsBetweenLocalAndUniversalUseTheDeviceOffset) {
    const DateTime utc(2023, 12, 31, 20, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(utc.ToLocalTime(), DateTime(2024, 1, 1, 4, 0, 0));
    EXPECT_EQ(utc.ToLocalTime().Kind(), DateTimeKind::Local);
    EXPECT_EQ(utc.ToLocalTime().ToUniversalTime(), utc);
    // Unspecified reads as universal when made local, and as local when made universal.
    EXPECT_EQ(DateTime(2024, 1, 1).ToLocalTime(), DateTime(2024, 1, 1, 8, 0, 0));
    // Taken as local, midnight loses eight hours and lands at 16:00 on the last day of the
    // previous year.
    EXPECT_EQ(DateTime(2024, 1, 1).ToUniversalTime(), DateTime(2023, 12, 31, 16, 0, 0));
    EXPECT_EQ(DateTime::LocalUtcOffset(), TimeSpan::FromHours(8));
}

TEST_F(DateTimeTest, ConversionsSaturateAtTheEndsOfTheRange) {
    struct Case {
        int offsetMinutes;
        DateTime from;
        bool toLocal;
        DateTime expected;
    };
    const DateTime last(DateTime::MaxTicks);
    // Each row sits at or near an end of the range. 16:00 plus 8 hours is the first instant of
    // year 10000, so it is held at the last tick, while 15:59:59 still converts exactly to
    // 23:59:59. At -14 hours, 13:00 on the first day would fall an hour before the minimum and is
    // held there.
    const Case cases[] = {
        {8 * 60, DateTime(DateTime::MaxTicks, DateTimeKind::Utc), true, last},
        {8 * 60, DateTime(9999, 12, 31, 16, 0, 0, 0, DateTimeKind::Utc), true, last},
        {8 * 60, DateTime(9999, 12, 31, 15, 59, 59), true, DateTime(9999, 12, 31, 23, 59, 59)},
        {8 * 60, DateTime(1, 1, 1, 7, 59, 59, 0, DateTimeKind::Local), false, DateTime::MinValue()},
        {8 * 60, DateTime(), false, DateTime::MinValue()},
        {-14 * 60, DateTime(1, 1, 1, 13, 0, 0, 0, DateTimeKind::Utc), true, DateTime::MinValue()},
        {-14 * 60, DateTime(9999, 12, 31, 11, 0, 0, 0, DateTimeKind::Local), false, last},
        {14 * 60, DateTime(9999, 12, 31, 10, 0, 0), true, last},
    };
    for (const Case& c : cases) {
        PlayerOptions options;
        options.persistentDataPath = dataPath.string();
        options.utcOffsetMinutes = c.offsetMinutes;
        // Conversions read the offset of the player built last, so each row gets its own device,
        // which ends with the loop pass.
        const Player device(options);
        const DateTime converted = c.toLocal ? c.from.ToLocalTime() : c.from.ToUniversalTime();
        EXPECT_EQ(converted, c.expected) << c.offsetMinutes << " " << c.from.ToRoundTripString();
        // A result held at an end of the range still carries the kind it was converted to.
        EXPECT_EQ(converted.Kind(), c.toLocal ? DateTimeKind::Local : DateTimeKind::Utc);
    }
}

TEST_F(DateTimeTest, AnHttpDateWhoseLocalTimeLeavesTheRangeIsAFormatError) {
    // ParseExact does not saturate as ToLocalTime does: 16:00 universal would be midnight of year
    // 10000 here, so it raises an error with its own message.
    for (const char* text : {"Fri, 31 Dec 9999 16:00:00 GMT", "Fri, 31 Dec 9999 23:59:59 GMT"}) {
        try {
            DateTime::ParseExact(text, HttpDate);
            ADD_FAILURE() << "parsed: " << text;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()), "The DateTime represented by the string is out of range.");
        }
    }
    EXPECT_EQ(DateTime::ParseExact("Fri, 31 Dec 9999 15:59:59 GMT", HttpDate), DateTime(9999, 12, 31, 23, 59, 59));
    EXPECT_EQ(DateTime::ParseExact("Mon, 01 Jan 0001 00:00:00 GMT", HttpDate), DateTime(1, 1, 1, 8, 0, 0));
}

TEST_F(DateTimeTest, DeviceClockIsTheStartPlusUnscaledTimeInTheDeviceZone) {
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2023, 7, 20, 0, 0, 20));
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Now(), DateTime(2023, 7, 20, 8, 0, 20));
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    player->SetFixedDeltaTime(0.25);
    Time::SetTimeScale(0);  // the clock does not follow the time scale
    // Six steps of 0.25 seconds add 1.5 to the starting 08:00:20, although scaled time stands
    // still.
    Step(6);
    EXPECT_EQ(DateTime::Now(), DateTime(2023, 7, 20, 8, 0, 21, 500));
}

TEST(DeviceClockTest, ARealTimePlayerStartsFromTheSystemClock) {
    PlayerOptions options;
    options.persistentDataPath = (std::filesystem::temp_directory_path() / "ostrel-clock-test").string();
    options.realTime = true;
    const Player player(options);
    const auto system =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The epoch has no kind, which does no harm because subtraction compares ticks alone.
    const double device = (DateTime::UtcNow() - DateTime(1970, 1, 1)).TotalSeconds();
    // The system time was cut to whole seconds and read at a slightly different moment, hence the
    // tolerance.
    EXPECT_LT(std::abs(device - static_cast<double>(system)), 5.0);
    std::filesystem::remove_all(options.persistentDataPath);
}

TEST(DeviceClockTest, AFixedStepPlayerStartsFromTheDefaultInUniversalTime) {
    PlayerOptions options;
    options.persistentDataPath = (std::filesystem::temp_directory_path() / "ostrel-clock-test-2").string();
    {
        // The inner scope ends this player before the options are reused and the folder is
        // removed.
        const Player player(options);
        EXPECT_EQ(DateTime::Now(), PlayerOptions::DefaultClockStart());
        EXPECT_EQ(DateTime::LocalUtcOffset(), TimeSpan());
    }
    options.utcOffsetMinutes = 15 * 60;
    // 15 hours is refused on construction, whereas the saturation cases above build players at 14
    // hours either way.
    EXPECT_THROW(Player{options}, EngineError);
    std::filesystem::remove_all(options.persistentDataPath);
}

}  // namespace
