#pragma once
// FieldPlay: the rules of play over a laid-out GamePlayFieldManager, as a component beside it on the "Game"
// object. Each frame it follows the pointer and builds the selection chain; on release it judges the chain
// (one category merges into a group tile, anything else is wrong and may cost a life); after every turn it
// decides between moves left, a field that needs a batch, no moves and the win; a field laid out again from a
// save is judged the same way once its set-up is done. It reveals plus-button batches and carries out the hint,
// the broom's merge and the shuffle.
//
// Every wait (500 ms after a release, 10 frames before the pair search, the 500 ms steps of a merge, frame
// waits of a batch) runs on the task scheduler under the field's level token, so a clear, an unload or the
// next load ends the turn in progress and nothing acts on the next level; the component's teardown ends it too,
// inside the teardown, so no turn runs on after its component. Collaborators outside the field are
// injected (the field's save, rules, tutorial and features; boosters, plus-button rules and lives when
// bound). Main loop only.
#include <memory>
#include <string>
#include <vector>

#include "app/content/presentation_configs.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "foundation/app_events/i_application_events_listener.hpp"
#include "foundation/app_events/i_application_events_listener_collector.hpp"
#include "game/core/field/boosters/booster_game_play_manager.hpp"
#include "game/core/field/i_field_features.hpp"
#include "game/core/field/i_field_rules.hpp"
#include "game/core/field/i_field_save.hpp"
#include "game/core/field/i_field_tutorial.hpp"

namespace tessaline::engine::scene {
class Scene;
}

namespace tessaline::game {

class GamePlayFieldManager;
class Presenter;
namespace field {
class IPlusButtonService;
class Lifes;
}  // namespace field

class FieldPlay : public engine::scene::Component, public foundation::app_events::IApplicationEventsListener {
public:
    static constexpr int Delay = 500;
    static constexpr int DelaySmall = 10;

    using Dependencies =
        engine::di::Deps<engine::signals::SignalBus, app::content::GameplayWordConfig, field::IFieldRules,
                         field::IFieldTutorial, field::IFieldSave, field::IFieldFeatures,
                         engine::di::Optional<BoosterGamePlayManager>, engine::di::Optional<field::IPlusButtonService>,
                         engine::di::Optional<field::Lifes>,
                         engine::di::Optional<foundation::app_events::IApplicationEventsListenerCollector>>;
    // boosters: none: one of its own; plusButtonService: none: a batch always has room; lifes: none: lives
    // are not counted; applicationEvents: none: the field hears no pause notices. While enabled the field is
    // registered with the application events (priority Normal).
    void Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<app::content::GameplayWordConfig> wordConfig, std::shared_ptr<field::IFieldRules> rules,
                std::shared_ptr<field::IFieldTutorial> tutorial, std::shared_ptr<field::IFieldSave> save,
                std::shared_ptr<field::IFieldFeatures> features, std::shared_ptr<BoosterGamePlayManager> boosters,
                std::shared_ptr<field::IPlusButtonService> plusButtonService, std::shared_ptr<field::Lifes> lifes,
                std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> applicationEvents);
    // Binds the injected rules to the field (on the same or another object) and listens while enabled.
    void Attach(GamePlayFieldManager& manager);

    BoosterGamePlayManager& Boosters() { return *_boosters; }
    // True while a released chain, a batch or a broom merge is still being processed.
    bool IsTurnRunning() const { return _runningTurns > 0; }

    // The input gate.
    bool UpdateCheck() const;
    void HandleWordSelection(Presenter* tile);
    void CheckOnceSelect(Presenter* tile);
    // The application pause hook: a chain in progress is released when the application comes back.
    void OnPause(bool isPause);
    engine::tasks::Task<void> OnPause(bool isPause, engine::tasks::CancellationToken cancellationToken) override;

    engine::tasks::Task<void> CheckWordsOnUnselect();
    engine::tasks::Task<void> ProcessWordsCollection(int collected, int total);
    engine::tasks::Task<void> CheckMatchingWords();
    void CheckForLevelCompletion();
    void OnPlusButtonClick();

    // Boosters.
    void OnBoosterApplied();
    void ClearBroomWords(Presenter* trashCan, const std::vector<Presenter*>& swept);
    void OnShuffleWords();
    // Shown, enabled tiles of the field grouped by category, categories in order of first appearance.
    std::vector<std::vector<Presenter*>> GetSortedWords() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::tasks::Task<void> CheckWordsChain();
    engine::tasks::Task<void> ProcessGroupSelection(int total, int groups);
    engine::tasks::Task<void> SelectedWordsRemoved(int collected, int total);
    engine::tasks::Task<void> MovesLeftDecision(engine::tasks::CancellationToken token);
    engine::tasks::Task<void> CheckMovesOfResumedField();
    bool LaidOutFromSave() const;
    engine::tasks::Task<void> OnPlusButtonClickAsync();
    bool IsSelectedWordsFromOneCategory(const std::string& category) const;
    void Reset();
    void CheckMatchingWordsOnBooster();
    void FindNotUsingBoosterWords();
    void ShuffleWithoutPositionChange(const std::vector<std::vector<Presenter*>>& groups);
    void ShuffleWithPositionChange(const std::vector<std::vector<Presenter*>>& groups);
    Presenter* TileUnderPointer(engine::scene::Vector2 screenPoint) const;
    // True when the topmost pointer target at the point is a control (a button of a screen).
    static bool IsControlAt(engine::scene::Scene& scene, engine::scene::Vector2 screenPoint);
    bool TutorialActive() const;
    int LifeCount() const;
    bool NewTutorial() const;
    bool RoomForBatch();
    bool AnyTileInPlay() const;
    void Haptic() const;
    void Fire(auto&& signal) const;
    template <class S>
    void Fire() const;
    engine::scene::Color Color(engine::scene::Color app::content::GameplayWordConfig::*member) const;
    void StartTask(engine::tasks::Task<void> task);

    GamePlayFieldManager* _manager = nullptr;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::content::GameplayWordConfig> _wordConfig;
    std::shared_ptr<field::IFieldRules> _rules;
    std::shared_ptr<field::IFieldTutorial> _tutorial;
    std::shared_ptr<field::IFieldSave> _save;
    std::shared_ptr<field::IFieldFeatures> _features;
    std::shared_ptr<BoosterGamePlayManager> _boosters;
    std::shared_ptr<field::IPlusButtonService> _plusButtonService;
    std::shared_ptr<field::Lifes> _lifes;
    std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> _applicationEvents;
    bool _listening = false;
    Presenter* _selectedWordLast = nullptr;
    engine::tasks::CancellationTokenSource _cancellationTokenSource;
    std::vector<engine::signals::Subscription> _subscriptions;
    int _runningTurns = 0;
    // The press of the held pointer began on a control.
    bool _pressOnControl = false;
};

}  // namespace tessaline::game
