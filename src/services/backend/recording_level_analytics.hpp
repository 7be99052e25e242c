#pragma once
// Least form of the game analytics until the analytics subsystem exists. The finish-level report goes to the
// analytics front with the level's facts; every other report is logged and kept in order (name and
// parameters; the last kKeptEvents), with the loaded level's kind and id, so the flows can be checked; the
// finish-level report is kept too. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/device/localization_service.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/analytics/analytics_service_wrapper.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "engine/di/deps.hpp"

namespace tessaline::services::backend {

class RecordingLevelAnalytics : public app::ports::analytics::IAnalyticsByLevelTypeService,
                                public app::ports::analytics::IAnalytics {
public:
    struct Event {
        std::string name;
        nlohmann::ordered_json parameters;
    };
    using StartLevelPlacement = app::ports::analytics::StartLevelPlacement;
    using ShuffleParams = app::ports::analytics::ShuffleParams;
    using ShuffleAction = app::ports::analytics::ShuffleAction;

    static constexpr size_t kKeptEvents = 200;

    using Dependencies =
        engine::di::Deps<levels::ILevelLoader, app::save::User, app::ports::analytics::AnalyticsServiceWrapper,
                         engine::di::Optional<app::device::ILocalizationService>>;
    RecordingLevelAnalytics(std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<app::save::User> user,
                            std::shared_ptr<app::ports::analytics::AnalyticsServiceWrapper> analytics,
                            std::shared_ptr<app::device::ILocalizationService> localization);

    // "g_finish_level" through the analytics front; without a loaded level nothing is sent (logged).
    void FinishLevelEvent() override;
    void StartLevelEvent(StartLevelPlacement placement) override;
    void FailLevelEvent(app::save::Placement placement, levels::LevelType currentLevelType) override;
    void FailDailyLevelOnExit(const app::save::FailShowedInfo& info) override;
    void ContinueGame(const std::string& levelId) override;
    void SecondChanceShowEvent() override;
    void SecondChanceActionEvent() override;
    void RowsAddedEvent() override;
    void g_shuffle_show(const ShuffleParams& params) override;
    void g_shuffle_action(const ShuffleParams& params, ShuffleAction action) override;
    void s_change_haptic(bool hapticNew, int levelOrder) override;
    void g_like_popup_show(int levelOrder) override;
    void g_like_popup_action(int levelOrder, app::ports::analytics::LikePopupAction action, bool adsRemoved) override;
    void g_rateus_show(int levelOrder) override;
    void g_rateus_popup_action(int levelOrder, app::ports::analytics::RateUsAction action, bool adsRemoved) override;
    void g_update_show(bool forced) override;
    void g_update_action(bool forced, app::ports::analytics::UpdateAction action) override;
    void g_settings_locale(const std::string& locale, const std::string& dictionaryLocale) override;
    void d_delete_my_data() override;
    void t_support_contact(const std::string& levelOrder) override;
    void t_support_send(const std::string& levelOrder, const std::string& sessionId) override;
    void g_tutorial_step(const app::ports::analytics::TutorialStepParams& params) override;
    void g_tutorial_skipped(const app::ports::analytics::TutorialStepParams& params) override;

    const std::vector<Event>& Events() const { return _events; }
    // How many reports of that name were made.
    int Count(const std::string& name) const;
    void Clear() { _events.clear(); }

private:
    nlohmann::ordered_json LevelParameters(std::optional<levels::LevelType> fallbackType = std::nullopt) const;
    void Record(std::string name, nlohmann::ordered_json parameters);

    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::ports::analytics::AnalyticsServiceWrapper> _analytics;
    std::shared_ptr<app::device::ILocalizationService> _localization;
    std::vector<Event> _events;
};

}  // namespace tessaline::services::backend
