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
// next load ends the turn in progress and nothing acts on the next level. Collaborators outside the field come
// in through FieldPlayContext; an empty member means the feature is absent. Main loop only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/content/presentation_configs.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "game/core/field/boosters/booster_game_play_manager.hpp"

namespace tessaline::game {

class GamePlayFieldManager;
class Presenter;
namespace field {
class IPlusButtonService;
}

// The field tutorial as the rules ask it (TutorialGamePlayManager).
struct FieldTutorialHooks {
    std::function<void()> skipGroupPanelView;
    // True when the tutorial step expects other tiles (the tile just added is taken off again).
    std::function<bool()> validateTutorialSelection;
    std::function<void(const std::vector<Presenter*>&)> setSelectedWords;
    // True when the tutorial takes over the merge of a chain.
    std::function<bool()> checkWordsFromGroupCollectedTutorial;
};

struct FieldPlayContext {
    std::shared_ptr<app::content::GameplayWordConfig> wordConfig;
    std::shared_ptr<BoosterGamePlayManager> boosters;  // empty: one of its own
    std::shared_ptr<field::IPlusButtonService> plusButtonService;
    // Lives in play (Lifes.Count); empty: lives are not counted.
    std::function<int()> lives;
    // IPopupOrderService.CheckOnDialogsOpen: no popup stands beside the gameplay screen. Empty: true.
    std::function<bool()> dialogsClosed;
    // The gameplay screen is among the shown screens. Empty: true.
    std::function<bool()> isGameplayScreenShown;
    std::function<void()> haptic;
    FieldTutorialHooks tutorial;
    // Event resources carried by a merged chain (IEventService.TryToCollectResources).
    std::function<void(const std::vector<Presenter*>&)> tryToCollectResources;
    // Before the win of a default level: stores the event's win-screen info when an event runs.
    std::function<void()> storeWinScreenEventInfo;
    std::function<void()> rowsAddedEvent;
    // Interstitial after a batch: the remote game_onPlus, the interval gate (restarts when it answers true),
    // the player's level index, the remote threshold, and the ad itself.
    std::function<bool()> gameOnPlus;
    std::function<bool()> interstitialIsReady;
    std::function<int()> levelIndex;
    std::function<int()> plusButtonInterstitialLevels;
    std::function<engine::tasks::Task<void>()> showPlusInterstitial;
    // Shuffle: the remote new_shuffle_logic; the save of the tile order (FieldProgress.SaveLevelProgress);
    // unload and load the default level again.
    std::function<bool()> newShuffleLogic;
    std::function<void()> saveLevelProgress;
    std::function<void()> reloadLevel;
};

class FieldPlay : public engine::scene::Component {
public:
    static constexpr int Delay = 500;
    static constexpr int DelaySmall = 10;

    // Binds the rules to the field (on the same or another object) and listens while enabled.
    void Attach(GamePlayFieldManager& manager, FieldPlayContext context);

    BoosterGamePlayManager& Boosters() { return *_boosters; }
    // True while a released chain, a batch or a broom merge is still being processed.
    bool IsTurnRunning() const { return _runningTurns > 0; }

    // The input gate.
    bool UpdateCheck() const;
    void HandleWordSelection(Presenter* tile);
    void CheckOnceSelect(Presenter* tile);
    // The application pause hook: a chain in progress is released when the application comes back.
    void OnPause(bool isPause);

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
    FieldPlayContext _context;
    std::shared_ptr<BoosterGamePlayManager> _boosters;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    Presenter* _selectedWordLast = nullptr;
    engine::tasks::CancellationTokenSource _cancellationTokenSource;
    std::vector<engine::signals::Subscription> _subscriptions;
    int _runningTurns = 0;
};

}  // namespace tessaline::game
