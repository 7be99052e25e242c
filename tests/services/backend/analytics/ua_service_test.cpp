// The user-acquisition milestones by day window, and the price text.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "app/ports/analytics/invariant_culture_price_parser.hpp"
#include "services/backend/analytics/ua_service.hpp"
#include "support/analytics/fake_analytics.hpp"
#include "support/signals/every_signal.hpp"

namespace tessaline::services::backend::analytics {
namespace {

namespace an = app::ports::analytics;

// The three counters are open fields that a test sets directly before it asks the service to send;
// the remaining getters return fixed values.
class Profile final : public app::ports::profile::IPlayerProfileService {
public:
    int BuildNumber() const override { return 1; }
    int OfferBothCount() const override { return 0; }
    int NumberOfStarts() const override { return starts; }
    int Playtime() const override { return minutes; }
    int DaysInGame() const override { return days; }
    void Initialize() override {}
    void SetPlaytime() override { ++minutes; }
    void IncrementOfferBothCount() override {}
    int starts = 0, minutes = 0, days = 0;
};

// Names every milestone event the facade was asked for, as the window day of each.
class Milestones final : public tessaline::testing::FakeAnalytics {
public:
    void g_number_of_starts(const an::UAFinishLevelParams& p) override { sent.push_back(Name("starts", p)); }
    void g_playtime(const an::UAFinishLevelParams& p) override { sent.push_back(Name("minutes", p)); }
    void g_finish_concrete_level_zero_day(const an::UAFinishLevelParams& p) override {
        sent.push_back(Name("level", p));
    }
    // Builds the text that the cases compare: level 20 and day 3 under "starts" give
    // "starts_20_d3". For starts and minutes, Level carries the count or the minutes reached.
    static std::string Name(const char* kind, const an::UAFinishLevelParams& p) {
        return std::string(kind) + "_" + std::to_string(p.Level) + "_d" + std::to_string(p.Day);
    }
    std::vector<std::string> sent;
};

// Members are initialised in the order they are declared, so service must stay below bus,
// analytics and profile, which its constructor takes.
struct Fixture {
    std::shared_ptr<Profile> profile = std::make_shared<Profile>();
    std::shared_ptr<Milestones> analytics = std::make_shared<Milestones>();
    // The signals are declared inside the initialiser so that the bus is complete before the
    // service receives it.
    std::shared_ptr<engine::signals::SignalBus> bus = [] {
        auto b = std::make_shared<engine::signals::SignalBus>();
        tessaline::testing::DeclareEverySignal(*b);
        return b;
    }();
    UAService service{bus, analytics, profile};
};

TEST(UAService, AMilestoneFiresOnceForEveryWindowThatStillCoversTheDay) {
    using V = std::vector<std::string>;
    struct Case {
        const char* kind;
        int value, days;
        V expected;
    };
    // The windows end on days 0, 3 and 7, and the last day counts: level 300 still fires on day 7,
    // while 120 starts on day 8 fire nothing. A negative day matches no window. Each window has
    // its own values: 80 minutes on day 0 gives d0 and d3 but no d7, and 35 starts on day 2 gives
    // d3 alone.
    const Case cases[] = {
        {"starts", 20, 0, {"starts_20_d0", "starts_20_d3", "starts_20_d7"}},
        {"starts", 35, 2, {"starts_35_d3"}},
        {"starts", 120, 5, {"starts_120_d7"}},
        {"starts", 120, 8, {}},
        {"starts", 10, -1, {}},
        {"minutes", 80, 0, {"minutes_80_d0", "minutes_80_d3"}},
        {"minutes", 240, 7, {"minutes_240_d7"}},
        {"level", 5, 2, {"level_5_d3", "level_5_d7"}},
        {"level", 300, 7, {"level_300_d7"}},
        {"level", 301, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.value) + " day " + std::to_string(c.days));
        Fixture f;
        f.profile->days = c.days;
        const std::string kind = c.kind;
        // Starts and minutes are read by the service from the profile, so they are set there
        // first; the finished level is passed as an argument.
        if (kind == "starts") {
            f.profile->starts = c.value;
            f.service.SendUaNumberOfStartsAnalyticEvent();
        } else if (kind == "minutes") {
            f.profile->minutes = c.value;
            f.service.SendUaPlaytimeAnalyticEvent();
        } else {
            f.service.SendUaFinishLevelAnalyticEvent(c.value);
        }
        EXPECT_EQ(f.analytics->sent, c.expected);
    }
}

// With days at 0, Initialize leaves IsZeroDay true; with days at 1 it is false. The day is set
// before Initialize, and each service is disposed before its fixture goes away.
TEST(UAService, OnlyTheFirstDayStartsTheOneHourTimer) {
    Fixture first;
    first.service.Initialize();
    EXPECT_TRUE(first.service.IsZeroDay());
    first.service.Dispose();
    Fixture later;
    later.profile->days = 1;
    later.service.Initialize();
    EXPECT_FALSE(later.service.IsZeroDay());
    later.service.Dispose();
}

TEST(InvariantCulturePriceParser, ThePriceTextHasADecimalPointInEveryLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string behind the returned
    // pointer.
    const std::string saved = previous ? previous : "C";
    // German writes 0.99 as "0,99", so a conversion that follows the C locale would show a comma
    // here. If the locale is not installed, setlocale returns null and the current one stays in
    // force.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(app::ports::analytics::InvariantCulturePriceParser::ParsePriceToString(0.99), "0.99");
    EXPECT_EQ(app::ports::analytics::InvariantCulturePriceParser::ParsePriceToString(1234.5), "1234.5");
    EXPECT_EQ(app::ports::analytics::InvariantCulturePriceParser::ParsePriceToString(5), "5");
    // The locale belongs to the whole process, so it is put back for the tests that run
    // afterwards. EXPECT checks do not return early, so a failed one still reaches this line.
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace tessaline::services::backend::analytics
