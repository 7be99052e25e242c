#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/save/user.hpp"
#include "screens/flow/popups_order_service.hpp"

#include <functional>

#include <algorithm>

#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "screens/dialogs/tutorial_garbage_dialog.hpp"

namespace tessaline::screens {

namespace {
namespace keys = app::content::screen_keys;
using app::content::ScreenKey;
using app::signals::GameplaySignal;
auto Log() { return foundation::logging::LogManager::GetLogger<PopupsOrderService>(); }
}  // namespace

PopupsOrderService::PopupsOrderService(std::shared_ptr<ILikeRateUsService> likeRateUsService,
                                       std::shared_ptr<app::states::IScreenFlow> uiService,
                                       std::shared_ptr<app::save::User> user,
                                       std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> bonusLevelManager,
                                       std::shared_ptr<app::ports::events::IEventService> eventService,
                                       std::shared_ptr<engine::signals::SignalBus> signalBus,
                                       std::shared_ptr<app::ports::events::EventResourceLoader> eventResourceLoader,
                                       std::shared_ptr<foundation::ui_core::IUiService> screenService)
    : _likeRateUsService(std::move(likeRateUsService)),
      _uiService(std::move(uiService)),
      _user(std::move(user)),
      _bonusLevelManager(std::move(bonusLevelManager)),
      _eventService(std::move(eventService)),
      _signalBus(std::move(signalBus)),
      _eventResourceLoader(std::move(eventResourceLoader)),
      _screenService(std::move(screenService)) {
    _levelLoaded = _signalBus->Subscribe<GameplaySignal::LevelLoaded>(
        [this](const GameplaySignal::LevelLoaded& s) { OnLevelLoaded(s.LevelInfo, _life).Forget(); });
    _startEvent = _signalBus->Subscribe<app::signals::EventsSignal::StartEvent>(
        [this](const auto&) { _gameplayTutorialCompleted = false; });
    _completeGameplayTutorial = _signalBus->Subscribe<app::signals::EventsSignal::CompleteGameplayTutorial>(
        [this](const auto&) { _gameplayTutorialCompleted = true; });
}

void PopupsOrderService::Dispose() {
    _levelLoaded.reset();
    _startEvent.reset();
    _completeGameplayTutorial.reset();
    _garbageDialogClose.reset();
    _life.reset();
}

// Every shown dialog and every screen that covers the field (all but those whose class says otherwise).
bool PopupsOrderService::CheckOnDialogsOpen() const { return !_uiService->IsFieldCovered(); }

engine::tasks::Task<void> PopupsOrderService::TryToShowPopups() { return TryToShowPopupsAsync(_life); }

engine::tasks::Task<bool> PopupsOrderService::ShowAndWait(ScreenKey screen, bool animate, std::weak_ptr<int> life,
                                                          std::optional<int> siblingIndex) {
    // A service, not a component: `life` is its weak self-token (it ends at Dispose or destruction), and a
    // false result tells the caller the service went during the wait. Callers end quietly, not by cancellation.
    auto ui = _uiService;
    co_await ui->ShowScreenAsync(screen, animate);
    if (siblingIndex && !life.expired()) ui->SetSiblingIndex(screen, *siblingIndex);
    co_await engine::tasks::Delay(Delay);
    // Named, not a temporary in the co_await: g++ 12 destroys such temporaries twice, and this one holds
    // a reference to the screen flow.
    std::function<bool()> shown = [ui, screen] { return ui->IsScreenShown(screen); };
    co_await engine::tasks::WaitWhile(std::move(shown));
    co_return !life.expired();
}

engine::tasks::Task<void> PopupsOrderService::TryToShowPopupsAsync(std::weak_ptr<int> life) {
    // A service, not a component: after each wait the weak self-token says whether it was disposed meanwhile,
    // and the task then ends quietly.
    try {
        co_await engine::tasks::Delay(DelayForStart);
        if (life.expired()) co_return;
        if (_likeRateUsService->LikePopUpAvailable()) {
            if (!co_await ShowAndWait(ScreenKey::Of<keys::LikeTessalineDialog>(), false, life)) co_return;
        }
        if (_likeRateUsService->RateUsPopupAvailable()) {
            auto wait = ShowAndWait(ScreenKey::Of<keys::RateUsDialog>(), false, life);
            _user->SetPreviousRateView(_user->LevelIndex());
            if (!co_await std::move(wait)) co_return;
        }
        if (_bonusLevelManager->BonusGameAvailable()) {
            if (!co_await ShowAndWait(ScreenKey::Of<keys::BonusLevelAnnouncementPopUp>(), false, life)) co_return;
        }
        co_await engine::tasks::Delay(Delay);
        if (life.expired()) co_return;
        if (_uiService->IsScreenShown<keys::GameplayUi>()) co_return;
        co_await _eventService->CheckEvents();
    } catch (const engine::OperationCanceledException&) {
        throw;
    } catch (const std::exception& e) {
        LogError(Log(), "The popups after a win stopped: {0}", e.what());
    }
}

engine::tasks::Task<void> PopupsOrderService::OnLevelLoaded(levels::LevelInfoPtr levelInfo, std::weak_ptr<int> life) {
    // A service, not a component: after each wait the weak self-token says whether it was disposed meanwhile.
    try {
        co_await engine::tasks::Delay(DelayForStart2);
        if (life.expired() || !levelInfo) co_return;
        if (_bonusLevelManager->LevelIsBonus()) {
            _user->ResetLastTimeBonusLevels();
            if (!_user->IsTutorialPassed(app::save::TutorialType::BonusLevelGreeting)) {
                if (!co_await ShowAndWait(ScreenKey::Of<keys::TutorialBonusLevel>(), true, life)) co_return;
            }
        }
        if (levelInfo->levelType == levels::LevelType::DailyChallenge &&
            !_user->DailyChallengeData().IsTutorialPassed(app::save::TutorialType::DailyChallengeLevel)) {
            // Drawn above the first Order screens under the screen root.
            if (!co_await ShowAndWait(ScreenKey::Of<keys::DailyChallengeInLevelTutorial>(), false, life, Order))
                co_return;
        }
        if (const auto eventInfo = _eventService->EventInfo(); _eventService->HasActiveEvents() && eventInfo) {
            const auto eventId = eventInfo->EventId();
            if (_eventResourceLoader->ResourcesInCache(eventId) && !eventInfo->GameplayTutorialShowed()) {
                _user->CompleteGameplayTutorial(eventId, true);
                if (!_gameplayTutorialCompleted) {
                    std::function<bool()> completed = [this, life] {
                        return life.expired() || _gameplayTutorialCompleted;
                    };
                    co_await engine::tasks::WaitUntil(std::move(completed));
                }
                if (life.expired()) co_return;
            }
        }
        const auto categories = levelInfo->Categories();
        if (std::find(categories.begin(), categories.end(), kTrashCategory) != categories.end() &&
            !_user->GarbageCategoryData().garbage_gameplay_tutorial_complete) {
            co_await _uiService->ShowScreenAsync<keys::TutorialGarbageDialog>(false);
            if (life.expired()) co_return;
            AttachGarbageDialog();
        }
    } catch (const engine::OperationCanceledException&) {
        throw;
    } catch (const std::exception& e) {
        LogError(Log(), "The popups after a level load stopped: {0}", e.what());
    }
}

// The shown trash-category dialog records the tutorial as passed when the player closes it; the handler is
// attached once per dialog, and the one of an earlier dialog is removed.
void PopupsOrderService::AttachGarbageDialog() {
    if (!_screenService) return;
    const auto& shown = _screenService->ShownScreens();
    auto it = shown.find(typeid(TutorialGarbageDialog));
    auto* dialog = it != shown.end() ? dynamic_cast<TutorialGarbageDialog*>(it->second.Get()) : nullptr;
    if (!dialog || _tutorialGarbageDialog.Get() == dialog) return;
    _tutorialGarbageDialog = dialog;
    _garbageDialogClose = dialog->OnClose.Subscribe([this] { OnTutorialGarbageDialogClose(); });
}

void PopupsOrderService::OnTutorialGarbageDialogClose() { _user->CompleteGarbageGameplayTutorial(); }

}  // namespace tessaline::screens
