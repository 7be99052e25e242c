/*
 * Resolves a level index or id to a record, makes it the current level and announces it. An index
 * first becomes an id, from the authored order or by derivation, and that id is looked up in the
 * maps in memory, the recent records and the level store before anything is generated. The load
 * methods share _levelInfo, replace it even when the lookup fails, and signal listeners last.
 * Initialize and InitializeLocalLevels belong before InitializeLevelsOnDevice, which asks the user
 * about saved progress and takes over the local map.
 */
#include "game/core/levels/level_loader.hpp"

#include <unordered_set>

#include "app/content/level_log.hpp"
#include "engine/core/exceptions.hpp"
#include "game/core/levels/level_ids.hpp"

namespace tessaline::levels {

namespace {
const LevelLog& Log() {
    static const LevelLog log("LevelLoader");
    return log;
}

[[noreturn]] void ThrowUnknownType(LevelType type) {
    throw engine::NotImplementedException(fmt::format("Level type {} is not implemented!", static_cast<int>(type)));
}
}  // namespace

// _user stays null until Initialize is called; up to then the load methods skip each step that
// touches the player's progress.
LevelLoader::LevelLoader(std::shared_ptr<configs::SOLevels> soLevels, std::shared_ptr<ILevelSignals> signalBus,
                         std::shared_ptr<LevelGenerator> levelGenerator,
                         std::shared_ptr<app::ports::ads::IBannerAds> adsService,
                         std::shared_ptr<ILevelLoaderSettings> settings,
                         std::shared_ptr<platform::storage::IKeyValueStore> keyValueStore)
    : _soLevels(std::move(soLevels)),
      _signalBus(std::move(signalBus)),
      _levelGenerator(std::move(levelGenerator)),
      _adsService(std::move(adsService)),
      _settings(std::move(settings)),
      _keyValueStore(std::move(keyValueStore)) {}

// The record is dropped before the signal, so a listener that asks HasLevelLoaded() already gets
// false. The signal is sent even if no level was loaded.
void LevelLoader::UnloadLevel() {
    _levelInfo = nullptr;
    if (_signalBus) _signalBus->LevelUnloaded();
}

void LevelLoader::LoadLevel(int levelIndex) {
    // Written before the lookup, so the index is remembered even when no level can be loaded for
    // it.
    if (_keyValueStore) _keyValueStore->SetInt(kLastLevelPosKey, levelIndex);
    if (auto ads = _adsService.lock()) ads->ShowBanner();
    // The flag is reset only when there is no progress to resume; a level in progress keeps its
    // value.
    if (_user && !_user->HasLevelProgress()) _user->SetUpAnimationPlayedState(false);
    _levelInfo = GetLevel(levelIndex);
    if (!_levelInfo) {
        Log().Error("No playable level for index {}; nothing loaded", levelIndex);
        return;
    }
    // The record the level is laid out from is kept, so that progress on it resumes against it even after
    // the authored levels change (generated ones are stored when they are made).
    if (_levelGenerator && levelIndex != 0 && !_levelInfo->isGenerated) _levelGenerator->Store().Put(_levelInfo);
    // Has to come before the signal, so that listeners laying out the level do not pick up saved
    // tiles that fail the check.
    if (_user) _user->DiscardUnfitProgress(*_levelInfo);
    if (_signalBus) _signalBus->LevelLoaded(_levelInfo);
}

void LevelLoader::LoadBonusLevel(const std::string& levelID) {
    if (auto ads = _adsService.lock()) ads->ShowBanner();
    if (_user) _user->SetUpAnimationPlayedState(false);
    _levelInfo = GetLevelByType(LevelType::BonusLevel, levelID);
    if (_levelInfo) {
        // This changes the shared authored record itself, not a copy, so the new seed is what
        // later lookups of this bonus level see.
        _levelInfo->UpdateBonusLevelSeed();
    } else {
        _levelInfo = _soLevels && !_soLevels->bonusLevels.empty() ? _soLevels->bonusLevels.front() : nullptr;
    }
    if (!_levelInfo) {
        Log().Error("No bonus levels are authored; nothing loaded for {}", levelID);
        return;
    }
    if (_signalBus) _signalBus->LevelLoaded(_levelInfo);
}

void LevelLoader::LoadDailyChallengeLevel(IDailyChallengeLevelSource& manager) {
    if (_user) _user->SetUpAnimationPlayedState(false);
    if (auto ads = _adsService.lock()) ads->ShowBanner();
    // The manager chooses the record, so neither the maps here nor the store are consulted and
    // _isGenerated keeps its value.
    _levelInfo = manager.GetDailyChallengeLevel();
    if (!_levelInfo) {
        Log().Error("The daily manager gave no level; nothing loaded");
        return;
    }
    if (_user) _user->DiscardUnfitProgress(*_levelInfo);
    if (_signalBus) _signalBus->LevelLoaded(_levelInfo);
}

// The order of the lookups decides which record wins when several sources know the id. Store reads
// and generation come last because they cost the most, and what they yield goes through Remember,
// so that a repeated question is answered from memory.
LevelInfoPtr LevelLoader::GetLevel(int levelIndex) {
    std::string id = levelIndex == 0 ? std::string(TutorialLevelId(_settings && _settings->NewTutorial()))
                                     : GetLevelId(LevelType::Default, levelIndex);
    // An empty id means a negative index, no authored configuration or a blank entry in the order;
    // returning here keeps it away from the store and the generator.
    if (id.empty()) return nullptr;
    if (auto* local = _localLevels->Find(id)) return *local;
    if (auto* stored = _levelsFromJson->Find(id)) return *stored;
    if (auto recent = Recent(id)) return recent;
    if (_levelGenerator) {
        if (auto stored = _levelGenerator->Store().Find(id)) {
            Remember(stored);
            return stored;
        }
        for (int attempt = 1; attempt <= kGenerationAttempts; ++attempt) {
            if (auto record = _levelGenerator->GenerateRandomLevel(id, false)) {
                Remember(record);
                return record;
            }
            Log().Error("Generating level {} (index {}) failed, attempt {} of {}", id, levelIndex, attempt,
                        kGenerationAttempts);
        }
    }
    return FallbackLevel(id, levelIndex);
}

// Reached only after the lookups and the generation have given nothing. The pool takes four-column
// levels for which CheckLevelPlayable reports no problem.
LevelInfoPtr LevelLoader::FallbackLevel(const std::string& id, int levelIndex) {
    // Authored default levels past the tutorial, in order; the index picks one round the list.
    std::vector<LevelInfoPtr> pool;
    if (_soLevels)
        for (const auto& l : _soLevels->defaultLevels)
            if (l && l->columnGrid == 4 && !CheckLevelPlayable(*l)) pool.push_back(l);
    if (pool.empty()) {
        Log().Error("Level {} could not be generated and no authored level can stand in", id);
        return nullptr;
    }
    // The index is not negative here, since GetLevel has already returned for those. With 25
    // levels in the pool, index 57 takes entry 57 % 25 = 7.
    const auto& source = pool[static_cast<std::size_t>(levelIndex) % pool.size()];
    // A copy is needed because the authored record is shared through _soLevels and must keep its
    // own id and seeds.
    auto copy = std::make_shared<levels::LevelInfo>(*source);
    copy->id = id;
    // Marks the copy so that LoadLevel does not store it a second time; it is put into the store
    // below.
    copy->isGenerated = true;
    copy->seedIdDaily = copy->seedIdBonusLevel = 0;
    copy->levelType = LevelType::Default;
    Log().Error("Level {} could not be generated; a copy of authored level {} stands in", id, source->id);
    Remember(copy);
    // Once stored, the copy is found under this id on later runs, so the player keeps the same
    // level and generation is not tried again.
    if (_levelGenerator) _levelGenerator->Store().Put(copy);
    return copy;
}

// A hit does not move the record to the front, so records leave in the order they were remembered,
// not by last use.
LevelInfoPtr LevelLoader::Recent(const std::string& id) const {
    for (const auto& level : _recent)
        if (level->id == id) return level;
    return nullptr;
}

// The older entry with the same id goes first, which keeps ids unique in the list and lets a newer
// record replace a stale one. With four records held, a fifth id pushes out the oldest. The record
// must not be null.
void LevelLoader::Remember(const LevelInfoPtr& level) {
    std::erase_if(_recent, [&](const LevelInfoPtr& l) { return l->id == level->id; });
    _recent.push_front(level);
    if (_recent.size() > kRecentLevels) _recent.pop_back();
}

// Searches the authored lists alone, not the store or the recent records. The first match wins
// when ids repeat, and the result is the shared record, so changes made through it reach other
// holders.
LevelInfoPtr LevelLoader::GetLevelByType(LevelType type, const std::string& levelID) {
    const std::vector<LevelInfoPtr>* list = nullptr;
    switch (type) {
        case LevelType::Default:
            list = _soLevels ? &_soLevels->defaultLevels : nullptr;
            break;
        case LevelType::DailyChallenge:
            list = _soLevels ? &_soLevels->dailyChallengeLevels : nullptr;
            break;
        case LevelType::BonusLevel:
            list = _soLevels ? &_soLevels->bonusLevels : nullptr;
            break;
        default:
            ThrowUnknownType(type);
    }
    if (!list) return nullptr;
    for (const auto& l : *list)
        if (l && l->id == levelID) return l;
    return nullptr;
}

// Callers must have checked _soLevels, which is dereferenced here. The returned reference points
// into the memo and its contents change when the order of the same kind is parsed again, so
// GetLevelId copies the id out.
const std::vector<std::string>& LevelLoader::Order(LevelType type) {
    const std::vector<levels::LevelInfoPtr>* authored = nullptr;
    std::string text;
    int slot = 0;
    switch (type) {
        case LevelType::Default:
            authored = &_soLevels->defaultLevels;
            if (_settings) text = _settings->DefaultLevelSequence();
            break;
        case LevelType::DailyChallenge:
            authored = &_soLevels->dailyChallengeLevels;
            if (_settings) text = _settings->DailyLevelOrder();
            slot = 1;
            break;
        case LevelType::BonusLevel:
            authored = &_soLevels->bonusLevels;
            if (_settings) text = _settings->BonusLevelsOrder();
            slot = 2;
            break;
        default:
            ThrowUnknownType(type);
    }
    // Each kind has its own slot, so asking for the daily order does not throw away the parsed
    // default order.
    auto& memo = _orders[slot];
    if (memo.set && memo.text == text && memo.authored == authored->data() && memo.authoredCount == authored->size())
        return memo.ids;
    memo.ids = configs::LevelSequenceFromRemote(text, *authored);
    memo.text = std::move(text);
    memo.authored = authored->data();
    memo.authoredCount = authored->size();
    memo.set = true;
    return memo.ids;
}

// Each kind treats an index past the end differently: bonus falls back to the first entry, daily
// gives an empty id, and default derives one. With 25 default entries, index 24 is the last
// authored id and index 25 gets a derived one. Default lookups also set _isGenerated, so even a
// plain question changes what IsGenerated() answers.
std::string LevelLoader::GetLevelId(LevelType type, int levelIndex) {
    if (!_soLevels) return {};
    switch (type) {
        case LevelType::BonusLevel: {
            const auto& seq = Order(LevelType::BonusLevel);
            if (levelIndex >= 0 && static_cast<std::size_t>(levelIndex) < seq.size() &&
                !seq[static_cast<std::size_t>(levelIndex)].empty())
                return seq[static_cast<std::size_t>(levelIndex)];
            return seq.empty() ? std::string() : seq.front();
        }
        case LevelType::DailyChallenge: {
            const auto& seq = Order(LevelType::DailyChallenge);
            if (levelIndex >= 0 && static_cast<std::size_t>(levelIndex) < seq.size())
                return seq[static_cast<std::size_t>(levelIndex)];
            return {};
        }
        case LevelType::Default: {
            if (levelIndex < 0) {
                Log().Error("Negative default level index {}", levelIndex);
                return {};
            }
            const auto& seq = Order(LevelType::Default);
            if (static_cast<std::size_t>(levelIndex) < seq.size()) {
                _isGenerated = false;
                return seq[static_cast<std::size_t>(levelIndex)];
            }
            _isGenerated = true;
            Log().Warning("Level Index exceeds Level Sequence capacity. Generating predictable random level id.");
            return GeneratedLevelId(levelIndex);
        }
    }
    ThrowUnknownType(type);
}

// Builds a fresh map instead of clearing the old one, so a map already shared with _levelsFromJson
// is left as it was.
void LevelLoader::InitializeLocalLevels() {
    _localLevels = std::make_shared<LevelMap>();
    if (!_soLevels) return;
    for (const auto& l : _soLevels->defaultLevels)
        if (l) _localLevels->TryAdd(l->id, l);
}

void LevelLoader::InitializeLevelsOnDevice() {
    // One map from here on: authored levels, and stored ones as they are looked up.
    _levelsFromJson = _localLevels;
    if (!_levelGenerator) return;
    std::string savedId;
    if (_user && _user->IsTutorialFinished())
        if (auto id = _user->LevelIdOfProgressWithTiles()) savedId = *id;
    // Without progress that has tiles there is no record to restore, and the store is not read.
    if (savedId.empty()) return;
    // Both map members now point to one object, so this entry is found by the first lookup in
    // GetLevel, and a resumed level gets the record its tiles came from.
    if (auto saved = _levelGenerator->Store().Find(savedId))
        _levelsFromJson->Set(savedId, saved);
    else if (!_localLevels->Contains(savedId))
        Log().Warning("No record of the level in progress {} is stored", savedId);
}

}  // namespace tessaline::levels
