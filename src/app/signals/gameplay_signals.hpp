#pragma once
// Signals of play, score and settings. A payload-free signal is an empty struct; a signal with payload
// carries its fields, set by the constructor; every handler of one fire sees the same object. Scene
// references are ObjectPtr (null once the target is destroyed); everything else is a plain value.
#include <optional>
#include <string>
#include <vector>

#include "app/content/level_records.hpp"
#include "engine/scene/object_ptr.hpp"

namespace tessaline::app::save {
class LevelProgress;
}
namespace tessaline::engine::scene {
class Component;
}

namespace tessaline::app::signals {

// A word tile, as the scene component it is; the word game reads its tile type back from it.
using PresenterPtr = engine::scene::ObjectPtr<engine::scene::Component>;
using PresenterList = std::vector<PresenterPtr>;

struct GameplaySignal {
    struct OnGameFieldReady {
        // The play field's component; the word game reads the field's handle back from it.
        engine::scene::ObjectPtr<engine::scene::Component> GamePlayFieldManager;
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
        // The chosen language switch's locale code; empty from the debug button.
        std::string ShortLanguageName;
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
        std::optional<PresenterList> SelectedWordPresenters;  // none from the per-frame check or the tutorial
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
