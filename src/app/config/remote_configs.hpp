/*
 * Models a settings document as nested value records and tells a JSON visitor how to walk them.
 * The static Fields method of every record pairs stored keys with members, so a visitor can
 * descend from RemoteConfigs through its sections into their sub-records and lists. Members
 * missing from Fields are derived or cached, so after a load the GetPhases and SetAdaptedData
 * calls must run before those members mean anything. Const accessors hand out values or references
 * into the record, while the non-const section accessors of RemoteConfigs give the mutable access
 * that this second step needs.
 */
#pragma once

// The remote settings document: 24 plain section records and their sub-records.
//
// Stored fields are keyed by their field names (a mix of snake_case and a few camelCase keys). Derived fields
// (parsed dates and times, calendar and reward types, caches) are not part of the stored form; the adapter fills
// them after every load. Readers get sections through their providers and ask again whenever they need a value.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/config/config_time.hpp"
#include "app/content/level_records.hpp"
#include "app/save/json_record.hpp"

namespace tessaline::app::config {

using save::Json;

// The typed form of the strings in StageInfo::rewards. The numbers are pinned, so reordering the
// enumerators does not change them. A value-initialised RewardType is Puzzle, so growing a vector
// of these with resize adds Puzzle entries, not an "unknown" marker.
enum class RewardType : int { Puzzle = 0, Hint = 1 };
// Both calendar records start with this single value as their eventType, so the value alone cannot
// show whether the event_type text has been converted yet.
enum class CalendarEventType : int { RegularEvent = 0 };

// Splits at every "," keeping empty pieces and removes every blank character from each piece.
std::vector<std::string> SplitLanguages(const std::string& text);

// The shape used here (tag, stored members, const accessors, Fields) is repeated by the records
// below. A new stored setting needs both a member and a line in Fields: with the member alone the
// code still compiles, but a visitor driven by Fields never sees the key and the value stays at
// its default.
struct HintData {
    using JsonRecordTag = void;
    int reveal_word_group_hint_initial = 0;
    int reveal_word_group_hint_reward = 0;

    int RevealWordGroupHintInitial() const { return reveal_word_group_hint_initial; }
    int RevealWordGroupHintReward() const { return reveal_word_group_hint_reward; }

    // S is deduced with its constness, so this one list serves a visitor that writes into a record
    // and one that reads a const record. The visitor gets the key and a reference to the member
    // itself, not a copy. It is called as an lvalue on each line and never forwarded, because the
    // same visitor is used again for the next field. The quoted key is the stored form: renaming
    // the member is harmless, renaming the string breaks existing documents.
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("reveal_word_group_hint_initial", s.reveal_word_group_hint_initial);
        v("reveal_word_group_hint_reward", s.reveal_word_group_hint_reward);
    }
};

// Besides its stored switches this record carries a small run-time cache, so copying the record
// copies the remembered count as well, and a newly constructed one starts with nothing remembered.
struct ShuffleConfig {
    using JsonRecordTag = void;
    bool enable = false;
    int free_shuffle = 0;
    bool new_shuffle_logic = false;
    // Mutable so that the const GetShuffleBoosterCount can store its first answer. A call through
    // a const reference may therefore write, and threads that share one record need outside
    // synchronisation even though they only "read" it.
    mutable std::map<std::string, int> _boosterCounts;

    bool Enable() const { return enable; }
    // Reads the stored number directly, unlike GetShuffleBoosterCount. If free_shuffle is 3 at the
    // first count call and is later set to 5 in the same object, this answers 5 while the count
    // stays 3.
    int FreeShuffle() const { return free_shuffle; }
    bool NewShuffleLogic() const { return new_shuffle_logic; }
    // The first call keeps free_shuffle under "shuffleBooster"; later calls answer that value.
    int GetShuffleBoosterCount() const;

    // _boosterCounts has no line here, so a visitor neither stores it nor clears it when it fills
    // the same object again.
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("enable", s.enable);
        v("free_shuffle", s.free_shuffle);
        v("new_shuffle_logic", s.new_shuffle_logic);
    }
};

// The three numbers are kept exactly as given: nothing here checks that popup_start lies before
// popup_stop or that popup_interval is positive.
struct RateUsConfig {
    using JsonRecordTag = void;
    bool enable = false;
    int popup_start = 0;
    // The default is 0, so code that divides by the interval or takes a remainder with it has to
    // deal with zero first.
    int popup_interval = 0;
    int popup_stop = 0;

    bool Enable() const { return enable; }
    int PopupStart() const { return popup_start; }
    int PopupInterval() const { return popup_interval; }
    int PopupStop() const { return popup_stop; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("enable", s.enable);
        v("popup_start", s.popup_start);
        v("popup_interval", s.popup_interval);
        v("popup_stop", s.popup_stop);
    }
};

// Holds the same list twice, as the stored text "phases" and as the parsed numbers "Phases". The
// two names differ only in the case of the first letter, so a slip between them picks the other
// form.
struct OpenCategoriesData {
    using JsonRecordTag = void;
    // Kept as text, so comparing it with a numeric level number needs a conversion, and the empty
    // default is not a number.
    std::string level;
    // One string, not a JSON array. By the rule given at GetPhases, "3, 5 x 7" yields 3, 5 and 7,
    // with a warning for "x".
    std::string phases;

    const std::string& Level() const { return level; }
    const std::string& PhasesText() const { return phases; }
    // Empty until GetPhases has run. Assigning "phases" alone does not refresh it, so the parse
    // has to follow every change of the text.
    std::vector<int> Phases;  // derived by GetPhases
    // Fills Phases from "phases" (commas and blanks separate); a piece that is not an integer is skipped with a warning.
    void GetPhases();

    // Only the text is visited. Phases is left out because it can be rebuilt from the text, and
    // storing both would let them disagree.
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("level", s.level);
        v("phases", s.phases);
    }
};

// The switch and the list are independent: entries can be present while category_indicator is
// false, so a reader has to test the switch itself.
struct IndicatorConfig {
    using JsonRecordTag = void;
    bool category_indicator = false;
    std::vector<::tessaline::app::config::OpenCategoriesData> open_categories;

    bool CategoryIndicator() const { return category_indicator; }
    // Hands out const elements, on which the non-const GetPhases cannot be called. The parse has
    // to go through the open_categories member of a mutable record before readers use this list.
    const std::vector<::tessaline::app::config::OpenCategoriesData>& OpenCategories() const { return open_categories; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("category_indicator", s.category_indicator);
        v("open_categories", s.open_categories);
    }
};

struct LikePopupConfig {
    using JsonRecordTag = void;
    bool enable = false;
    int popup_start = 0;

    // Named Enabled, whereas the other records with an "enable" key call this accessor Enable.
    // Code written generically over the sections has to allow for that.
    bool Enabled() const { return enable; }
    int PopupStart() const { return popup_start; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("enable", s.enable);
        v("popup_start", s.popup_start);
    }
};

// Combines two stored switches with static number functions. The functions take only a level
// number and have no record to look at, so they cannot consult the switches; the caller has to
// check the matching switch first.
struct PercentStatisticsConfig {
    using JsonRecordTag = void;
    bool win_fakes_statistics = false;
    bool loose_fakes_statistics = false;

    bool WinFakesStatistics() const { return win_fakes_statistics; }
    bool LooseFakesStatistics() const { return loose_fakes_statistics; }
    // The smallest win number. It also bounds the other side: a win number of 50 leaves 100 - 50 =
    // 50, the largest loose number.
    static constexpr int MinWinValue = 50;
    // An exclusive bound, one above the largest win number of 90. With 90 the loose number is 100
    // - 90 = 10, so loose numbers run from 10 to 50.
    static constexpr int MaxWinValue = 91;
    // The sum of the win and loose numbers of one level, for example 73 and 27. Changing it
    // without the two bounds above would shift the loose range only.
    static constexpr int MaxValue = 100;
    // 50..90, fixed for a level number across calls and launches.
    static int GetWinStatisticNumber(int levelNumber);
    // 100 minus the win number of the same level.
    static int GetLooseStatisticNumber(int levelNumber);

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("win_fakes_statistics", s.win_fakes_statistics);
        v("loose_fakes_statistics", s.loose_fakes_statistics);
    }
};

// Twelve independent switches, all off in a default-constructed record. Nothing here ranks or
// combines them, so each caller asks for the one that fits its own transition.
struct InterPlacementConfig {
    using JsonRecordTag = void;
    bool game_onPlus = false;
    bool game_finish = false;
    bool main_start = false;
    bool pause_main = false;
    bool result_main = false;
    bool main_continue = false;
    bool pause_restart = false;
    bool outMoves_restart = false;
    bool outLives_restart = false;
    bool pause_backGame = false;
    bool result_start = false;
    bool daily_start = false;

    bool GameOnPlus() const { return game_onPlus; }
    bool GameFinish() const { return game_finish; }
    bool MainStart() const { return main_start; }
    bool PauseMain() const { return pause_main; }
    bool ResultMain() const { return result_main; }
    bool MainContinue() const { return main_continue; }
    bool PauseRestart() const { return pause_restart; }
    bool OutMovesRestart() const { return outMoves_restart; }
    bool OutLivesRestart() const { return outLives_restart; }
    bool PauseBackGame() const { return pause_backGame; }
    bool ResultStart() const { return result_start; }
    bool DailyStart() const { return daily_start; }

    // The keys mix snake_case with camelCase parts, as in "game_onPlus" and "outMoves_restart".
    // JSON keys are case-sensitive, so they must keep this exact spelling even though the
    // accessors use a uniform style.
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("game_onPlus", s.game_onPlus);
        v("game_finish", s.game_finish);
        v("main_start", s.main_start);
        v("pause_main", s.pause_main);
        v("result_main", s.result_main);
        v("main_continue", s.main_continue);
        v("pause_restart", s.pause_restart);
        v("outMoves_restart", s.outMoves_restart);
        v("outLives_restart", s.outLives_restart);
        v("pause_backGame", s.pause_backGame);
        v("result_start", s.result_start);
        v("daily_start", s.daily_start);
    }
};

struct ContactUsConfig {
    using JsonRecordTag = void;
    bool enable = false;
    std::string mail;
    // A JSON array of strings under a camelCase key, unlike the language settings in other
    // records, which pack their values into one string.
    std::vector<std::string> contactUsParameters;

    bool Enable() const { return enable; }
    // Empty by default and independent of the switch, so "enable" being true does not prove that
    // there is an address to use.
    const std::string& Mail() const { return mail; }
    const std::vector<std::string>& ContactUsParameters() const { return contactUsParameters; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("enable", s.enable);
        v("mail", s.mail);
        v("contactUsParameters", s.contactUsParameters);
    }
};

// Both texts start empty and are handed on unparsed. The record does not decide which of them
// takes precedence when both are filled; that choice stays with the reader.
struct UpdatePopupConfig {
    using JsonRecordTag = void;
    std::string update_popup_forced;
    std::string update_popup;
    bool every_time_show = false;

    const std::string& UpdatePopupForced() const { return update_popup_forced; }
    const std::string& UpdatePopup() const { return update_popup; }
    bool EveryTimeShow() const { return every_time_show; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("update_popup_forced", s.update_popup_forced);
        v("update_popup", s.update_popup);
        v("every_time_show", s.every_time_show);
    }
};

// Mixes on/off switches, counts and two unparsed texts. The numbers are not clamped, so negative
// or zero values from the document reach the readers as they are.
struct DailySettingsConfig {
    using JsonRecordTag = void;
    bool enable = false;
    bool force_start = false;
    bool level_for_reward = false;
    bool first_daily_interstitial_enable = false;
    int lifes = 0;
    int free_clues = 0;
    std::string localization;
    int start_after_level = 0;
    // The raw order text; this record offers no parsed form of it, so the reader has to split and
    // validate it.
    std::string level_order;

    bool Enable() const { return enable; }
    bool ForceStart() const { return force_start; }
    bool LevelForReward() const { return level_for_reward; }
    bool FirstDailyInterstitialEnable() const { return first_daily_interstitial_enable; }
    int Lifes() const { return lifes; }
    int FreeClues() const { return free_clues; }
    const std::string& Localization() const { return localization; }
    int StartAfterLevel() const { return start_after_level; }
    const std::string& LevelOrder() const { return level_order; }
    // Returns a new vector by value on each call, so the result outlives the record. In a loop,
    // keep it in a local: calling begin() and end() on two separate calls would mix iterators of
    // two different vectors.
    std::vector<std::string> GetLanguages() const;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("enable", s.enable);
        v("force_start", s.force_start);
        v("level_for_reward", s.level_for_reward);
        v("first_daily_interstitial_enable", s.first_daily_interstitial_enable);
        v("lifes", s.lifes);
        v("free_clues", s.free_clues);
        v("localization", s.localization);
        v("start_after_level", s.start_after_level);
        v("level_order", s.level_order);
    }
};

// Resembles the daily settings but has its own keys: "start_after" here against
// "start_after_level" there, and "levels_order" against "level_order". Copying a line between the
// two Fields lists needs these names adjusted.
struct BonusLevelsSettingsConfig {
    using JsonRecordTag = void;
    bool enable = false;
    int start_after = 0;
    int mistakes_limit = 0;
    // Zero is the default and is not treated specially here, so a reader that uses it as a divisor
    // or cycle length has to test for it.
    int levels_repeat = 0;
    std::string localization;
    std::string levels_order;

    bool Enable() const { return enable; }
    int StartAfter() const { return start_after; }
    int MistakesLimit() const { return mistakes_limit; }
    int LevelsRepeat() const { return levels_repeat; }
    const std::string& Localization() const { return localization; }
    const std::string& LevelsOrder() const { return levels_order; }
    // Builds its own vector for the caller, while Localization() refers to the string inside the
    // record and is valid only as long as that string is.
    std::vector<std::string> GetLanguages() const;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("enable", s.enable);
        v("start_after", s.start_after);
        v("mistakes_limit", s.mistakes_limit);
        v("levels_repeat", s.levels_repeat);
        v("localization", s.localization);
        v("levels_order", s.levels_order);
    }
};

// The section key and one of its inner keys are both "force_main_menu", so the flag sits at
// force_main_menu.force_main_menu in the document and is read as
// configs.ForceMainMenu().ForceMainMenu().
struct ForceMainMenuConfig {
    using JsonRecordTag = void;
    int force_main_menu_interval = 0;
    bool force_main_menu = false;

    int ForceMainMenuInterval() const { return force_main_menu_interval; }
    bool ForceMainMenu() const { return force_main_menu; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("force_main_menu_interval", s.force_main_menu_interval);
        v("force_main_menu", s.force_main_menu);
    }
};

// Collects settings used across the game, with no checks between them. For example,
// ad_minimum_level and banner_start_level are separate thresholds, and neither limits the other
// here.
struct GeneralSettingsConfig {
    using JsonRecordTag = void;
    bool tutorial_skip_enable = false;
    bool new_tutorial = false;
    int life_count = 0;
    // The one text in this record and the only stored field without a plain accessor of its own.
    // Despite the "enable" in its name it is a string, not a switch.
    std::string localization_enable;
    int ad_minimum_level = 0;
    int banner_start_level = 0;
    int plus_button_interstitial_interval = 0;
    int plus_button_interstitial_levels = 0;
    bool game_field = false;
    // InterTimeouts has members with the same names as this one and
    // plus_button_interstitial_interval. The keys do not clash because they lie in different JSON
    // objects, but this record does not know about the timed values; the reader chooses between
    // them.
    int inter_timeout = 0;
    bool hints_shop_enable = false;
    bool new_control_logic = false;

    bool TutorialSkipEnable() const { return tutorial_skip_enable; }
    bool NewTutorial() const { return new_tutorial; }
    int LifeCount() const { return life_count; }
    int AdMinimumLevel() const { return ad_minimum_level; }
    int BannerStartLevel() const { return banner_start_level; }
    int PlusButtonInterstitialInterval() const { return plus_button_interstitial_interval; }
    int PlusButtonInterstitialLevels() const { return plus_button_interstitial_levels; }
    bool GameField() const { return game_field; }
    int InterTimeout() const { return inter_timeout; }
    bool HintsShopEnable() const { return hints_shop_enable; }
    bool NewControlLogic() const { return new_control_logic; }
    std::vector<std::string> GetLanguages() const;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("tutorial_skip_enable", s.tutorial_skip_enable);
        v("new_tutorial", s.new_tutorial);
        v("life_count", s.life_count);
        v("localization_enable", s.localization_enable);
        v("ad_minimum_level", s.ad_minimum_level);
        v("banner_start_level", s.banner_start_level);
        v("plus_button_interstitial_interval", s.plus_button_interstitial_interval);
        v("plus_button_interstitial_levels", s.plus_button_interstitial_levels);
        v("game_field", s.game_field);
        v("inter_timeout", s.inter_timeout);
        v("hints_shop_enable", s.hints_shop_enable);
        v("new_control_logic", s.new_control_logic);
    }
};

// A wrapper around a single string. It keeps the section a JSON object, so further keys can be
// added beside "sequence" without changing the type of the section.
struct LevelSequenceConfig {
    using JsonRecordTag = void;
    std::string sequence;

    const std::string& Sequence() const { return sequence; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("sequence", s.sequence);
    }
};

// One step of an event: an amount to reach and the rewards for it. The reward names are stored as
// text and turned into RewardType values by whoever calls SetAdaptedData.
struct StageInfo {
    using JsonRecordTag = void;
    int resource_count = 0;
    std::vector<std::string> rewards;
    // A number of its own, not the length of "rewards". The two can differ, so loop over the list
    // by its own size.
    int reward_count = 0;

    int ResourceCount() const { return resource_count; }
    int RewardCount() const { return reward_count; }
    // Stays empty until SetAdaptedData is called. An empty list next to a non-empty "rewards"
    // therefore means that the names have not been converted, not that the stage gives nothing.
    std::vector<RewardType> rewardTypes;  // derived
    const std::vector<std::string>& RewardsText() const { return rewards; }
    const std::vector<RewardType>& RewardTypes() const { return rewardTypes; }
    // Replaces the whole list, so repeating it after a new load does not pile up old entries. The
    // argument is taken by value and moved in, which spares a copy when the caller passes a
    // temporary. The texts in "rewards" are not compared with it, so keeping the two in step is up
    // to the caller.
    void SetAdaptedData(std::vector<RewardType> types) { rewardTypes = std::move(types); }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("resource_count", s.resource_count);
        v("rewards", s.rewards);
        v("reward_count", s.reward_count);
    }
};

// Describes one event by its stages and by the amount of resource a level can hold. Calendar
// entries carry an event_id of their own, but this record does not look them up; matching ids is
// left to the reader.
struct Events {
    using JsonRecordTag = void;
    std::string id;
    std::string event_name;
    std::string resources_id;
    // Used as a range given by its two ends. ResourceCountForLevel looks at the first and last
    // entries only, so {2, 5, 9} behaves like {2, 9}.
    std::vector<int> resource_count_on_level;
    // Not applied by ResourceCountForLevel. A caller that wants the multiplied amount has to do so
    // itself, and with the default of 0 the product would be zero.
    int resource_multiplier = 0;
    std::vector<::tessaline::app::config::StageInfo> stages;

    const std::string& Id() const { return id; }
    const std::string& EventName() const { return event_name; }
    const std::string& ResourcesID() const { return resources_id; }
    const std::vector<int>& ResourceCountOnLevel() const { return resource_count_on_level; }
    int ResourceMultiplier() const { return resource_multiplier; }
    const std::vector<::tessaline::app::config::StageInfo>& Stages() const { return stages; }
    // A total drawn from [first, last) of resource_count_on_level; 0 for an empty list, the first entry when
    // first >= last. `draw(lo, hi)` answers a value in [lo, hi).
    template <class Draw>
    int ResourceCountForLevel(Draw&& draw) const {
        // Has to come first, because front() and back() on an empty vector are undefined
        // behaviour.
        if (resource_count_on_level.empty()) return 0;
        // A one-element list makes both ends the same entry: {4} gives lo = 4 and hi = 4, and the
        // next test then returns 4 as a fixed amount.
        int lo = resource_count_on_level.front(), hi = resource_count_on_level.back();
        // Keeps an empty or reversed range away from draw, which may assume lo < hi. For {8, 3}
        // the result is 8 and draw is not called, so no random number is used up.
        if (lo >= hi) return lo;
        // The last entry is exclusive: {3, 7} can give 3, 4, 5 or 6 but not 7. To allow 7, the
        // document has to hold {3, 8}.
        return draw(lo, hi);
    }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("id", s.id);
        v("event_name", s.event_name);
        v("resources_id", s.resources_id);
        v("resource_count_on_level", s.resource_count_on_level);
        v("resource_multiplier", s.resource_multiplier);
        v("stages", s.stages);
    }
};

// Events are kept in a plain list without an index, so duplicate ids are possible as far as this
// record is concerned, and a lookup by id is a search through the list.
struct RegularEventsConfig {
    using JsonRecordTag = void;
    bool enable = false;
    // The key names no unit; the accessor DownloadTimeSeconds is what tells readers that the
    // number counts seconds.
    int download_time = 0;
    std::vector<::tessaline::app::config::Events> events;

    bool Enable() const { return enable; }
    int DownloadTimeSeconds() const { return download_time; }
    // This method has the same name as the element type and hides it inside the struct. That is
    // why the type is written with its full namespace path: a bare "Events" used for the member
    // above would change its meaning once the method is declared, which C++ does not allow.
    const std::vector<::tessaline::app::config::Events>& Events() const { return events; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("enable", s.enable);
        v("download_time", s.download_time);
        v("events", s.events);
    }
};

// A calendar entry tied to a level and a duration rather than to fixed dates, so the only thing to
// derive is its type.
struct DefaultCalendarEvent {
    using JsonRecordTag = void;
    int start_after_level = 0;
    std::string event_id;
    int duration = 0;
    std::string event_type;

    int StartAfterLevel() const { return start_after_level; }
    const std::string& EventId() const { return event_id; }
    int Duration() const { return duration; }
    // Already a valid value before conversion, so nothing in this record shows a forgotten
    // SetAdaptedData call. EventTypeText() still gives the raw text for comparison.
    CalendarEventType eventType = CalendarEventType::RegularEvent;  // derived
    const std::string& EventTypeText() const { return event_type; }
    CalendarEventType EventType() const { return eventType; }
    void SetAdaptedData(CalendarEventType type) { eventType = type; }

    // Covers "event_type" but not eventType. The two names differ only in style, and adding the
    // derived one would put an enum into the stored form.
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("start_after_level", s.start_after_level);
        v("event_id", s.event_id);
        v("duration", s.duration);
        v("event_type", s.event_type);
    }
};

// A calendar entry with fixed start and end, each held as stored text and as a parsed value. The
// accessors ending in Text return the stored form, the others the derived one.
struct CalendarEvent {
    using JsonRecordTag = void;
    std::string event_id;
    std::string start_date;
    std::string end_date;
    std::string event_type;

    const std::string& EventId() const { return event_id; }
    CalendarEventType eventType = CalendarEventType::RegularEvent;  // derived
    // Empty until SetAdaptedData has run, so test it before dereferencing. Being wall-clock time,
    // it carries no zone: a start at 09:00 is reached at different instants by players in
    // different time zones.
    std::optional<CalendarDateTime> startDate;                      // derived, local wall-clock time
    std::optional<CalendarDateTime> endDate;                        // derived
    const std::string& StartDateText() const { return start_date; }
    const std::string& EndDateText() const { return end_date; }
    const std::string& EventTypeText() const { return event_type; }
    CalendarEventType EventType() const { return eventType; }
    const std::optional<CalendarDateTime>& StartDate() const { return startDate; }
    const std::optional<CalendarDateTime>& EndDate() const { return endDate; }
    // Takes values that are already parsed and sets all three together, so the dates are either
    // both present or both empty as long as they are changed through here only. It does not check
    // that start comes before end. A parse that fails in the caller before this call leaves the
    // earlier values in place.
    void SetAdaptedData(CalendarEventType type, CalendarDateTime start, CalendarDateTime end) {
        eventType = type;
        startDate = start;
        endDate = end;
    }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("event_id", s.event_id);
        v("start_date", s.start_date);
        v("end_date", s.end_date);
        v("event_type", s.event_type);
    }
};

// Keeps two separate lists, one of level-based entries and one of dated entries. Nothing here
// merges them or gives one priority over the other.
struct EventSystemCalendarConfig {
    using JsonRecordTag = void;
    std::vector<::tessaline::app::config::DefaultCalendarEvent> default_events;
    std::vector<::tessaline::app::config::CalendarEvent> calendar_events;

    const std::vector<::tessaline::app::config::DefaultCalendarEvent>& DefaultCalendarEvents() const {
        return default_events;
    }
    const std::vector<::tessaline::app::config::CalendarEvent>& CalendarEvents() const { return calendar_events; }
    // The first default entry, or null when there is none.
    const DefaultCalendarEvent* FirstDefaultEvent() const {
        // The order in the document decides which entry is first; start_after_level plays no part.
        // The pointer refers into the vector, so it must not be kept across a new load or any
        // change to default_events.
        return default_events.empty() ? nullptr : &default_events.front();
    }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("default_events", s.default_events);
        v("calendar_events", s.calendar_events);
    }
};

struct AnalyticsSettings {
    using JsonRecordTag = void;
    bool is_sending_to_appsflyer = false;

    bool IsSendingToAppsFlyer() const { return is_sending_to_appsflyer; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("is_sending_to_appsflyer", s.is_sending_to_appsflyer);
    }
};

// One switch for each kind of level, all off by default, so a document has to turn on each kind
// explicitly.
struct BoosterEnabledLevelTypeInfo {
    using JsonRecordTag = void;
    bool regular = false;
    bool daily = false;
    bool bonus = false;

    bool Regular() const { return regular; }
    bool Daily() const { return daily; }
    bool Bonus() const { return bonus; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("regular", s.regular);
        v("daily", s.daily);
        v("bonus", s.bonus);
    }
};

struct BroomBooster {
    using JsonRecordTag = void;
    int start_count = 0;
    int count_for_reward = 0;
    ::tessaline::app::config::BoosterEnabledLevelTypeInfo level_type;

    int StartCount() const { return start_count; }
    int CountForReward() const { return count_for_reward; }
    // level_type has no accessor, so this is the question readers ask, giving the kind of level in
    // place of picking one of the three switches themselves.
    bool BoosterEnabledForLevelType(levels::LevelType levelType) const;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("start_count", s.start_count);
        v("count_for_reward", s.count_for_reward);
        v("level_type", s.level_type);
    }
};

struct TrashCategoryConfig {
    using JsonRecordTag = void;
    ::tessaline::app::config::BroomBooster broom_booster;

    // As with Events(), the method name equals the type name and hides it within the struct, so
    // the type has to stay fully qualified here and at the member.
    const ::tessaline::app::config::BroomBooster& BroomBooster() const { return broom_booster; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("broom_booster", s.broom_booster);
    }
};

// Three independent switches; turning on one does not imply another, and combinations are not
// checked here.
struct AdsRemoteSettings {
    using JsonRecordTag = void;
    bool select_active_ads = false;
    bool select_profitable = false;
    bool show_select_analytics = false;

    bool SelectActiveAds() const { return select_active_ads; }
    bool SelectProfitable() const { return select_profitable; }
    bool ShowSelectAnalytics() const { return show_select_analytics; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("select_active_ads", s.select_active_ads);
        v("select_profitable", s.select_profitable);
        v("show_select_analytics", s.show_select_analytics);
    }
};

struct NotificationEventSettings {
    using JsonRecordTag = void;
    // Neither the key nor the accessor names a unit, so take it from the code that uses the value
    // before changing the number.
    int time_to_activation = 0;

    int TimeToActivation() const { return time_to_activation; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("time_to_activation", s.time_to_activation);
    }
};

struct HapticConfig {
    using JsonRecordTag = void;
    bool enable = false;
    // The starting state is stored for both platforms side by side, and the record does not look
    // at the platform it runs on. The caller picks the right accessor and combines it with
    // "enable" if it needs to.
    bool default_state_ios = false;
    bool default_state_android = false;

    bool Enable() const { return enable; }
    bool DefaultStateIos() const { return default_state_ios; }
    bool DefaultStateAndroid() const { return default_state_android; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("enable", s.enable);
        v("default_state_ios", s.default_state_ios);
        v("default_state_android", s.default_state_android);
    }
};

struct ScoreAndComboConfig {
    using JsonRecordTag = void;
    bool enable = false;
    int base_points = 0;

    bool Enable() const { return enable; }
    int BasePoints() const { return base_points; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("enable", s.enable);
        v("base_points", s.base_points);
    }
};

// The two floor types are plain integers with no enum or range check, so a value unknown to the
// reader arrives unchanged and needs handling there. The member names are camelCase because they
// match the stored keys.
struct FloorData {
    using JsonRecordTag = void;
    bool activateFloorLogic = false;
    int interstitialFloorType = 0;
    int rewardedFloorType = 0;

    bool ActivateFloorLogic() const { return activateFloorLogic; }
    int InterstitialFloorType() const { return interstitialFloorType; }
    int RewardedFloorType() const { return rewardedFloorType; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("activateFloorLogic", s.activateFloorLogic);
        v("interstitialFloorType", s.interstitialFloorType);
        v("rewardedFloorType", s.rewardedFloorType);
    }
};

// Ties two timing values to a part of the day. The texts are parsed by the record's own
// SetAdaptedData, which takes no arguments, unlike the methods of that name on the stage and
// calendar records.
struct InterTimeouts {
    using JsonRecordTag = void;
    std::string interval_start;
    std::string interval_end;
    int inter_timeout = 0;
    int plus_button_interstitial_interval = 0;

    int InterTimeout() const { return inter_timeout; }
    int PlusButtonInterstitialInterval() const { return plus_button_interstitial_interval; }
    // Empty until the texts are parsed, so test both ends before using the interval. No order
    // between the ends is promised: for 22:00 to 02:00 the end is the smaller time of day, and a
    // plain "start <= now && now < end" would match no time at all.
    std::optional<TimeOfDay> intervalStart;  // derived
    std::optional<TimeOfDay> intervalEnd;    // derived
    const std::string& IntervalStartText() const { return interval_start; }
    const std::string& IntervalEndText() const { return interval_end; }
    const std::optional<TimeOfDay>& IntervalStart() const { return intervalStart; }
    const std::optional<TimeOfDay>& IntervalEnd() const { return intervalEnd; }
    // Parses both texts; throws FormatException naming the text that is not a time of day.
    void SetAdaptedData();

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("interval_start", s.interval_start);
        v("interval_end", s.interval_end);
        v("inter_timeout", s.inter_timeout);
        v("plus_button_interstitial_interval", s.plus_button_interstitial_interval);
    }
};

// A list of intervals behind one switch. Overlaps are not excluded here, so a reader that stops at
// the first match makes the order in the document matter.
struct PrimeTimeTimeoutsConfig {
    using JsonRecordTag = void;
    bool enable = false;
    std::vector<::tessaline::app::config::InterTimeouts> timeouts;

    bool Enable() const { return enable; }
    // Gives const entries, whose SetAdaptedData cannot be called. Parsing therefore goes through
    // the timeouts member of a mutable record, and has to be done for every entry, since each
    // keeps its own pair of parsed times.
    const std::vector<::tessaline::app::config::InterTimeouts>& Timeouts() const { return timeouts; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("enable", s.enable);
        v("timeouts", s.timeouts);
    }
};

// The settings document: 24 sections, each under its JSON key, in declaration order.
struct RemoteConfigs {
    using JsonRecordTag = void;
    ::tessaline::app::config::HintData hint;
    ::tessaline::app::config::ShuffleConfig shuffle;
    ::tessaline::app::config::RateUsConfig rate_us;
    ::tessaline::app::config::IndicatorConfig indicator;
    ::tessaline::app::config::LikePopupConfig like_popup;
    ::tessaline::app::config::PercentStatisticsConfig percent_statistics;
    ::tessaline::app::config::InterPlacementConfig inters_placements;
    ::tessaline::app::config::ContactUsConfig contact_us;
    ::tessaline::app::config::UpdatePopupConfig update_popup;
    ::tessaline::app::config::DailySettingsConfig daily_levels_settings;
    ::tessaline::app::config::BonusLevelsSettingsConfig bonus_levels_settings;
    ::tessaline::app::config::ForceMainMenuConfig force_main_menu;
    ::tessaline::app::config::GeneralSettingsConfig general_settings;
    ::tessaline::app::config::LevelSequenceConfig level_sequence;
    ::tessaline::app::config::RegularEventsConfig regular_events;
    ::tessaline::app::config::EventSystemCalendarConfig event_system_calendar;
    ::tessaline::app::config::AnalyticsSettings analytics_settings;
    ::tessaline::app::config::TrashCategoryConfig trash_category;
    ::tessaline::app::config::AdsRemoteSettings ads_remote_settings;
    ::tessaline::app::config::NotificationEventSettings notification_event_settings;
    ::tessaline::app::config::HapticConfig haptic_config;
    ::tessaline::app::config::ScoreAndComboConfig score_and_combo;
    ::tessaline::app::config::FloorData floor;
    ::tessaline::app::config::PrimeTimeTimeoutsConfig prime_time_timeouts;

    ::tessaline::app::config::HintData& HintData() { return hint; }
    // Each section has such a pair of accessors: the const one is chosen on a const document and
    // allows reading only, the other lets the caller change the section in place. Both return
    // references into this object, so they must not outlive it. Many accessors share their name
    // with the section type and hide it inside the struct, hence the full namespace paths
    // throughout.
    const ::tessaline::app::config::HintData& HintData() const { return hint; }
    ::tessaline::app::config::ShuffleConfig& ShuffleConfig() { return shuffle; }
    // Read-only access to the section does not stop its GetShuffleBoosterCount from filling the
    // mutable cache inside this document.
    const ::tessaline::app::config::ShuffleConfig& ShuffleConfig() const { return shuffle; }
    ::tessaline::app::config::RateUsConfig& RateUsConfig() { return rate_us; }
    const ::tessaline::app::config::RateUsConfig& RateUsConfig() const { return rate_us; }
    ::tessaline::app::config::IndicatorConfig& Indicator() { return indicator; }
    const ::tessaline::app::config::IndicatorConfig& Indicator() const { return indicator; }
    ::tessaline::app::config::LikePopupConfig& LikePopupConfig() { return like_popup; }
    const ::tessaline::app::config::LikePopupConfig& LikePopupConfig() const { return like_popup; }
    ::tessaline::app::config::PercentStatisticsConfig& PercentStatisticsConfig() { return percent_statistics; }
    const ::tessaline::app::config::PercentStatisticsConfig& PercentStatisticsConfig() const {
        return percent_statistics;
    }
    ::tessaline::app::config::InterPlacementConfig& InterPlacementConfig() { return inters_placements; }
    const ::tessaline::app::config::InterPlacementConfig& InterPlacementConfig() const { return inters_placements; }
    ::tessaline::app::config::ContactUsConfig& ContactUsConfig() { return contact_us; }
    const ::tessaline::app::config::ContactUsConfig& ContactUsConfig() const { return contact_us; }
    ::tessaline::app::config::UpdatePopupConfig& UpdatePopupConfig() { return update_popup; }
    const ::tessaline::app::config::UpdatePopupConfig& UpdatePopupConfig() const { return update_popup; }
    ::tessaline::app::config::DailySettingsConfig& DailySettingsConfig() { return daily_levels_settings; }
    const ::tessaline::app::config::DailySettingsConfig& DailySettingsConfig() const { return daily_levels_settings; }
    ::tessaline::app::config::BonusLevelsSettingsConfig& BonusLevelsSettingsSettings() { return bonus_levels_settings; }
    // The name repeats "Settings" and matches neither the type name nor the key, which is
    // "bonus_levels_settings".
    const ::tessaline::app::config::BonusLevelsSettingsConfig& BonusLevelsSettingsSettings() const {
        return bonus_levels_settings;
    }
    ::tessaline::app::config::ForceMainMenuConfig& ForceMainMenu() { return force_main_menu; }
    const ::tessaline::app::config::ForceMainMenuConfig& ForceMainMenu() const { return force_main_menu; }
    ::tessaline::app::config::GeneralSettingsConfig& GeneralSettingsConfig() { return general_settings; }
    const ::tessaline::app::config::GeneralSettingsConfig& GeneralSettingsConfig() const { return general_settings; }
    ::tessaline::app::config::LevelSequenceConfig& LevelSequenceConfig() { return level_sequence; }
    const ::tessaline::app::config::LevelSequenceConfig& LevelSequenceConfig() const { return level_sequence; }
    ::tessaline::app::config::RegularEventsConfig& RegularEvents() { return regular_events; }
    const ::tessaline::app::config::RegularEventsConfig& RegularEvents() const { return regular_events; }
    ::tessaline::app::config::EventSystemCalendarConfig& EventSystemCalendar() { return event_system_calendar; }
    const ::tessaline::app::config::EventSystemCalendarConfig& EventSystemCalendar() const {
        return event_system_calendar;
    }
    ::tessaline::app::config::AnalyticsSettings& AnalyticsSettings() { return analytics_settings; }
    const ::tessaline::app::config::AnalyticsSettings& AnalyticsSettings() const { return analytics_settings; }
    ::tessaline::app::config::TrashCategoryConfig& TrashCategoryConfig() { return trash_category; }
    const ::tessaline::app::config::TrashCategoryConfig& TrashCategoryConfig() const { return trash_category; }
    ::tessaline::app::config::AdsRemoteSettings& AdsRemoteSettings() { return ads_remote_settings; }
    const ::tessaline::app::config::AdsRemoteSettings& AdsRemoteSettings() const { return ads_remote_settings; }
    ::tessaline::app::config::NotificationEventSettings& NotificationEventSettings() {
        return notification_event_settings;
    }
    const ::tessaline::app::config::NotificationEventSettings& NotificationEventSettings() const {
        return notification_event_settings;
    }
    ::tessaline::app::config::HapticConfig& HapticConfig() { return haptic_config; }
    const ::tessaline::app::config::HapticConfig& HapticConfig() const { return haptic_config; }
    ::tessaline::app::config::ScoreAndComboConfig& ScoreAndComboConfig() { return score_and_combo; }
    const ::tessaline::app::config::ScoreAndComboConfig& ScoreAndComboConfig() const { return score_and_combo; }
    ::tessaline::app::config::FloorData& Floor() { return floor; }
    const ::tessaline::app::config::FloorData& Floor() const { return floor; }
    ::tessaline::app::config::PrimeTimeTimeoutsConfig& PrimeTimeTimeoutsConfig() { return prime_time_timeouts; }
    const ::tessaline::app::config::PrimeTimeTimeoutsConfig& PrimeTimeTimeoutsConfig() const {
        return prime_time_timeouts;
    }

    // Visits whole sections, not single values, so the visitor has to recognise each one as a
    // record and go on with that record's own Fields. A new section needs its member, its accessor
    // pair and a line here; without the line it would keep its defaults whatever the document
    // says.
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("hint", s.hint);
        v("shuffle", s.shuffle);
        v("rate_us", s.rate_us);
        v("indicator", s.indicator);
        v("like_popup", s.like_popup);
        v("percent_statistics", s.percent_statistics);
        // The key is the plural "inters_placements", while the type and accessor say
        // InterPlacementConfig, so a search for one spelling misses the other.
        v("inters_placements", s.inters_placements);
        v("contact_us", s.contact_us);
        v("update_popup", s.update_popup);
        v("daily_levels_settings", s.daily_levels_settings);
        v("bonus_levels_settings", s.bonus_levels_settings);
        v("force_main_menu", s.force_main_menu);
        v("general_settings", s.general_settings);
        v("level_sequence", s.level_sequence);
        v("regular_events", s.regular_events);
        v("event_system_calendar", s.event_system_calendar);
        v("analytics_settings", s.analytics_settings);
        v("trash_category", s.trash_category);
        v("ads_remote_settings", s.ads_remote_settings);
        v("notification_event_settings", s.notification_event_settings);
        v("haptic_config", s.haptic_config);
        v("score_and_combo", s.score_and_combo);
        v("floor", s.floor);
        // The derived times inside this section are not filled by the visit itself. SetAdaptedData
        // has to follow for each entry, as it does for the other sections with derived members.
        v("prime_time_timeouts", s.prime_time_timeouts);
    }
};

}  // namespace tessaline::app::config
