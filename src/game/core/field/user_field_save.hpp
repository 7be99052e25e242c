#pragma once
// UserFieldSave: the field's save over the player save (User), the level loader and the lives in play. The
// tile lists go through the field progress (FieldProgress); the shuffle stores the lives in play with the
// tiles, so a progress first made by the shuffle comes back from the reload with its lives. Main loop only.
#include <memory>

#include "app/save/level_loader_state.hpp"
#include "app/save/user.hpp"
#include "engine/di/deps.hpp"
#include "game/core/field/field_progress.hpp"
#include "game/core/field/i_field_save.hpp"

namespace tessaline::levels {
class ILevelLoader;
}

namespace tessaline::game::field {

class Lifes;

class UserFieldSave : public IFieldSave {
public:
    using Dependencies = engine::di::Deps<app::save::User, app::save::ILevelLoaderState, Lifes, levels::ILevelLoader>;
    UserFieldSave(std::shared_ptr<app::save::User> user, std::shared_ptr<app::save::ILevelLoaderState> levelState,
                  std::shared_ptr<Lifes> lifes, std::shared_ptr<levels::ILevelLoader> levelLoader);

    bool HasLevelProgress() const override { return _user->HasLevelProgress(); }
    std::shared_ptr<app::save::LevelProgress> LevelProgress() const override { return _user->LevelProgress(); }
    std::vector<std::string> SavedWords(const std::vector<std::string>& layoutWords) override {
        return _progress.GetWordsFromSave(layoutWords);
    }
    std::optional<std::vector<app::save::WordInfo>> DailySavedWords() const override;
    int DailyPluses() const override;
    int LevelIndex() const override { return _user->LevelIndex(); }
    bool AnimationPlayed() const override { return _user->AnimationPlayed(); }
    void SetUpAnimationPlayedState(bool played) override { _user->SetUpAnimationPlayedState(played); }
    void SaveLevelTiles(const std::vector<Presenter*>& tiles) override { _progress.SaveTiles(tiles); }
    void SaveDailyTiles(const std::vector<Presenter*>& tiles) override { _progress.SaveDailyTiles(tiles); }
    void SaveShuffledTiles(const std::vector<Presenter*>& tiles) override;
    bool ReloadLevel() override;

private:
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<Lifes> _lifes;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    FieldProgress _progress;
};

}  // namespace tessaline::game::field
