#pragma once
// Signals of play, score and settings. A payload-free signal is an empty struct; a signal with payload carries
// its fields, set by the constructor; every handler of one fire sees the same object.
#include <memory>
#include <vector>

#include "app/content/level_records.hpp"

namespace tessaline::app::save {
class LevelProgress;
}
namespace tessaline::game {
class Presenter;
class IGamePlayFieldHandler;
}  // namespace tessaline::game
namespace tessaline::screens {
class SettingsLanguageButton;
}

namespace tessaline::app::signals {

using PresenterPtr = std::shared_ptr<game::Presenter>;
using PresenterList = std::vector<PresenterPtr>;

struct GameplaySignal {
    struct OnGameFieldReady {
        std::shared_ptr<game::IGamePlayFieldHandler> GamePlayFieldManager;
    };
    struct MenuScreenLoaded {};
    struct LevelLoaded {
        levels::LevelInfoPtr LevelInfo;
    };
    struct LevelUnloaded {};
    struct TurnProcessed {
        bool IsTurnSuccessful = false;
        levels::LevelType LevelType = levels::LevelType::Default;
    };
    struct ClearBroomWords {
        PresenterPtr TrashWordPresenter;
        PresenterList CollectedWordsPresenters;
    };
    struct TurnEnded {};
    struct IgnoreForceMainMenu {};
    struct OnLevelGenerated {};
    struct NoLivesLeft {};
    struct OnSettingsMainPageClose {};
    struct InitializeFinished {};
    struct OnCloseCheckConnectionScreen {};
    struct LanguageToggleChanged {
        std::shared_ptr<screens::SettingsLanguageButton> SettingsLanguageButton;  // empty from the debug button
    };
    struct LevelCompleted {
        levels::LevelInfoPtr LevelInfo;
    };
    struct UnselectedWords {};
    struct GroupStateWordSelected {
        PresenterPtr WordPresenter;
        PresenterList WordsInSelection;
    };
    struct AnimationEnded {};
    struct OpenFullField {};
    struct PauseDialogClosed {};
    struct HideHeartAnimation {};
    struct PurchaseState {};
    struct SaveLevelProgress {
        save::LevelProgress* LevelProgress = nullptr;  // the record being saved; valid during the fire
    };
    struct SelectedWords {};
    struct SendNotifications {};
    struct UpdatedNumberOfStarts {};
    struct OnRestartLevel {
        levels::LevelInfoPtr LevelInfo;
    };
    struct SelectionEnded {};
    struct SingleStateWordSelected {};
    struct QuoteGroupCompleted {};
    struct OnGetMoreLivesClick {};
    struct ShowOnceAnimation {};
    struct HideOnceAnimation {
        std::shared_ptr<PresenterList> SelectedWordPresenters;  // empty from the per-frame check or the tutorial
    };
    struct BlockPauseButton {};
    struct UnblockPauseButton {};
    struct SkipMessageShow {
        bool Showed = false;
    };
    struct WordsGroupCompleted {
        PresenterPtr WordPresenter;
    };
    struct CorrectWordSelected {
        PresenterPtr WordPresenter;
    };
    struct AllCorrectWordsSelected {
        PresenterList WordPresenters;
    };
    struct IncorrectWordSelected {};
    struct NoMoreGroups {};
    struct MovesLeft {};
};

struct ScoreComboSignals {
    struct AllSelectedWords {
        PresenterList SelectedWordPresenters;
    };
    struct UpdateCurrentLevelScore {
        int Score = 0;
    };
};

struct SettingsSignal {
    struct SoundToggleChanged {
        bool OnEnable = false;
    };
    struct HapticToggleChanged {
        bool OnEnable = false;
    };
};

}  // namespace tessaline::app::signals
