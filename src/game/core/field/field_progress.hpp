#pragma once
// Field progress: the state of every tile of a default level or daily challenge written into the player save
// after each turn, and laid back onto the tiles when the level is set up again. Bonus levels store nothing.
//
// The tile type is a parameter so the rules run on plain test tiles as on word tiles (FieldProgress over
// game::Presenter). A tile offers the members Word, Category, GroupState, IsDisabled, CollectedWordsCount,
// CategoryColor, IsEvent, IsTrashCan and the looks SetUpEventView(), SetTrashCan(), Disabled(), Default() and
// GroupView(collected, total, playSfx, broom) -> Task<void>.
//
// A saved list is used only when it fits the level being laid out (same length, every word one of the
// layout's words); otherwise it is logged and the progress discarded, and the level starts fresh. Main loop.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/save/level_loader_state.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/with_cancellation.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::game::field {

namespace detail {
// Debug and error lines of the field progress.
void LogProgressDebug(const std::string& text);
void LogProgressError(const std::string& text);
}  // namespace detail

template <class Tile>
app::save::WordInfo ToWordInfo(const Tile& tile) {
    return app::save::WordInfo(tile.Word, tile.Category, tile.GroupState, tile.IsDisabled, tile.CollectedWordsCount,
                               app::save::ColorDTO(tile.CategoryColor), tile.IsEvent, tile.IsTrashCan);
}

// The saved words in order; every word of the saved list must be one of layoutWords and the lengths equal.
bool SavedTilesFitLayout(const std::vector<app::save::WordInfo>& saved, const std::vector<std::string>& layoutWords);
// A non-empty tile list with every tile out of play: the field of a won level, on which nothing can be played.
bool IsFinishedField(const std::vector<app::save::WordInfo>& tiles);

template <class Tile>
class BasicFieldProgress {
public:
    using WordsByCategory = app::save::LevelProgress::WordsByCategory;
    // The field's tiles in field order (its _allWordPresenters); empty: no tiles (the calls that take a list
    // are used instead).
    using TileSource = std::function<std::vector<Tile*>()>;

    BasicFieldProgress(std::shared_ptr<app::save::User> user, std::shared_ptr<app::save::ILevelLoaderState> levelLoader,
                       TileSource tiles)
        : _user(std::move(user)), _levelLoader(std::move(levelLoader)), _tiles(std::move(tiles)) {
        if (!_tiles) _tiles = [] { return std::vector<Tile*>{}; };
    }

    // Listens to GameplaySignal.SaveLevelProgress and DailyChallengeSignals.SaveLevelWords until Unsubscribe
    // or destruction.
    void Subscribe(engine::signals::SignalBus& bus) {
        using app::signals::DailyChallengeSignals;
        using app::signals::GameplaySignal;
        _onSave = bus.Subscribe<GameplaySignal::SaveLevelProgress>(
            [this](const GameplaySignal::SaveLevelProgress& s) { OnSaveLevelProgress(s); });
        _onSaveDaily = bus.Subscribe<DailyChallengeSignals::SaveLevelWords>([this] { OnSaveLevelWordsForDaily(); });
    }
    void Unsubscribe() {
        _onSave.Unsubscribe();
        _onSaveDaily.Unsubscribe();
    }

    // Default level: the tiles into the current level progress (nothing while the tutorial is active). A
    // finished field is not stored: the record keeps the last playable tiles until the win clears it.
    void OnSaveLevelProgress(const app::signals::GameplaySignal::SaveLevelProgress&) { SaveTiles(_tiles()); }
    void SaveTiles(const std::vector<Tile*>& tiles) {
        if (TutorialActive()) return;
        std::vector<app::save::WordInfo> list;
        WordsByCategory byCategory;
        for (const Tile* tile : tiles) {
            if (!tile) continue;
            auto info = ToWordInfo(*tile);
            if (auto* list = byCategory.Find(info.Category))
                list->push_back(info);
            else
                byCategory.Set(info.Category, {info});
            list.push_back(std::move(info));
        }
        if (IsFinishedField(list)) {
            detail::LogProgressDebug("Every tile is out of play; the finished field is not stored");
            return;
        }
        _user->SetWordDataForShuffle(std::move(list), std::move(byCategory));
    }

    // Daily challenge: the tiles into the day record; a finished field likewise is not stored.
    void OnSaveLevelWordsForDaily() { SaveDailyTiles(_tiles()); }
    void SaveDailyTiles(const std::vector<Tile*>& tiles) {
        std::vector<app::save::WordInfo> list;
        for (const Tile* tile : tiles)
            if (tile) list.push_back(ToWordInfo(*tile));
        if (IsFinishedField(list)) {
            detail::LogProgressDebug(
                "Every tile of the daily challenge is out of play; the finished field is not stored");
            return;
        }
        _user->SetWordDataForShuffleDaily(std::move(list));
    }

    // The shuffle's save: tiles only, the stored lives stay as they were.
    void SaveLevelProgress() { SaveLevelProgress(_tiles()); }
    void SaveLevelProgress(const std::vector<Tile*>& tiles) {
        auto level = _levelLoader->HasLevelLoaded() ? _levelLoader->LevelInfo() : nullptr;
        if (!level) return;
        switch (level->levelType) {
            case levels::LevelType::Default:
                // The record is made first, as User.SaveLevelProgress does before its signal.
                _user->LevelProgress();
                SaveTiles(tiles);
                return;
            case levels::LevelType::DailyChallenge:
                SaveDailyTiles(tiles);
                return;
            case levels::LevelType::BonusLevel:
                detail::LogProgressDebug("Shuffle booster for bonus levels is not implemented.");
                return;
        }
    }

    // Saved words of the default level's progress, in order; empty without a saved list.
    std::vector<std::string> GetWordsFromSave() {
        auto progress = _user->LevelProgress();
        return progress && progress->WordsData() ? WordsOf(*progress->WordsData()) : std::vector<std::string>{};
    }
    std::vector<std::string> GetWordsFromDailySave() {
        auto* day = _user->DailyChallengeData().GetLastSave();
        return day && day->WordsData() ? WordsOf(*day->WordsData()) : std::vector<std::string>{};
    }

    // GetWordsFromSave checked against the layout's words: a list that does not fit, or a finished field, is
    // logged, the default level's progress is cleared and an empty list comes back, so the level lays out fresh.
    std::vector<std::string> GetWordsFromSave(const std::vector<std::string>& layoutWords) {
        auto progress = _user->LevelProgress();
        if (!progress || !progress->WordsData()) return {};
        if (IsFinishedField(*progress->WordsData())) {
            detail::LogProgressError("Saved tiles of level " + progress->LevelId().value_or("") +
                                     " are a finished field (every tile out of play); the saved progress is "
                                     "discarded");
            _user->ClearLevelProgress();
            return {};
        }
        if (!SavedTilesFitLayout(*progress->WordsData(), layoutWords)) {
            detail::LogProgressError("Saved tiles of level " + progress->LevelId().value_or("") +
                                     " do not fit its layout; the saved progress is discarded");
            _user->ClearLevelProgress();
            return {};
        }
        return WordsOf(*progress->WordsData());
    }
    // The same for the day record; a list that does not fit is dropped from the record.
    std::vector<std::string> GetWordsFromDailySave(const std::vector<std::string>& layoutWords) {
        auto* day = _user->DailyChallengeData().GetLastSave();
        if (!day || !day->WordsData() || day->WordsData()->empty()) return {};
        if (IsFinishedField(*day->WordsData()) || !SavedTilesFitLayout(*day->WordsData(), layoutWords)) {
            detail::LogProgressError(
                "Saved tiles of the daily challenge do not fit its layout or are a finished field; they are "
                "discarded");
            _user->SetWordDataForShuffleDaily({});
            return {};
        }
        return WordsOf(*day->WordsData());
    }

    // Saved tiles of the level in play (default progress or the day record); empty for other kinds.
    std::vector<app::save::WordInfo> SavedTiles() {
        auto level = _levelLoader->HasLevelLoaded() ? _levelLoader->LevelInfo() : nullptr;
        if (!level) return {};
        if (level->levelType == levels::LevelType::Default) {
            auto progress = _user->LevelProgress();
            if (progress && progress->WordsData()) return *progress->WordsData();
        } else if (level->levelType == levels::LevelType::DailyChallenge) {
            auto* day = _user->DailyChallengeData().GetLastSave();
            if (day && day->WordsData()) return *day->WordsData();
        }
        return {};
    }

    // Lays the saved states onto the tiles built from the saved words, tile i from entry i. groupSize gives
    // the number of words of a category (the badge's total); removeFromPlay takes a disabled tile out of play.
    // A cancelled token ends it at once, inside the cancellation, with OperationCanceledException (the owner of
    // the callbacks passes its destroy token).
    static engine::tasks::Task<void> SetupWordPresenters(std::vector<app::save::WordInfo> savedTiles,
                                                         std::vector<Tile*> tiles,
                                                         std::function<int(const std::string&)> groupSize,
                                                         bool hasActiveEvents,
                                                         std::function<void(Tile*)> removeFromPlay,
                                                         engine::tasks::CancellationToken token = {}) {
        const std::size_t n = std::min(savedTiles.size(), tiles.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto& entry = savedTiles[i];
            Tile* tile = tiles[i];
            if (!tile) continue;
            if (entry.IsEvent && !entry.IsDisabled && hasActiveEvents &&
                (!entry.GroupState || (entry.IsTrashCan && entry.WordsCount == 0)))
                tile->SetUpEventView();
            if (entry.IsTrashCan) tile->SetTrashCan();
            if (entry.IsDisabled) {
                tile->Disabled();
                if (removeFromPlay) removeFromPlay(tile);
            } else if (entry.GroupState) {
                co_await engine::tasks::WithCancellation(
                    tile->GroupView(entry.WordsCount, groupSize ? groupSize(entry.Category) : 0, false, false), token);
            } else {
                tile->Default();
            }
        }
    }

private:
    bool TutorialActive() const { return !_user->IsTutorialFinished() || _user->IsTutorialFromSettings(); }
    static std::vector<std::string> WordsOf(const std::vector<app::save::WordInfo>& list) {
        std::vector<std::string> words;
        words.reserve(list.size());
        for (const auto& e : list) words.push_back(e.Word);
        return words;
    }

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::save::ILevelLoaderState> _levelLoader;
    TileSource _tiles;
    engine::signals::Subscription _onSave, _onSaveDaily;
};

using FieldProgress = BasicFieldProgress<game::Presenter>;

}  // namespace tessaline::game::field
