#pragma once
// IFieldTutorial: the first-run tutorial as the play field and its tiles ask it: whether it runs, and the
// steps of the field tutorial (TutorialGamePlayManager) the rules call into. Main loop only.
#include <memory>

#include "engine/signals/event.hpp"

namespace tessaline::game {
class GamePlayFieldManager;
}  // namespace tessaline::game

namespace tessaline::game::field {

class IFieldTutorial {
public:
    virtual ~IFieldTutorial() = default;

    // The first tutorial is not finished or was restarted from the settings.
    virtual bool IsTutorialActive() const = 0;
    virtual bool IsTutorialFromSettings() const = 0;

    // The laid-out tutorial level: the field (its tiles, its chain, its active layout; read while it lives) and
    // the upward shift the field gave its rows parent for the tutorial (taken back when the tutorial ends).
    virtual void Initialize(GamePlayFieldManager& field, float fieldOffset) = 0;
    virtual void SkipGroupPanelView() = 0;
    // True when the tutorial step expects other tiles (the tile just added is taken off again).
    virtual bool ValidateTutorialSelection() = 0;
    // The field's chain changed; from now on the checks below judge it.
    virtual void SelectedWordsChanged() = 0;
    // True when the tutorial takes over the merge of a chain.
    virtual bool CheckWordsFromGroupCollectedTutorial() = 0;

    // Raised by the tutorial: the field empties itself (its rows back to the pools); the field drops its chain.
    virtual engine::signals::Event<>& ResetGameplayField() = 0;
    virtual engine::signals::Event<>& ClearSelectedWords() = 0;
};

// The least form: a tutorial flag the owner may flip (seen at the next read), never from the settings, and
// no field tutorial steps.
class FixedFieldTutorial : public IFieldTutorial {
public:
    explicit FixedFieldTutorial(std::shared_ptr<const bool> active) : _active(std::move(active)) {}
    bool IsTutorialActive() const override { return _active && *_active; }
    bool IsTutorialFromSettings() const override { return false; }
    void Initialize(GamePlayFieldManager&, float) override {}
    void SkipGroupPanelView() override {}
    bool ValidateTutorialSelection() override { return false; }
    void SelectedWordsChanged() override {}
    bool CheckWordsFromGroupCollectedTutorial() override { return false; }
    engine::signals::Event<>& ResetGameplayField() override { return _reset; }
    engine::signals::Event<>& ClearSelectedWords() override { return _clear; }

private:
    std::shared_ptr<const bool> _active;
    engine::signals::Event<> _reset, _clear;
};

}  // namespace tessaline::game::field
