#pragma once
// CategoriesIndicatorController: one chip per category of a default level, in the rows of the indicator
// scroll. The level's phases open chips batch by batch (the first phase at the start, the next at each plus
// press); the other chips stand Hidden until their category is merged. A merged chain colours its chip with
// the group's colour (InProgress), touching a group marks it Selected, a completed category marks it
// Completed, and the chip leaves its row when a clip end is announced (GameplaySignal.AnimationEnded). The
// display order and the chip states are saved with the level (outside the tutorial), so a resumed level
// shows them again. At level end the rows hide and `completedAnimation` shows.
//
// Every Initialize starts from a clean panel: the previous level's chips are destroyed, the rows shown and
// `completedAnimation` hidden. Category ids on the field without a chip are skipped with a warning.
// Main loop only.
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/device/audio_service.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/ports/indicator/indicator_service.hpp"
#include "engine/di/container.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "game/core/indication/base_indication_controller.hpp"
#include "game/core/indication/indicators_scroll.hpp"
#include "game/presentation/indication/category_indicator.hpp"

namespace tessaline::game::presentation::indication {

using game::indication::ClipId;

class CategoriesIndicatorController : public game::indication::BaseIndicationController {
public:
    static constexpr const char* TrashCategoryMarker = "trashCategory";

    // Authored.
    std::shared_ptr<const engine::scene::ObjectTemplate> categoryIndicator;
    engine::scene::SceneObject* indicatorsParent = nullptr;
    engine::scene::SceneObject* completedAnimation = nullptr;
    game::indication::IndicatorsScroll* indicatorsScroll = nullptr;

    using Dependencies =
        engine::di::Deps<app::content::WordsGroupIconSettingsConfig, engine::di::Container, engine::signals::SignalBus,
                         app::ports::indicator::IndicatorService, levels::ILevelLoader, IGamePlayService,
                         app::save::User, app::device::IAudioService>;
    void Inject(std::shared_ptr<app::content::WordsGroupIconSettingsConfig> wordsGroupIconSettingsConfig,
                std::shared_ptr<engine::di::Container> container, std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<app::ports::indicator::IndicatorService> indicatorService,
                std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<IGamePlayService> gamePlayService,
                std::shared_ptr<app::save::User> user, std::shared_ptr<app::device::IAudioService> audioService);

    void Initialize(const levels::LevelInfoPtr& levelInfo) override;
    void GroupSelectedState(Presenter* presenter, const std::vector<Presenter*>& wordsInSelection) override;
    void SelectedState(Presenter* presenter, const ClipId& audioClipId, bool completed) override;
    void IncorrectState() override;
    void Reset() override;

    void SetupIndicators();
    void EnableIndicators(int count, bool plus);
    int GetOpenCategoriesCount(bool plusClick, int count) const;
    void SetCategoryColor(const std::string& category, engine::scene::Color color);
    void UpdateCategoriesInfoForIndicator();
    void SortIndicatorOrder();

    void OnLevelCompleted();
    void OnAnimationEnded();
    void OnHideOnceAnimation(const std::optional<app::signals::PresenterList>& selected);
    void OnLocaleChanged();
    void OnAddWordOnPlusButton(int count);

    // The chip of a category id (null when the level has none).
    CategoryIndicator* Chip(const std::string& category) const;
    // The chips on show, in display order.
    const std::vector<CategoryIndicator*>& ActiveIndicators() const { return _activeCategoriesIndicators; }
    const std::vector<int>& Phases() const { return _phases; }
    void SeedRandom(unsigned seed) { _random.seed(seed); }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool TutorialOver() const;
    void DestroyChips();
    void LayOut(bool onPlusClicked);

    std::shared_ptr<app::content::WordsGroupIconSettingsConfig> _wordsGroupIconSettingsConfig;
    std::shared_ptr<engine::di::Container> _container;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::ports::indicator::IndicatorService> _indicatorService;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<IGamePlayService> _gamePlayService;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::device::IAudioService> _audioService;

    std::map<std::string, CategoryIndicator*> _categoriesIndicators;
    std::vector<CategoryIndicator*> _createdChips;  // every chip this controller made, for the next level's clean-up
    std::vector<int> _phases;
    std::vector<CategoryIndicator*> _activeCategoriesIndicators;
    std::mt19937 _random{std::random_device{}()};
    std::vector<engine::signals::Subscription> _subscriptions;
};

}  // namespace tessaline::game::presentation::indication
