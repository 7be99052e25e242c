/*
 * Turns typed analytics records into named events with ordered key and value lists. An operation
 * builds its parameters inline or through a ToDictionary overload, then passes them to Send, which
 * adds the default destinations and calls the wrapper. Small helpers fix the form of a value: Text
 * makes a string, Int keeps a number and Name replaces an enumeration value by its label. Start,
 * finish and rows-added events also carry a locale text, read from the key-value store when the
 * record has none. Keys and value forms are what the receivers see, so swapping Text for Int
 * changes the event even though the number stays the same.
 */
#include "services/backend/analytics/analytics.hpp"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include <fmt/format.h>

#include "app/device/localization_service.hpp"

namespace tessaline::services::backend::analytics {

namespace {

using ports::AnalyticsParams;
using ports::AnalyticsValue;

// Makes a count travel as a string: 12 becomes "12". The choice between this and Int is made per
// event, not per key: level_order is text in g_start_level but a number in g_rows_added.
std::string Text(int value) { return std::to_string(value); }
// A bool argument matches this overload exactly and so does not convert to int. Flags therefore
// get the wording of BoolText instead of passing through the integer overload.
std::string Text(bool value) { return ports::BoolText(value); }
// Keeps the value numeric, as a 32-bit integer, where Text would turn it into a string.
AnalyticsValue Int(int value) { return static_cast<std::int32_t>(value); }

using Names = std::initializer_list<std::pair<int, const char*>>;

// An enumeration by its member's name; a value outside it as none or as its number.
template <class E>
AnalyticsValue EnumName(E value, Names names, bool noneWhenUnknown) {
    // Entries are matched by number and not by position, so a table may have gaps and may list its
    // members in any order.
    const int number = static_cast<int>(value);
    for (const auto& [n, name] : names)
        if (n == number) return std::string(name);
    // The flag picks what an unlisted value turns into. The number 2 is in neither placement table
    // below: as a start-level placement it becomes an empty value, as a save placement it becomes
    // the text "2".
    if (noneWhenUnknown) return std::monostate{};
    return std::to_string(number);
}

// The numbers 2, 4, 7 and 8 have no label here and give an empty value. A new member of the
// enumeration needs an entry, or its events carry no placement.
AnalyticsValue Name(ports::StartLevelParams::Placement v) {
    return EnumName(
        v,
        {{0, "NoLives"}, {1, "NoMoves"}, {3, "Pause"}, {5, "Win"}, {6, "Main"}, {9, "Calendar"}, {10, "EventScreen"}},
        true);
}
// Pause is 4 in this enumeration and 3 in the start-level one, so the two tables cannot be merged.
// Unlisted values go out as their number.
AnalyticsValue Name(app::save::Placement v) {
    return EnumName(v, {{0, "NoLives"}, {1, "NoMoves"}, {4, "Pause"}}, false);
}
// "Unknown" is a listed label for 3. It differs from an unlisted number such as 4, which gives an
// empty value.
AnalyticsValue Name(ports::TutorialStepParams::TutorialStepPlacement v) {
    return EnumName(v, {{0, "Install"}, {1, "Settings"}, {2, "Level"}, {3, "Unknown"}}, true);
}
AnalyticsValue Name(ports::TutorialStepParams::Type v) {
    return EnumName(v, {{0, "Game"}, {1, "BonusLevel"}, {2, "EventWithResource"}}, true);
}
AnalyticsValue Name(ports::SecondChanceActionParams::Action v) {
    return EnumName(v, {{0, "SecondChance"}, {1, "Restart"}, {2, "NoLives"}, {3, "Unknown"}}, true);
}
// With the last argument false, an action added to the enumeration but not to the table still
// shows up, as its number: 2 would be sent as "2".
AnalyticsValue Name(ports::RateUsParams::Action v) { return EnumName(v, {{0, "RateUs"}, {1, "Close"}}, false); }
AnalyticsValue Name(ports::LikePopupParams::Action v) { return EnumName(v, {{0, "Yes"}, {1, "AskMeLater"}}, false); }
AnalyticsValue Name(ports::ShopShowParams::Placement v) {
    return EnumName(v, {{0, "Main"}, {1, "Level"}, {2, "DailyLevel"}, {3, "BonusLevel"}}, false);
}
AnalyticsValue Name(ports::ShuffleActionParams::Action v) {
    return EnumName(v, {{0, "Shuffle"}, {1, "Restart"}}, false);
}
// These labels are lower case, unlike those of the other tables. Receivers compare text, so the
// spelling has to stay.
AnalyticsValue Name(ports::UpdateAction v) { return EnumName(v, {{0, "button"}, {1, "cancel"}}, false); }
AnalyticsValue Name(ports::BonusActionPopupParams::Action v) {
    return EnumName(v, {{0, "Unlock"}, {1, "Close"}}, false);
}
AnalyticsValue Name(ports::RegularEventActionParams::Action v) {
    return EnumName(v, {{0, "Close"}, {1, "Get"}, {2, "Play"}}, false);
}
AnalyticsValue Name(ports::ScreenPlacement v) { return EnumName(v, {{0, "Main"}, {1, "Collection"}}, false); }
AnalyticsValue Name(ports::ScreenActionParams::Action v) { return EnumName(v, {{0, "Close"}, {1, "Open"}}, false); }

// The whole parameter list for events that report nothing but the level order, which travels as
// text.
AnalyticsParams LevelOrder(int levelOrder) { return {{"level_order", Text(levelOrder)}}; }

}  // namespace

// The seed goes out under the key pattern_id. storedLocal is used only if the record has no locale
// of its own. Among the counts here, broom_amount alone stays a number; level_order and the seed
// are text.
AnalyticsParams ToDictionary(const ports::StartLevelParams& p, const std::string& storedLocal) {
    return {{"placement", Name(p.placement)},
            {"level_order", Text(p.levelOrder)},
            {"level_id", p.levelId},
            {"local", p.local.value_or(storedLocal)},
            {"pattern_id", Text(p.seedId)},
            {"random_level", Text(p.randomLevel)},
            {"daily_level", Text(p.dailyLevel)},
            {"ads_removed", Text(p.adsRemoved)},
            {"bonus_level", Text(p.bonusLevel)},
            {"bonus_level_theme", p.bonusLevelTheme},
            {"regular_event", Text(p.regularEvent)},
            {"regular_event_name", p.regularEventName},
            {"broom_amount", Int(p.broomAmount)}};
}

// Mixes two value forms. Hints, seconds, mistakes, second chances, words and shuffles are text,
// while the broom counts, points, combo multiplier and best score are numbers. A new count should
// follow the form its receiver expects for that key.
AnalyticsParams ToDictionary(const ports::FinishLevelParams& p, const std::string& storedLocal) {
    return {{"level_order", Text(p.levelOrder)},      {"level_id", p.levelId},
            {"local", p.local.value_or(storedLocal)}, {"pattern_id", Text(p.seedId)},
            {"hints_use", Text(p.hintsUse)},          {"sec_count", Text(p.secCount)},
            {"mistakes_done", Text(p.mistakes)},      {"second_chance", Text(p.secondChance)},
            {"ads_removed", Text(p.adsRemoved)},      {"random_level", Text(p.randomLevel)},
            {"words_groups", p.wordsGroups},          {"words_count", Text(p.wordsCount)},
            {"daily_level", Text(p.dailyLevel)},      {"shuffle_use", Text(p.shuffleBoosterUse)},
            {"bonus_level", Text(p.bonusLevel)},      {"bonus_level_theme", p.bonusLevelTheme},
            {"regular_event", Text(p.regularEvent)},  {"regular_event_name", p.regularEventName},
            {"broom_amount", Int(p.broomAmount)},     {"broom_use", Int(p.broomUse)},
            {"points_earned", Int(p.pointsEarned)},   {"combo_multiplier", Int(p.comboMultiplier)},
            {"best_score", Int(p.bestScore)}};
}

// Close to the finish dictionary, but it adds the placement and has no "local" key. That is why it
// takes no stored text and g_fail_level never reads the store.
AnalyticsParams ToDictionary(const ports::FailLevelParams& p) {
    return {{"level_order", Text(p.levelOrder)},     {"level_id", p.levelId},
            {"pattern_id", Text(p.seedId)},          {"random_level", Text(p.randomLevel)},
            {"hints_use", Text(p.hintsUse)},         {"sec_count", Text(p.secCount)},
            {"mistakes_done", Text(p.mistakes)},     {"second_chance", Text(p.secondChance)},
            {"placement", Name(p.placement)},        {"ads_removed", Text(p.adsRemoved)},
            {"words_groups", p.wordsGroups},         {"words_count", Text(p.wordsCount)},
            {"daily_level", Text(p.dailyLevel)},     {"shuffle_use", Text(p.shuffleBoosterUse)},
            {"bonus_level", Text(p.bonusLevel)},     {"bonus_level_theme", p.bonusLevelTheme},
            {"regular_event", Text(p.regularEvent)}, {"regular_event_name", p.regularEventName},
            {"broom_amount", Int(p.broomAmount)},    {"broom_use", Int(p.broomUse)},
            {"points_earned", Int(p.pointsEarned)},  {"combo_multiplier", Int(p.comboMultiplier)},
            {"best_score", Int(p.bestScore)}};
}

// Shared by g_tutorial_step and g_tutorial_skipped, so a key changed here changes both events and
// only the event name tells them apart. The seconds are formatted by FloatText, whereas the level
// events send theirs through the integer Text.
AnalyticsParams ToDictionary(const ports::TutorialStepParams& p) {
    return {{"placement", Name(p.placement)},
            {"step_order", Text(p.stepOrder)},
            {"sec_count", ports::FloatText(p.secCount)},
            {"ads_removed", Text(p.adsRemoved)},
            {"type", Name(p.type)}};
}

// The level order is a number here, though the start, finish and fail dictionaries send it as
// text. The locale follows the same fallback rule as in the start event.
AnalyticsParams ToDictionary(const ports::RowsAddedParams& p, const std::string& storedLocal) {
    return {{"level_order", Int(p.levelOrder)},    {"level_id", p.levelId},
            {"random_level", Text(p.randomLevel)}, {"local", p.local.value_or(storedLocal)},
            {"ads_removed", Text(p.adsRemoved)},   {"daily_level", Text(p.dailyLevel)},
            {"bonus_level", Text(p.bonusLevel)},   {"bonus_level_theme", p.bonusLevelTheme}};
}

// The one way out to the wrapper for the operations below. They all get the same default
// destinations, so sending one event elsewhere needs another parameter here. The list is taken by
// value and moved on, which spares a copy of the temporaries the callers pass.
void Analytics::Send(const std::string& name, AnalyticsParams params) {
    _wrapper->SendEvent(name, std::move(params), ports::DefaultAnalyticsTypes);
}

// Reads the store at each call and keeps no copy, so a locale saved between two events shows up in
// the second one.
std::string Analytics::StoredLocal() const { return _store->GetString(app::device::kLocalKey, ""); }

// The level order is passed as the record holds it, without Text or Int, so the type of the field
// decides the form that is sent.
void Analytics::t_support_contact(const ports::SupportContactParams& p) {
    Send("t_support_contact", {{"level_order", p.levelOrder}});
}

void Analytics::t_support_send(const ports::SupportSendParams& p) {
    Send("t_support_send", {{"level_order", p.levelOrder}, {"session_id", p.sessionId}});
}

void Analytics::g_settings_locale(const ports::SettingsLocaleParams& p) {
    Send("g_settings_locale", {{"locale", p.locale}, {"dictionary_locale", p.dictionaryLocale}});
}

// The store is read only when the record has no locale. If local is "en", the empty string passed
// here is ignored and "en" is sent; if local is unset, the stored text is fetched and sent.
void Analytics::g_start_level(const ports::StartLevelParams& p) {
    Send("g_start_level", ToDictionary(p, p.local ? std::string() : StoredLocal()));
}

void Analytics::g_continue_game(const ports::ContinueLevelParams& p) {
    Send("g_continue_game",
         {{"level_order", Text(p.levelOrder)}, {"level_id", p.levelId}, {"words_groups", p.wordsGroups}});
}

// Uses the same locale rule as g_start_level. The two events can therefore report different
// locales for one level if the stored text changes in between.
void Analytics::g_finish_level(const ports::FinishLevelParams& p) {
    Send("g_finish_level", ToDictionary(p, p.local ? std::string() : StoredLocal()));
}

void Analytics::g_fail_level(const ports::FailLevelParams& p) { Send("g_fail_level", ToDictionary(p)); }

void Analytics::g_tutorial_step(const ports::TutorialStepParams& p) { Send("g_tutorial_step", ToDictionary(p)); }

// Unlike g_tutorial_step, this event carries a level order and has neither placement nor type. The
// level order is a number while the step order is text.
void Analytics::g_daily_tutorial_step(const ports::DailyTutorialStepParams& p) {
    Send("g_daily_tutorial_step", {{"level_order", Int(p.levelOrder)},
                                   {"step_order", Text(p.stepOrder)},
                                   {"sec_count", ports::FloatText(p.secCount)},
                                   {"ads_removed", Text(p.adsRemoved)}});
}

void Analytics::g_tutorial_skipped(const ports::TutorialStepParams& p) { Send("g_tutorial_skipped", ToDictionary(p)); }

void Analytics::g_second_chance_show(const ports::SecondChanceShowParams& p) {
    Send("g_second_chance_show", {{"level_order", Text(p.levelOrder)},
                                  {"level_id", p.levelId},
                                  {"random_level", Text(p.randomLevel)},
                                  {"ads_removed", Text(p.adsRemoved)}});
}

// Also sends the daily and bonus keys, which g_second_chance_show leaves out.
void Analytics::g_second_chance_action(const ports::SecondChanceActionParams& p) {
    Send("g_second_chance_action", {{"action", Name(p.action)},
                                    {"level_order", Text(p.levelOrder)},
                                    {"level_id", p.levelId},
                                    {"random_level", Text(p.randomLevel)},
                                    {"ads_removed", Text(p.adsRemoved)},
                                    {"daily_level", Text(p.dailyLevel)},
                                    {"bonus_level", Text(p.bonusLevel)},
                                    {"bonus_level_theme", p.bonusLevelTheme}});
}

void Analytics::g_rateus_show(const ports::RateUsShowParams& p) { Send("g_rateus_show", LevelOrder(p.levelOrder)); }

void Analytics::g_rateus_popup_action(const ports::RateUsParams& p) {
    Send("g_rateus_popup_action",
         {{"level_order", Text(p.levelOrder)}, {"action", Name(p.action)}, {"ads_removed", Text(p.adsRemoved)}});
}

void Analytics::g_like_popup_show(const ports::LikePopupParamsShow& p) {
    Send("g_like_popup_show", LevelOrder(p.levelOrder));
}

void Analytics::g_like_popup_action(const ports::LikePopupParams& p) {
    Send("g_like_popup_action",
         {{"level_order", Text(p.levelOrder)}, {"action", Name(p.action)}, {"ads_removed", Text(p.adsRemoved)}});
}

void Analytics::d_delete_my_data() { Send("d_delete_my_data", {}); }

// The hint count has the key hint_use here and hints_use in the finish and fail events, so a query
// across the three needs both spellings. This is also the event that reports undo use.
void Analytics::g_skip_level(const ports::SkipLevelParams& p) {
    Send("g_skip_level", {{"level_order", Text(p.levelOrder)},
                          {"level_id", p.levelId},
                          {"hint_use", Text(p.hintsUse)},
                          {"sec_count", Text(p.secCount)},
                          {"mistakes_done", Text(p.mistakes)},
                          {"ads_removed", Text(p.adsRemoved)},
                          {"daily_level", Text(p.dailyLevel)},
                          {"bonus_level", Text(p.bonusLevel)},
                          {"bonus_level_theme", p.bonusLevelTheme},
                          {"shuffle_use", Text(p.shuffleBoosterUse)},
                          {"undo_use", Text(p.undoBoosterUse)}});
}

void Analytics::g_calendar_show(const ports::DailyChallengeCalendarShowParams& p) {
    Send("g_calendar_show", {{"level_order", Text(p.levelOrder)}, {"ads_removed", Text(p.adsRemoved)}});
}

// action_done holds whatever the record gives. In g_bonus_action and g_regular_event_action the
// same key holds a label looked up from an enumeration.
void Analytics::g_calendar_action(const ports::DailyChallengeCalendarActionParams& p) {
    Send("g_calendar_action",
         {{"level_order", Text(p.levelOrder)}, {"action_done", p.actionDone}, {"ads_removed", Text(p.adsRemoved)}});
}

void Analytics::g_daily_announce_popup_show(const ports::DailyChallengeTutorialParams& p) {
    Send("g_daily_announce_popup_show", {{"level_order", Text(p.levelOrder)}, {"ads_removed", Text(p.adsRemoved)}});
}

// The action comes straight from the record and is not looked up in a table, so its wording is up
// to the caller.
void Analytics::g_daily_announce_popup_action(const ports::DailyChallengeTutorialParamsSecond& p) {
    Send("g_daily_announce_popup_action",
         {{"level_order", Text(p.levelOrder)}, {"ads_removed", Text(p.adsRemoved)}, {"action", p.action}});
}

void Analytics::g_noads_button(const ports::NoAdsButtonParams& p) { Send("g_noads_button", LevelOrder(p.levelOrder)); }

void Analytics::g_shop_show(const ports::ShopShowParams& p) {
    Send("g_shop_show",
         {{"level_order", Text(p.levelOrder)}, {"level_id", p.levelId}, {"placement", Name(p.placement)}});
}

// random_level is the record's own value in this event and in g_shuffle_action. The other events
// that have this key convert it with Text.
void Analytics::g_shuffle_show(const ports::ShuffleShowParams& p) {
    Send("g_shuffle_show", {{"level_order", Text(p.levelOrder)},
                            {"level_id", p.levelId},
                            {"random_level", p.randomLevel},
                            {"ads_removed", Text(p.adsRemoved)}});
}

void Analytics::g_shuffle_action(const ports::ShuffleActionParams& p) {
    Send("g_shuffle_action", {{"action", Name(p.action)},
                              {"level_order", Text(p.levelOrder)},
                              {"level_id", p.levelId},
                              {"random_level", p.randomLevel},
                              {"ads_removed", Text(p.adsRemoved)}});
}

void Analytics::g_inapp_buy_hints(const ports::IanppParams& p) {
    Send("g_inapp_buy_hints", {{"level_order", Text(p.levelOrder)},
                               {"level_id", p.levelId},
                               {"offer_type", p.offerType},
                               {"offer_counter", Text(p.offerCounter)}});
}

void Analytics::g_update_show(const ports::UpdatePopupShowParams& p) {
    Send("g_update_show", {{"forced", Text(p.forced)}});
}

// The action is looked up in the lower-case table: 0 is sent as "button" and 1 as "cancel".
void Analytics::g_update_action(const ports::UpdatePopupParams& p) {
    Send("g_update_action", {{"forced", Text(p.forced)}, {"action", Name(p.updateAction)}});
}

void Analytics::g_bonus_show(const ports::BonusShowPopupParams& p) {
    Send("g_bonus_show", {{"level_order", Text(p.levelOrder)},
                          {"bonus_level_theme", p.bonusLevelTheme},
                          {"ads_removed", Text(p.adsRemoved)}});
}

// The action label travels under action_done, while the popup events for rating and liking use the
// key action.
void Analytics::g_bonus_action(const ports::BonusActionPopupParams& p) {
    Send("g_bonus_action", {{"level_order", Text(p.levelOrder)},
                            {"bonus_level_theme", p.bonusLevelTheme},
                            {"action_done", Name(p.action)},
                            {"ads_removed", Text(p.adsRemoved)}});
}

// Has no level order. The event is described by its name, the reward number and the resource
// count, the last two as text.
void Analytics::g_regular_event_show(const ports::RegularEventShowParams& p) {
    Send("g_regular_event_show", {{"regular_event_name", p.regularEventName},
                                  {"regular_event_reward_number", Text(p.regularEventRewardNumber)},
                                  {"reward_type", p.rewardType},
                                  {"resource_count", Text(p.resourceCount)}});
}

void Analytics::g_regular_event_action(const ports::RegularEventActionParams& p) {
    Send("g_regular_event_action", {{"regular_event_name", p.regularEventName},
                                    {"regular_event_reward_number", Text(p.regularEventRewardNumber)},
                                    {"reward_type", p.rewardType},
                                    {"resource_count", Text(p.resourceCount)},
                                    {"action_done", Name(p.action)}});
}

// The event name shares nothing with the method name, so look for ua_playtime_more_60_min when
// tracing it in reports. The method measures no time itself and sends whenever it is called.
void Analytics::g_zero_day_playtime() { Send("ua_playtime_more_60_min", {}); }

// Level and day become part of the event name and the parameter list stays empty: Level 5 and Day
// 0 give "ua_finish_level_5_d0". Each pair is thus an event of its own to the receivers.
void Analytics::g_finish_concrete_level_zero_day(const ports::UAFinishLevelParams& p) {
    Send(fmt::format("ua_finish_level_{0}_d{1}", p.Level, p.Day), {});
}

// Built like the finish name: Level 10 and Day 1 give "ua_level_starts_10_d1".
void Analytics::g_number_of_starts(const ports::UAFinishLevelParams& p) {
    Send(fmt::format("ua_level_starts_{0}_d{1}", p.Level, p.Day), {});
}

// Reuses the finish-level record, but its Level field lands in front of "min" and so has to hold
// minutes: Level 30 and Day 0 give "ua_playtime_30min_d0".
void Analytics::g_playtime(const ports::UAFinishLevelParams& p) {
    Send(fmt::format("ua_playtime_{0}min_d{1}", p.Level, p.Day), {});
}

// The quantity is sent as text with five decimals, so 1 becomes "1.00000". The cast to double is
// there because the "f" format needs a floating-point argument. The other four values go out as
// the record holds them.
void Analytics::af_purchase(const ports::AfPurchaseParams& p) {
    Send("af_purchase", {{"af_currency", p.afCurrency},
                         {"af_content_id", p.afContentId},
                         {"af_revenue", p.afRevenue},
                         {"af_validated", p.afValidated},
                         {"af_quantity", fmt::format("{:.5f}", static_cast<double>(p.afQuantity))}});
}

// segmentTitle is spelled in camel case, unlike the keys around it, and has to match what the
// receivers look for. The user id stays a number.
void Analytics::app_login(const ports::AppLoginParams& p) {
    Send("app_login", {{"locale_name", p.localeName},
                       {"ab_test_id", p.abTestID},
                       {"segmentTitle", p.segmentTitle},
                       {"user_id", Int(p.userID)}});
}

void Analytics::g_screen_show(const ports::ScreenShowParams& p) {
    Send("g_screen_show", {{"feature", p.feature}, {"placement", Name(p.placement)}});
}

// Uses the same placement labels as g_screen_show, so a screen's showing and the action on it can
// be matched by feature and placement.
void Analytics::g_screen_action(const ports::ScreenActionParams& p) {
    Send("g_screen_action", {{"feature", p.feature}, {"placement", Name(p.placement)}, {"action", Name(p.action)}});
}

void Analytics::s_change_haptic(const ports::ChangeHapticParams& p) {
    Send("s_change_haptic", {{"haptic_new", p.hapticNew}, {"level_order", Int(p.levelOrder)}});
}

// The stored locale is fetched only for a record without one, as for the start and finish events.
void Analytics::g_rows_added(const ports::RowsAddedParams& p) {
    Send("g_rows_added", ToDictionary(p, p.local ? std::string() : StoredLocal()));
}

}  // namespace tessaline::services::backend::analytics
