/*
 * Decides from the saved user state and the current config whether a like or rate-us popup is due,
 * and starts the store review. Both checks are pure reads: recording that a popup was shown is
 * left to the caller. ShowNativeRateUs sets the rated flag that both checks test first, so one
 * call ends both popups.
 */
#include "screens/flow/like_rate_us_service.hpp"

#include "app/config/config_providers.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::screens {

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger<LikeRateUsService>(); }
}  // namespace

LikeRateUsService::LikeRateUsService(std::shared_ptr<app::save::User> user,
                                     std::shared_ptr<app::config::LikePopupConfigProvider> likePopupConfigProvider,
                                     std::shared_ptr<app::config::RateUsConfigProvider> rateUsConfigProvider,
                                     std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider,
                                     std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                                     std::shared_ptr<platform::sdk::store::StoreSdk> store)
    : _user(std::move(user)),
      _likePopupConfigProvider(std::move(likePopupConfigProvider)),
      _rateUsConfigProvider(std::move(rateUsConfigProvider)),
      _adsEventsProvider(std::move(adsEventsProvider)),
      _analytics(std::move(analytics)),
      _store(std::move(store)) {}

bool LikeRateUsService::LikePopUpAvailable() {
    if (_user->IsRated()) return false;
    const auto& config = _likePopupConfigProvider->GetConfigInstance();
    if (!config.Enabled()) return false;
    // An exact match, not a lower bound: with PopupStart 10 the popup is due at index 11 only, and
    // a player already at 12 no longer gets it.
    return !_user->IsLikeTessalineShowed() && _user->LevelIndex() == config.PopupStart() + 1;
}

bool LikeRateUsService::RateUsPopupAvailable() {
    if (_user->IsRated()) return false;
    const auto& config = _rateUsConfigProvider->GetConfigInstance();
    if (!config.Enable()) return false;
    const int i = _user->LevelIndex();
    if (i < config.PopupStart() || i > config.PopupStop() + 1) return false;
    const int previous = _user->PreviousRateView();
    // Zero means no earlier view, so the interval does not apply. With a view at index 12 and an
    // interval of 5, indexes 13 to 16 are refused and 17 is due again.
    return previous == 0 || i >= previous + config.PopupInterval();
}

void LikeRateUsService::ShowNativeRateUs() {
    StartReviewFlow();
    // Set without waiting for the review callback, so a failed request counts as rated too.
    _user->SetIsRated(true);
    _analytics->g_rateus_popup_action(
        {LevelOrder(), app::ports::analytics::RateUsParams::Action::RateUs, AdsRemoved()});
}

void LikeRateUsService::StartReviewFlow() {
    // The callback holds its own reference to the store instead of this, so it does not depend on
    // the service still existing when the answer arrives.
    auto store = _store;
    store->RequestReviewFlow([store](int error) {
        if (error != 0) {
            LogInformation(Log(), "The review request failed ({0}); no review is asked", error);
            return;
        }
        store->LaunchReviewFlow(nullptr);
    });
}

}  // namespace tessaline::screens
