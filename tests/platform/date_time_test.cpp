/*
 * Checks dates, durations, time zones and clocks against fixed values. A date is a count of 100 ns
 * ticks from 0001-01-01 plus a kind, and the tests take it through fields, arithmetic, binary
 * numbers, text and Unix time. A local value becomes an instant only with a zone, so conversions
 * are given Berlin() or NewYork() explicitly or use the zone of a clock. Equality ignores the
 * kind, which is why kinds are checked separately. The locale and TZ changes are process-wide, so
 * the tests making them put the old setting back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <locale>

#include "engine/core/exceptions.hpp"
#include "platform/time/date_time.hpp"
#include "platform/time/manual_clock.hpp"
#include "platform/time/system_clock.hpp"
#include "platform/time/time_zone.hpp"

namespace tessaline::platform::time {
namespace {

// Loaded on first use and kept for the rest of the run, so the reference stays valid.
const TimeZone& Berlin() {
    static const TimeZone zone = TimeZone::FromName("Europe/Berlin");
    return zone;
}
const TimeZone& NewYork() {
    static const TimeZone zone = TimeZone::FromName("America/New_York");
    return zone;
}

TEST(TimeZoneData, SystemTzdataIsPresent) {
    // Find reports a missing zone, while FromName falls back to UTC. Without this test, absent
    // zone data would show up elsewhere as wrong hours.
    ASSERT_TRUE(TimeZone::Find("Europe/Berlin").has_value()) << "tzdata missing in /usr/share/zoneinfo";
    EXPECT_EQ(Berlin().Name(), "Europe/Berlin");
    EXPECT_FALSE(Berlin().IsUtc());
}

TEST(DateTime, CalendarFieldsOfKnownDays) {
    struct Case {
        int y, m, d;
        std::int64_t ticks;
        DayOfWeek dow;
        int dayOfYear;
    };
    // A day is 864,000,000,000 ticks, so 1970-01-01 is 719162 days after the first day. 719162 mod
    // 7 is 3, and three days past Monday is Thursday. 2000-02-29 is day 31 + 29 = 60.
    for (const Case& c : {
             Case{1, 1, 1, 0, DayOfWeek::Monday, 1},
             Case{1970, 1, 1, 621355968000000000, DayOfWeek::Thursday, 1},
             Case{2000, 2, 29, 630873792000000000, DayOfWeek::Tuesday, 60},
             Case{2026, 12, 27, 639339264000000000, DayOfWeek::Sunday, 361},
             Case{9999, 12, 31, 3155378112000000000, DayOfWeek::Friday, 365},
         }) {
        const DateTime value(c.y, c.m, c.d);
        EXPECT_EQ(value.Ticks(), c.ticks) << c.y;
        EXPECT_EQ(value.GetDayOfWeek(), c.dow) << c.y;
        EXPECT_EQ(value.DayOfYear(), c.dayOfYear) << c.y;
    }
    const DateTime t(2026, 12, 27, 10, 5, 9, 250, DateTimeKind::Utc);
    EXPECT_EQ(t.Year(), 2026);
    EXPECT_EQ(t.Month(), 12);
    EXPECT_EQ(t.Day(), 27);
    EXPECT_EQ(t.Hour(), 10);
    EXPECT_EQ(t.Minute(), 5);
    EXPECT_EQ(t.Second(), 9);
    EXPECT_EQ(t.Millisecond(), 250);
    EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(t.Date(), DateTime(2026, 12, 27));
    EXPECT_EQ(t.Date().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(t.TimeOfDay(), TimeSpan(0, 10, 5, 9, 250));
}

TEST(DateTime, EveryDayRoundTripsThroughItsFields) {
    DateTime day(1, 1, 1);
    int previousYear = 1;
    // Steps of 13 days sample 280,928 dates across the whole range. TicksPerDay does not fit in an
    // int, so the product is computed in 64 bits.
    for (int i = 0; i < 3652059; i += 13) {  // 3652059 days in 0001..9999
        const DateTime d(i * TimeSpan::TicksPerDay);
        const DateTime back(d.Year(), d.Month(), d.Day());
        ASSERT_EQ(back.Ticks(), d.Ticks()) << d.Year() << "-" << d.Month() << "-" << d.Day();
        ASSERT_GE(d.Year(), previousYear);
        previousYear = d.Year();
    }
    EXPECT_EQ(DateTime::MaxValue().Year(), 9999);
    // A millisecond is 10,000 ticks, so 9999 more ticks after .999 reach the last tick before year
    // 10000.
    EXPECT_EQ(DateTime::MaxValue().Ticks(),
              DateTime(9999, 12, 31, 23, 59, 59, 999, DateTimeKind::Unspecified).Ticks() + 9999);
}

TEST(DateTime, InvalidValuesAreRejected) {
    // TryCreate gives a false result where the constructor throws. 1900 divides by 100 but not by
    // 400, so it has no February 29.
    EXPECT_FALSE(DateTime::TryCreate(2025, 2, 29, 0, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_TRUE(DateTime::TryCreate(2024, 2, 29, 0, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_FALSE(DateTime::TryCreate(1900, 2, 29, 0, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_FALSE(DateTime::TryCreate(2026, 13, 1, 0, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_FALSE(DateTime::TryCreate(2026, 1, 1, 24, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_FALSE(DateTime::TryCreate(0, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_FALSE(DateTime::TryCreate(10000, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_THROW(DateTime(2026, 4, 31), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(-1), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), engine::ArgumentOutOfRangeException);
}

TEST(DateTime, Arithmetic) {
    const DateTime base(2024, 1, 31, 12, 0, 0, DateTimeKind::Local);
    // A day missing from the target month becomes that month's last day: January 31 plus one month
    // is February 29 in 2024, plus 13 months February 28 in 2025.
    EXPECT_EQ(base.AddMonths(1), DateTime(2024, 2, 29, 12, 0, 0));
    EXPECT_EQ(base.AddMonths(13), DateTime(2025, 2, 28, 12, 0, 0));
    EXPECT_EQ(base.AddMonths(-2), DateTime(2023, 11, 30, 12, 0, 0));
    EXPECT_EQ(base.AddYears(1).Day(), 31);
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(base.AddMonths(1).Kind(), DateTimeKind::Local);
    EXPECT_EQ(base.AddDays(1.5), DateTime(2024, 2, 2, 0, 0, 0));
    EXPECT_EQ(base.AddDays(-31), DateTime(2023, 12, 31, 12, 0, 0));
    EXPECT_EQ(base.AddHours(-12.25), DateTime(2024, 1, 30, 23, 45, 0));
    EXPECT_EQ(base.AddSeconds(0.5).Millisecond(), 500);
    EXPECT_EQ(base.AddMilliseconds(1).Ticks() - base.Ticks(), 10000);
    EXPECT_EQ(DateTime(2024, 3, 1) - DateTime(2024, 2, 1), TimeSpan::FromDays(29));
    EXPECT_EQ(base + TimeSpan(1, 0, 0) - TimeSpan(1, 0, 0), base);
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue().AddDays(-1), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), engine::ArgumentOutOfRangeException);
    // A double this large has no 64-bit tick count and converting it would be undefined, so the
    // range must be tested before the conversion.
    EXPECT_THROW(base.AddDays(1e300), engine::ArgumentOutOfRangeException);
}

TEST(DateTime, ComparisonsIgnoreTheKind) {
    const DateTime utc(2026, 6, 1, 8, 0, 0, DateTimeKind::Utc);
    const DateTime local(2026, 6, 1, 8, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(utc, local);
    EXPECT_LT(utc, local.AddTicks(1));
    EXPECT_GT(DateTime(2026, 6, 2), utc);
}

TEST(DateTime, BinaryFormOfUtcAndUnspecifiedKeepsTicksAndKind) {
    const DateTime utc(2026, 12, 27, 10, 0, 0, DateTimeKind::Utc);
    // UTC adds 2^62 to the ticks: 639339624000000000 + 4611686018427387904 gives this number. An
    // unspecified value is stored as its bare ticks.
    EXPECT_EQ(utc.ToBinary(Berlin()), 5251025642427387904);
    EXPECT_EQ(DateTime(2026, 12, 27, 10, 0, 0).ToBinary(Berlin()), 639339624000000000);
    for (const DateTime& v : {utc, DateTime(2026, 12, 27, 10, 0, 0), DateTime::MaxValue(), DateTime::MinValue(),
                              DateTime::SpecifyKind(DateTime::MaxValue(), DateTimeKind::Utc)}) {
        // Writing in one zone and reading in another must change nothing, since neither of these
        // kinds is converted.
        const DateTime back = DateTime::FromBinary(v.ToBinary(Berlin()), NewYork());
        EXPECT_EQ(back.Ticks(), v.Ticks());
        EXPECT_EQ(back.Kind(), v.Kind());
    }
}

TEST(DateTime, BinaryFormOfLocalKeepsTheInstantAcrossZones) {
    const DateTime local(2026, 12, 27, 11, 0, 0, DateTimeKind::Local);  // 10:00 UTC in winter Berlin
    const std::int64_t data = local.ToBinary(Berlin());
    // A local value is stored as its UTC ticks with the top bit set: -2^63 + 639339624000000000,
    // the ticks of 10:00 and not of 11:00.
    EXPECT_EQ(data, -8584032412854775808);
    EXPECT_EQ(std::to_string(data), "-8584032412854775808");

    const DateTime sameZone = DateTime::FromBinary(data, Berlin());
    EXPECT_EQ(sameZone.Ticks(), local.Ticks());
    EXPECT_EQ(sameZone.Kind(), DateTimeKind::Local);

    const DateTime inNewYork = DateTime::FromBinary(data, NewYork());
    EXPECT_EQ(inNewYork, DateTime(2026, 12, 27, 5, 0, 0));
    EXPECT_EQ(inNewYork.Kind(), DateTimeKind::Local);
    EXPECT_EQ(inNewYork.ToUniversalTime(NewYork()), local.ToUniversalTime(Berlin()));

    // A local time whose UTC instant lies before year 1 is stored with 2^62 added and comes back.
    const TimeZone plusOne = TimeZone::FromName("Etc/GMT-1");
    // Etc zone names reverse the sign, so GMT-1 is one hour ahead of UTC. 00:30 there is 23:30 UTC
    // on the day before, or -18,000,000,000 ticks.
    const DateTime early(1, 1, 1, 0, 30, 0, DateTimeKind::Local);
    EXPECT_EQ(DateTime::FromBinary(early.ToBinary(plusOne), plusOne).Ticks(), early.Ticks());
}

TEST(DateTime, BinaryDataOutOfRangeIsAnError) {
    // MaxTicks is below 2^62, so this value is too large without reaching the kind bits. It must
    // fail both plain and with the UTC bit.
    const std::int64_t tooBig = DateTime::MaxTicks + 1;
    EXPECT_FALSE(DateTime::TryFromBinary(tooBig, Berlin()).has_value());
    EXPECT_THROW(DateTime::FromBinary(tooBig, Berlin()), engine::ArgumentException);
    EXPECT_FALSE(DateTime::TryFromBinary(tooBig | (std::int64_t(1) << 62), Berlin()).has_value());
    EXPECT_TRUE(DateTime::TryFromBinary(0, Berlin()).has_value());
}

TEST(DateTime, LocalConversionAcrossDaylightSavingChanges) {
    // Berlin changes its offset at 01:00 UTC. One second after 01:59:59 is 03:00:00 in March, and
    // one second after 02:59:59 is 02:00:00 in October.
    ManualClock clock(DateTime(2026, 3, 29, 0, 59, 59, DateTimeKind::Utc), "Europe/Berlin");
    EXPECT_EQ(clock.LocalNow(), DateTime(2026, 3, 29, 1, 59, 59));
    EXPECT_EQ(clock.LocalNow().Kind(), DateTimeKind::Local);
    clock.Advance(TimeSpan::FromSeconds(1));
    EXPECT_EQ(clock.LocalNow(), DateTime(2026, 3, 29, 3, 0, 0));
    EXPECT_EQ(clock.LocalNow().ToIsoString(clock.LocalZone()), "2026-03-29T03:00:00+02:00");

    clock.SetNow(DateTime(2026, 10, 25, 0, 59, 59, DateTimeKind::Utc));
    EXPECT_EQ(clock.LocalNow(), DateTime(2026, 10, 25, 2, 59, 59));
    clock.Advance(TimeSpan::FromSeconds(1));
    EXPECT_EQ(clock.LocalNow(), DateTime(2026, 10, 25, 2, 0, 0));
    EXPECT_EQ(clock.Today(), DateTime(2026, 10, 25));

    // Local readings that occur twice take standard time; skipped ones the offset from before the change.
    EXPECT_EQ(clock.ToUtc(DateTime(2026, 10, 25, 2, 30, 0, DateTimeKind::Local)), DateTime(2026, 10, 25, 1, 30, 0));
    // 02:30 does not exist on this day; the winter offset of one hour gives 01:30 UTC.
    EXPECT_EQ(clock.ToUtc(DateTime(2026, 3, 29, 2, 30, 0, DateTimeKind::Local)), DateTime(2026, 3, 29, 1, 30, 0));
    EXPECT_EQ(clock.ToUtc(DateTime(2026, 7, 1, 12, 0, 0, DateTimeKind::Local)), DateTime(2026, 7, 1, 10, 0, 0));
    // An unspecified value is read as local by ToUtc and as UTC by ToLocal.
    EXPECT_EQ(clock.ToUtc(DateTime(2026, 7, 1, 12, 0, 0, DateTimeKind::Unspecified)), DateTime(2026, 7, 1, 10, 0, 0));
    EXPECT_EQ(clock.ToLocal(DateTime(2026, 7, 1, 10, 0, 0, DateTimeKind::Unspecified)), DateTime(2026, 7, 1, 12, 0, 0));

    // One day later in local days across the change is 23 hours of real time.
    const DateTime before = DateTime(2026, 3, 28, 12, 0, 0, DateTimeKind::Local);
    // Noon is 11:00 UTC on March 28 but 10:00 UTC on March 29, because AddDays moves the local
    // reading and not the instant.
    EXPECT_EQ(before.AddDays(1).ToUniversalTime(Berlin()) - before.ToUniversalTime(Berlin()), TimeSpan(23, 0, 0));
}

TEST(DateTime, RoundTripAndIsoText) {
    struct Case {
        DateTime value;
        std::string roundTrip, iso;
    };
    // The round-trip form keeps seven fraction digits; the ISO form drops trailing zeros and, if
    // no digit is left, the point too. The suffix carries the kind: Z for UTC, nothing for
    // unspecified, an offset for local.
    for (const Case& c : {
             Case{DateTime(2026, 12, 27, 10, 0, 0, DateTimeKind::Utc), "2026-12-27T10:00:00.0000000Z",
                  "2026-12-27T10:00:00Z"},
             Case{DateTime(2026, 12, 27, 10, 0, 0, 500, DateTimeKind::Unspecified), "2026-12-27T10:00:00.5000000",
                  "2026-12-27T10:00:00.5"},
             Case{DateTime(2026, 7, 1, 9, 8, 7, DateTimeKind::Local).AddTicks(1234567),
                  "2026-07-01T09:08:07.1234567+02:00", "2026-07-01T09:08:07.1234567+02:00"},
             Case{DateTime(2026, 1, 15, 0, 0, 0, DateTimeKind::Local), "2026-01-15T00:00:00.0000000+01:00",
                  "2026-01-15T00:00:00+01:00"},
             Case{DateTime(1, 1, 1, 0, 0, 0, DateTimeKind::Utc), "0001-01-01T00:00:00.0000000Z",
                  "0001-01-01T00:00:00Z"},
         }) {
        EXPECT_EQ(c.value.ToRoundTripString(Berlin()), c.roundTrip);
        EXPECT_EQ(c.value.ToIsoString(Berlin()), c.iso);
        for (const std::string& text : {c.roundTrip, c.iso}) {
            auto back = DateTime::ParseIso(text, Berlin());
            ASSERT_TRUE(back.has_value()) << text;
            EXPECT_EQ(back->Ticks(), c.value.Ticks()) << text;
            EXPECT_EQ(back->Kind(), c.value.Kind()) << text;
        }
    }
    EXPECT_EQ(DateTime(2026, 7, 1, 8, 0, 0, DateTimeKind::Local).ToIsoString(NewYork()), "2026-07-01T08:00:00-04:00");
}

TEST(DateTime, ParseIsoForms) {
    // An offset gives a Local value in the given zone, at the same instant.
    auto withOffset = DateTime::ParseIso("2026-07-01T12:00:00+05:30", Berlin());
    ASSERT_TRUE(withOffset.has_value());
    // 12:00 at +05:30 is 06:30 UTC, which Berlin reads as 08:30 in summer.
    EXPECT_EQ(*withOffset, DateTime(2026, 7, 1, 8, 30, 0));
    EXPECT_EQ(withOffset->Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::ParseIso("2026-07-01T12:00:00-0100", Berlin()), DateTime(2026, 7, 1, 15, 0, 0));
    EXPECT_EQ(DateTime::ParseIso("2026-07-01T12:00:00+01", Berlin()), DateTime(2026, 7, 1, 13, 0, 0));
    EXPECT_EQ(DateTime::ParseIso("2026-07-01", Berlin()), DateTime(2026, 7, 1));
    EXPECT_EQ(DateTime::ParseIso("2026-07-01 12:30", Berlin()), DateTime(2026, 7, 1, 12, 30, 0));
    EXPECT_EQ(DateTime::ParseIso(" 2026-07-01T12:30:00.25Z ", Berlin()),
              DateTime(2026, 7, 1, 12, 30, 0, 250, DateTimeKind::Utc));
    // Some of these are well formed but out of range: February 30, hour 24, an offset of 15 hours,
    // and year 1 at +01:00, whose instant lies an hour before the first tick.
    for (const char* bad :
         {"", "2026", "2026-7-1", "2026-07-01T", "2026-07-01T1:00", "2026-07-01T12:00:00.",
          "2026-07-01T12:00:00.12345678", "2026-02-30T00:00:00", "2026-07-01T24:00:00", "2026-07-01T12:00:00+15:00",
          "2026-07-01T12:00:00Zjunk", "2026-07-01T12:00:60", "07/01/2026", "0001-01-01T00:00:00+01:00", "tomorrow"}) {
        EXPECT_FALSE(DateTime::ParseIso(bad, Berlin()).has_value()) << bad;
    }
}

// Dots between groups of three would turn 2026 into "2.026" in a stream using this locale, so
// formatting that depends on the global locale shows in the text.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(DateTime, InvariantFormIgnoresTheProcessLocale) {
    // The new locale owns the facet and deletes it, so no delete appears here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const DateTime value(2026, 1, 2, 3, 4, 5, 678, DateTimeKind::Local);
    EXPECT_EQ(value.ToInvariantString(), "01/02/2026 03:04:05");
    EXPECT_EQ(DateTime(2026, 12, 27, 10, 0, 0, 500, DateTimeKind::Utc).ToRoundTripString(Berlin()),
              "2026-12-27T10:00:00.5000000Z");
    // EXPECT failures do not leave the test, so a mismatch above cannot skip this restore.
    std::locale::global(previous);

    struct Case {
        std::string text;
        DateTime expected;
    };
    // The month comes first. With AM or PM the hour is on a 12-hour clock: 3 PM is 15, 12 AM is 0
    // and 12 PM stays 12.
    for (const Case& c : {
             Case{"01/02/2026 03:04:05", DateTime(2026, 1, 2, 3, 4, 5)},
             Case{"12/27/2026 23:59:59", DateTime(2026, 12, 27, 23, 59, 59)},
             Case{"1/2/2026 3:04:05 PM", DateTime(2026, 1, 2, 15, 4, 5)},
             Case{"1/2/2026 12:00:00 AM", DateTime(2026, 1, 2, 0, 0, 0)},
             Case{"1/2/2026 12:30 pm", DateTime(2026, 1, 2, 12, 30, 0)},
             Case{"12/27/2026", DateTime(2026, 12, 27)},
             Case{"2026-12-27T10:00:00.0000000Z", DateTime(2026, 12, 27, 10, 0, 0, DateTimeKind::Utc)},
         }) {
        auto parsed = DateTime::ParseInvariant(c.text, Berlin());
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
    EXPECT_EQ(DateTime::ParseInvariant("01/02/2026 03:04:05", Berlin())->Kind(), DateTimeKind::Unspecified);
    for (const char* bad : {"", "13/01/2026 00:00:00", "02/30/2026", "27.12.2026 10:00:00", "12/27/26",
                            "12/27/2026 10:00:00 XM", "12/27/2026 13:00:00 PM", "12/27/2026 10", "12/27/2026x"}) {
        EXPECT_FALSE(DateTime::ParseInvariant(bad, Berlin()).has_value()) << bad;
    }
}

TEST(DateTime, UnixTime) {
    EXPECT_EQ(DateTime::FromUnixSeconds(0), DateTime::UnixEpoch());
    EXPECT_EQ(DateTime::FromUnixSeconds(1798365600).ToIsoString(Berlin()), "2026-12-27T10:00:00Z");
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).ToIsoString(Berlin()), "1969-12-31T23:59:59.999Z");
    const DateTime utc(2026, 12, 27, 10, 0, 0, 999, DateTimeKind::Utc);
    EXPECT_EQ(utc.ToUnixSeconds(Berlin()), 1798365600);
    EXPECT_EQ(utc.ToUnixMilliseconds(Berlin()), 1798365600999);
    EXPECT_EQ(DateTime(2026, 12, 27, 11, 0, 0, DateTimeKind::Local).ToUnixSeconds(Berlin()), 1798365600);
    // Seconds round down, not toward zero: half a second before the epoch is -1, not 0.
    EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc).ToUnixSeconds(Berlin()), -1);
    EXPECT_THROW(DateTime::FromUnixSeconds(253402300800), engine::ArgumentOutOfRangeException);
}

TEST(TimeSpan, TextAndComponents) {
    struct Case {
        TimeSpan span;
        std::string text;
    };
    // One argument is a tick count, three are hours, minutes and seconds, and longer forms start
    // with days. In text, days stand before a dot, and a fraction is written with seven digits or
    // left out when zero.
    for (const Case& c : {
             Case{TimeSpan::Zero(), "00:00:00"},
             Case{TimeSpan(0, 0, 30), "00:00:30"},
             Case{TimeSpan(1, 2, 3, 4, 500), "1.02:03:04.5000000"},
             Case{-TimeSpan(0, 1, 30, 0), "-01:30:00"},
             Case{TimeSpan(1), "00:00:00.0000001"},
         }) {
        EXPECT_EQ(c.span.ToString(), c.text);
        EXPECT_EQ(TimeSpan::Parse(c.text), c.span) << c.text;
    }
    EXPECT_EQ(TimeSpan::Parse("9:05"), TimeSpan(9, 5, 0));
    EXPECT_EQ(TimeSpan::Parse("3"), TimeSpan::FromDays(3));
    // Hours stop at 23 and minutes need two digits, so "1:5" is refused where "9:05" is read.
    for (const char* bad : {"", "24:00", "1:60", "1:5", "10:00:61", "a:00", "1:00:00.", "1:00 x"}) {
        EXPECT_FALSE(TimeSpan::Parse(bad).has_value()) << bad;
    }
    const TimeSpan negative = -TimeSpan(1, 2, 3, 4, 5);
    EXPECT_EQ(negative.Days(), -1);
    EXPECT_EQ(negative.Hours(), -2);
    EXPECT_EQ(negative.Milliseconds(), -5);
    EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(90).TotalHours(), 1.5);
    // The smallest 64-bit value has no positive counterpart, so formatting cannot simply negate it
    // first.
    EXPECT_EQ(TimeSpan(std::numeric_limits<std::int64_t>::min()).ToString().front(), '-');
}

TEST(Clock, ZonesAndClocks) {
    EXPECT_FALSE(TimeZone::Find("Mars/Olympus_Mons").has_value());
    const TimeZone fallback = TimeZone::FromName("Mars/Olympus_Mons");
    EXPECT_TRUE(fallback.IsUtc());
    EXPECT_EQ(fallback.OffsetTicksAtUtc(DateTime(2026, 7, 1).Ticks()), 0);

    ManualClock unknown(DateTime(2026, 7, 1, 12, 0, 0, DateTimeKind::Utc), "Mars/Olympus_Mons");
    EXPECT_EQ(unknown.LocalNow(), DateTime(2026, 7, 1, 12, 0, 0));
    // Changing the zone keeps the instant: 12:00 UTC is 21:00 in Tokyo. It must come before the
    // local SetNow, which is read in the clock's zone: 09:00 there is 00:00 UTC.
    unknown.SetTimeZone("Asia/Tokyo");
    EXPECT_EQ(unknown.LocalNow(), DateTime(2026, 7, 1, 21, 0, 0));
    unknown.SetNow(DateTime(2026, 7, 2, 9, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(unknown.UtcNow(), DateTime(2026, 7, 2, 0, 0, 0));
    EXPECT_EQ(unknown.UtcNow().Kind(), DateTimeKind::Utc);

    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv. Later, old is just tested for
    // null, to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("TZ", ":Asia/Tokyo", 1);
    EXPECT_EQ(TimeZone::System().Name(), "Asia/Tokyo");
    ::setenv("TZ", "Nowhere/Land", 1);
    EXPECT_NO_THROW(TimeZone::System());
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");

    const SystemClock system(TimeZone::FromName("Europe/Berlin"));
    const auto now = std::chrono::system_clock::now();
    const std::int64_t unixNow = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The two clock readings happen at slightly different moments and both are cut to whole
    // seconds, so a tolerance replaces equality.
    EXPECT_NEAR(double(system.UtcNow().ToUnixSeconds(system.LocalZone())), double(unixNow), 5.0);
    EXPECT_EQ(system.LocalNow().Kind(), DateTimeKind::Local);
}

}  // namespace
}  // namespace tessaline::platform::time
