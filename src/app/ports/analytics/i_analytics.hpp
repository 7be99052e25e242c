/*
 * Declares the records that carry event data and the abstract facade that takes them. A caller
 * fills a record and passes it by const reference to the matching operation, which returns
 * nothing, so no outcome comes back. Every field of a built-in or enumeration type has a default,
 * so a field left out is sent as a plausible value instead of failing. The records check nothing
 * themselves: consistent fields are the caller's task.
 */
#pragma once
// The game's analytics facade: one operation per event, each sending exactly one event (Firebase, Appsflyer and
// InHouse, less what AnalyticsServiceWrapper drops). The records are plain values made by the caller; the facade
// writes integers as decimal text, booleans "True"/"False", floats locale-free and enumerations by name, except
// the keys it sends typed (32-bit integers or booleans). Served by the backend module. Main thread only.
#include <optional>
#include <string>

#include "app/save/bonus_level_save_data.hpp"

namespace tessaline::app::ports::analytics {

struct SupportContactParams {
    std::string levelOrder;
};

struct SupportSendParams {
    std::string levelOrder;
    std::string sessionId;
};

struct SettingsLocaleParams {
    std::string locale;
    std::string dictionaryLocale;
};

// An aggregate, so positional initialisation depends on the field order. Four booleans stand next
// to each other here, and swapping two of them still compiles; naming the fields is the safer way
// to fill it.
struct StartLevelParams {
    // The numbers have gaps (2, 4, 7 and 8 are absent), so they cannot serve as array indexes or
    // be walked by counting. The facade writes the name, so renaming a member changes the reported
    // text.
    enum class Placement : int {
        NoLives = 0,
        NoMoves = 1,
        Pause = 3,
        Win = 5,
        Main = 6,
        Calendar = 9,
        EventScreen = 10
    };
    Placement placement = Placement::Main;
    int levelOrder = 0;
    std::string levelId;
    int seedId = 0;
    bool randomLevel = false;
    bool dailyLevel = false;
    bool adsRemoved = false;
    // Nothing ties this flag to bonusLevelTheme, nor regularEvent to regularEventName; the caller
    // sets both halves of each pair.
    bool bonusLevel = false;
    std::string bonusLevelTheme;
    bool regularEvent = false;
    std::string regularEventName;
    int broomAmount = 0;
    // None: the stored "Local" at sending.
    std::optional<std::string> local;
};

// Smaller than StartLevelParams: it has no placement, seed or level-kind flags, so a continue
// event cannot tell a daily level from a regular one by a flag.
struct ContinueLevelParams {
    int levelOrder = 0;
    std::string levelId;
    std::string wordsGroups;
};

// Holds the same fields as FailLevelParams except that it has `local` and no placement. A counter
// added for finished levels usually has to be added there too if both outcomes are to be compared.
struct FinishLevelParams {
    int levelOrder = 0;
    std::string levelId;
    int seedId = 0;
    int hintsUse = 0;
    // Whole seconds, unlike the float secCount of the tutorial records.
    int secCount = 0;
    int mistakes = 0;
    int secondChance = 0;
    bool adsRemoved = false;
    bool randomLevel = false;
    int wordsCount = 0;
    std::string wordsGroups;
    bool dailyLevel = false;
    int shuffleBoosterUse = 0;
    bool bonusLevel = false;
    std::string bonusLevelTheme;
    bool regularEvent = false;
    std::string regularEventName;
    int broomAmount = 0;
    int broomUse = 0;
    int pointsEarned = 0;
    int comboMultiplier = 0;
    int bestScore = 0;
    // None: the stored "Local" at sending.
    std::optional<std::string> local;
};

// Has no `local` field, so a caller cannot override the stored value through this record as it can
// for a start or a finish.
struct FailLevelParams {
    int levelOrder = 0;
    std::string levelId;
    int seedId = 0;
    int hintsUse = 0;
    int secCount = 0;
    int mistakes = 0;
    int secondChance = 0;
    // A type of the save code, separate from StartLevelParams::Placement; a value of one cannot be
    // assigned to the other without a cast, and equal numbers need not mean the same placement.
    save::Placement placement = save::Placement::NoLives;
    bool adsRemoved = false;
    bool randomLevel = false;
    int wordsCount = 0;
    std::string wordsGroups;
    bool dailyLevel = false;
    int shuffleBoosterUse = 0;
    bool bonusLevel = false;
    std::string bonusLevelTheme;
    bool regularEvent = false;
    std::string regularEventName;
    int broomAmount = 0;
    int broomUse = 0;
    int pointsEarned = 0;
    int comboMultiplier = 0;
    int bestScore = 0;
};

// Of "g_tutorial_step" and "g_tutorial_skipped".
struct TutorialStepParams {
    enum class TutorialStepPlacement : int { Install = 0, Settings = 1, Level = 2, Unknown = 3 };
    enum class Type : int { Game = 0, BonusLevel = 1, EventWithResource = 2 };
    // Starts as Unknown, so a caller that forgets the placement is visible in the data, while a
    // forgotten type reads as Game.
    TutorialStepPlacement placement = TutorialStepPlacement::Unknown;
    int stepOrder = 0;
    // Keeps fractions: 12.5f is written as "12.5" and 3.0f as "3".
    float secCount = 0.0f;
    bool adsRemoved = false;
    Type type = Type::Game;
};

// Names the level by its order but has no placement or type, so it cannot stand in for
// TutorialStepParams.
struct DailyTutorialStepParams {
    int levelOrder = 0;
    int stepOrder = 0;
    float secCount = 0.0f;
    bool adsRemoved = false;
};

struct SecondChanceShowParams {
    int levelOrder = 0;
    std::string levelId;
    bool randomLevel = false;
    bool adsRemoved = false;
};

// Not SecondChanceShowParams with fields appended: the action comes first, so a positional
// initialiser cannot be copied from one to the other.
struct SecondChanceActionParams {
    enum class Action : int { SecondChance = 0, Restart = 1, NoLives = 2, Unknown = 3 };
    // The default is NoLives, neither the zero member nor Unknown. A record whose action was not
    // set therefore looks like a real NoLives action.
    Action action = Action::NoLives;
    int levelOrder = 0;
    std::string levelId;
    bool randomLevel = false;
    bool adsRemoved = false;
    bool dailyLevel = false;
    bool bonusLevel = false;
    std::string bonusLevelTheme;
};

struct RateUsShowParams {
    int levelOrder = 0;
};

// The default action is RateUs, so the closing path must set Close itself or it is reported as a
// rating.
struct RateUsParams {
    enum class Action : int { RateUs = 0, Close = 1 };
    int levelOrder = 0;
    Action action = Action::RateUs;
    bool adsRemoved = false;
};

struct LikePopupParamsShow {
    int levelOrder = 0;
};

// Here too the default is the positive answer; the path for AskMeLater has to set it.
struct LikePopupParams {
    enum class Action : int { Yes = 0, AskMeLater = 1 };
    int levelOrder = 0;
    Action action = Action::Yes;
    bool adsRemoved = false;
};

// The one record with undoBoosterUse. It has no randomLevel or seedId, so a skipped random level
// is not marked as such.
struct SkipLevelParams {
    int levelOrder = 0;
    std::string levelId;
    int hintsUse = 0;
    int secCount = 0;
    int mistakes = 0;
    bool adsRemoved = false;
    bool dailyLevel = false;
    bool bonusLevel = false;
    std::string bonusLevelTheme;
    int shuffleBoosterUse = 0;
    int undoBoosterUse = 0;
};

struct DailyChallengeCalendarShowParams {
    int levelOrder = 0;
    bool adsRemoved = false;
};

struct DailyChallengeCalendarActionParams {
    int levelOrder = 0;
    // Free text, not an enumeration: the compiler catches no misspelling, and a different spelling
    // counts as a different action.
    std::string actionDone;
    bool adsRemoved = false;
};

struct DailyChallengeTutorialParams {
    int levelOrder = 0;
    bool adsRemoved = false;
};

// Goes with the popup's action event, while DailyChallengeTutorialParams goes with its show event.
// The action is free text and empty unless set.
struct DailyChallengeTutorialParamsSecond {
    int levelOrder = 0;
    bool adsRemoved = false;
    std::string action;
};

struct NoAdsButtonParams {
    int levelOrder = 0;
};

struct ShopShowParams {
    // A separate set from the other Placement enumerations, and numbered differently: Main is 0
    // here but 6 in StartLevelParams.
    enum class Placement : int { Main = 0, Level = 1, DailyLevel = 2, BonusLevel = 3 };
    int levelOrder = 0;
    std::string levelId;
    Placement placement = Placement::Main;
};

struct ShuffleShowParams {
    int levelOrder = 0;
    std::string levelId;
    bool randomLevel = false;
    bool adsRemoved = false;
};

// Begins with the fields of ShuffleShowParams in the same order and adds the action last, so the
// values gathered for the show event can be reused.
struct ShuffleActionParams {
    enum class Action : int { Shuffle = 0, Restart = 1 };
    int levelOrder = 0;
    std::string levelId;
    bool randomLevel = false;
    bool adsRemoved = false;
    Action action = Action::Shuffle;
};

// Of "g_inapp_buy_hints".
struct IanppParams {
    int levelOrder = 0;
    std::string levelId;
    std::string offerType;
    int offerCounter = 0;
};

struct UpdatePopupShowParams {
    bool forced = false;
};

// The lower-case names are the text the facade writes, so changing their case to match the other
// enumerations would change the reported values.
enum class UpdateAction : int { button = 0, cancel = 1 };

struct UpdatePopupParams {
    bool forced = false;
    UpdateAction updateAction = UpdateAction::button;
};

struct BonusShowPopupParams {
    int levelOrder = 0;
    std::string bonusLevelTheme;
    bool adsRemoved = false;
};

struct BonusActionPopupParams {
    enum class Action : int { Unlock = 0, Close = 1 };
    int levelOrder = 0;
    std::string bonusLevelTheme;
    Action action = Action::Unlock;
    bool adsRemoved = false;
};

struct RegularEventShowParams {
    std::string regularEventName;
    int regularEventRewardNumber = 0;
    std::string rewardType;
    int resourceCount = 0;
};

// The same four fields as RegularEventShowParams plus the action, which reads as Close unless set.
struct RegularEventActionParams {
    enum class Action : int { Close = 0, Get = 1, Play = 2 };
    std::string regularEventName;
    int regularEventRewardNumber = 0;
    std::string rewardType;
    int resourceCount = 0;
    Action action = Action::Close;
};

// Names the user-acquisition milestone: Level is a level number, a minute count or a start count, Day the
// window's day.
struct UAFinishLevelParams {
    // The operation decides what the number means: Level 20 and Day 0 give "ua_finish_level_20_d0"
    // from g_finish_concrete_level_zero_day but "ua_playtime_20min_d0" from g_playtime.
    int Level = 0;
    int Day = 0;
};

struct AfPurchaseParams {
    std::string afCurrency;
    std::string afContentId;
    // Carried as text, so the caller fixes the digits and the decimal separator; the record does
    // no rounding or formatting.
    std::string afRevenue;
    bool afValidated = false;
    // Sent as "1.00000".
    int afQuantity = 0;
};

struct AppLoginParams {
    std::string localeName;
    std::string abTestID;
    std::string segmentTitle;
    int userID = 0;
};

// Declared outside the records because the show and the action record share it.
enum class ScreenPlacement : int { Main = 0, Collection = 1 };

struct ScreenShowParams {
    std::string feature;
    ScreenPlacement placement = ScreenPlacement::Main;
};

struct ScreenActionParams {
    enum class Action : int { Close = 0, Open = 1 };
    std::string feature;
    ScreenPlacement placement = ScreenPlacement::Main;
    Action action = Action::Close;
};

struct ChangeHapticParams {
    bool hapticNew = false;
    int levelOrder = 0;
};

// Carries the level and its kind but no number of rows, so several additions can be told apart
// only as separate events.
struct RowsAddedParams {
    int levelOrder = 0;
    std::string levelId;
    bool randomLevel = false;
    bool adsRemoved = false;
    bool dailyLevel = false;
    bool bonusLevel = false;
    std::string bonusLevelTheme;
    // None: the stored "Local" at sending.
    std::optional<std::string> local;
};

// Every operation but the destructor is pure virtual, so a new event must be implemented in each
// concrete class before that class can be created.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void t_support_contact(const SupportContactParams& params) = 0;
    virtual void t_support_send(const SupportSendParams& params) = 0;
    virtual void g_settings_locale(const SettingsLocaleParams& params) = 0;
    virtual void g_start_level(const StartLevelParams& params) = 0;
    virtual void g_continue_game(const ContinueLevelParams& params) = 0;
    virtual void g_finish_level(const FinishLevelParams& params) = 0;
    virtual void g_fail_level(const FailLevelParams& params) = 0;
    // Shares its record type with g_tutorial_skipped, so the compiler cannot notice when the wrong
    // one of the two is called.
    virtual void g_tutorial_step(const TutorialStepParams& params) = 0;
    virtual void g_daily_tutorial_step(const DailyTutorialStepParams& params) = 0;
    virtual void g_tutorial_skipped(const TutorialStepParams& params) = 0;
    // Show and action events are separate calls. The interface keeps no link between them, so the
    // caller sends both and fills the common fields alike.
    virtual void g_second_chance_show(const SecondChanceShowParams& params) = 0;
    virtual void g_second_chance_action(const SecondChanceActionParams& params) = 0;
    virtual void g_rateus_show(const RateUsShowParams& params) = 0;
    virtual void g_rateus_popup_action(const RateUsParams& params) = 0;
    virtual void g_like_popup_show(const LikePopupParamsShow& params) = 0;
    virtual void g_like_popup_action(const LikePopupParams& params) = 0;
    // Takes no record, so the caller has no level or player data to supply.
    virtual void d_delete_my_data() = 0;
    virtual void g_skip_level(const SkipLevelParams& params) = 0;
    virtual void g_calendar_show(const DailyChallengeCalendarShowParams& params) = 0;
    virtual void g_calendar_action(const DailyChallengeCalendarActionParams& params) = 0;
    virtual void g_daily_announce_popup_show(const DailyChallengeTutorialParams& params) = 0;
    virtual void g_daily_announce_popup_action(const DailyChallengeTutorialParamsSecond& params) = 0;
    virtual void g_noads_button(const NoAdsButtonParams& params) = 0;
    virtual void g_shop_show(const ShopShowParams& params) = 0;
    virtual void g_shuffle_show(const ShuffleShowParams& params) = 0;
    virtual void g_shuffle_action(const ShuffleActionParams& params) = 0;
    virtual void g_inapp_buy_hints(const IanppParams& params) = 0;
    virtual void g_update_show(const UpdatePopupShowParams& params) = 0;
    virtual void g_update_action(const UpdatePopupParams& params) = 0;
    virtual void g_bonus_show(const BonusShowPopupParams& params) = 0;
    virtual void g_bonus_action(const BonusActionPopupParams& params) = 0;
    virtual void g_regular_event_show(const RegularEventShowParams& params) = 0;
    virtual void g_regular_event_action(const RegularEventActionParams& params) = 0;
    // "ua_playtime_more_60_min".
    virtual void g_zero_day_playtime() = 0;
    // "ua_finish_level_{Level}_d{Day}", no parameters.
    virtual void g_finish_concrete_level_zero_day(const UAFinishLevelParams& params) = 0;
    // "ua_level_starts_{Level}_d{Day}", no parameters.
    virtual void g_number_of_starts(const UAFinishLevelParams& params) = 0;
    // "ua_playtime_{Level}min_d{Day}", no parameters.
    virtual void g_playtime(const UAFinishLevelParams& params) = 0;
    // The record's afValidated starts as false, so a validated purchase has to be marked by the
    // caller.
    virtual void af_purchase(const AfPurchaseParams& params) = 0;
    // Unused: the start-up sends "app_login" through AnalyticsServiceWrapper with its own keys and flags.
    virtual void app_login(const AppLoginParams& params) = 0;
    virtual void g_screen_show(const ScreenShowParams& params) = 0;
    virtual void g_screen_action(const ScreenActionParams& params) = 0;
    virtual void s_change_haptic(const ChangeHapticParams& params) = 0;
    virtual void g_rows_added(const RowsAddedParams& params) = 0;
};

}  // namespace tessaline::app::ports::analytics
