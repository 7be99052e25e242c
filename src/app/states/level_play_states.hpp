#pragma once
// The level-play states: GameplayState (default levels), DailyChallengeState (the level of a daily day) and
// BonusLevelState (a bonus quote level). Each loads its level on entry, shows the gameplay screen, resets the
// attempt timer and, while current, listens for the field's outcomes: a win (GameplaySignal.LevelCompleted)
// leads after the win animation to the level kind's bookkeeping and its result state; a loss by lives or by
// moves puts up the fail or no-more-moves screen, whose buttons decide what follows. The work after a win is
// not tied to the state: once started it runs to its result state even when the state is left meanwhile.
#include <memory>
#include <optional>

#include "app/config/config_providers_fwd.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/base_game_state.hpp"
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/flow/i_popup_order_service.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/di/injected.hpp"
#include "engine/signals/signal_bus.hpp"

namespace tessaline::app::states {

class LevelPlayStateBase : public BaseGameState {
public:
    engine::tasks::Task<void> OnEnter() override;
    void OnExit() override;

    virtual void OnLevelCompleted(const signals::GameplaySignal::LevelCompleted& signal) = 0;
    virtual void OnNoLivesLeft() = 0;
    virtual void OnMovesLeft() = 0;

    // Milliseconds of the pause for the win animation.
    static constexpr int kWinPauseMs = 1500;

protected:
    explicit LevelPlayStateBase(std::shared_ptr<TickableManager> tickableManager)
        : _tickableManager(std::move(tickableManager)) {}
    // Loads the level; false when there is none to play (no gameplay screen then).
    virtual bool LoadLevelOnEnter() = 0;
    virtual void BeforeExit() {}

    float ReadAttemptTime() { return _tickableManager ? _tickableManager->GetElapsedTime() : 0.0f; }
    template <class TKey>
    void ShowLossScreen(bool animate) {
        UIService->ShowScreen<TKey>(animate);
    }

    std::shared_ptr<TickableManager> _tickableManager;

private:
    void Subscribe();
    void Unsubscribe();

    std::optional<engine::signals::Subscription> _completed;
    std::optional<engine::signals::Subscription> _noLives;
    std::optional<engine::signals::Subscription> _movesLeft;
};

class GameplayState : public LevelPlayStateBase {
public:
    static constexpr int AnimationCompleteDelay = 100;  // milliseconds

    using Dependencies = engine::di::Injected<save::User, levels::ILevelLoader, config::GeneralSettingsConfigProvider,
                                              engine::di::Optional<TickableManager>,
                                              engine::di::Optional<ports::ads::AdsServiceDecorator>,
                                              engine::di::Optional<ports::analytics::IAnalyticsByLevelTypeService>,
                                              engine::di::Optional<app::ports::daily_bonus::IBonusLevelManager>,
                                              engine::di::Optional<app::ports::events::IEventService>,
                                              engine::di::Optional<app::ports::flow::IPopupOrderService>>;
    explicit GameplayState(Dependencies deps);
    // The least form for screen-only use: no level road.
    GameplayState() : LevelPlayStateBase(nullptr) {}

    void LoadLevel();
    void OnLevelCompleted(const signals::GameplaySignal::LevelCompleted& signal) override;
    void OnNoLivesLeft() override;
    void OnMovesLeft() override;
    void OnLevelCompletedAction();
    engine::tasks::Task<void> OnLevelCompletedActionAsync();

protected:
    bool LoadLevelOnEnter() override;
    void BeforeExit() override;

private:
    Dependencies _deps;
    // The won level was the tutorial replayed from the settings: the level road stays where it was.
    bool _tutorialReplayWon = false;
};

class DailyChallengeState : public LevelPlayStateBase {
public:
    static constexpr float LevelCompletedInterval = 1.5f;  // seconds

    using Dependencies = engine::di::Injected<engine::di::Optional<levels::ILevelLoader>,
                                              engine::di::Optional<app::ports::daily_bonus::IDailyChallengeManager>,
                                              engine::di::Optional<TickableManager>,
                                              engine::di::Optional<ports::ads::AdsServiceDecorator>,
                                              engine::di::Optional<ports::analytics::IAnalyticsByLevelTypeService>>;
    explicit DailyChallengeState(Dependencies deps);
    DailyChallengeState() : LevelPlayStateBase(nullptr) {}

    void OnLevelCompleted(const signals::GameplaySignal::LevelCompleted& signal) override;
    void OnNoLivesLeft() override;
    void OnMovesLeft() override;
    engine::tasks::Task<void> LevelComplete();

protected:
    bool LoadLevelOnEnter() override;

private:
    void BankPlayTime();

    Dependencies _deps;
};

class BonusLevelState : public LevelPlayStateBase {
public:
    static constexpr int LevelCompletedInterval = 1500;  // milliseconds

    using Dependencies = engine::di::Injected<
        engine::di::Optional<levels::ILevelLoader>, engine::di::Optional<app::ports::daily_bonus::IBonusLevelManager>,
        engine::di::Optional<TickableManager>, engine::di::Optional<ports::ads::AdsServiceDecorator>>;
    explicit BonusLevelState(Dependencies deps);
    BonusLevelState() : LevelPlayStateBase(nullptr) {}

    void OnLevelCompleted(const signals::GameplaySignal::LevelCompleted& signal) override;
    void OnNoLivesLeft() override;
    void OnMovesLeft() override;
    engine::tasks::Task<void> WaitAndCompleteBonusLevel(levels::LevelInfoPtr levelInfo);

protected:
    bool LoadLevelOnEnter() override;

private:
    Dependencies _deps;
};

}  // namespace tessaline::app::states
