// The ads front's least form: interstitials of every placement are recorded under the placement's name, none
// is shown while ads are removed, and no ad counts as loaded in advance.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/ads/placeholder_ads.hpp"

namespace tessaline::services::ads {
namespace {

using app::ports::ads::InterstitialPlacement;

class FakeAdsEvents : public app::ports::ads::IAdsEventsProvider {
public:
    bool IsAdsRemoved() const override { return removed; }
    bool removed = false;
};

TEST(PlaceholderAds, InterstitialsAreRecordedAndShownOnlyWhenAsked) {
    struct Case {
        const char* name;
        bool showInterstitials;
        bool adsRemoved;
        bool shown;  // without a scene a shown placeholder closes at once
    };
    for (const Case& k : {Case{"not asked to show", false, false, false}, Case{"shown", true, false, true},
                          Case{"ads removed", true, true, false}}) {
        SCOPED_TRACE(k.name);
        auto events = std::make_shared<FakeAdsEvents>();
        events->removed = k.adsRemoved;
        PlaceholderAds ads(nullptr, events);
        ads.showInterstitials = k.showInterstitials;

        auto regular = ads.ShowInterstitialAsync(InterstitialPlacement::PauseMain, false);
        auto daily = ads.ShowInterstitialAsync(InterstitialPlacement::GameFinishDaily, "daily-7", 7);
        ASSERT_TRUE(regular.IsCompleted());
        ASSERT_TRUE(daily.IsCompleted());
        EXPECT_EQ(regular.Result(), k.shown);
        EXPECT_EQ(daily.Result(), k.shown);
        EXPECT_EQ(ads.requests,
                  (std::vector<std::string>{"interstitial:PauseMain", "interstitial:GameFinishDaily:daily-7:7"}));
    }
}

// The booster buttons poll readiness: with nothing loaded their wait ends in the connection dialog.
TEST(PlaceholderAds, NoAdCountsAsLoadedInAdvance) {
    PlaceholderAds ads(nullptr, std::make_shared<FakeAdsEvents>());
    EXPECT_FALSE(ads.RewardedReady());
    EXPECT_FALSE(ads.InterReady());
}

}  // namespace
}  // namespace tessaline::services::ads
