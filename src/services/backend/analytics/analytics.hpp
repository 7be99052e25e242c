/*
 * Declares the analytics facade that callers use through IAnalytics, together with free functions
 * that build the parameter lists of the larger records. Those functions need neither the facade
 * nor the store, so a list can be built and looked at without sending anything. The class keeps no
 * state of its own besides two shared services, so its operations need no particular order and no
 * call depends on an earlier one. Public operations lead to the private Send, and StoredLocal
 * supplies the fallback text where a dictionary asks for it.
 */
#pragma once
// The game's analytics facade: each operation turns its record into the event's ordered dictionary and hands it
// to AnalyticsServiceWrapper with Firebase, Appsflyer and InHouse.
#include <memory>
#include <string>

#include "app/ports/analytics/analytics_service_wrapper.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "engine/di/deps.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::services::backend::analytics {

namespace ports = app::ports::analytics;

// The dictionaries of the records, as the facade sends them (local: the value given, else the stored "Local"
// text passed here).
ports::AnalyticsParams ToDictionary(const ports::StartLevelParams& p, const std::string& storedLocal);
ports::AnalyticsParams ToDictionary(const ports::FinishLevelParams& p, const std::string& storedLocal);
// Takes no stored text because the fail event has no "local" key.
ports::AnalyticsParams ToDictionary(const ports::FailLevelParams& p);
// Used for both the completed and the skipped tutorial step.
ports::AnalyticsParams ToDictionary(const ports::TutorialStepParams& p);
ports::AnalyticsParams ToDictionary(const ports::RowsAddedParams& p, const std::string& storedLocal);

// Maps one operation to one event. Conditions such as "only once" or "only on the first day" are
// not checked here, so they belong to the caller.
class Analytics : public ports::IAnalytics {
public:
    using Dependencies = engine::di::Deps<ports::AnalyticsServiceWrapper, platform::storage::IKeyValueStore>;
    // Takes shared ownership of both services, in the order Dependencies lists them. Neither
    // pointer is checked, and the operations dereference them, so both have to be set.
    Analytics(std::shared_ptr<ports::AnalyticsServiceWrapper> wrapper,
              std::shared_ptr<platform::storage::IKeyValueStore> store)
        : _wrapper(std::move(wrapper)), _store(std::move(store)) {}

    void t_support_contact(const ports::SupportContactParams& params) override;
    void t_support_send(const ports::SupportSendParams& params) override;
    void g_settings_locale(const ports::SettingsLocaleParams& params) override;
    void g_start_level(const ports::StartLevelParams& params) override;
    void g_continue_game(const ports::ContinueLevelParams& params) override;
    void g_finish_level(const ports::FinishLevelParams& params) override;
    void g_fail_level(const ports::FailLevelParams& params) override;
    void g_tutorial_step(const ports::TutorialStepParams& params) override;
    void g_daily_tutorial_step(const ports::DailyTutorialStepParams& params) override;
    void g_tutorial_skipped(const ports::TutorialStepParams& params) override;
    void g_second_chance_show(const ports::SecondChanceShowParams& params) override;
    void g_second_chance_action(const ports::SecondChanceActionParams& params) override;
    void g_rateus_show(const ports::RateUsShowParams& params) override;
    void g_rateus_popup_action(const ports::RateUsParams& params) override;
    void g_like_popup_show(const ports::LikePopupParamsShow& params) override;
    void g_like_popup_action(const ports::LikePopupParams& params) override;
    // Reports the request and nothing more: no data is deleted by this call.
    void d_delete_my_data() override;
    void g_skip_level(const ports::SkipLevelParams& params) override;
    void g_calendar_show(const ports::DailyChallengeCalendarShowParams& params) override;
    void g_calendar_action(const ports::DailyChallengeCalendarActionParams& params) override;
    void g_daily_announce_popup_show(const ports::DailyChallengeTutorialParams& params) override;
    void g_daily_announce_popup_action(const ports::DailyChallengeTutorialParamsSecond& params) override;
    void g_noads_button(const ports::NoAdsButtonParams& params) override;
    void g_shop_show(const ports::ShopShowParams& params) override;
    void g_shuffle_show(const ports::ShuffleShowParams& params) override;
    void g_shuffle_action(const ports::ShuffleActionParams& params) override;
    void g_inapp_buy_hints(const ports::IanppParams& params) override;
    void g_update_show(const ports::UpdatePopupShowParams& params) override;
    void g_update_action(const ports::UpdatePopupParams& params) override;
    void g_bonus_show(const ports::BonusShowPopupParams& params) override;
    void g_bonus_action(const ports::BonusActionPopupParams& params) override;
    void g_regular_event_show(const ports::RegularEventShowParams& params) override;
    void g_regular_event_action(const ports::RegularEventActionParams& params) override;
    // Sends a fixed event name without parameters. The caller decides when the playtime has been
    // reached.
    void g_zero_day_playtime() override;
    // This operation and the next two share one record and write its Level and Day into the event
    // name.
    void g_finish_concrete_level_zero_day(const ports::UAFinishLevelParams& params) override;
    void g_number_of_starts(const ports::UAFinishLevelParams& params) override;
    // Here the Level field of the record is read as a number of minutes.
    void g_playtime(const ports::UAFinishLevelParams& params) override;
    void af_purchase(const ports::AfPurchaseParams& params) override;
    void app_login(const ports::AppLoginParams& params) override;
    void g_screen_show(const ports::ScreenShowParams& params) override;
    void g_screen_action(const ports::ScreenActionParams& params) override;
    void s_change_haptic(const ports::ChangeHapticParams& params) override;
    void g_rows_added(const ports::RowsAddedParams& params) override;

private:
    // Takes the list by value so that it can be moved into the wrapper.
    void Send(const std::string& name, ports::AnalyticsParams params);
    std::string StoredLocal() const;

    std::shared_ptr<ports::AnalyticsServiceWrapper> _wrapper;
    // Read only for the locale text; this class writes nothing to it.
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
};

}  // namespace tessaline::services::backend::analytics
