#pragma once
// IFieldSave: what the play field reads from and writes into the player save: the default level's progress
// and its saved tiles, the day record of the daily challenge, the player's level index, the one-time
// celebration flag, and the shuffle's save and reload. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/save/word_info.hpp"

namespace tessaline::app::save {
class LevelProgress;
}
namespace tessaline::game {
class Presenter;
}

namespace tessaline::game::field {

class IFieldSave {
public:
    virtual ~IFieldSave() = default;

    // User.HasLevelProgress and User.LevelProgress (null while a daily or bonus level is loaded).
    virtual bool HasLevelProgress() const = 0;
    virtual std::shared_ptr<app::save::LevelProgress> LevelProgress() const = 0;
    // The default level's saved words checked against the words of its layout
    // (FieldProgress.GetWordsFromSave): a list that does not fit is discarded with the progress and an empty
    // list comes back.
    virtual std::vector<std::string> SavedWords(const std::vector<std::string>& layoutWords) = 0;
    // The last day record's saved tiles and revealed batches (daily challenge); none and 0 without a record.
    virtual std::optional<std::vector<app::save::WordInfo>> DailySavedWords() const = 0;
    virtual int DailyPluses() const = 0;
    // The player's current level index (User.LevelIndex).
    virtual int LevelIndex() const = 0;
    // The player's one-time celebration flag ("animation_played").
    virtual bool AnimationPlayed() const = 0;
    virtual void SetUpAnimationPlayedState(bool played) = 0;

    // The tiles in field order into the default level's progress (GameplaySignal.SaveLevelProgress; nothing
    // while the tutorial is active) and into the day record (DailyChallengeSignals.SaveLevelWords).
    virtual void SaveLevelTiles(const std::vector<Presenter*>& tiles) = 0;
    virtual void SaveDailyTiles(const std::vector<Presenter*>& tiles) = 0;
    // The shuffle: the new tile order of the level in play into the save, with the lives in play.
    virtual void SaveShuffledTiles(const std::vector<Presenter*>& tiles) = 0;
    // Unloads the default level and loads it again from the save; false (nothing done) when the field has no
    // level loader to ask.
    virtual bool ReloadLevel() = 0;
};

// The least form: no save; nothing is stored and the celebration counts as played.
class NoFieldSave : public IFieldSave {
public:
    bool HasLevelProgress() const override { return false; }
    std::shared_ptr<app::save::LevelProgress> LevelProgress() const override { return nullptr; }
    std::vector<std::string> SavedWords(const std::vector<std::string>&) override { return {}; }
    std::optional<std::vector<app::save::WordInfo>> DailySavedWords() const override { return std::nullopt; }
    int DailyPluses() const override { return 0; }
    int LevelIndex() const override { return 0; }
    bool AnimationPlayed() const override { return true; }
    void SetUpAnimationPlayedState(bool) override {}
    void SaveLevelTiles(const std::vector<Presenter*>&) override {}
    void SaveDailyTiles(const std::vector<Presenter*>&) override {}
    void SaveShuffledTiles(const std::vector<Presenter*>&) override {}
    bool ReloadLevel() override { return false; }
};

}  // namespace tessaline::game::field
