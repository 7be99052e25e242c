/*
 * Generates one provider class per settings section from a single macro, so that all of them look
 * up and fall back in the same way. A provider keeps the injected settings service in its base
 * class, asks it for the current document at each call, and answers a reference to one member of
 * that document's configs. Its own state is just the fallback section and a flag that limits the
 * log. The macro is undefined at the end, so it does not leak into files that include this header.
 */
#pragma once

// The 24 section providers. Each call of GetConfigInstance() reads the live document anew; before there is
// one, a default section is answered and the absence is logged once.

#include <memory>

#include "app/config/remote_data.hpp"
#include "app/config/segmentation.hpp"
#include "app/save/data_log.hpp"
#include "engine/di/deps.hpp"

namespace tessaline::app::config {

using IRemoteSettingsService = IRemoteSegmentationConfigsService<RemoteSettingsRoot>;

// PROVIDER is the class to define, SECTION its section type and MEMBER the field of RemoteConfigs
// holding it. The answer is a mutable reference into the live document, or into _default: it does
// not keep the document alive, so ask again rather than store it, and a change made through it is
// seen by later readers of the same object. _missingLogged is not reset, so a later absence stays
// silent. The closing semicolon comes from each use. A line comment inside the body would swallow
// the lines joined by the backslashes.
#define TESSALINE_SECTION_PROVIDER(PROVIDER, SECTION, MEMBER)                                  \
    class PROVIDER : public SegmentedConfig<RemoteSettingsRoot, SECTION> {                     \
    public:                                                                                    \
        using Dependencies = engine::di::Deps<IRemoteSettingsService>;                         \
        explicit PROVIDER(std::shared_ptr<IRemoteSettingsService> configsService)              \
            : SegmentedConfig(std::move(configsService)) {}                                    \
        SECTION& GetConfigInstance() override {                                                \
            auto root = ConfigsService->GetConfig();                                           \
            if (root && root->data && root->data->configs) return root->data->configs->MEMBER; \
            if (!_missingLogged)                                                               \
                save::DataLogError(#PROVIDER, #PROVIDER                                        \
                                   ": the remote settings have no document yet; "              \
                                   "the default " #SECTION " is answered");                    \
            _missingLogged = true;                                                             \
            return _default;                                                                   \
        }                                                                                      \
                                                                                               \
    private:                                                                                   \
        SECTION _default{};                                                                    \
        bool _missingLogged = false;                                                           \
    }

// For this use the lookup reads root->data->configs->hint, and without a document it logs
// "HintDataConfigProvider: the remote settings have no document yet; the default HintData is
// answered" once.
TESSALINE_SECTION_PROVIDER(HintDataConfigProvider, HintData, hint);
// ShuffleConfig remembers its booster count inside the section object, so the remembered value
// belongs to the object answered here, not to the provider.
TESSALINE_SECTION_PROVIDER(ShuffleConfigProvider, ShuffleConfig, shuffle);
TESSALINE_SECTION_PROVIDER(RateUsConfigProvider, RateUsConfig, rate_us);
TESSALINE_SECTION_PROVIDER(IndicatorConfigProvider, IndicatorConfig, indicator);
TESSALINE_SECTION_PROVIDER(LikePopupConfigProvider, LikePopupConfig, like_popup);
TESSALINE_SECTION_PROVIDER(PercentStatisticsConfigProvider, PercentStatisticsConfig, percent_statistics);
TESSALINE_SECTION_PROVIDER(InterPlacementConfigProvider, InterPlacementConfig, inters_placements);
TESSALINE_SECTION_PROVIDER(ContactUsConfigProvider, ContactUsConfig, contact_us);
// The class name goes into the log text and must match its forward declaration in
// config_providers_fwd.hpp; this one and FloorDataProvider have no "Config" in theirs.
TESSALINE_SECTION_PROVIDER(UpdatePopupProvider, UpdatePopupConfig, update_popup);
TESSALINE_SECTION_PROVIDER(DailySettingsConfigProvider, DailySettingsConfig, daily_levels_settings);
TESSALINE_SECTION_PROVIDER(BonusLevelsSettingsConfigProvider, BonusLevelsSettingsConfig, bonus_levels_settings);
TESSALINE_SECTION_PROVIDER(ForceMainMenuConfigProvider, ForceMainMenuConfig, force_main_menu);
TESSALINE_SECTION_PROVIDER(GeneralSettingsConfigProvider, GeneralSettingsConfig, general_settings);
TESSALINE_SECTION_PROVIDER(LevelSequenceConfigProvider, LevelSequenceConfig, level_sequence);
TESSALINE_SECTION_PROVIDER(RegularEventsConfigProvider, RegularEventsConfig, regular_events);
TESSALINE_SECTION_PROVIDER(EventSystemCalendarConfigProvider, EventSystemCalendarConfig, event_system_calendar);
TESSALINE_SECTION_PROVIDER(AnalyticsSettingsConfigProvider, AnalyticsSettings, analytics_settings);
TESSALINE_SECTION_PROVIDER(TrashCategoryConfigProvider, TrashCategoryConfig, trash_category);
TESSALINE_SECTION_PROVIDER(AdsRemoteSettingsConfigProvider, AdsRemoteSettings, ads_remote_settings);
// Each provider is a distinct type even though the bodies are alike, which lets the container
// inject it by type.
TESSALINE_SECTION_PROVIDER(NotificationEventSettingsConfigProvider, NotificationEventSettings,
                           notification_event_settings);
TESSALINE_SECTION_PROVIDER(HapticConfigProvider, HapticConfig, haptic_config);
TESSALINE_SECTION_PROVIDER(ScoreAndComboConfigProvider, ScoreAndComboConfig, score_and_combo);
TESSALINE_SECTION_PROVIDER(FloorDataProvider, FloorData, floor);
TESSALINE_SECTION_PROVIDER(PrimetimeTimeoutsConfigProvider, PrimeTimeTimeoutsConfig, prime_time_timeouts);

#undef TESSALINE_SECTION_PROVIDER

}  // namespace tessaline::app::config
