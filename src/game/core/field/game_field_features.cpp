#include "app/ports/flow/i_popup_order_service.hpp"
#include "game/core/field/game_field_features.hpp"

#include "app/content/screen_keys.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::game::field {

namespace keys = app::content::screen_keys;

GameFieldFeatures::GameFieldFeatures(std::shared_ptr<app::states::IScreenFlow> screens,
                                     std::shared_ptr<app::device::IHapticService> haptic,
                                     std::shared_ptr<IPlusButtonInterstitialTickableService> interstitial,
                                     std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads,
                                     std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> analytics,
                                     std::shared_ptr<app::ports::flow::IPopupOrderService> popupOrder)
    : _screens(std::move(screens)),
      _haptic(std::move(haptic)),
      _interstitial(std::move(interstitial)),
      _ads(std::move(ads)),
      _analytics(std::move(analytics)),
      _popupOrder(std::move(popupOrder)) {}

bool GameFieldFeatures::DialogsClosed() const { return _popupOrder->CheckOnDialogsOpen(); }

// Not a coroutine: the predicate owns a copy of the screen flow, and a capturing temporary inside a co_await
// expression is destroyed twice by g++ 12.
engine::tasks::Task<void> GameFieldFeatures::WaitForGameplayScreen(engine::tasks::CancellationToken token) {
    return engine::tasks::WaitUntil(
        [screens = _screens] { return screens->template IsScreenShown<keys::GameplayUi>(); }, std::move(token));
}

engine::tasks::Task<void> GameFieldFeatures::ShowPlusInterstitial() {
    auto ads = _ads;
    // Named, not a temporary inside co_await: g++ 12 destroys such temporaries twice.
    auto shown = ads->ShowInterstitialAsync(app::ports::ads::InterstitialPlacement::GameOnPlus, true);
    (void)co_await std::move(shown);
}

void GameFieldFeatures::RowsAddedEvent() { _analytics->RowsAddedEvent(); }

void GameFieldFeatures::Haptic() { _haptic->Play(app::device::HapticType::RigidImpact); }

}  // namespace tessaline::game::field
