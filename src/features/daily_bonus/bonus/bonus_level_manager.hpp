#pragma once
// BonusLevelManager: when a bonus quote level is offered (the remote "bonus_levels_settings": after the level
// "start_after", every "levels_repeat" won default levels) and which one comes next (the bonus sequence, from
// its start again after its end); the quotes of the running bonus level; a started, restarted, skipped, won or
// failed bonus level recorded in the save as it happens, and reported through the bonus levels' analytics.
//
// A win or a skip moves the bonus progress on and clears the unfinished record in one save, checkpointed at
// once, so a process killed afterwards neither loses it nor settles the level a second time. A bonus level
// left by ending the process keeps its unfinished record, which the next main menu reports as skipped.
// The feature gate (enabled, locale listed, past the start level) governs offers only: a bonus level being
// played is recorded as won even when the gate closed during it.
//
// Created once by the container; subscribes in Initialize, unsubscribes in Dispose. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/level_database.hpp"
#include "app/content/quote_database.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/ports/analytics/i_bonus_levels_analytics.hpp"
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/states/app_state_machine.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "features/daily_bonus/bonus/bonus_level_config.hpp"
#include "game/core/words/quote_layout.hpp"

namespace tessaline::features::daily_bonus {

class BonusLevelManager final : public app::ports::daily_bonus::IBonusLevelManager,
                                public engine::di::IInitializable,
                                public engine::di::IDisposable {
public:
    using Dependencies =
        engine::di::Deps<app::save::User, engine::signals::SignalBus, app::states::AppStateMachine,
                         levels::ILevelLoader, configs::SOLevels, configs::SOQuotesDatabase,
                         app::config::BonusLevelsSettingsConfigProvider, BonusLevelConfig,
                         app::ports::analytics::IAnalyticsByLevelTypeService,
                         app::ports::analytics::IBonusLevelsAnalytics, engine::localization::LocalizationSettings>;
    BonusLevelManager(std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
                      std::shared_ptr<app::states::AppStateMachine> stateMachine,
                      std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<configs::SOLevels> levels,
                      std::shared_ptr<configs::SOQuotesDatabase> quotesDatabase,
                      std::shared_ptr<app::config::BonusLevelsSettingsConfigProvider> settings,
                      std::shared_ptr<BonusLevelConfig> bonusLevelConfig,
                      std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> levelAnalytics,
                      std::shared_ptr<app::ports::analytics::IBonusLevelsAnalytics> bonusLevelsAnalytics,
                      std::shared_ptr<engine::localization::LocalizationSettings> localization);

    void Initialize() override;
    void Dispose() override;

    bool IsFeatureAvailable() const override;
    bool BonusGameAvailable() override;
    void OnDefaultLevelFinished() override;
    int NextBonusLevelIndex() override;
    std::string NextBonusLevelId() override;
    app::ports::daily_bonus::BonusLevelCategories GetNextLevelCategories() override;
    void UpdateActiveQuoteIDs(int quoteId) override;
    const std::vector<int>& ActiveQuoteIDs() const override { return _activeQuoteIDs; }
    // One layout (not a bubble) per active quote, in the order of the ids.
    void CollectActiveQuotes();
    std::string CollectLevelThemes() const override;
    void CompleteBonusLevel(const levels::LevelInfoPtr& levelInfo) override;
    void SkipBonusLevel(bool enterSkipState) override;
    void UpdateUnfinishedData() override;
    bool LevelIsBonus() const override;
    engine::scene::ObjectPtr<engine::scene::Component> GamePlayFieldManager() const override {
        return _gamePlayFieldManager;
    }
    app::ports::analytics::IBonusLevelsAnalytics& BonusLevelsAnalytics() const override {
        return *_bonusLevelsAnalytics;
    }

    const BonusLevelConfig& GetBonusLevelConfig() const { return *_bonusLevelConfig; }
    const std::vector<game::QuoteLayout>& ActiveQuoteLayouts() const { return _activeQuoteLayouts; }
    const configs::SOQuotesDatabase& QuotesDatabase() const { return *_quotesDatabase; }

private:
    void OnLevelLoaded(const levels::LevelInfoPtr& level);
    void OnGameFieldReady(const engine::scene::ObjectPtr<engine::scene::Component>& field);
    void OnLevelUnloaded();
    void OnWordsGroupCompleted(const engine::scene::ObjectPtr<engine::scene::Component>& tile);
    // Skip report of the level, both indices on and the unfinished record cleared, checkpointed.
    void PassBonusLevel(std::string levelId);

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::states::AppStateMachine> _stateMachine;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<configs::SOLevels> _levels;
    std::shared_ptr<configs::SOQuotesDatabase> _quotesDatabase;
    std::shared_ptr<app::config::BonusLevelsSettingsConfigProvider> _settings;
    std::shared_ptr<BonusLevelConfig> _bonusLevelConfig;
    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> _levelAnalytics;
    std::shared_ptr<app::ports::analytics::IBonusLevelsAnalytics> _bonusLevelsAnalytics;
    std::shared_ptr<engine::localization::LocalizationSettings> _localization;

    levels::LevelInfoPtr _levelInfo;
    std::vector<int> _activeQuoteIDs;
    std::vector<game::QuoteLayout> _activeQuoteLayouts;
    engine::scene::ObjectPtr<engine::scene::Component> _gamePlayFieldManager;
    std::vector<engine::signals::Subscription> _subscriptions;
};

}  // namespace tessaline::features::daily_bonus
