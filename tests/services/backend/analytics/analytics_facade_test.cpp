// The game's analytics facade: for every operation the event name, the keys in order with their values and
// value types, and the destination flags it asks for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/device/localization_service.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "services/backend/analytics/analytics.hpp"

namespace tessaline::services::backend::analytics {
namespace {

namespace an = app::ports::analytics;

// Checks the analytics facade by putting a recording wrapper where the real sender would be. Each
// table row calls one operation; the facade turns its parameters into an event name, an ordered
// key list and destination flags, which the wrapper keeps. Signature() flattens the keys, values
// and value types into one line, so a changed order, a renamed key or a number sent as text shows
// up as a string difference. A second test covers enumeration values that have no name.
class RecordingWrapper final : public an::AnalyticsServiceWrapper {
public:
    struct Sent {
        std::string name;
        an::AnalyticsParams params;
        int flags = 0;
    };
    // A call without flags is recorded as -1, which differs from the combination the table
    // expects, so an operation that leaves its destinations out is caught.
    void SendEvent(const std::string& name, an::AnalyticsParams params) override { SendEvent(name, params, -1); }
    void SendEvent(const std::string& name, an::AnalyticsParams params, int flags) override {
        sent.push_back({name, std::move(params), flags});
    }
    // Required to make the class concrete; no test here looks at the user id.
    void SetCrashlyticsUserID(const std::string&) override {}
    std::vector<Sent> sent;
};

// "key=value" joined by ","; a typed 32-bit integer is written "#n", a typed boolean "?True", none "~".
std::string Signature(const an::AnalyticsParams& params) {
    std::string out;
    // Follows the order in which the facade added the keys, so the order becomes part of the text
    // that is compared.
    for (const auto& [key, value] : params) {
        if (!out.empty()) out += ",";
        out += key + "=";
        // A string gets no mark, which keeps apart values that read alike: an integer 3 gives "#3"
        // and the text "3" gives "3". A type the table does not foresee is spelled out, so it
        // cannot pass as a string.
        if (std::holds_alternative<std::int32_t>(value))
            out += "#";
        else if (std::holds_alternative<bool>(value))
            out += "?";
        else if (std::holds_alternative<std::monostate>(value))
            out += "~";
        else if (!std::holds_alternative<std::string>(value))
            out += "<other type>";
        // A none value has no text of its own and stays "~", while an empty string leaves nothing
        // after the equals sign. Commas inside values are not escaped, so the theme "Love, " runs
        // into the next separator as "Love, ,".
        if (!std::holds_alternative<std::monostate>(value)) out += an::ValueText(value);
    }
    return out;
}

// Sample input for the start event, also used by the enumeration test. Not all names survive:
// seedId 104 is sent as pattern_id=104. The language is not a parameter at all; the facade adds it
// from its store.
an::StartLevelParams StartLevel() {
    an::StartLevelParams p;
    p.placement = an::StartLevelParams::Placement::Calendar;
    p.levelOrder = 7;
    p.levelId = "L7";
    p.seedId = 104;
    p.randomLevel = true;
    p.dailyLevel = true;
    p.adsRemoved = false;
    p.bonusLevel = false;
    p.bonusLevelTheme = "";
    p.regularEvent = true;
    p.regularEventName = "garden_event";
    // Kept as an integer in the event (#3), while levelOrder 7 above is turned into text.
    p.broomAmount = 3;
    return p;
}

// Sample input for the finish event. Some fields go out under other keys: mistakes as
// mistakes_done and shuffleBoosterUse as shuffle_use. The broom counts, points, combo and best
// score stay integers.
an::FinishLevelParams FinishLevel() {
    an::FinishLevelParams p;
    p.levelOrder = 7;
    p.levelId = "L7";
    p.seedId = 104;
    p.hintsUse = 2;
    p.secCount = 95;
    p.mistakes = 1;
    p.secondChance = 1;
    p.adsRemoved = true;
    p.randomLevel = false;
    p.wordsCount = 8;
    p.wordsGroups = "-Fruits-Colors";
    p.dailyLevel = false;
    p.shuffleBoosterUse = 4;
    p.bonusLevel = true;
    // The trailing comma and space are deliberate input: the facade has to pass the theme on
    // without trimming it.
    p.bonusLevelTheme = "Love, ";
    p.regularEvent = false;
    p.regularEventName = "";
    p.broomAmount = 3;
    p.broomUse = 1;
    p.pointsEarned = 420;
    p.comboMultiplier = 5;
    p.bestScore = 900;
    return p;
}

// Sets nothing for the random, daily, bonus and regular event keys, yet the event still carries
// them, as False or as empty text. Unlike the start and finish events, this one has no local key.
an::FailLevelParams FailLevel() {
    an::FailLevelParams p;
    p.levelOrder = 7;
    p.levelId = "L7";
    p.seedId = 104;
    p.hintsUse = 2;
    p.secCount = 95;
    p.mistakes = 1;
    p.secondChance = 1;
    // This placement comes from the save module's enumeration and not from one nested in the
    // parameters; it is still sent by name, as "Pause".
    p.placement = app::save::Placement::Pause;
    p.adsRemoved = true;
    p.wordsCount = 8;
    p.wordsGroups = "-Fruits-Colors";
    p.shuffleBoosterUse = 4;
    p.broomAmount = 3;
    p.broomUse = 1;
    p.pointsEarned = 420;
    p.comboMultiplier = 5;
    p.bestScore = 900;
    return p;
}

// The operation name only labels a failure. The event is listed separately because the two can
// differ: g_zero_day_playtime sends ua_playtime_more_60_min.
struct Row {
    const char* operation;
    std::function<void(an::IAnalytics&)> call;
    const char* event;
    const char* signature;
};

TEST(AnalyticsFacade, EveryOperationSendsItsEventWithItsKeysInOrderTypedAsGivenToAllThreeDestinations) {
    using P = an::TutorialStepParams;
    // Expected values are written out in full and not computed, so a change in the facade's
    // formatting cannot slip into both sides. An empty signature means that the event carries no
    // parameters.
    const std::vector<Row> rows = {
        {"t_support_contact", [](an::IAnalytics& a) { a.t_support_contact({"12"}); }, "t_support_contact",
         "level_order=12"},
        {"t_support_send",
         [](an::IAnalytics& a) {
             a.t_support_send({"12", "s-9"});
         },
         "t_support_send", "level_order=12,session_id=s-9"},
        {"g_settings_locale",
         [](an::IAnalytics& a) {
             a.g_settings_locale({"de", "en"});
         },
         "g_settings_locale", "locale=de,dictionary_locale=en"},
        {"g_start_level", [](an::IAnalytics& a) { a.g_start_level(StartLevel()); }, "g_start_level",
         "placement=Calendar,level_order=7,level_id=L7,local=fr,pattern_id=104,random_level=True,daily_level=True,"
         "ads_removed=False,bonus_level=False,bonus_level_theme=,regular_event=True,regular_event_name=garden_event,"
         "broom_amount=#3"},
        {"g_continue_game",
         [](an::IAnalytics& a) {
             a.g_continue_game({7, "L7", "-A-B"});
         },
         "g_continue_game", "level_order=7,level_id=L7,words_groups=-A-B"},
        {"g_finish_level", [](an::IAnalytics& a) { a.g_finish_level(FinishLevel()); }, "g_finish_level",
         "level_order=7,level_id=L7,local=fr,pattern_id=104,hints_use=2,sec_count=95,mistakes_done=1,"
         "second_chance=1,ads_removed=True,random_level=False,words_groups=-Fruits-Colors,words_count=8,"
         "daily_level=False,shuffle_use=4,bonus_level=True,bonus_level_theme=Love, ,regular_event=False,"
         "regular_event_name=,broom_amount=#3,broom_use=#1,points_earned=#420,combo_multiplier=#5,best_score=#900"},
        {"g_fail_level", [](an::IAnalytics& a) { a.g_fail_level(FailLevel()); }, "g_fail_level",
         "level_order=7,level_id=L7,pattern_id=104,random_level=False,hints_use=2,sec_count=95,mistakes_done=1,"
         "second_chance=1,placement=Pause,ads_removed=True,words_groups=-Fruits-Colors,words_count=8,"
         "daily_level=False,shuffle_use=4,bonus_level=False,bonus_level_theme=,regular_event=False,"
         "regular_event_name=,broom_amount=#3,broom_use=#1,points_earned=#420,combo_multiplier=#5,best_score=#900"},
        {"g_tutorial_step",
         [](an::IAnalytics& a) {
             // Seconds are a float sent as text without padding: 12.5f gives "12.5". Both
             // enumerations are sent by the names of their values.
             a.g_tutorial_step({P::TutorialStepPlacement::Settings, 3, 12.5f, true, P::Type::Game});
         },
         "g_tutorial_step", "placement=Settings,step_order=3,sec_count=12.5,ads_removed=True,type=Game"},
        {"g_daily_tutorial_step",
         [](an::IAnalytics& a) {
             // The level order is an integer here while the step order beside it is text. A whole
             // number of seconds loses its fraction: 3.0f gives "3".
             a.g_daily_tutorial_step({4, 2, 3.0f, false});
         },
         "g_daily_tutorial_step", "level_order=#4,step_order=2,sec_count=3,ads_removed=False"},
        {"g_tutorial_skipped",
         [](an::IAnalytics& a) {
             a.g_tutorial_skipped({P::TutorialStepPlacement::Install, 2, 0.25f, false, P::Type::EventWithResource});
         },
         "g_tutorial_skipped",
         "placement=Install,step_order=2,sec_count=0.25,ads_removed=False,type=EventWithResource"},
        {"g_second_chance_show",
         [](an::IAnalytics& a) {
             a.g_second_chance_show({7, "L7", true, false});
         },
         "g_second_chance_show", "level_order=7,level_id=L7,random_level=True,ads_removed=False"},
        {"g_second_chance_action",
         [](an::IAnalytics& a) {
             // The braces follow the order of the structure's fields, so the four booleans are
             // random level, ads removed, daily level and bonus level.
             a.g_second_chance_action(
                 {an::SecondChanceActionParams::Action::NoLives, 7, "L7", false, true, false, true, "Love, "});
         },
         "g_second_chance_action",
         "action=NoLives,level_order=7,level_id=L7,random_level=False,ads_removed=True,daily_level=False,"
         "bonus_level=True,bonus_level_theme=Love, "},
        {"g_rateus_show", [](an::IAnalytics& a) { a.g_rateus_show({5}); }, "g_rateus_show", "level_order=5"},
        {"g_rateus_popup_action",
         [](an::IAnalytics& a) {
             a.g_rateus_popup_action({5, an::RateUsParams::Action::Close, true});
         },
         "g_rateus_popup_action", "level_order=5,action=Close,ads_removed=True"},
        {"g_like_popup_show", [](an::IAnalytics& a) { a.g_like_popup_show({5}); }, "g_like_popup_show",
         "level_order=5"},
        {"g_like_popup_action",
         [](an::IAnalytics& a) {
             a.g_like_popup_action({5, an::LikePopupParams::Action::AskMeLater, false});
         },
         "g_like_popup_action", "level_order=5,action=AskMeLater,ads_removed=False"},
        {"d_delete_my_data", [](an::IAnalytics& a) { a.d_delete_my_data(); }, "d_delete_my_data", ""},
        {"g_skip_level",
         [](an::IAnalytics& a) {
             // The last two numbers are the shuffle and undo uses. An undo count of zero is still
             // sent, as "0", and the empty theme keeps its key.
             a.g_skip_level({3, "D3", 1, 40, 2, false, true, false, "", 1, 0});
         },
         "g_skip_level",
         "level_order=3,level_id=D3,hint_use=1,sec_count=40,mistakes_done=2,ads_removed=False,daily_level=True,"
         "bonus_level=False,bonus_level_theme=,shuffle_use=1,undo_use=0"},
        {"g_calendar_show",
         [](an::IAnalytics& a) {
             a.g_calendar_show({2, false});
         },
         "g_calendar_show", "level_order=2,ads_removed=False"},
        {"g_calendar_action",
         [](an::IAnalytics& a) {
             // The action is free text here and passes through as given, where most other actions
             // are enumeration values.
             a.g_calendar_action({2, "play", true});
         },
         "g_calendar_action", "level_order=2,action_done=play,ads_removed=True"},
        {"g_daily_announce_popup_show",
         [](an::IAnalytics& a) {
             a.g_daily_announce_popup_show({9, false});
         },
         "g_daily_announce_popup_show", "level_order=9,ads_removed=False"},
        {"g_daily_announce_popup_action",
         [](an::IAnalytics& a) {
             a.g_daily_announce_popup_action({9, false, "close"});
         },
         "g_daily_announce_popup_action", "level_order=9,ads_removed=False,action=close"},
        {"g_noads_button", [](an::IAnalytics& a) { a.g_noads_button({6}); }, "g_noads_button", "level_order=6"},
        {"g_shop_show",
         [](an::IAnalytics& a) {
             a.g_shop_show({6, "L6", an::ShopShowParams::Placement::DailyLevel});
         },
         "g_shop_show", "level_order=6,level_id=L6,placement=DailyLevel"},
        {"g_shuffle_show",
         [](an::IAnalytics& a) {
             // Two booleans in one event differ in type: random_level is a real boolean (?True)
             // and ads_removed is the text "False".
             a.g_shuffle_show({6, "L6", true, false});
         },
         "g_shuffle_show", "level_order=6,level_id=L6,random_level=?True,ads_removed=False"},
        {"g_shuffle_action",
         [](an::IAnalytics& a) {
             // The action is the last field of the structure but the first key of the event, so
             // the key order cannot be derived from the structure.
             a.g_shuffle_action({6, "L6", false, true, an::ShuffleActionParams::Action::Shuffle});
         },
         "g_shuffle_action", "action=Shuffle,level_order=6,level_id=L6,random_level=?False,ads_removed=True"},
        {"g_inapp_buy_hints",
         [](an::IAnalytics& a) {
             // An empty level id, as for a purchase made outside a level, is sent with its key and
             // not dropped.
             a.g_inapp_buy_hints({6, "", "SmallPack", 2});
         },
         "g_inapp_buy_hints", "level_order=6,level_id=,offer_type=SmallPack,offer_counter=2"},
        {"g_update_show", [](an::IAnalytics& a) { a.g_update_show({true}); }, "g_update_show", "forced=True"},
        {"g_update_action",
         [](an::IAnalytics& a) {
             // The value is sent exactly as the enumerator is spelled, here in lower case.
             a.g_update_action({false, an::UpdateAction::cancel});
         },
         "g_update_action", "forced=False,action=cancel"},
        {"g_bonus_show",
         [](an::IAnalytics& a) {
             a.g_bonus_show({2, "Love, Hope, ", false});
         },
         "g_bonus_show", "level_order=2,bonus_level_theme=Love, Hope, ,ads_removed=False"},
        {"g_bonus_action",
         [](an::IAnalytics& a) {
             a.g_bonus_action({2, "Love, ", an::BonusActionPopupParams::Action::Unlock, true});
         },
         "g_bonus_action", "level_order=2,bonus_level_theme=Love, ,action_done=Unlock,ads_removed=True"},
        {"g_regular_event_show",
         [](an::IAnalytics& a) {
             a.g_regular_event_show({"garden_event", 2, "Hint", 30});
         },
         "g_regular_event_show",
         "regular_event_name=garden_event,regular_event_reward_number=2,reward_type=Hint,"
         "resource_count=30"},
        {"g_regular_event_action",
         [](an::IAnalytics& a) {
             // A reward type that lists two rewards keeps its inner comma and stays one value.
             a.g_regular_event_action(
                 {"garden_event", 2, "Hint, Puzzle", 30, an::RegularEventActionParams::Action::Play});
         },
         "g_regular_event_action",
         "regular_event_name=garden_event,regular_event_reward_number=2,"
         "reward_type=Hint, Puzzle,resource_count=30,action_done=Play"},
        {"g_zero_day_playtime", [](an::IAnalytics& a) { a.g_zero_day_playtime(); }, "ua_playtime_more_60_min", ""},
        {"g_finish_concrete_level_zero_day",
         [](an::IAnalytics& a) {
             // The numbers go into the event's name and not into parameters: level 5 and day 3
             // give ua_finish_level_5_d3. The starts and playtime rows below work the same way.
             a.g_finish_concrete_level_zero_day({5, 3});
         },
         "ua_finish_level_5_d3", ""},
        {"g_number_of_starts",
         [](an::IAnalytics& a) {
             a.g_number_of_starts({120, 7});
         },
         "ua_level_starts_120_d7", ""},
        {"g_playtime",
         [](an::IAnalytics& a) {
             // Day 0 is written out as "d0" like any other day.
             a.g_playtime({40, 0});
         },
         "ua_playtime_40min_d0", ""},
        {"af_purchase",
         [](an::IAnalytics& a) {
             // The quantity 1 becomes the text "1.00000" with five decimals, the revenue text is
             // passed on unchanged, and the validated flag stays a real boolean.
             a.af_purchase({"USD", "com.x.noads", "4.99", true, 1});
         },
         "af_purchase",
         "af_currency=USD,af_content_id=com.x.noads,af_revenue=4.99,af_validated=?True,"
         "af_quantity=1.00000"},
        {"app_login",
         [](an::IAnalytics& a) {
             // The test id arrives as text and stays text, while the user id 42 is sent as an
             // integer.
             a.app_login({"en", "3", "seg", 42});
         },
         "app_login", "locale_name=en,ab_test_id=3,segmentTitle=seg,user_id=#42"},
        {"g_screen_show",
         [](an::IAnalytics& a) {
             a.g_screen_show({"collection", an::ScreenPlacement::Main});
         },
         "g_screen_show", "feature=collection,placement=Main"},
        {"g_screen_action",
         [](an::IAnalytics& a) {
             a.g_screen_action({"collection", an::ScreenPlacement::Collection, an::ScreenActionParams::Action::Close});
         },
         "g_screen_action", "feature=collection,placement=Collection,action=Close"},
        {"s_change_haptic",
         [](an::IAnalytics& a) {
             // Both values keep their types here, so even level_order, text in many other events,
             // is an integer.
             a.s_change_haptic({false, 11});
         },
         "s_change_haptic", "haptic_new=?False,level_order=#11"},
        {"g_rows_added",
         [](an::IAnalytics& a) {
             // The last field is optional, and with std::nullopt it adds no key at all: the event
             // ends with the bonus theme. This differs from an empty string, which would keep its
             // key.
             a.g_rows_added({7, "L7", true, false, false, true, "Love, ", std::nullopt});
         },
         "g_rows_added",
         "level_order=#7,level_id=L7,random_level=True,local=fr,ads_removed=False,daily_level=False,"
         "bonus_level=True,bonus_level_theme=Love, "},
    };
    // Guards the table itself: a row removed or added by accident changes the count, so the number
    // has to be updated together with the rows.
    ASSERT_EQ(rows.size(), 43u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.operation);
        // Each row has its own wrapper and facade, so the check for exactly one event counts only
        // what this row sent.
        auto wrapper = std::make_shared<RecordingWrapper>();
        auto store = std::make_shared<platform::storage::MemoryKeyValueStore>();
        // This stored language is where local=fr in the expected signatures comes from; no row
        // passes it in.
        store->SetString(app::device::kLocalKey, "fr");
        Analytics analytics(wrapper, store);
        row.call(analytics);
        // An assertion and not an expectation, because the lines below read the first element. A
        // failure here ends the whole test, so the later rows are not run.
        ASSERT_EQ(wrapper->sent.size(), 1u);
        EXPECT_EQ(wrapper->sent[0].name, row.event);
        EXPECT_EQ(Signature(wrapper->sent[0].params), row.signature);
        // The three destinations are combined as bits and compared as one number, so both a
        // missing and an extra destination fail.
        EXPECT_EQ(wrapper->sent[0].flags, an::Firebase | an::Appsflyer | an::InHouse);
    }
}

TEST(AnalyticsFacade, AValueOutsideItsEnumerationIsNoneForFourFieldsAndItsNumberElsewhere) {
    auto wrapper = std::make_shared<RecordingWrapper>();
    Analytics analytics(wrapper, std::make_shared<platform::storage::MemoryKeyValueStore>());
    auto start = StartLevel();
    // The cast gives the enumeration a number that no enumerator has, which is how a bad value can
    // reach the facade despite the typed field.
    start.placement = static_cast<an::StartLevelParams::Placement>(2);
    analytics.g_start_level(start);
    // Only the two enumeration fields matter here; the rest of the structure keeps its defaults.
    an::TutorialStepParams step;
    step.placement = static_cast<an::TutorialStepParams::TutorialStepPlacement>(9);
    step.type = static_cast<an::TutorialStepParams::Type>(9);
    analytics.g_tutorial_step(step);
    an::SecondChanceActionParams chance;
    chance.action = static_cast<an::SecondChanceActionParams::Action>(7);
    analytics.g_second_chance_action(chance);
    // For this field and the fail placement below, the facade falls back to the number as text,
    // giving "8" and "3" instead of none.
    analytics.g_shop_show({1, "L", static_cast<an::ShopShowParams::Placement>(8)});
    auto fail = FailLevel();
    fail.placement = static_cast<app::save::Placement>(3);
    analytics.g_fail_level(fail);

    // The indexes used below follow the order of the calls above: 0 start, 1 tutorial step, 2
    // second chance, 3 shop, 4 fail.
    ASSERT_EQ(wrapper->sent.size(), 5u);
    // Dereferences the lookup directly, so the key has to be present. A none value still has its
    // key in the event; only the value is empty.
    auto value = [&](int i, const char* key) { return *wrapper->sent[i].params.Find(key); };
    EXPECT_TRUE(std::holds_alternative<std::monostate>(value(0, "placement")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(value(1, "placement")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(value(1, "type")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(value(2, "action")));
    EXPECT_EQ(an::ValueText(value(3, "placement")), "8");
    EXPECT_EQ(an::ValueText(value(4, "placement")), "3");
    // Without a stored language, local is empty.
    EXPECT_EQ(an::ValueText(value(0, "local")), "");
}

}  // namespace
}  // namespace tessaline::services::backend::analytics
