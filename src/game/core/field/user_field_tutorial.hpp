#pragma once
// UserFieldTutorial: the tutorial state of the player save (User) without the field tutorial's steps (they
// do nothing); the running game binds the field tutorial itself. Main loop only.
#include <memory>

#include "app/save/user.hpp"
#include "engine/di/deps.hpp"
#include "game/core/field/i_field_tutorial.hpp"

namespace tessaline::game::field {

class UserFieldTutorial : public IFieldTutorial {
public:
    using Dependencies = engine::di::Deps<app::save::User>;
    explicit UserFieldTutorial(std::shared_ptr<app::save::User> user) : _user(std::move(user)) {}

    bool IsTutorialActive() const override { return !_user->IsTutorialFinished() || _user->IsTutorialFromSettings(); }
    bool IsTutorialFromSettings() const override { return _user->IsTutorialFromSettings(); }
    void Initialize(GamePlayFieldManager&, float) override {}
    void SkipGroupPanelView() override {}
    bool ValidateTutorialSelection() override { return false; }
    void SelectedWordsChanged() override {}
    bool CheckWordsFromGroupCollectedTutorial() override { return false; }
    engine::signals::Event<>& ResetGameplayField() override { return _reset; }
    engine::signals::Event<>& ClearSelectedWords() override { return _clear; }

private:
    std::shared_ptr<app::save::User> _user;
    engine::signals::Event<> _reset, _clear;
};

}  // namespace tessaline::game::field
