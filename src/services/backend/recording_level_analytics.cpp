/*
 * Turns game events into named reports with ordered JSON parameters. An event method gathers its
 * parameters, from the loaded level and the user or from its own arguments, and hands them to
 * Record, which logs them and appends them to a bounded list. FinishLevelEvent is the only one
 * that also sends its event through the analytics service; the others end in the log and the list.
 * Count searches that same list.
 */
#include "services/backend/recording_level_analytics.hpp"

#include <algorithm>

#include "app/save/user.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::backend {

namespace {
// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a new one; the final return covers values outside the enum.
const char* ToString(app::ports::analytics::StartLevelPlacement placement) {
    using app::ports::analytics::StartLevelPlacement;
    switch (placement) {
        case StartLevelPlacement::NoLives:
            return "NoLives";
        case StartLevelPlacement::NoMoves:
            return "NoMoves";
        case StartLevelPlacement::Pause:
            return "Pause";
        case StartLevelPlacement::Win:
            return "Win";
        case StartLevelPlacement::Main:
            return "Main";
    }
    return "Unknown";
}

// Overload for the save module's own placement enum, chosen by argument type. NoLives, NoMoves and
// Pause must keep the same spelling as in the overload above, so that start and fail reports can
// be matched.
const char* ToString(app::save::Placement placement) {
    switch (placement) {
        case app::save::Placement::NoLives:
            return "NoLives";
        case app::save::Placement::NoMoves:
            return "NoMoves";
        case app::save::Placement::Pause:
            return "Pause";
    }
    return "Unknown";
}

auto Log() { return foundation::logging::LogManager::GetLogger<RecordingLevelAnalytics>(); }
}  // namespace

// LevelParameters accepts a null level loader or user, and a null localization is replaced by a
// default language. FinishLevelEvent, however, uses the loader without a check and, once a level
// is loaded, the user and the analytics service too.
RecordingLevelAnalytics::RecordingLevelAnalytics(
    std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<app::save::User> user,
    std::shared_ptr<app::ports::analytics::AnalyticsServiceWrapper> analytics,
    std::shared_ptr<app::device::ILocalizationService> localization)
    : _levelLoader(std::move(levelLoader)),
      _user(std::move(user)),
      _analytics(std::move(analytics)),
      _localization(std::move(localization)) {}

// A loaded level takes precedence over fallbackType. With no level and a BonusLevel fallback, the
// result has level_type and level_order but no level_id; with neither, only level_order remains,
// which is 0 without a user. Callers add their own keys afterwards, and ordered_json keeps them in
// that order.
nlohmann::ordered_json RecordingLevelAnalytics::LevelParameters(std::optional<levels::LevelType> fallbackType) const {
    nlohmann::ordered_json p;
    auto level = _levelLoader ? _levelLoader->LevelInfo() : nullptr;
    if (level) {
        p["level_type"] = levels::ToString(level->levelType);
        p["level_id"] = level->id;
    } else if (fallbackType) {
        p["level_type"] = levels::ToString(*fallbackType);
    }
    p["level_order"] = _user ? _user->LevelIndex() : 0;
    return p;
}

// Logging comes first because the next step moves both arguments into the list. dump() throws on a
// string that is not valid UTF-8, and in that case the event is not stored.
void RecordingLevelAnalytics::Record(std::string name, nlohmann::ordered_json parameters) {
    foundation::logging::LogInformation(Log(), "{0} {1}", name, parameters.dump());
    _events.push_back({std::move(name), std::move(parameters)});
    // Only the recent reports are kept, so a long session does not grow without end.
    if (_events.size() > kKeptEvents) _events.erase(_events.begin(), _events.begin() + (_events.size() - kKeptEvents));
}

// Counts exact name matches among the reports still kept. It is not a session total: once old
// reports are trimmed, the number for a name can fall.
int RecordingLevelAnalytics::Count(const std::string& name) const {
    return static_cast<int>(
        std::count_if(_events.begin(), _events.end(), [&](const Event& e) { return e.name == name; }));
}

void RecordingLevelAnalytics::FinishLevelEvent() {
    auto level = _levelLoader->LevelInfo();
    if (!level) {
        foundation::logging::LogWarning(Log(), "g_finish_level without a loaded level is not sent");
        return;
    }
    nlohmann::ordered_json p;
    // One more than the bare index that LevelParameters reports: with index 4 this event carries
    // 5, while a start report made at the same index carries 4.
    p["level_order"] = _user->LevelIndex() + 1;
    p["level_id"] = level->id;
    p["local"] = _localization ? _localization->GetCurrentLanguage() : std::string("en");
    // The cast cuts off any fraction instead of rounding, so 61.9 seconds would be reported as 61.
    p["sec_count"] = static_cast<int>(_user->LastPlayedLevelTimeSpent());
    p["daily_level"] = level->levelType == levels::LevelType::DailyChallenge;
    p["bonus_level"] = level->levelType == levels::LevelType::BonusLevel;
    using app::ports::analytics::AnalyticsType;
    // Sent before Record, which takes p by move and leaves nothing to send. The mask combines two
    // destinations, and the receiver tests its bits separately.
    _analytics->SendEvent("g_finish_level", p, AnalyticsType::Firebase | AnalyticsType::InHouse);
    Record("g_finish_level", std::move(p));
}

void RecordingLevelAnalytics::StartLevelEvent(StartLevelPlacement placement) {
    auto p = LevelParameters();
    p["placement"] = ToString(placement);
    Record("g_start_level", std::move(p));
}

// The caller's level type matters only when the loader no longer has a level; otherwise the loaded
// level's type is reported.
void RecordingLevelAnalytics::FailLevelEvent(app::save::Placement placement, levels::LevelType currentLevelType) {
    auto p = LevelParameters(currentLevelType);
    p["placement"] = ToString(placement);
    Record("g_fail_level", std::move(p));
}

// Works from the saved fail information alone, without asking the loader or the user. The report
// therefore has no level_order, and level_id is left out when the saved information has no level.
void RecordingLevelAnalytics::FailDailyLevelOnExit(const app::save::FailShowedInfo& info) {
    nlohmann::ordered_json p;
    p["level_type"] = "DailyChallenge";
    if (info.LevelInfo) p["level_id"] = info.LevelInfo->id;
    p["placement"] = ToString(info.FailScreenPlacement);
    Record("g_fail_level", std::move(p));
}

void RecordingLevelAnalytics::ContinueGame(const std::string& levelId) {
    auto p = LevelParameters();
    // Replaces the loaded level's id in place, or adds the key after level_order when no level is
    // loaded.
    p["level_id"] = levelId;
    Record("g_continue_game", std::move(p));
}

void RecordingLevelAnalytics::SecondChanceShowEvent() { Record("g_second_chance_show", LevelParameters()); }

void RecordingLevelAnalytics::SecondChanceActionEvent() { Record("g_second_chance_action", LevelParameters()); }

void RecordingLevelAnalytics::RowsAddedEvent() { Record("g_rows_added", LevelParameters()); }

// All values come from params, so the report describes the moment the caller captured, even if the
// loaded level has changed since.
void RecordingLevelAnalytics::g_shuffle_show(const ShuffleParams& params) {
    nlohmann::ordered_json p;
    p["level_order"] = params.levelOrder;
    p["level_id"] = params.levelId;
    p["random_level"] = params.randomLevel;
    p["ads_removed"] = params.adsRemoved;
    Record("g_shuffle_show", std::move(p));
}

void RecordingLevelAnalytics::g_shuffle_action(const ShuffleParams& params, ShuffleAction action) {
    nlohmann::ordered_json p;
    // A two-way choice: anything other than Shuffle is reported as Restart. The like, rate and
    // update actions below work the same way, so a new enumerator in one of those enums needs its
    // own branch here or it is reported under the second name.
    p["action"] = action == ShuffleAction::Shuffle ? "Shuffle" : "Restart";
    p["level_order"] = params.levelOrder;
    p["level_id"] = params.levelId;
    p["random_level"] = params.randomLevel;
    p["ads_removed"] = params.adsRemoved;
    Record("g_shuffle_action", std::move(p));
}

void RecordingLevelAnalytics::s_change_haptic(bool hapticNew, int levelOrder) {
    nlohmann::ordered_json p;
    p["haptic_new"] = hapticNew;
    p["level_order"] = levelOrder;
    Record("s_change_haptic", std::move(p));
}

namespace {
// Begins a parameter object with level_order as its first key. The number is the caller's and is
// not checked against the user's current index.
nlohmann::ordered_json LevelOrder(int levelOrder) {
    nlohmann::ordered_json p;
    p["level_order"] = levelOrder;
    return p;
}
}  // namespace

void RecordingLevelAnalytics::g_like_popup_show(int levelOrder) { Record("g_like_popup_show", LevelOrder(levelOrder)); }

void RecordingLevelAnalytics::g_like_popup_action(int levelOrder, app::ports::analytics::LikePopupAction action,
                                                  bool adsRemoved) {
    auto p = LevelOrder(levelOrder);
    p["action"] = action == app::ports::analytics::LikePopupAction::Yes ? "Yes" : "AskMeLater";
    p["ads_removed"] = adsRemoved;
    Record("g_like_popup_action", std::move(p));
}

void RecordingLevelAnalytics::g_rateus_show(int levelOrder) { Record("g_rateus_show", LevelOrder(levelOrder)); }

void RecordingLevelAnalytics::g_rateus_popup_action(int levelOrder, app::ports::analytics::RateUsAction action,
                                                    bool adsRemoved) {
    auto p = LevelOrder(levelOrder);
    p["action"] = action == app::ports::analytics::RateUsAction::RateUs ? "RateUs" : "Close";
    p["ads_removed"] = adsRemoved;
    Record("g_rateus_popup_action", std::move(p));
}

void RecordingLevelAnalytics::g_update_show(bool forced) {
    nlohmann::ordered_json p;
    p["forced"] = forced;
    Record("g_update_show", std::move(p));
}

void RecordingLevelAnalytics::g_update_action(bool forced, app::ports::analytics::UpdateAction action) {
    nlohmann::ordered_json p;
    p["forced"] = forced;
    p["action"] = action == app::ports::analytics::UpdateAction::button ? "button" : "cancel";
    Record("g_update_action", std::move(p));
}

void RecordingLevelAnalytics::g_settings_locale(const std::string& locale, const std::string& dictionaryLocale) {
    nlohmann::ordered_json p;
    p["locale"] = locale;
    p["dictionary_locale"] = dictionaryLocale;
    Record("g_settings_locale", std::move(p));
}

// An explicit empty object, because a default-constructed JSON value is null and would be logged
// as null instead of {}.
void RecordingLevelAnalytics::d_delete_my_data() { Record("d_delete_my_data", nlohmann::ordered_json::object()); }

// level_order is text in the two support reports, so it appears quoted in the JSON, unlike the
// number in the level reports.
void RecordingLevelAnalytics::t_support_contact(const std::string& levelOrder) {
    nlohmann::ordered_json p;
    p["level_order"] = levelOrder;
    Record("t_support_contact", std::move(p));
}

void RecordingLevelAnalytics::t_support_send(const std::string& levelOrder, const std::string& sessionId) {
    nlohmann::ordered_json p;
    p["level_order"] = levelOrder;
    p["session_id"] = sessionId;
    Record("t_support_send", std::move(p));
}

namespace {
// The tables are indexed by enum value, so their order must follow the enumerators. Casting to
// size_t turns a negative value into a huge one, so a single upper check covers both ends.
// Placement 2 gives "Level" and 4 gives "Unknown"; type 1 gives "BonusLevel", while 3 falls back
// to "Game" and cannot be told from a real game step.
nlohmann::ordered_json TutorialParameters(const app::ports::analytics::TutorialStepParams& params) {
    static constexpr const char* placements[] = {"Install", "Settings", "Level", "Unknown"};
    static constexpr const char* types[] = {"Game", "BonusLevel", "EventWithResource"};
    const auto placement = static_cast<std::size_t>(params.placement);
    const auto type = static_cast<std::size_t>(params.type);
    nlohmann::ordered_json p;
    p["placement"] = placement < std::size(placements) ? placements[placement] : "Unknown";
    p["step_order"] = params.stepOrder;
    p["sec_count"] = params.secCount;
    p["ads_removed"] = params.adsRemoved;
    p["type"] = type < std::size(types) ? types[type] : "Game";
    return p;
}
}  // namespace

void RecordingLevelAnalytics::g_tutorial_step(const app::ports::analytics::TutorialStepParams& params) {
    Record("g_tutorial_step", TutorialParameters(params));
}

// Carries the same parameters as g_tutorial_step, so the two reports differ only in name and can
// be compared key by key.
void RecordingLevelAnalytics::g_tutorial_skipped(const app::ports::analytics::TutorialStepParams& params) {
    Record("g_tutorial_skipped", TutorialParameters(params));
}

}  // namespace tessaline::services::backend
