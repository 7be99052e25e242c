#pragma once
// UserFieldTutorial: the tutorial state of the player save (User); the field tutorial's steps are not part
// of the game yet and do nothing. Main loop only.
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
    void Initialize(const std::vector<Presenter*>&, const std::vector<Presenter*>&, IGameField*) override {}
    void SkipGroupPanelView() override {}
    bool ValidateTutorialSelection() override { return false; }
    void SetSelectedWords(const std::vector<Presenter*>&) override {}
    bool CheckWordsFromGroupCollectedTutorial() override { return false; }

private:
    std::shared_ptr<app::save::User> _user;
};

}  // namespace tessaline::game::field
