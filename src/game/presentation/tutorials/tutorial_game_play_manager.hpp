#pragma once
// TutorialGamePlayManager: the first-level tutorial on the play field (the field's IFieldTutorial). For each
// step it takes the step's word queue, finds the tiles that hold those words, lets only those tiles take
// touches and announces them (TutorialSignals::WordsPositions) so that the hand can show the chain. In the
// classic form it also keeps the player's chain to the queue: a chain must be a prefix of the queue, in its
// order, and is merged only when it is the whole queue. When the sequence ends it moves the rows back down
// and empties the field.
//
// Every tile that is not the step's is locked (in both forms), so a link drawn over another tile never takes
// it into the chain. A queue index past the configured queues logs an error and changes nothing; a queue text
// with no tile in play is left out of the step's tiles (the chain check still uses the queue's texts).
// The field is reached through an ObjectPtr: once it is destroyed the tutorial sees no tiles. Main loop only.
#include <memory>
#include <string>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/save/user_fwd.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "game/core/field/i_field_tutorial.hpp"

namespace tessaline::game {
class GamePlayFieldManager;
class IGameField;
class Presenter;
}  // namespace tessaline::game

namespace tessaline::game::presentation {

class TutorialGamePlayManager : public field::IFieldTutorial,
                                public engine::di::IInitializable,
                                public engine::di::IDisposable {
public:
    // The shift taken back at the end when the field reports none.
    static constexpr float FieldOffset = 701.0f;
    static constexpr int DelayForSequenceEnded = 1000;   // ms
    static constexpr int DelayForTutorialShowHand = 50;  // ms
    static constexpr int DelayBeforeStep = 100;          // ms
    // The classic plus-button step.
    static constexpr int TutorialStep = 4;

    using Dependencies = engine::di::Deps<engine::signals::SignalBus, app::content::TutorialDescriptionConfig,
                                          app::config::GeneralSettingsConfigProvider, app::save::User>;
    TutorialGamePlayManager(std::shared_ptr<engine::signals::SignalBus> signalBus,
                            std::shared_ptr<app::content::TutorialDescriptionConfig> config,
                            std::shared_ptr<app::config::GeneralSettingsConfigProvider> generalSettings,
                            std::shared_ptr<app::save::User> user);
    ~TutorialGamePlayManager() override;

    void Initialize() override;
    void Dispose() override;

    bool IsTutorialActive() const override;
    bool IsTutorialInactive() const { return !IsTutorialActive(); }
    bool IsTutorialFromSettings() const override;

    void Initialize(GamePlayFieldManager& field, float fieldOffset) override;
    void SkipGroupPanelView() override;
    bool ValidateTutorialSelection() override;
    void SelectedWordsChanged() override;
    bool CheckWordsFromGroupCollectedTutorial() override;
    engine::signals::Event<>& ResetGameplayField() override { return _resetGameplayField; }
    engine::signals::Event<>& ClearSelectedWords() override { return _clearSelectedWords; }

    // The chain's tiles back to their default look, the field's chain dropped, UnselectedWords.
    void Clear();
    // Position of the tile's word in the current classic queue (exact text); -1 when absent.
    int GetWordIndex(const Presenter& tile) const;
    // The tile whose word or category is firstWord (ignoring case) first, then a nearest-neighbour path.
    static std::vector<Presenter*> SortedWords(std::vector<Presenter*> list, const std::string& firstWord);
    // From the first tile on, always the nearest remaining tile (world distance); ties keep list order.
    static std::vector<Presenter*> SortElementsByNearest(const std::vector<Presenter*>& list);

    // The tiles announced for the current step (empty before any).
    const std::vector<Presenter*>& StepTiles() const { return _stepTiles; }

private:
    const std::vector<Presenter*>& InPlay() const;
    const std::vector<Presenter*>& All() const;
    // The field's chain once the field reported one; null before, after the sequence and without a field.
    const std::vector<Presenter*>* Chain() const;
    bool NewTutorial() const;
    void LockAll(const std::vector<Presenter*>& tiles) const;

    engine::tasks::Task<void> OnTutorialShowHand(int animationIndex);
    engine::tasks::Task<void> OnTutorialShowHandVersion3(int animationIndex, std::string firstWord);
    engine::tasks::Task<void> OnSequenceEnded();
    void Start(engine::tasks::Task<void> task);

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::content::TutorialDescriptionConfig> _config;
    std::shared_ptr<app::config::GeneralSettingsConfigProvider> _generalSettings;
    std::shared_ptr<app::save::User> _user;

    engine::scene::ObjectPtr<GamePlayFieldManager> _field;
    bool _hasChain = false;
    // The rows parent is still shifted up for the tutorial.
    bool _rowsShifted = false;
    float _fieldOffset = FieldOffset;

    app::content::TutorialWordsQueue _tutorialWordsQueue;
    app::content::TutorialVersion3WordsQueue _tutorialVersion3WordsQueue;
    std::vector<Presenter*> _stepTiles;

    engine::signals::Event<> _resetGameplayField, _clearSelectedWords;
    std::vector<engine::signals::Subscription> _subscriptions;
    engine::tasks::CancellationTokenSource _life;
};

}  // namespace tessaline::game::presentation
