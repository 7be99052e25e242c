/*
 * Exercises the rules that decide when the like and rate-us popups are due, and the rating path
 * that ends in a store review. The fixture shares one user and one live configuration with the
 * service, so a test can change an index, a flag or a setting and ask the same service again. The
 * effects of rating are read from three places: the user's rated flag, the analytics answers kept
 * by RateUsReports, and the record file written by the store SDK.
 */
#include "app/config/config_providers.hpp"
#include "support/analytics/fake_analytics.hpp"
#include "screens/flow/like_rate_us_service.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/save/user_fixture.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::screens {
namespace {

namespace an = app::ports::analytics;

// The rate-us answers reported; every other event is dropped.
class RateUsReports final : public tessaline::testing::FakeAnalytics {
public:
    void g_rateus_popup_action(const an::RateUsParams& p) override { rated.push_back({p.levelOrder, p.action}); }
    std::vector<std::pair<int, an::RateUsParams::Action>> rated;
};

class NoAdsRemoved final : public app::ports::ads::IAdsEventsProvider {
public:
    bool IsAdsRemoved() const override { return false; }
};

class LikeRateUs : public ::testing::Test {
protected:
    // Both sections are reset to their defaults, so a popup is due only through what the test
    // itself sets.
    LikeRateUs() {
        user = users.MakeUser();
        users.Live().like_popup = {};
        users.Live().rate_us = {};
    }
    // The service gets a non-owning pointer to the user: the empty deleter leaves ownership with
    // the fixture, so a service must not outlive it. Without a store argument a StoreSdk with
    // empty paths is used.
    std::shared_ptr<LikeRateUsService> Service(std::shared_ptr<platform::sdk::store::StoreSdk> store = nullptr) {
        return std::make_shared<LikeRateUsService>(
            std::shared_ptr<app::save::User>(user.get(), [](auto*) {}),
            std::make_shared<app::config::LikePopupConfigProvider>(users.settings),
            std::make_shared<app::config::RateUsConfigProvider>(users.settings), std::make_shared<NoAdsRemoved>(),
            analytics,
            store ? std::move(store) : std::make_shared<platform::sdk::store::StoreSdk>(platform::sdk::SdkPaths{}));
    }
    app::save::testing::UserFixture users;
    std::unique_ptr<app::save::User> user;
    std::shared_ptr<RateUsReports> analytics = std::make_shared<RateUsReports>();
};

// With a start of 3 the popup is due at index 4 alone: 3 is too early and 5 already too late.
TEST_F(LikeRateUs, TheLikePopupIsDueOnceAtTheIndexAfterItsStartLevel) {
    auto& like = users.Live().like_popup;
    like.enable = true;
    like.popup_start = 3;
    auto service = Service();
    for (int index : {0, 3, 5}) {
        user->SetLevelIndex(index);
        EXPECT_FALSE(service->LikePopUpAvailable()) << index;
    }
    user->SetLevelIndex(4);
    EXPECT_TRUE(service->LikePopUpAvailable());
    // From here each step changes one condition and puts it back, so every refusal has a single
    // cause.
    user->SetIsLikeTessalineShowed(true);
    EXPECT_FALSE(service->LikePopUpAvailable());
    user->SetIsLikeTessalineShowed(false);
    user->SetIsRated(true);
    EXPECT_FALSE(service->LikePopUpAvailable());
    user->SetIsRated(false);
    like.enable = false;
    EXPECT_FALSE(service->LikePopUpAvailable());
}

TEST_F(LikeRateUs, TheRateUsPopupFollowsItsWindowAndInterval) {
    auto& rate = users.Live().rate_us;
    // The values are enabled, start 5, interval 3 and end 10.
    rate = {true, 5, 3, 10};
    auto service = Service();
    struct Step {
        int index, previousView;
        bool due;
    };
    // With no recent view the popup is due from index 5 up to 11, one past the configured end, and
    // no longer at 12. The interval is inclusive: after a view at 5, index 7 is two levels on and
    // refused, while 8 is three on and accepted.
    const Step steps[] = {{4, 0, false},  {5, 0, true},  {6, 0, true},  {7, 5, false},  {8, 5, true},
                          {10, 8, false}, {11, 8, true}, {11, 0, true}, {12, 0, false}, {12, 11, false}};
    for (const auto& s : steps) {
        user->SetLevelIndex(s.index);
        user->SetPreviousRateView(s.previousView);
        EXPECT_EQ(service->RateUsPopupAvailable(), s.due) << "index " << s.index << " previous " << s.previousView;
    }
    // Index 5 with previous view 0 was due in the steps above, so the refusal comes from the rated
    // flag.
    user->SetLevelIndex(5);
    user->SetPreviousRateView(0);
    user->SetIsRated(true);
    EXPECT_FALSE(service->RateUsPopupAvailable());
}

TEST_F(LikeRateUs, RatingAsksTheStoreForAReviewAndEndsBothPopups) {
    // A start of 3 would make the like popup due at index 4, so its refusal after rating is not
    // just a matter of level.
    users.Live().like_popup = {true, 3};
    users.Live().rate_us = {true, 1, 1, 100};
    tessaline::testing::ScratchFolder folder;
    const auto settings = folder.Path() / "settings";
    std::filesystem::create_directories(settings);
    for (int error : {0, 7}) {
        SCOPED_TRACE(error);
        std::ofstream(settings / "store.json") << "{\"review_request_error\": " << error << "}";
        // Each pass has its own data folder, so calls recorded in the first cannot satisfy the
        // checks of the second.
        const auto data = folder.Path() / ("data" + std::to_string(error));
        std::filesystem::create_directories(data);
        auto store = std::make_shared<platform::sdk::store::StoreSdk>(platform::sdk::SdkPaths{data, settings});
        // The previous pass left the user rated.
        user->SetIsRated(false);
        user->SetLevelIndex(4);
        auto service = Service(store);
        service->ShowNativeRateUs();
        EXPECT_TRUE(user->IsRated());
        ASSERT_FALSE(analytics->rated.empty());
        // The reported level is one below the index: index 4 gives 3.
        EXPECT_EQ(analytics->rated.back(), std::make_pair(3, an::RateUsParams::Action::RateUs));
        EXPECT_FALSE(service->LikePopUpAvailable());
        EXPECT_FALSE(service->RateUsPopupAvailable());
        std::ifstream in(*store->RecordFile());
        std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(lines.find("RequestReviewFlow"), std::string::npos);
        // A failed review-info request ends the flow: no launch.
        EXPECT_EQ(lines.find("LaunchReviewFlow") != std::string::npos, error == 0);
    }
}

}  // namespace
}  // namespace tessaline::screens
