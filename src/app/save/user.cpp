/*
 * Keeps the player's record in memory, changes it through small operations and stores it as one
 * JSON text under one key. The constructor loads that text, corrects its ranges and fills the
 * members; a text it cannot use is first copied aside. Most operations end in Save, which marks
 * the record dirty and writes at once unless writes are deferred. Sub-records such as event or
 * score data are made on first access. The level loader tells which level is loaded, and the
 * remembered win keeps a finished level from getting a new progress record.
 */
#include "app/save/user.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "app/config/config_providers.hpp"
#include "app/save/data_log.hpp"
#include "app/save/save_ranges.hpp"
#include "engine/core/bounded_json.hpp"

namespace tessaline::app::save {

namespace {
constexpr const char* kCategory = "User";
// These three texts are keys inside the stored booster maps. Changing one would hide the player's
// stock, and the next read would start it again from the configuration.
constexpr const char* kHintKey = "reveal_word_group_booster";
constexpr const char* kShuffleKey = "shuffleBooster";
constexpr const char* kBroomKey = "broomBooster";

// Not a text any save can hold (a NUL and a control character), so a read that gives it back found no text.
const std::string kNotATextMarker("\0\x01not a text", 12);

// A stored value of another type than text, as text ("int 42", "float 1.5").
std::string StoredNonTextValue(const platform::storage::IKeyValueStore& store, std::string_view key) {
    // The store is asked twice with different defaults. Equal answers mean that a stored value
    // came back; when the defaults themselves come back they differ, 0 against 1, and the next
    // type is tried.
    if (store.GetInt(key, 0) == store.GetInt(key, 1)) return "int " + std::to_string(store.GetInt(key));
    if (store.GetFloat(key, 0.0f) == store.GetFloat(key, 1.0f)) {
        std::ostringstream out;
        out << store.GetFloat(key);
        return "float " + out.str();
    }
    return "a value of unknown type";
}

// Tells which tutorials are kept in the daily challenge record instead of game_tutorials_data.
bool IsDailyTutorial(TutorialType type) {
    return type == TutorialType::DailyChallengeGreeting || type == TutorialType::DailyChallengeMenu ||
           type == TutorialType::DailyChallengeLevel;
}
}  // namespace

User::User(std::shared_ptr<platform::storage::IKeyValueStore> store, std::shared_ptr<ILevelLoaderState> levelLoader,
           std::shared_ptr<config::ShuffleConfigProvider> shuffleConfigProvider,
           std::shared_ptr<config::HintDataConfigProvider> hintDataConfigProvider,
           std::shared_ptr<config::TrashCategoryConfigProvider> trashCategoryConfigProvider,
           std::shared_ptr<config::HapticConfigProvider> hapticConfigProvider, UserSignals signals)
    : _store(std::move(store)),
      _levelLoader(std::move(levelLoader)),
      _shuffleConfigProvider(std::move(shuffleConfigProvider)),
      _hintDataConfigProvider(std::move(hintDataConfigProvider)),
      _trashCategoryConfigProvider(std::move(trashCategoryConfigProvider)),
      _hapticConfigProvider(std::move(hapticConfigProvider)),
      _signals(std::move(signals)) {
    // Comes last because it reads from the store and fills this object in place, so the members
    // must already be set.
    Load();
}

// ---- document ----

// The text of ToJson(*this).dump(2, ' ', false, replace), written without building the tree (the save runs on
// nearly every change). Text that is not valid UTF-8 is written with replacement characters.
std::string User::ToJsonText() const {
    std::string out;
    // Reserves an eighth plus 256 bytes more than the last text needed: after 8000 bytes it asks
    // for 9256, so a slightly longer document still fits without growing the buffer.
    out.reserve(_lastTextSize + _lastTextSize / 8 + 256);
    AppendJsonText(out, *this, 0);
    _lastTextSize = out.size();
    return out;
}

// The flag must be raised first, since WritePending does nothing for a record that is not dirty.
void User::Save() {
    _dirty = true;
    if (!_writesDeferred) Checkpoint();
}

// True only when a new text was handed to the store. Handing it over does not make it durable;
// Checkpoint asks for the flush.
bool User::WritePending() {
    if (!_dirty) return false;
    _dirty = false;
    // The buffer is kept between writes, so a write allocates nothing once it has grown.
    _textBuffer.clear();
    AppendJsonText(_textBuffer, *this, 0);
    // An unchanged document costs no transaction.
    if (_store->HoldsString(kUserKey, _textBuffer)) return false;
    _store->SetString(kUserKey, _textBuffer);
    return true;
}

// With deferred writes, true means that a flush was requested, not that it has finished. Otherwise
// the result tells whether the flush succeeded.
bool User::Checkpoint() {
    WritePending();
    // CompleteLevel raises this flag; any checkpoint settles it.
    _checkpointDue = false;
    // Under the frame loop's schedule nothing waits for the disk: the store's writer flushes and logs a failure.
    if (_writesDeferred) {
        _store->FlushInBackground();
        return true;
    }
    if (_store->Flush()) return true;
    DataLogError(kCategory, "The player save could not be made durable");
    return false;
}

// Each early return leaves the members at their initial values, which is what the fresh record
// means. The checks run from coarse to fine: type, empty text, readable object, known keys,
// ranges, and then the single members.
void User::Load() {
    if (!_store->HasKey(kUserKey)) return;
    // An empty text is a possible stored value with its own branch below, so it cannot serve as
    // the default that tells a value of another type apart.
    const std::string text = _store->GetString(kUserKey, kNotATextMarker);
    if (text == kNotATextMarker) {
        const std::string value = StoredNonTextValue(*_store, kUserKey);
        DataLogError(kCategory, "The stored player save is not a text (" + value + "); it is kept under \"" +
                                    std::string(kUserUnreadableKey) + "\" and a fresh record is used");
        KeepUnreadableSave(*_store, value);
        return;
    }
    if (text.empty()) {
        DataLogWarning(kCategory, "The stored player save is empty; a fresh record is used");
        return;
    }
    Json j = engine::ParseJson<Json>(text);
    if (j.is_discarded() || !j.is_object()) {
        DataLogError(kCategory, std::string("The stored player save is not a readable document (") +
                                    std::to_string(text.size()) + " bytes); it is kept under \"" + kUserUnreadableKey +
                                    "\" and a fresh record is used");
        KeepUnreadableSave(*_store, text);
        return;
    }
    bool known = false;
    // Visits the record's keys just to see whether the document has at least one of them; the
    // values are ignored. An object such as {"a": 1} would otherwise load as a record of initial
    // values, and the next save would overwrite it.
    Fields(*this, [&](const char* key, const auto&) { known = known || j.contains(key); });
    if (!known) {
        DataLogError(kCategory, "The stored player save has no member the game knows (" + std::to_string(text.size()) +
                                    " bytes); it is kept under \"" + std::string(kUserUnreadableKey) +
                                    "\" and a fresh record is used");
        KeepUnreadableSave(*_store, text);
        return;
    }
    // Works on the tree before the members are filled, so they receive the corrected numbers.
    // `text` still holds the document as it was stored, which is what gets copied aside.
    const auto corrected = ClampSaveRanges(j);
    if (!corrected.empty()) {
        // As for every other reset, the text as it was is kept before its values are changed.
        DataLogWarning(kCategory, "The stored player save holds values out of range; it is kept under \"" +
                                      std::string(kUserUnreadableKey) + "\" and corrected");
        KeepUnreadableSave(*_store, text);
    }
    for (const auto& line : corrected) DataLogWarning(kCategory, "Player save value corrected: " + line);
    JsonReader reader;
    // A problem costs just the member it names, so one bad value does not discard the rest of the
    // record.
    FillFromJson(j, *this, reader);
    for (const auto& problem : reader.Problems()) DataLogWarning(kCategory, "Player save member skipped: " + problem);
    if (tutorial_finished && current_level_index < 1) {
        // The tutorial's end was stored before the first level's index (an earlier version saved them apart).
        DataLogWarning(kCategory, "Player save value corrected: current_level_index " +
                                      std::to_string(current_level_index) +
                                      " is the tutorial, which is finished; the first level (1) is used");
        current_level_index = 1;
    }
    if (event_data) event_data->RelinkSharedRecords();
}

// Copy 0 has the plain key; copy 2 has the same key with "_2" added.
std::string UnreadableSaveKey(int copy) {
    return copy == 0 ? std::string(kUserUnreadableKey) : std::string(kUserUnreadableKey) + "_" + std::to_string(copy);
}

// Keeps both ends of a text that is over the cap, with a note between them. If the cap were 1000,
// a text of 2500 bytes would keep its first and last 500 and the note would name 1500 left out.
// The note comes on top, so the result is somewhat longer than the cap. The cuts are made by bytes
// and can split a character.
std::string UnreadableSaveCopy(const std::string& text) {
    if (text.size() <= kUserUnreadableCopyCap) return text;
    const std::size_t half = kUserUnreadableCopyCap / 2;
    std::string copy = text.substr(0, half);
    copy += "\n[tessaline: the saved text was " + std::to_string(text.size()) + " bytes; the " +
            std::to_string(text.size() - 2 * half) + " bytes after the first " + std::to_string(half) +
            " are left out]\n";
    copy.append(text, text.size() - half, half);
    return copy;
}

void KeepUnreadableSave(platform::storage::IKeyValueStore& store, const std::string& text) {
    // The newest copy under the plain key; older ones move up one number, the oldest beyond the cap is dropped.
    store.DeleteKey(UnreadableSaveKey(kUserUnreadableCopies - 1));
    // Moves the older copies first, so each goes into a place that is already free. If three
    // copies were kept, number 2 is deleted above, then 1 moves to 2 and 0 moves to 1. In any
    // other order a copy would overwrite one not yet moved.
    for (int copy = kUserUnreadableCopies - 2; copy >= 0; --copy) {
        const auto from = UnreadableSaveKey(copy);
        if (!store.HasKey(from)) continue;
        store.SetString(UnreadableSaveKey(copy + 1), store.GetString(from));
        store.DeleteKey(from);
    }
    store.SetString(UnreadableSaveKey(0), UnreadableSaveCopy(text));
    // Flushed at once because the next save replaces the text under the main key, after which this
    // copy is what remains of it.
    if (!store.Flush()) DataLogError(kCategory, "The copy of the unreadable player save could not be made durable");
}

// ---- level progress ----

bool User::LoadedLevelIs(LevelType type) const {
    if (!_levelLoader->HasLevelLoaded()) return false;
    auto level = _levelLoader->LevelInfo();
    // The loader's answer is tested for null even after HasLevelLoaded.
    return level && level->levelType == type;
}

// Asks the loader for the id only when the level index has changed since the last call, so
// _cachedLevelId may be used only after this has run.
void User::RefreshCachedLevelId() {
    if (current_level_index == _cachedLevelIndex) return;
    _cachedLevelIndex = current_level_index;
    _cachedLevelId = _levelLoader->GetLevelId(LevelType::Default, current_level_index);
}

// While a progress record exists the level keeps its own seed; whether the record exists decides
// this, not its level id. Without one a seed is drawn, with the last one passed along, and the
// level's own seed is used when the draw gives null.
int User::SeedFor(levels::LevelInfo& level) {
    if (level_progress) return level.seedId;
    const levels::Seed* seed = level.GetRandomSeed(_lastSeed);
    return seed ? seed->seedId : level.seedId;
}

// Takes the id from the level itself, whereas LevelProgress() takes it from the current level
// index.
std::shared_ptr<LevelProgress> User::MakeProgressFor(levels::LevelInfo& level) {
    int seed = SeedFor(level);
    return std::make_shared<save::LevelProgress>(level.id, level.isGenerated, seed);
}

// Compares the pointers, not the ids, so the same level loaded again as a new object no longer
// counts as won.
bool User::WonLevelLoaded() const {
    return _wonLevel && _levelLoader->HasLevelLoaded() && _levelLoader->LevelInfo() == _wonLevel;
}

// Gives the record of the current default level and makes one when there is none or it belongs to
// another level. It is null while a level of another type is loaded or the won level is still
// loaded, so callers must test it. A call can therefore change the document; callers that need the
// new record stored must save.
std::shared_ptr<LevelProgress> User::LevelProgress() {
    auto loaded = _levelLoader->HasLevelLoaded() ? _levelLoader->LevelInfo() : nullptr;
    if (loaded && loaded->levelType != LevelType::Default) return nullptr;
    if (WonLevelLoaded()) return nullptr;
    RefreshCachedLevelId();
    // A record with another id falls through here and is replaced at the end.
    if (level_progress && level_progress->IsValid(_cachedLevelId)) {
        _lastSeed = level_progress->SeedId();
        return level_progress;
    }
    int seed = 0;
    if (loaded) {
        // Remembered so that a later call with no level loaded can still take a seed from it.
        SetPreviousLevelInfo(loaded);
        seed = SeedFor(*loaded);
    } else if (previous_level_info) {
        seed = previous_level_info->seedId;
    } else {
        DataLog(DataLogLevel::Debug, kCategory, "No level and no previous level: the progress record takes seed 0");
    }
    _lastSeed = seed;
    // The save:: prefix is needed because inside User the plain name LevelProgress means this
    // method, not the class. The other getters named after their record type do the same.
    level_progress = std::make_shared<save::LevelProgress>(_cachedLevelId, _levelLoader->IsGenerated(), seed);
    return level_progress;
}

// Only looks: unlike LevelProgress() it makes no record and changes no seed, and it asks the
// loader for the id directly.
bool User::HasLevelProgress() {
    auto loaded = _levelLoader->HasLevelLoaded() ? _levelLoader->LevelInfo() : nullptr;
    if (loaded && loaded->levelType != LevelType::Default) return false;
    if (!level_progress) return false;
    return level_progress->IsValid(_levelLoader->GetLevelId(LevelType::Default, current_level_index));
}

void User::SetWordDataForShuffle(std::vector<WordInfo> words, save::LevelProgress::WordsByCategory wordsByCategory) {
    // The words are dropped when there is no record to take them, as after a win.
    if (auto progress = LevelProgress()) progress->SetWordData(std::move(words), std::move(wordsByCategory));
    Save();
}

void User::UpdateCategoriesInfoForIndicator(std::vector<CategoriesInfo> entries) {
    if (auto progress = LevelProgress()) progress->UpdateCategoriesInfoForIndicator(std::move(entries));
    Save();
}

// The broom count and the event's level resources belong to the attempt, so they are cleared
// together with the record.
void User::ClearLevelProgress() {
    level_progress.reset();
    broom_booster_using = 0;
    EventData().ClearLevelResourcesInfo();
    Save();
}

// Can run more than once for the same win. The first call remembers the index, and later calls
// count from that: a win at index 7 gives 8 each time, not 8 and then 9. SetLevelIndex forgets the
// remembered index.
void User::CompleteLevel() {
    if (!_wonLevelIndex) _wonLevelIndex = current_level_index;
    current_level_index = *_wonLevelIndex + 1;
    // Held so that calls arriving while the finished level is still loaded do not start a new
    // progress record for it.
    _wonLevel = _levelLoader->HasLevelLoaded() ? _levelLoader->LevelInfo() : nullptr;
    level_progress.reset();
    broom_booster_using = 0;
    EventData().ClearLevelResourcesInfo();
    // Must be set before Save: when writes are immediate, Save runs the checkpoint that clears it
    // again.
    _checkpointDue = true;
    Save();
}

void User::OnLevelLoaded(const levels::LevelInfoPtr& level) {
    // Any load ends the won state, even one with no level or a level of another type.
    _wonLevel.reset();
    if (!level || level->levelType != LevelType::Default) return;
    if (!level_progress) last_played_level_time_spent = 0;
    // A level without an id cannot be matched with a stored record, so its progress starts anew at
    // each load.
    if (level->id.empty()) {
        level_progress.reset();
    } else if ((!level_progress || level_progress->LevelId() != level->id) &&
               !(tutorial_finished && tutorial_from_settings)) {
        // The record belongs to another level, so it goes together with its time. The condition
        // above spares it while a finished tutorial is replayed from the settings, so the replay
        // does not cost the player the attempt in progress.
        level_progress.reset();
        last_played_level_time_spent = 0;
    }
    Save();
}

// Counts a failed turn as a mistake, but only outside the tutorial and on a default level that is
// not yet won. It does not save; the Save in OnTurnEnded stores the count along with the rest of
// the turn.
void User::OnTurnProcessed(bool isTurnSuccessful, LevelType) {
    if (!tutorial_finished || tutorial_from_settings || isTurnSuccessful) return;
    if (!LoadedLevelIs(LevelType::Default) || WonLevelLoaded()) return;
    auto level = _levelLoader->LevelInfo();
    if (!level_progress) level_progress = MakeProgressFor(*level);
    level_progress->IncrementMistakes();
}

void User::OnTurnEnded() {
    if (!tutorial_finished || tutorial_from_settings || !_levelLoader->HasLevelLoaded()) return;
    auto level = _levelLoader->LevelInfo();
    if (!level) return;
    if (level->levelType == LevelType::DailyChallenge) {
        // For a daily level the signal's receiver has to store the words; nothing is saved here.
        Fire(_signals.saveLevelWords);
        return;
    }
    if (level->levelType != LevelType::Default || WonLevelLoaded()) return;
    if (!level_progress) level_progress = MakeProgressFor(*level);
    // A second owner keeps the record alive if the callback clears or replaces level_progress
    // while it runs.
    auto record = level_progress;
    if (_signals.saveLevelProgress) _signals.saveLevelProgress(*record);
    Save();
}

// Counts the plus in the record that fits the level type; other types have no count here. Both
// records can be missing, and then the plus is not counted.
void User::OnPlusClick(LevelType levelType) {
    if (levelType == LevelType::Default) {
        if (auto progress = LevelProgress()) progress->IncrementPluses();
    } else if (levelType == LevelType::DailyChallenge) {
        if (auto* day = DailyChallengeData().GetLastSave()) day->SetPluses();
    }
    Save();
}

void User::SetLevelIndex(int value) {
    // Forgotten even when the value is the same, because CompleteLevel may already have moved the
    // index to it. The next win then counts from the current index.
    _wonLevelIndex.reset();
    if (value == current_level_index) return;
    current_level_index = value;
    Save();
}

void User::SetPreviousLevelInfo(levels::LevelInfoPtr level) {
    // Compares pointers, so an equal level held in another object is still stored.
    if (level == previous_level_info) return;
    previous_level_info = std::move(level);
    Save();
}

void User::SetLastPlayedLevelTimeSpent(float seconds) {
    last_played_level_time_spent = seconds;
    Save();
}

void User::SetUpAnimationPlayedState(bool flag) {
    animation_played = flag;
    Save();
}

// ---- boosters ----

int User::GetBoosterCount() {
    // A missing entry means the stock was never set, and the configured initial amount is stored
    // on the first read. A stored 0 is a real value and is returned as it is.
    if (const int* count = boosters.Find(kHintKey)) return *count;
    int initial = _hintDataConfigProvider->GetConfigInstance().RevealWordGroupHintInitial();
    boosters.Set(kHintKey, initial);
    Save();
    return initial;
}

// The initial amount is put in first, so the change applies to it: with an initial stock of 3, a
// first change of -1 leaves 2.
void User::ChangeBoosterCount(int amount) {
    if (!boosters.Contains(kHintKey))
        boosters.Set(kHintKey, _hintDataConfigProvider->GetConfigInstance().RevealWordGroupHintInitial());
    *boosters.Find(kHintKey) += amount;
    Save();
    Fire(_signals.boosterAmountChanged);
}

void User::OnBoosterApplied() {
    ChangeBoosterCount(-1);
    if (level_progress) level_progress->IncrementHintBoostersUsed();
    // ChangeBoosterCount saved before the level's counter went up, so a second save is needed to
    // store the counter.
    Save();
}

int User::GetShuffleBoosterCount() {
    if (const int* count = shuffle_count.Find(kShuffleKey)) return *count;
    // Puts the configured amount in the map without saving; the two methods below that change the
    // stock save it.
    return shuffle_count.Set(kShuffleKey, _shuffleConfigProvider->GetConfigInstance().GetShuffleBoosterCount());
}

// Adds the value to the stock rather than replacing it.
void User::SetShuffleBooster(int value) {
    // Called for its side effect: it makes sure the entry exists, so Find below cannot give null.
    GetShuffleBoosterCount();
    *shuffle_count.Find(kShuffleKey) += value;
    Fire(_signals.shuffleBoosterAmountChanged);
    Save();
}

void User::OnShuffleApplied(LevelType levelType) {
    // An empty stock stays at 0 and sends no signal, but the use is still counted for the level
    // below.
    if (GetShuffleBoosterCount() != 0) {
        *shuffle_count.Find(kShuffleKey) -= 1;
        Fire(_signals.shuffleBoosterAmountChanged);
    }
    if (levelType == LevelType::Default) {
        if (auto progress = LevelProgress()) progress->IncrementShuffleBoosterUsed();
    } else if (levelType == LevelType::DailyChallenge) {
        if (auto* day = DailyChallengeData().GetLastSave()) day->IncrementShuffleBoosterUsed();
    } else {
        DataLog(DataLogLevel::Information, kCategory, "Shuffle booster for bonus levels is not implemented.");
    }
    Save();
}

int User::GetBroomBoosterCount() {
    if (const int* count = broom_booster_count.Find(kBroomKey)) return *count;
    return broom_booster_count.Set(kBroomKey,
                                   _trashCategoryConfigProvider->GetConfigInstance().BroomBooster().StartCount());
}

// Replaces the stock with the configured reward amount, whereas ChangeBroomBoosterCount adds to
// it.
void User::SetBroomBoosterValue() {
    broom_booster_count.Set(kBroomKey,
                            _trashCategoryConfigProvider->GetConfigInstance().BroomBooster().CountForReward());
    Fire(_signals.broomBoosterAmountChanged);
    Save();
}

// The use is counted only when a booster was really taken from the stock. broom_booster_using
// starts again at 0 when the level is completed or its progress is cleared.
void User::OnBroomBoosterApplied() {
    if (GetBroomBoosterCount() != 0) {
        *broom_booster_count.Find(kBroomKey) -= 1;
        ++broom_booster_using;
    }
    Save();
}

void User::ChangeBroomBoosterCount(int count) {
    GetBroomBoosterCount();
    *broom_booster_count.Find(kBroomKey) += count;
    Save();
}

// ---- tutorials ----

void User::SetIsTutorialFinished(bool value) {
    if (value == tutorial_finished) return;
    tutorial_finished = value;
    // An index below 1 is the tutorial, so finishing it leads to level 1. After a counted win
    // CompleteLevel has set the index itself, and it is left alone. Index and flag change before
    // the one Save, so they are stored together.
    if (value && current_level_index < 1 && !_wonLevelIndex) current_level_index = 1;
    Save();
}

void User::SetIsTutorialFromSettings(bool value) {
    if (value == tutorial_from_settings) return;
    tutorial_from_settings = value;
    Save();
}

void User::SetLastPlayedLevelTimeSpentTutorial(float seconds) {
    last_played_level_time_spent_tutorial = seconds;
    Save();
}

// The reference points into the record and ends when ResetToFresh drops the list.
std::vector<TutorialType>& User::TutorialsData() {
    if (!game_tutorials_data) {
        game_tutorials_data.emplace();
        Save();
    }
    return *game_tutorials_data;
}

void User::CompleteTutorial(TutorialType type) {
    if (IsDailyTutorial(type)) {
        CompleteDailyChallengeTutorial(type);
        return;
    }
    auto& list = TutorialsData();
    // Each type is listed once, so completing a tutorial again changes nothing.
    if (std::find(list.begin(), list.end(), type) != list.end()) return;
    list.push_back(type);
    Save();
}

void User::CompleteDailyChallengeTutorial(TutorialType type) {
    auto& daily = DailyChallengeData();
    // Reaching the menu tutorial implies the greeting, so the greeting is marked first if it is
    // still open.
    if (type == TutorialType::DailyChallengeMenu && !daily.IsTutorialPassed(TutorialType::DailyChallengeGreeting))
        daily.CompleteTutorial(TutorialType::DailyChallengeGreeting);
    daily.CompleteTutorial(type);
    Save();
}

// Looks at the general list only. CompleteTutorial sends the daily types to the daily record, so
// ask that one about them.
bool User::IsTutorialPassed(TutorialType type) const {
    if (!game_tutorials_data) return false;
    return std::find(game_tutorials_data->begin(), game_tutorials_data->end(), type) != game_tutorials_data->end();
}

// Makes the record on first use and saves, so even a plain read through this getter can change the
// document. The daily, bonus, event and score getters below work the same way.
GarbageCategoryData& User::GarbageCategoryData() {
    if (!garbage_category_data) {
        garbage_category_data = std::make_shared<save::GarbageCategoryData>();
        Save();
    }
    return *garbage_category_data;
}

void User::CompleteGarbageGameplayTutorial() {
    GarbageCategoryData().garbage_gameplay_tutorial_complete = true;
    Save();
}

// ---- flags ----

void User::SetIsRated(bool value) {
    if (value == is_rated) return;
    is_rated = value;
    Save();
}

void User::SetPreviousRateView(int value) {
    if (value == previous_rate_view) return;
    previous_rate_view = value;
    Save();
}

void User::SetIsLikeTessalineShowed(bool value) {
    if (value == is_like_tessaline_showed) return;
    is_like_tessaline_showed = value;
    Save();
}

void User::SetFailShowed(bool value) {
    if (value == fail_showed) return;
    fail_showed = value;
    Save();
}

void User::SetFailShowedInfo(std::shared_ptr<save::FailShowedInfo> info) {
    if (info == fail_showed_info) return;
    fail_showed_info = std::move(info);
    Save();
}

bool User::HapticState() {
    if (!haptic_state) {
        // The configured default is stored on the first question, so a later change of the
        // configuration does not alter this player's setting.
        haptic_state = _hapticConfigProvider->GetConfigInstance().DefaultStateAndroid() ? "True" : "False";
        Save();
    }
    // Case is ignored, so "True" and "true" both mean on; any other text means off.
    std::string lower = *haptic_state;
    // The parameter is unsigned because std::tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "true";
}

void User::SetHapticState(bool flag) {
    haptic_state = flag ? "True" : "False";
    Save();
}

void User::SetLevelShouldBeResetValue(bool value) {
    if (value == level_should_be_reset) return;
    level_should_be_reset = value;
    Save();
}

// Marks the record dirty even for an unchanged value, unlike SetLevelShouldBeResetValue;
// WritePending then finds the same text and writes nothing.
void User::SetLevelShouldBeReset(bool flag) {
    level_should_be_reset = flag;
    Save();
}

// ---- daily ----

DailyChallengeData& User::DailyChallengeData() {
    if (!daily_challenge_data) {
        daily_challenge_data = std::make_shared<save::DailyChallengeData>();
        Save();
    }
    return *daily_challenge_data;
}

void User::UpdateDailyChallengeUnfinishedData(const DateTime& date, const std::string& levelId) {
    auto& daily = DailyChallengeData();
    // The reset comes first; after the update it would act on the new day's data.
    daily.GetUnfinishedDailyPlayData().Reset();
    daily.UpdateUnfinishedData(date, levelId);
    Save();
}

void User::UpdateForcedDailyData(bool flag) {
    DailyChallengeData().UpdateTodayForce(flag);
    Save();
}

void User::SetWordDataForShuffleDaily(std::vector<WordInfo> words) {
    // With no daily save to hold them, the words are dropped.
    if (auto* day = DailyChallengeData().GetLastSave()) day->SetWordData(std::move(words));
    Save();
}

// ---- bonus ----

BonusLevelSaveData& User::BonusLevelData() {
    if (!bonus_level_data) {
        bonus_level_data = std::make_shared<BonusLevelSaveData>();
        Save();
    }
    return *bonus_level_data;
}

// Each use defines a User method that runs one operation of the bonus record and saves. The first
// argument is the name in User, the second the name in the record; they often differ.
#define TESSALINE_BONUS_OP(NAME, CALL) \
    void User::NAME() {                \
        BonusLevelData().CALL();       \
        Save();                        \
    }
TESSALINE_BONUS_OP(IncrementBonusLevelProgress, IncrementProgress)
TESSALINE_BONUS_OP(IncrementLastTimeBonusLevels, IncrementLevelsSinceBonus)
TESSALINE_BONUS_OP(ResetLastTimeBonusLevels, ResetLevelsSinceBonus)
TESSALINE_BONUS_OP(ResetBonusLevelData, ResetData)
TESSALINE_BONUS_OP(AddBonusLevelMistake, AddMistake)
TESSALINE_BONUS_OP(AddUsedBroomBooster, AddUsedBroomBooster)
TESSALINE_BONUS_OP(AddBonusLevelUsedBooster, AddUsedBooster)
TESSALINE_BONUS_OP(AddBonusLevelSecondChance, AddSecondChance)
TESSALINE_BONUS_OP(ResetBonusLevelAnalyticsData, ResetAnalyticsData)
TESSALINE_BONUS_OP(SetBonusLevelRestartFlag, SetRestartFlag)
TESSALINE_BONUS_OP(ResetBonusLevelRestartFlag, ResetRestartFlag)
TESSALINE_BONUS_OP(ResetBonusLevelFailedFlag, ResetFailedFlag)
#undef TESSALINE_BONUS_OP

void User::ActivateBonusLevelFeature(int amount) {
    BonusLevelData().ActivateFeature(amount);
    Save();
}

void User::SaveStartedBonusLevelData(const std::string& levelId, const std::string& themes) {
    auto& bonus = BonusLevelData();
    // The old analytics are reset before the new ones are stored, so the reset does not touch the
    // data of the level just started.
    bonus.ResetAnalyticsData();
    bonus.SaveAnalyticData(levelId, themes);
    Save();
}

void User::SetBonusLevelFailedFlag(int levelNumber, const std::string& levelId, int seedId, bool generated,
                                   int hintsUsed, int mistakes, int secondChances, Placement placement,
                                   const std::string& categories, int wordsCount, const std::string& themes,
                                   int broomsUsed) {
    BonusLevelData().SetFailedFlag(levelNumber, levelId, seedId, generated, hintsUsed, mistakes, secondChances,
                                   placement, categories, wordsCount, themes, broomsUsed);
    Save();
}

// ---- events ----

EventData& User::EventData() {
    if (!event_data) {
        event_data = std::make_shared<save::EventData>();
        Save();
    }
    return *event_data;
}

// As for the bonus operations, but the method has the same name in User and in the event record,
// so one argument is enough.
#define TESSALINE_EVENT_OP0(NAME) \
    void User::NAME() {           \
        EventData().NAME();       \
        Save();                   \
    }
TESSALINE_EVENT_OP0(SetDefaultEventAsFinished)
TESSALINE_EVENT_OP0(CompleteEventTutorial)
TESSALINE_EVENT_OP0(CompleteEventHandTutorial)
TESSALINE_EVENT_OP0(ClearCollectedResourcesOnLevel)
TESSALINE_EVENT_OP0(ClearEventData)
TESSALINE_EVENT_OP0(ClearLevelResourcesInfo)
#undef TESSALINE_EVENT_OP0

void User::AddEventInfo(EventInfoPtr info) {
    EventData().AddEventInfo(std::move(info));
    Save();
}
void User::AddActiveEvent(EventInfoPtr info) {
    EventData().AddActiveEvent(std::move(info));
    Save();
}
void User::AddFinishedEvent(EventInfoPtr info) {
    EventData().AddFinishedEvent(std::move(info));
    Save();
}
void User::DeactivateEvent(const EventInfo& info) {
    EventInfo copy = info;  // the argument may be one of the records the operation removes
    EventData().DeactivateEvent(copy);
    Save();
}
void User::SetupFirstPlayLevel(const EventInfo& info) {
    // Copied as in DeactivateEvent, so the caller may pass a record that the event data itself
    // holds.
    EventInfo copy = info;
    EventData().SetupFirstPlayLevel(copy);
    Save();
}
void User::SetGoToEventClicked(bool state) {
    EventData().SetGoToEventClicked(state);
    Save();
}
void User::UpdateEndDate(const std::string& id, const DateTime& date) {
    EventData().UpdateEndDate(id, date);
    Save();
}
void User::CompleteGameplayTutorial(const std::string& id, bool showed) {
    EventData().CompleteGameplayTutorial(id, showed);
    Save();
}
void User::CompleteAnimationShowed(const std::string& id) {
    EventData().CompleteAnimationShowed(id);
    Save();
}
void User::SetUpEndedPopupShowValue(const std::string& id) {
    EventData().SetUpEndedPopupShowValue(id);
    Save();
}
void User::SetUpStartPopupShowValue(const std::string& id) {
    EventData().SetUpStartPopupShowValue(id);
    Save();
}
void User::FinishStage(const std::string& id, int stage) {
    EventData().FinishStage(id, stage);
    Save();
}
void User::FirstShow(const std::string& id, int stage) {
    EventData().FirstShow(id, stage);
    Save();
}
void User::ReceiveReward(const std::string& id, int stage) {
    EventData().ReceiveReward(id, stage);
    Save();
}
void User::SetUpResourcesOnLevel(const std::string& levelId, std::vector<int> counts) {
    EventData().SetUpResourcesOnLevel(levelId, std::move(counts));
    Save();
}
void User::UpdateResourcesOnLevel(int collected, int phase) {
    EventData().UpdateResourcesOnLevel(collected, phase);
    Save();
}
void User::CollectResources(int n) {
    EventData().CollectResourcesOnLevel(n);
    Save();
}
void User::UpdateResourcesOnLevel(int n) {
    EventData().UpdateResourcesOnLevel(n);
    Save();
}
void User::UpdateAllResources(int n) {
    EventData().UpdateAllResources(n);
    Save();
}
void User::UpdateEventScreenLastResourceCount(int n) {
    EventData().UpdateEventScreenLastResourceCount(n);
    Save();
}
void User::SetWinScreenEventInfo(std::shared_ptr<WinScreenEventInfo> info) {
    EventData().SetWinScreenEventInfo(std::move(info));
    Save();
}
void User::UpdateCollectedResourcesInWinEventInfo(int n) {
    // Without a win screen record there is nothing to update, and the amount is dropped.
    if (const auto& info = EventData().WinScreenEvent()) info->UpdateCollectedResources(n);
    Save();
}

std::vector<std::string>& User::DownloadedBundlesIds() {
    if (!downloaded_bundles) {
        downloaded_bundles.emplace();
        Save();
    }
    return *downloaded_bundles;
}

void User::AddDownloadedBundlesId(const std::string& id) {
    auto& ids = DownloadedBundlesIds();
    // An id is added only once, so RemoveDownloadedBundleId needs to erase just the first match.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    Save();
}

void User::RemoveDownloadedBundleId(const std::string& id) {
    auto& ids = DownloadedBundlesIds();
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) ids.erase(it);
    Save();
}

// ---- scores ----

ScoreData& User::ScoreData() {
    if (!score_data) {
        score_data = std::make_shared<save::ScoreData>();
        Save();
    }
    return *score_data;
}

// The score operations add no rule of their own: the score record does the work and Save stores
// it.
void User::SetupNewTodayScore(const DateTime& date, int score) {
    ScoreData().SetupNewTodayScore(date, score);
    Save();
}
void User::UpdateTodayScore(const DateTime& date, int score) {
    ScoreData().UpdateTodayScore(date, score);
    Save();
}
void User::SetupNewWeeklyScore(const DateTime& start, const DateTime& finish, int score) {
    ScoreData().SetupNewWeeklyScore(start, finish, score);
    Save();
}
void User::UpdateWeeklyScore(const DateTime& start, int score) {
    ScoreData().UpdateWeeklyScore(start, score);
    Save();
}
void User::SetupNewMonthlyScore(const DateTime& start, const DateTime& finish, int score) {
    ScoreData().SetupNewMonthlyScore(start, finish, score);
    Save();
}
void User::UpdateMonthlyScore(const DateTime& start, int score) {
    ScoreData().UpdateMonthlyScore(start, score);
    Save();
}

// Serves the score operations that take a single number; those with dates are written out above.
#define TESSALINE_SCORE_OP(NAME) \
    void User::NAME(int n) {     \
        ScoreData().NAME(n);     \
        Save();                  \
    }
TESSALINE_SCORE_OP(UpdateAllTimeScore)
TESSALINE_SCORE_OP(SetupCurrentLevelScore)
TESSALINE_SCORE_OP(SetupCurrentBonusDailyScore)
TESSALINE_SCORE_OP(SetupComboMultiplier)
TESSALINE_SCORE_OP(SetupComboBonusDailyMultiplier)
#undef TESSALINE_SCORE_OP

void User::ClearCurrentLevelScore() {
    ScoreData().ClearCurrentLevelScore();
    Save();
}
void User::ClearCurrentBonusDailyScore() {
    ScoreData().ClearCurrentBonusDailyScore();
    Save();
}

// ---- reset ----

void User::ClearData() {
    event_data.reset();
    fail_showed = false;
    tutorial_from_settings = false;
    is_like_tessaline_showed = false;
    dictionary_tutorial = false;
    terms_accepted = false;
    tutorial_finished = false;
    is_rated = false;
    previous_rate_view = 0;
    current_level_index = 0;
    _wonLevelIndex.reset();
    last_played_level_time_spent = 0;
    boosters.Clear();
    // Ends as an empty list, not as an absent one, whatever it was before.
    if (!game_tutorials_data) game_tutorials_data.emplace();
    game_tutorials_data->clear();
    shuffle_count.Clear();
    // This also asks for the event data, so a new, empty event record takes the place of the one
    // dropped at the top.
    ClearLevelProgress();
    ClearCurrentLevelScore();
    ClearCurrentBonusDailyScore();
    if (daily_challenge_data) daily_challenge_data->ResetData();
    auto& bonus = BonusLevelData();
    bonus.ResetData();
    bonus.ResetLevelIndexData();
}

bool User::IsTransactionGranted(const std::string& transactionId) const {
    return std::find(granted_transactions.begin(), granted_transactions.end(), transactionId) !=
           granted_transactions.end();
}

void User::AddGrantedTransaction(const std::string& transactionId) {
    if (IsTransactionGranted(transactionId)) return;
    granted_transactions.push_back(transactionId);
    constexpr std::size_t kKept = 500;
    // New ids go to the end, so the oldest are at the front: with 501 ids the first is removed. A
    // longer list from a stored save is cut to 500 in the same step.
    if (granted_transactions.size() > kKept)
        granted_transactions.erase(granted_transactions.begin(),
                                   granted_transactions.end() - static_cast<std::ptrdiff_t>(kKept));
    Save();
}

// Drops the sub-records themselves, where ClearData resets some of them in place, but keeps the
// haptic choice. It changes memory only and does not save, so the caller decides when the fresh
// record is written.
void User::ResetToFresh() {
    std::optional<std::string> haptic = haptic_state;
    current_level_index = 0;
    terms_accepted = false;
    tutorial_finished = false;
    is_rated = false;
    previous_rate_view = 0;
    previous_level_info.reset();
    level_progress.reset();
    daily_challenge_data.reset();
    bonus_level_data.reset();
    game_tutorials_data.reset();
    animation_played = false;
    event_data.reset();
    haptic_state = haptic;
    score_data.reset();
    garbage_category_data.reset();
    shuffle_count.Clear();
    broom_booster_count.Clear();
    boosters.Clear();
    fail_showed = false;
    fail_showed_info.reset();
    dictionary_tutorial = false;
    current_level_seed_number = 0;
    broom_booster_using = 0;
    tutorial_from_settings = false;
    is_like_tessaline_showed = false;
    last_played_level_time_spent = 0;
    last_played_level_time_spent_tutorial = 0;
    downloaded_bundles.reset();
    level_should_be_reset = false;
    granted_transactions.clear();
    // No level has index -1, so the next RefreshCachedLevelId asks the loader again, even for
    // index 0.
    _cachedLevelIndex = -1;
    _cachedLevelId.clear();
    _lastSeed = 0;
    // The win must be forgotten too, or the next CompleteLevel would count on from the index won
    // before the reset.
    _wonLevelIndex.reset();
    _wonLevel.reset();
}

}  // namespace tessaline::app::save
