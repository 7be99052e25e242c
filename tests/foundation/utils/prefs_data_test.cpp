/*
 * Checks typed preference values that sit on a key-value store: when they read, when they write,
 * and which text or number they store. A value is cached in its instance, so the tests build a
 * second instance on the same key to see what was really stored. Dates also depend on a manual
 * clock, whose time zone can be changed between writing and reading.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "foundation/utils/prefs/prefs_bool.hpp"
#include "foundation/utils/prefs/prefs_date.hpp"
#include "foundation/utils/prefs/prefs_double.hpp"
#include "foundation/utils/prefs/prefs_float.hpp"
#include "foundation/utils/prefs/prefs_int.hpp"
#include "foundation/utils/prefs/prefs_string.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "platform/time/manual_clock.hpp"

namespace tessaline::foundation::utils {
namespace {

using platform::storage::MemoryKeyValueStore;
using platform::time::DateTime;
using platform::time::DateTimeKind;
using platform::time::ManualClock;

class PrefsDataTest : public ::testing::Test {
protected:
    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
};

TEST_F(PrefsDataTest, AbsentIntReadsDefaultAndSettingTheDefaultWritesNothing) {
    PrefsInt value(store, "last_level_pos", 0);
    EXPECT_EQ(value.Value(), 0);
    // The new value equals the current one, so nothing is written and the key stays absent.
    value.SetValue(0);
    EXPECT_FALSE(store->HasKey("last_level_pos"));
    EXPECT_EQ(store->WriteCount(), 0);

    int notified = 0;
    auto sub = value.ReactiveValue().Subscribe([&](const int&) { ++notified; });
    value.SetValue(7);
    value.SetValue(7);
    EXPECT_EQ(store->GetInt("last_level_pos"), 7);
    EXPECT_EQ(store->WriteCount(), 1);
    // Two equal sets give one notification, and subscribing alone gives none.
    EXPECT_EQ(notified, 1);
    // A set writes to the store but does not flush it.
    EXPECT_EQ(store->FlushCount(), 0);
}

TEST_F(PrefsDataTest, EachInstanceCachesWhatItFirstRead) {
    store->SetInt("k", 1);
    PrefsInt first(store, "k", 0);
    EXPECT_EQ(first.Value(), 1);
    PrefsInt second(store, "k", 0);
    second.SetValue(5);
    // The store now holds 5, but this instance keeps the 1 it read first. Two live instances of
    // one key can therefore disagree; only a new one sees the change.
    EXPECT_EQ(first.Value(), 1);
    EXPECT_EQ(PrefsInt(store, "k", 0).Value(), 5);
}

TEST_F(PrefsDataTest, ReactiveValueChangesOnlyTheObservable) {
    PrefsString value(store, "LastNotificationTime", "");
    // Setting the observable directly changes what this instance returns but bypasses the store,
    // so the next instance reads the default again.
    value.ReactiveValue().SetValue("changed");
    EXPECT_EQ(value.Value(), "changed");
    EXPECT_FALSE(store->HasKey("LastNotificationTime"));
    EXPECT_EQ(PrefsString(store, "LastNotificationTime", "").Value(), "");
}

TEST_F(PrefsDataTest, BoolReadsOnlyOneAsTrue) {
    struct Case {
        std::optional<int> stored;
        bool defaultValue;
        bool expected;
    };
    // Only a stored 1 is true: 2 and -1 give false even where the default is true. The default
    // counts only when the key is absent.
    const Case cases[] = {{0, true, false},  {1, false, true},           {2, true, false},
                          {-1, true, false}, {std::nullopt, true, true}, {std::nullopt, false, false}};
    for (const auto& c : cases) {
        auto s = std::make_shared<MemoryKeyValueStore>();
        if (c.stored) s->SetInt("b", *c.stored);
        // The 99 only marks an absent key in the failure message.
        EXPECT_EQ(PrefsBool(s, "b", c.defaultValue).Value(), c.expected) << c.stored.value_or(99);
    }
    PrefsBool b(store, "b", false);
    b.SetValue(true);
    EXPECT_EQ(store->GetInt("b"), 1);
    b.SetValue(false);
    EXPECT_EQ(store->GetInt("b"), 0);
}

TEST_F(PrefsDataTest, FloatRoundTrips) {
    PrefsFloat f(store, "f", 1.5f);
    EXPECT_EQ(f.Value(), 1.5f);
    f.SetValue(0.25f);
    EXPECT_EQ(PrefsFloat(store, "f", 0).Value(), 0.25f);
}

TEST(PrefsDoubleTextTest, InvariantFormWhateverTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the next setlocale call may overwrite the text behind the returned pointer.
    std::string saved = previous ? previous : "C";
    // If this locale is not installed, the call fails and leaves the current one in place; the
    // checks still hold but prove less.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // comma decimal separator where installed

    struct Case {
        double value;
        const char* text;
    };
    // The text has up to 15 significant digits, so 0.1 + 0.2 becomes 0.3. Exponent form starts at
    // 1E+15 and at 1E-05. Because of that rounding, the loop only asks that the text parses, not
    // that it gives the same number back.
    const Case cases[] = {{0.5, "0.5"},    {-2.25, "-2.25"},   {1e20, "1E+20"},
                          {1e-5, "1E-05"}, {0.0001, "0.0001"}, {1e14, "100000000000000"},
                          {1e15, "1E+15"}, {0.1 + 0.2, "0.3"}, {123456789.125, "123456789.125"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PrefsDouble::ToInvariantText(c.value), c.text);
        auto parsed = PrefsDouble::ParseInvariant(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
    }
    // Blanks around the number and a leading plus are accepted. A comma, a grouping space or any
    // trailing letter makes the whole text invalid.
    EXPECT_EQ(PrefsDouble::ParseInvariant(" +0.5 "), 0.5);
    EXPECT_EQ(PrefsDouble::ParseInvariant("-1E-05"), -1e-5);
    for (const char* bad : {"", "0,5", "abc", "1.5x", "--1", "1 000"})
        EXPECT_FALSE(PrefsDouble::ParseInvariant(bad).has_value()) << bad;
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(PrefsDataTest, DoubleStoresTextAndFallsBackOnBadText) {
    PrefsDouble d(store, "d", 0.0f);
    d.SetValue(0.5);
    EXPECT_EQ(store->GetString("d"), "0.5");
    EXPECT_EQ(PrefsDouble(store, "d", 0.0f).Value(), 0.5);
    store->SetString("d", "garbage");
    EXPECT_EQ(PrefsDouble(store, "d", 2.5f).Value(), 2.5);
    // Unreadable text gives the default but is left in the store, unlike for dates, where the
    // first read replaces it.
    EXPECT_EQ(store->GetString("d"), "garbage");
}

class PrefsDateTest : public PrefsDataTest {
protected:
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(DateTime(2026, 3, 1, 12, 0, 0, DateTimeKind::Utc), "Europe/Berlin");
};

TEST_F(PrefsDateTest, AbsentKeyWritesTheDefaultAtTheFirstRead) {
    DateTime now = clock->LocalNow();
    // Building the value does not touch the store; the first read writes the default.
    PrefsDate date(store, clock, "DayZero", now);
    EXPECT_FALSE(store->HasKey("DayZero"));
    EXPECT_EQ(date.Value(), now);
    ASSERT_TRUE(store->HasKey("DayZero"));
    EXPECT_EQ(store->GetString("DayZero"), std::to_string(now.ToBinary(clock->LocalZone())));
    EXPECT_EQ(store->GetString("DayZero").front(), '-');  // a local date has bit 63 set
}

TEST_F(PrefsDateTest, LocalDateKeepsItsInstantAcrossTimeZones) {
    DateTime local = clock->LocalNow();  // 13:00 in Berlin
    // Stores 14:00 Berlin time, which is 13:00 UTC in winter. New York is then five hours behind
    // UTC, so the same instant reads as 8:00 local time there.
    PrefsDate(store, clock, "DayZero", local).SetValue(local.AddHours(1));
    clock->SetTimeZone("America/New_York");
    DateTime read = PrefsDate(store, clock, "DayZero", DateTime()).Value();
    EXPECT_EQ(read.Kind(), DateTimeKind::Local);
    EXPECT_EQ(read.ToUniversalTime(clock->LocalZone()), DateTime(2026, 3, 1, 13, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(read.Hour(), 8);
}

TEST_F(PrefsDateTest, UtcDateRoundTripsItsTicks) {
    DateTime utc(2025, 12, 24, 18, 30, 0, DateTimeKind::Utc);
    PrefsDate(store, clock, "d", DateTime()).SetValue(utc);
    // The top bits of the number carry the kind of date: bit 62 marks UTC, and the bits below it
    // hold the ticks.
    EXPECT_EQ(store->GetString("d"), std::to_string(utc.Ticks() | (std::int64_t{1} << 62)));
    DateTime read = PrefsDate(store, clock, "d", DateTime()).Value();
    EXPECT_EQ(read, utc);
    EXPECT_EQ(read.Kind(), DateTimeKind::Utc);
}

TEST_F(PrefsDateTest, UnreadableTextGivesTheDefaultAndIsRewritten) {
    DateTime fallback = clock->LocalNow();
    // The last text does parse as a 64-bit number, the largest there is, but it is no valid date
    // and must fall back like the others.
    for (const char* bad : {"not a number", "", "12abc", "9223372036854775807"}) {
        store->SetString("DayZero", bad);
        PrefsDate date(store, clock, "DayZero", fallback);
        EXPECT_EQ(date.Value(), fallback) << bad;
        EXPECT_EQ(store->GetString("DayZero"), std::to_string(fallback.ToBinary(clock->LocalZone()))) << bad;
    }
}

}  // namespace
}  // namespace tessaline::foundation::utils
