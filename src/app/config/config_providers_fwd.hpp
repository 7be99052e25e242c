/*
 * Lets a header name the settings service and the providers without compiling the section types
 * behind them. The types stay incomplete here, so code that creates a provider or calls
 * GetConfigInstance() must include config_providers.hpp.
 */
#pragma once
// Forward declarations of the remote settings and their section providers (config_providers.hpp), for headers
// that only name them (dependency lists, pointers, references).
namespace tessaline::app::config {

struct RemoteConfigs;
template <class T>
struct RemoteData;
using RemoteSettingsRoot = RemoteData<RemoteConfigs>;
// The alias below is also declared in config_providers.hpp; both must name the same type, or a
// file that includes both will not compile.
template <class TConfig>
class IRemoteSegmentationConfigsService;
using IRemoteSettingsService = IRemoteSegmentationConfigsService<RemoteSettingsRoot>;

// Keep these names in step with the macro uses there.
class HintDataConfigProvider;
class ShuffleConfigProvider;
class RateUsConfigProvider;
class IndicatorConfigProvider;
class LikePopupConfigProvider;
class PercentStatisticsConfigProvider;
class InterPlacementConfigProvider;
class ContactUsConfigProvider;
class UpdatePopupProvider;
class DailySettingsConfigProvider;
class BonusLevelsSettingsConfigProvider;
class ForceMainMenuConfigProvider;
class GeneralSettingsConfigProvider;
class LevelSequenceConfigProvider;
class RegularEventsConfigProvider;
class EventSystemCalendarConfigProvider;
class AnalyticsSettingsConfigProvider;
class TrashCategoryConfigProvider;
class AdsRemoteSettingsConfigProvider;
class NotificationEventSettingsConfigProvider;
class HapticConfigProvider;
class ScoreAndComboConfigProvider;
class FloorDataProvider;
class PrimetimeTimeoutsConfigProvider;

}  // namespace tessaline::app::config
