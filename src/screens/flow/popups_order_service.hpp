#pragma once
// The order of the popups after a won level and after a level load, one at a time: each is shown only when
// due, and the next is considered only once it is closed (polled once per frame).
//   After a win (TryToShowPopups): DelayForStart ms; the like popup, then the rate-us popup, then the bonus
//   offer, each when due, each followed by Delay ms and a wait while it is shown; Delay ms; then the event
//   check, unless the gameplay screen is shown again (the player has moved on).
//   After GameplaySignal.LevelLoaded (one chain per signal, not awaited): DelayForStart2 ms; the bonus-level
//   greeting, the in-level daily tutorial (moved to sibling position Order), the event gameplay tutorial and
//   the trash-category tutorial, each when due for the loaded level. The trash-category tutorial counts as
//   passed once its dialog raises OnClose (the player pressed through it); a dialog hidden otherwise is offered
//   again on the next trash level.
// CheckOnDialogsOpen is the play field's input gate: no popup and no screen that covers the field is shown
// (app::states::IScreenFlow::IsFieldCovered: each screen class says whether it covers the field).
// An error in a step ends that chain only (logged). Chains are not cancelled by leaving the screen they
// followed; they end with the service. Main thread only.
#include <memory>
#include <optional>

#include "app/save/user_fwd.hpp"
#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/ports/flow/i_popup_order_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "screens/i_like_rate_us_service.hpp"

namespace tessaline::screens {

class PopupsOrderService final : public app::ports::flow::IPopupOrderService, public engine::di::IDisposable {
public:
    static constexpr int Delay = 50;
    static constexpr int DelayForStart = 200;
    static constexpr int DelayForStart2 = 300;
    static constexpr int Order = 5;
    static constexpr const char* kTrashCategory = "trashCategory";

    // The screen service exists only with a UI root (none in a composition without presentation).
    using Dependencies =
        engine::di::Deps<ILikeRateUsService, app::states::IScreenFlow, app::save::User,
                         app::ports::daily_bonus::IBonusLevelManager, app::ports::events::IEventService,
                         engine::signals::SignalBus, app::ports::events::EventResourceLoader,
                         engine::di::Optional<foundation::ui_core::IUiService>>;
    PopupsOrderService(std::shared_ptr<ILikeRateUsService> likeRateUsService,
                       std::shared_ptr<app::states::IScreenFlow> uiService, std::shared_ptr<app::save::User> user,
                       std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> bonusLevelManager,
                       std::shared_ptr<app::ports::events::IEventService> eventService,
                       std::shared_ptr<engine::signals::SignalBus> signalBus,
                       std::shared_ptr<app::ports::events::EventResourceLoader> eventResourceLoader,
                       std::shared_ptr<foundation::ui_core::IUiService> screenService = nullptr);

    engine::tasks::Task<void> TryToShowPopups() override;
    bool CheckOnDialogsOpen() const override;
    void Dispose() override;

private:
    engine::tasks::Task<void> TryToShowPopupsAsync(std::weak_ptr<int> life);
    engine::tasks::Task<void> OnLevelLoaded(levels::LevelInfoPtr levelInfo, std::weak_ptr<int> life);
    // Shows the screen (moved to siblingIndex once created, when given), waits Delay ms, then while it is
    // shown; false when the service went away meanwhile.
    engine::tasks::Task<bool> ShowAndWait(app::content::ScreenKey screen, bool animate, std::weak_ptr<int> life,
                                          std::optional<int> siblingIndex = std::nullopt);
    void AttachGarbageDialog();
    void OnTutorialGarbageDialogClose();

    std::shared_ptr<ILikeRateUsService> _likeRateUsService;
    std::shared_ptr<app::states::IScreenFlow> _uiService;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> _bonusLevelManager;
    std::shared_ptr<app::ports::events::IEventService> _eventService;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::ports::events::EventResourceLoader> _eventResourceLoader;
    // The screen service finds the shown trash-category dialog to attach its close handler.
    std::shared_ptr<foundation::ui_core::IUiService> _screenService;

    bool _gameplayTutorialCompleted = false;
    // The last trash-category dialog shown, and its close handler.
    engine::scene::ObjectPtr<foundation::ui_core::UIScreen> _tutorialGarbageDialog;
    std::optional<engine::signals::Subscription> _garbageDialogClose;
    std::optional<engine::signals::Subscription> _levelLoaded, _startEvent, _completeGameplayTutorial;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace tessaline::screens
