/*
 * Stands in for the analytics port and turns each operation into an entry in a public vector that
 * a test reads directly. An override appends its own name as a string and drops its parameters,
 * except the two that take TutorialStepParams, which also keep a copy of the record. Nothing is
 * sent or checked, and the vectors grow until the test clears them. Because names keeps call order
 * across all operations, it can prove that one operation came before another, which Count alone
 * cannot.
 */
#pragma once
// An IAnalytics that keeps the names of the operations called, in order, and the tutorial records.
#include <algorithm>
#include <string>
#include <vector>

#include "app/ports/analytics/i_analytics.hpp"

namespace tessaline::testing {

namespace an = app::ports::analytics;

class FakeAnalytics : public an::IAnalytics {
public:
    // One entry per call, repeats included: a start, a fail and a second start leave
    // g_start_level, g_fail_level, g_start_level, so Count("g_start_level") gives 2.
    std::vector<std::string> names;
    // Filled by g_tutorial_step alone, in step with names: steps[0] belongs to the first
    // "g_tutorial_step" entry there, steps[1] to the second. A test that clears one of the two
    // vectors midway has to clear the other to keep that pairing.
    std::vector<an::TutorialStepParams> steps;
    // Same record type as steps but kept apart, so a skipped step does not count among the steps
    // reported; its size equals the number of "g_tutorial_skipped" entries as long as neither
    // vector is cleared alone.
    std::vector<an::TutorialStepParams> skipped;
    // Compares whole strings with case, so a misspelt name gives 0 just as an operation that was
    // not called does. The cast turns the signed difference type of std::count into the int that
    // tests compare with.
    int Count(const std::string& name) const { return static_cast<int>(std::count(names.begin(), names.end(), name)); }

    void t_support_contact(const an::SupportContactParams&) override { names.push_back("t_support_contact"); }
    void t_support_send(const an::SupportSendParams&) override { names.push_back("t_support_send"); }
    void g_settings_locale(const an::SettingsLocaleParams&) override { names.push_back("g_settings_locale"); }
    void g_start_level(const an::StartLevelParams&) override { names.push_back("g_start_level"); }
    void g_continue_game(const an::ContinueLevelParams&) override { names.push_back("g_continue_game"); }
    void g_finish_level(const an::FinishLevelParams&) override { names.push_back("g_finish_level"); }
    void g_fail_level(const an::FailLevelParams&) override { names.push_back("g_fail_level"); }
    // The record is copied because the reference is only sure to be valid during the call.
    void g_tutorial_step(const an::TutorialStepParams& p) override {
        names.push_back("g_tutorial_step");
        steps.push_back(p);
    }
    // Takes a different parameter type from g_tutorial_step, so it leaves steps untouched and
    // shows up in names only.
    void g_daily_tutorial_step(const an::DailyTutorialStepParams&) override {
        names.push_back("g_daily_tutorial_step");
    }
    void g_tutorial_skipped(const an::TutorialStepParams& p) override {
        names.push_back("g_tutorial_skipped");
        skipped.push_back(p);
    }
    void g_second_chance_show(const an::SecondChanceShowParams&) override { names.push_back("g_second_chance_show"); }
    void g_second_chance_action(const an::SecondChanceActionParams&) override {
        names.push_back("g_second_chance_action");
    }
    void g_rateus_show(const an::RateUsShowParams&) override { names.push_back("g_rateus_show"); }
    void g_rateus_popup_action(const an::RateUsParams&) override { names.push_back("g_rateus_popup_action"); }
    void g_like_popup_show(const an::LikePopupParamsShow&) override { names.push_back("g_like_popup_show"); }
    void g_like_popup_action(const an::LikePopupParams&) override { names.push_back("g_like_popup_action"); }
    void d_delete_my_data() override { names.push_back("d_delete_my_data"); }
    void g_skip_level(const an::SkipLevelParams&) override { names.push_back("g_skip_level"); }
    void g_calendar_show(const an::DailyChallengeCalendarShowParams&) override { names.push_back("g_calendar_show"); }
    void g_calendar_action(const an::DailyChallengeCalendarActionParams&) override {
        names.push_back("g_calendar_action");
    }
    void g_daily_announce_popup_show(const an::DailyChallengeTutorialParams&) override {
        names.push_back("g_daily_announce_popup_show");
    }
    void g_daily_announce_popup_action(const an::DailyChallengeTutorialParamsSecond&) override {
        names.push_back("g_daily_announce_popup_action");
    }
    void g_noads_button(const an::NoAdsButtonParams&) override { names.push_back("g_noads_button"); }
    void g_shop_show(const an::ShopShowParams&) override { names.push_back("g_shop_show"); }
    void g_shuffle_show(const an::ShuffleShowParams&) override { names.push_back("g_shuffle_show"); }
    void g_shuffle_action(const an::ShuffleActionParams&) override { names.push_back("g_shuffle_action"); }
    void g_inapp_buy_hints(const an::IanppParams&) override { names.push_back("g_inapp_buy_hints"); }
    void g_update_show(const an::UpdatePopupShowParams&) override { names.push_back("g_update_show"); }
    void g_update_action(const an::UpdatePopupParams&) override { names.push_back("g_update_action"); }
    void g_bonus_show(const an::BonusShowPopupParams&) override { names.push_back("g_bonus_show"); }
    void g_bonus_action(const an::BonusActionPopupParams&) override { names.push_back("g_bonus_action"); }
    void g_regular_event_show(const an::RegularEventShowParams&) override { names.push_back("g_regular_event_show"); }
    void g_regular_event_action(const an::RegularEventActionParams&) override {
        names.push_back("g_regular_event_action");
    }
    void g_zero_day_playtime() override { names.push_back("g_zero_day_playtime"); }
    // This operation and the next two share one parameter type, so the recorded name is all that
    // tells their calls apart.
    void g_finish_concrete_level_zero_day(const an::UAFinishLevelParams&) override {
        names.push_back("g_finish_concrete_level_zero_day");
    }
    void g_number_of_starts(const an::UAFinishLevelParams&) override { names.push_back("g_number_of_starts"); }
    void g_playtime(const an::UAFinishLevelParams&) override { names.push_back("g_playtime"); }
    void af_purchase(const an::AfPurchaseParams&) override { names.push_back("af_purchase"); }
    void app_login(const an::AppLoginParams&) override { names.push_back("app_login"); }
    void g_screen_show(const an::ScreenShowParams&) override { names.push_back("g_screen_show"); }
    void g_screen_action(const an::ScreenActionParams&) override { names.push_back("g_screen_action"); }
    void s_change_haptic(const an::ChangeHapticParams&) override { names.push_back("s_change_haptic"); }
    // A new override should push exactly its own method name, since tests find calls by that
    // string and the compiler does not compare the two.
    void g_rows_added(const an::RowsAddedParams&) override { names.push_back("g_rows_added"); }
};

}  // namespace tessaline::testing
