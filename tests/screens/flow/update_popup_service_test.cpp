/*
 * Checks when an update request is shown, whether it is forced, and how the day of the last
 * showing is kept as text. The decision tests write two version strings into the live settings and
 * run a freshly built service against an app version. A showing is therefore remembered between
 * runs through the key-value store, and the manual clock decides whether it still counts as the
 * same local day.
 */
#include "app/config/config_providers.hpp"
#include "screens/flow/update_popup_service.hpp"

#include <gtest/gtest.h>

#include "app/save/user_fixture.hpp"
#include "platform/time/manual_clock.hpp"

namespace tessaline::screens {
namespace {

using platform::time::DateTime;
using platform::time::DateTimeKind;
using platform::time::ManualClock;
using platform::time::TimeSpan;
using platform::time::TimeZone;

TEST(AppVersion, ReadsTwoToFourPartsAndRanksAnAbsentPartBelowAnyPresentOne) {
    EXPECT_TRUE(AppVersion::Parse("1.2"));
    EXPECT_TRUE(AppVersion::Parse("1.2.3.4"));
    for (const char* bad : {"", "1", "1.2.3.4.5", "1..2", "1.2.", "a.b", "1.-2", "1.2 ", " 1.2", "1.2a"})
        EXPECT_FALSE(AppVersion::Parse(bad)) << bad;
    // Parts compare as numbers, so 1.9.9 is below 1.10 although text order would say otherwise. An
    // absent part is not zero: 1.2 and 1.2.0 are unequal, which matters wherever two versions are
    // tested for equality.
    EXPECT_LT(*AppVersion::Parse("1.2"), *AppVersion::Parse("1.2.0"));
    EXPECT_NE(*AppVersion::Parse("1.2"), *AppVersion::Parse("1.2.0"));
    EXPECT_LT(*AppVersion::Parse("1.9.9"), *AppVersion::Parse("1.10"));
    EXPECT_EQ(*AppVersion::Parse("2.0.1"), *AppVersion::Parse("2.0.1"));
}

class UpdatePopupDecision : public ::testing::Test {
protected:
    struct Result {
        bool show, closed, forced;
    };
    // The service lives for this one call, so a second call sees of the first only what it left in
    // the store.
    Result Decide(const std::string& forced, const std::string& optional, const std::string& app,
                  bool everyTime = false) {
        auto& section = users.Live().update_popup;
        section.update_popup_forced = forced;
        section.update_popup = optional;
        section.every_time_show = everyTime;
        UpdatePopupService service(std::make_shared<app::config::UpdatePopupProvider>(users.settings), users.store,
                                   clock, app);
        service.ShowUpdatePopup();
        return {service.Show(), service.Closed(), service.UpdatePopupForced()};
    }

    app::save::testing::UserFixture users;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(UpdatePopupDecision, TheRulesGiveNoneOptionalOrForcedRequests) {
    enum Kind { None, Optional, Forced };
    struct Case {
        const char *forced, *optional, *app;
        Kind expected;
    };
    // A version is required when the app is at or below it, so 2.0 / 2.0 / app 2.0 still shows.
    // With 1.6.0 / 1.4.0 / app 1.5.0 the app is past the optional version but below the forced
    // one, hence Forced.
    const Case cases[] = {
        {"", "", "1.4.0", None},
        {"1.3.0", "1.5.0", "1.4.0", Optional},  // F < O, O required
        {"1.3.0", "1.5.0", "1.3.0", Forced},    // F = A
        {"1.3.0", "1.5.0", "1.2.0", Optional},  // F < O: only the forced version itself is forced
        {"1.3.0", "1.5.0", "1.6.0", None},
        {"1.5.0", "1.5.0", "1.6.0", None},
        {"2.0", "2.0", "2.0", Optional},  // F = O: optional when required
        {"2.0", "2.0", "1.9", Optional},
        {"1.5.0", "1.4.0", "1.4.0", Optional},  // O = A comes before F = A
        {"1.6.0", "1.4.0", "1.5.0", Forced},    // F > O, F required
        {"1.6.0", "1.4.0", "1.7.0", None},
        // Doubtful input never forces.
        {"1.6.0", "", "1.5.0", Optional},
        {"", "1.6.0", "1.5.0", Optional},
        {"1.6.0", "", "1.7.0", None},
        {"soon", "1.6.0", "1.5.0", Optional},
        {"1.6.0", "x", "1.5.0", Optional},
        {"1.6.0", "1.7.0", "dev", None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.forced) + " / " + c.optional + " / app " + c.app);
        // A date stored by one optional row would hide the next optional row on the same clock
        // day.
        users.store->DeleteAll();
        const auto r = Decide(c.forced, c.optional, c.app);
        EXPECT_EQ(r.show, c.expected != None);
        EXPECT_EQ(r.forced, c.expected == Forced);
        // Only the forced request keeps the start-up waiting.
        EXPECT_EQ(r.closed, c.expected == None);
    }
}

TEST_F(UpdatePopupDecision, TheOptionalRequestShowsOncePerLocalDayUnlessEveryTime) {
    clock->SetTimeZone("Europe/Berlin");
    // Berlin is one hour ahead of UTC here, so this is 22:30 UTC. Adding 45 minutes gives 00:15 on
    // 11 March locally but 23:15 UTC on 10 March; a day compared in UTC would keep the request
    // hidden.
    clock->SetNow(DateTime(2026, 3, 10, 23, 30, 0, DateTimeKind::Local));
    EXPECT_TRUE(Decide("1.3.0", "1.5.0", "1.4.0").show);
    const std::string stored = users.store->GetString(UpdatePopupService::PopupParameter);
    EXPECT_FALSE(stored.empty());
    EXPECT_FALSE(Decide("1.3.0", "1.5.0", "1.4.0").show);
    // Past local midnight (still the same UTC day) it is another day.
    clock->Advance(TimeSpan::FromMinutes(45));
    const auto next = Decide("1.3.0", "1.5.0", "1.4.0");
    EXPECT_TRUE(next.show);
    EXPECT_FALSE(next.closed);
    EXPECT_NE(users.store->GetString(UpdatePopupService::PopupParameter), stored);

    // The store is emptied so that the last check proves showing every time writes no date; a key
    // left from above would spoil it.
    users.store->DeleteAll();
    EXPECT_TRUE(Decide("1.3.0", "1.5.0", "1.4.0", true).show);
    EXPECT_TRUE(Decide("1.3.0", "1.5.0", "1.4.0", true).show);
    EXPECT_FALSE(users.store->HasKey(UpdatePopupService::PopupParameter));
}

TEST_F(UpdatePopupDecision, AStoredTextThatIsNoDateCountsAsAnotherDayAndIsRewritten) {
    // 12abc starts with valid digits and 9223372036854775808 is one above the largest signed
    // 64-bit value, so neither a number prefix nor an overflow may pass as a date.
    for (const char* text : {"yesterday", "12abc", "9223372036854775808", "-1"}) {
        users.store->SetString(UpdatePopupService::PopupParameter, text);
        EXPECT_TRUE(Decide("1.3.0", "1.5.0", "1.4.0").show) << text;
        EXPECT_TRUE(UpdatePopupService::DecodeDate(users.store->GetString(UpdatePopupService::PopupParameter),
                                                   clock->LocalZone()));
    }
}

TEST(UpdatePopupDate, TheStoredFormIsTheBinaryLocalDate) {
    const auto utc = TimeZone::Utc();
    struct Case {
        DateTime local;
        const char* zone;
        const char* text;
    };
    // bit 63 set, bits 0-61 the UTC ticks of the instant.
    const Case cases[] = {
        {DateTime(2024, 1, 15, 12, 0, 0, DateTimeKind::Local), "UTC", "-8584962868854775808"},
        {DateTime(2024, 1, 15, 13, 0, 0, DateTimeKind::Local), "Europe/Berlin", "-8584962868854775808"},
    };
    // Both rows are one instant, as 13:00 in Berlin in January is 12:00 UTC. Its ticks are
    // 638409168000000000; setting the sign bit subtracts 2^63 and gives -8584962868854775808.
    for (const auto& c : cases) {
        const auto zone = TimeZone::FromName(c.zone);
        EXPECT_EQ(UpdatePopupService::EncodeDate(c.local, zone), c.text) << c.zone;
        const auto back = UpdatePopupService::DecodeDate(c.text, zone);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Ticks(), c.local.Ticks()) << c.zone;
    }
    // Round trips keep the local reading, day included.
    const auto berlin = TimeZone::FromName("Europe/Berlin");
    // 03:30 on 29 March falls just after Berlin's clocks skip from 02:00 to 03:00, and 01:15 on 25
    // October just before the repeated hour. 00:30 on the first day of year 1 lies before tick
    // zero once converted to UTC.
    for (const auto& local :
         {DateTime(2026, 3, 29, 3, 30, 0, DateTimeKind::Local), DateTime(2026, 10, 25, 1, 15, 0, DateTimeKind::Local),
          DateTime(1, 1, 1, 0, 30, 0, DateTimeKind::Local)}) {
        const auto back = UpdatePopupService::DecodeDate(UpdatePopupService::EncodeDate(local, berlin), berlin);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Day(), local.Day());
        EXPECT_EQ(back->Month(), local.Month());
        EXPECT_EQ(back->Year(), local.Year());
    }
    EXPECT_FALSE(UpdatePopupService::DecodeDate("", utc));
    EXPECT_FALSE(UpdatePopupService::DecodeDate("-", utc));
}

}  // namespace
}  // namespace tessaline::screens
