/*
 * Payload types for the signal bus, where the type itself identifies the signal: code subscribes
 * to or fires BoosterSignal::BoosterApplied by naming it. The outer structs hold no data and
 * merely group related signals. An empty struct reports that something happened, while the others
 * carry values. Ownership differs between payloads: some hold their own copy of a list, others
 * share the sender's object, so check which before keeping or changing one.
 */
#pragma once
// Signals of boosters, the plus button, line drawing, tutorials, the daily challenge, events and purchases.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/signals/daily_challenge_clue.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/scene/object_ptr.hpp"

namespace tessaline::engine::scene {
// Declarations are enough to name these in an ObjectPtr; code that uses the objects includes their
// own headers.
class Component;
class SceneObject;
class RectTransform;
}  // namespace tessaline::engine::scene

namespace tessaline::app::signals {

struct Point2 {
    float x = 0;
    float y = 0;
};
// Alpha starts at 1, so the default is opaque black, unlike the saved ColorDTO, whose alpha starts
// at 0.
struct ColorRgba {
    float r = 0, g = 0, b = 0, a = 1;
};

struct BoosterSignal {
    struct BoosterApplicationRequested {};
    struct BoosterApplied {};
    struct BoosterChangedState {
        bool State = false;
    };
    struct NoMoreGroupsHintHide {};
    struct BoosterAmountChanged {};
};

struct ShuffleBoosterSignals {
    struct ShuffleWords {};
    struct ShuffleBoosterAmountChanged {};
};

// BoosterApplied here and BoosterSignal::BoosterApplied are different types, so a subscriber to
// one does not receive the other.
struct BroomBoosterSignal {
    struct SetButtonState {};
    struct SetEnableButtonState {};
    struct BoosterApplied {};
    struct BroomBoosterAmountChanged {};
};

struct PlusButtonSignal {
    struct AddWordOnPlusButton {
        int Count = 0;
    };
    struct PlusButtonInteractable {
        bool State = false;
    };
    struct PlusButtonClick {};
    // State and PlusCount travel together, so a receiver gets both from one signal.
    struct PlusButtonUpdateView {
        bool State = false;
        int PlusCount = 0;
    };
};

struct LineRendererSignal {
    struct Clear {};
    struct ClearTutorialLines {};
    struct SetParameters {
        Point2 Point;
    };
    struct SetParametersTutorial {
        Point2 Point;
    };
    struct SetColor {
        ColorRgba Color;
    };
};

struct TutorialSignals {
    struct HideHand {};
    struct SequenceEnded {};
    struct SequenceStarted {};
    struct ShowCompletedAnimation {};
    struct ClearField {};
    struct ShowHandVersion3 {
        int AnimationIndex = 0;
        std::string FirstWord;
        ShowHandVersion3() = default;
        // Takes the word by value and moves it in, so a temporary string is not copied.
        ShowHandVersion3(int animationIndex, std::string firstWord)
            : AnimationIndex(animationIndex), FirstWord(std::move(firstWord)) {}
    };
    struct ShowHand {
        int AnimationIndex = 0;
        ShowHand() = default;
        // Explicit, so a bare number is not silently turned into a signal.
        explicit ShowHand(int animationIndex) : AnimationIndex(animationIndex) {}
    };
    // Because the list is copied, tiles the sender adds or removes afterwards do not show up in
    // the payload.
    struct WordsPositions {
        PresenterList WordPresenters;  // a copy of the list given
        bool IsShowHand = false;
        WordsPositions() = default;
        WordsPositions(const PresenterList& wordPresenters, bool isShowHand)
            : WordPresenters(wordPresenters), IsShowHand(isShowHand) {}
    };
    struct EndStep {
        PresenterList WordPresenters;  // a copy of the list given
        EndStep() = default;
        explicit EndStep(const PresenterList& wordPresenters) : WordPresenters(wordPresenters) {}
    };
    struct PlusButtonPositions {
        // Unlike the list payloads, this refers to a live scene object rather than to copied
        // positions.
        engine::scene::ObjectPtr<engine::scene::RectTransform> Transform;
    };
    struct CheckButtonPositions {
        engine::scene::ObjectPtr<engine::scene::SceneObject> CheckButton;
    };
    struct SkipTutorialStep {};
    struct SkipTutorial {};
    struct SkipGroupPanelView {};
    // The field or the plus button did what the shown step asked; the step knows its own hand.
    struct StepCompleted {};
};

struct DailyChallengeSignals {
    using ClueList = std::vector<std::shared_ptr<DailyChallengeClue>>;
    // A receiver that keeps Clues sees the manager's later changes to it; copy the list to get a
    // fixed snapshot. The pointer is null in a default-constructed signal.
    struct ActiveCluesUpdated {
        std::shared_ptr<ClueList> Clues;  // the manager's own list, not a copy
    };
    struct CalendarDialogLoaded {
        // The month calendar screen's component.
        engine::scene::ObjectPtr<engine::scene::Component> LoadedScreen;
    };
    // Shares the clue object itself, so receivers can find it in their own lists by comparing
    // pointers.
    struct ClueCompleted {
        std::shared_ptr<DailyChallengeClue> CompletedClue;
    };
    struct GameFieldUpdated {};
    struct CompleteAnimation {};
    struct EndTutorialStep {};
    struct AvailableWordsUpdated {};
    struct SaveLevelWords {};
};

struct EventsSignal {
    struct CompleteGameplayTutorial {};
    struct FinishEvent {};
    struct StartEvent {};
    // By default it reports no content and an empty event id, so the sender must set both fields
    // on success.
    struct ContentDownloaded {
        bool ContentAvailable = false;
        std::string EventId;
    };
};

// Stands alone without a group and carries no data.
struct RemoveAdsSignal {};

}  // namespace tessaline::app::signals
