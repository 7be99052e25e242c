#pragma once
// When the like and rate-us popups are due, from the remote sections and the player document, read at each
// call (i is the current level index; the popups follow a win, so the level just won is i - 1):
//   like     not rated, `like_popup.enable`, not shown before, and i = popup_start + 1;
//   rate-us  not rated, `rate_us.enable`, popup_start <= i <= popup_stop + 1, and never shown
//            (PreviousRateView 0) or i >= PreviousRateView + popup_interval.
// ShowNativeRateUs starts the store's review flow (a failed review-info request ends it silently), marks the
// player as rated and reports it. Main thread only.
#include <memory>

#include "app/config/config_providers_fwd.hpp"
#include "app/save/user.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "engine/di/deps.hpp"
#include "platform/sdk/store/store_sdk.hpp"
#include "screens/i_like_rate_us_service.hpp"

namespace tessaline::screens {

class LikeRateUsService : public ILikeRateUsService {
public:
    using Dependencies =
        engine::di::Deps<app::save::User, app::config::LikePopupConfigProvider, app::config::RateUsConfigProvider,
                         engine::di::Optional<app::ports::ads::IAdsEventsProvider>,
                         engine::di::Optional<app::ports::analytics::IAnalytics>,
                         engine::di::Optional<platform::sdk::store::StoreSdk>>;
    LikeRateUsService(std::shared_ptr<app::save::User> user,
                      std::shared_ptr<app::config::LikePopupConfigProvider> likePopupConfigProvider,
                      std::shared_ptr<app::config::RateUsConfigProvider> rateUsConfigProvider,
                      std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider,
                      std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                      std::shared_ptr<platform::sdk::store::StoreSdk> store);

    bool LikePopUpAvailable() override;
    bool RateUsPopupAvailable() override;
    void ShowNativeRateUs() override;

    // The index of the level just won, as the popups report it.
    int LevelOrder() const { return _user->LevelIndex() - 1; }
    bool AdsRemoved() const { return _adsEventsProvider && _adsEventsProvider->IsAdsRemoved(); }

private:
    void StartReviewFlow();

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::config::LikePopupConfigProvider> _likePopupConfigProvider;
    std::shared_ptr<app::config::RateUsConfigProvider> _rateUsConfigProvider;
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> _adsEventsProvider;
    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<platform::sdk::store::StoreSdk> _store;
};

}  // namespace tessaline::screens
