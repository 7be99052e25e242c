#pragma once
// The daily calendar screens. DailyChallengeBaseCalendar draws one month of the daily window as a grid of day
// cells (placeholders before the 1st by its weekday, Sunday first), the title "{month} {year}" and the month's
// trophy, lit when every shown day is completed. DailyChallengeCalendar is the full screen opened from the main
// menu: month stepping, the selected day and one start button whose look follows that day (play, play with a
// video, completed, coming soon). DailyChallengeCalendarMini replays the result of the day just played on a
// month that takes no taps, then shows the skip or the win screen. The parts are built in code when the screen
// wakes; the colours are authored on the screen's component. Main loop only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "app/device/audio_service.hpp"
#include "app/ports/score/i_score_service.hpp"
#include "engine/anim/animation_component.hpp"
#include "game/presentation/score_table_views.hpp"
#include "app/content/screen_keys.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/save/daily_challenge_data.hpp"
#include "app/save/user_fwd.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/math_types.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/core/type_name.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/date_time.hpp"
#include "screens/controls/button_binding.hpp"

namespace tessaline::app::states {
class AppStateMachine;
}

namespace tessaline::features::daily_bonus {

class DailyChallengeManager;
using app::save::DayChallengeState;
using platform::time::DateTime;

struct CalendarColors {
    engine::scene::Color whiteColor = engine::scene::Color(1, 1, 1, 1);
    engine::scene::Color regularTextColor = engine::scene::Color(0.13f, 0.17f, 0.24f, 1);
    engine::scene::Color unavailableTextColor = engine::scene::Color(0.72f, 0.75f, 0.8f, 1);
    engine::scene::Color skippedTextColor = engine::scene::Color(0.75f, 0.36f, 0.3f, 1);
    engine::scene::Color completedCellColor = engine::scene::Color(0.86f, 0.94f, 0.86f, 1);
    engine::scene::Color selectedCellColor = engine::scene::Color(0.24f, 0.55f, 0.87f, 1);
    engine::scene::Color skippedCellColor = engine::scene::Color(0.98f, 0.9f, 0.88f, 1);
    engine::scene::Color skippedOverDueColor = engine::scene::Color(0.95f, 0.6f, 0.5f, 1);
    engine::scene::Color checkmarkColor = engine::scene::Color(0.3f, 0.62f, 0.35f, 1);
    engine::scene::Color comingSoonColor = engine::scene::Color(0.93f, 0.94f, 0.96f, 1);
    void Read(const nlohmann::json& fields);
};

// Draws the object over the calendar tutorial's shade (on) or back in its screen's place (off). `takesTaps` off:
// taps pass through it to the tutorial beneath. The "Up" layer of the tutorial is this sorting order.
void HighlightForTutorial(engine::scene::SceneObject& object, bool on, bool takesTaps);
inline constexpr int TutorialHighlightOrder = 8;

// One day of the grid.
class CalendarCell {
public:
    enum class TutorialPoint { Left, Right, Center };
    enum class CellMode { Interactable = 0, NotInteractable = 1 };
    using Handler = std::function<void(CalendarCell&)>;
    static constexpr float WinAnimationDuration = 1.3f;
    static constexpr float SkipAnimationDuration = 0.8f;

    void Build(engine::scene::SceneObject& object, const CalendarColors& colors);
    void Init(CellMode mode) { _cellMode = mode; }
    void Dispose();
    // maxAvailableDate: the window's end; today: local today.
    void SetData(const DateTime& date, const DateTime& selectedDate, const DateTime& maxAvailableDate,
                 const DateTime& today, const app::save::DayChallengeData* day, Handler onClick);
    void Refresh();
    void ResetCell();
    void Select(bool value) {
        _selected = value;
        Refresh();
    }
    // The result look of a day just played, over its durations; done once it has finished.
    engine::tasks::Task<void> AnimateWin(DayChallengeState state, engine::tasks::CancellationToken token);

    const DateTime& Date() const { return _date; }
    bool IsSelected() const { return _selected; }
    DayChallengeState GetDayState() const { return _dayState; }
    bool Shown() const;
    void SetShown(bool shown);
    engine::scene::SceneObject* Object() const { return _object; }
    // The cell drawn over the tutorial's shade, taps passing through to the tutorial.
    void HighlightForTutorial(bool on);
    // Where a tutorial bubble starts (world): under the cell's left edge, its right edge or its centre.
    engine::scene::Vector2 GetTutorialPoint(TutorialPoint point) const;

private:
    void OnClick();

    engine::scene::SceneObject* _object = nullptr;
    engine::ui::Image* _background = nullptr;
    engine::ui::Text* _dateText = nullptr;
    engine::ui::Image* _checkmark = nullptr;
    engine::ui::Button* _button = nullptr;
    const CalendarColors* _colors = nullptr;
    DateTime _date;
    bool _selected = false;
    bool _comingSoon = false;
    DayChallengeState _dayState = DayChallengeState::Unavailable;
    CellMode _cellMode = CellMode::Interactable;
    Handler _handler;
    int _clickId = 0;
};

class DailyChallengeBaseCalendar : public foundation::ui_core::UIScreen {
public:
    static constexpr int CellCount = 31;
    using Dependencies = engine::di::Injected<foundation::ui_core::IUiService, DailyChallengeManager, app::save::User,
                                              app::ports::ads::AdsServiceDecorator, app::states::AppStateMachine,
                                              app::config::DailySettingsConfigProvider, engine::signals::SignalBus,
                                              app::states::IScreenFlow, platform::storage::IKeyValueStore,
                                              app::ports::analytics::IAnalyticsByLevelTypeService>;
    void Inject(Dependencies deps);
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    virtual void Refresh();
    virtual void CellSelected(CalendarCell&) {}
    void UpdateRewardSprite();
    bool TrophyLit() const { return _trophyLit; }
    const DateTime& GetTargetDateTime() const { return TargetDateTime; }
    CalendarCell* SelectedCell() const { return _selectedCell; }
    std::vector<CalendarCell>& Cells() { return _cells; }
    const std::string& TitleText() const;

protected:
    void Awake() override;
    void BaseRefresh();
    // The grid and the title under `parent` at the given height band.
    void BuildMonth(engine::scene::SceneObject& parent, float top);
    DateTime LocalToday() const;

    Dependencies _deps;
    CalendarColors _colors;
    DateTime TargetDateTime;
    std::vector<CalendarCell> _cells = std::vector<CalendarCell>(CellCount);
    std::vector<engine::scene::SceneObject*> _placeholders;
    engine::ui::Text* _dateText = nullptr;
    engine::ui::Image* _trophy = nullptr;
    engine::ui::Text* _trophyText = nullptr;
    engine::scene::SceneObject* _panel = nullptr;
    CalendarCell* _selectedCell = nullptr;
    bool _trophyLit = false;
    CalendarCell::CellMode _mode = CalendarCell::CellMode::Interactable;
};

class DailyChallengeCalendar final : public DailyChallengeBaseCalendar {
public:
    using Key = app::content::screen_keys::DailyChallengeCalendar;
    enum class CalendarButtonState { Enabled = 0, DailyCompleted = 1, ComingSoon = 2 };
    static constexpr const char* PlayAction = "play";
    static constexpr const char* CloseAction = "close";
    static constexpr const char* RewardedPlacement = "start_rewarded_daily_challenge";

    DateTime GetTargetDate() const;
    void Refresh() override;
    void CellSelected(CalendarCell& cell) override;
    void RefreshStartButton(CalendarButtonState state);
    CalendarButtonState StartButtonState() const { return _buttonState; }
    bool SkippedOrAvailable(const DateTime& date) const;
    void OnGoToNextMonth();
    void OnGoToPrevMonth();
    DateTime GetLastAvailableDateInMonth(const DateTime& date) const;
    void OnStartButtonClicked();
    void OnCloseButtonClick();
    bool PrevShown() const;
    bool NextShown() const;

    // Calendar tutorial hooks. HighlightReward: the trophy lit over the tutorial's shade, the start and close
    // buttons not interactable (off: all back). SoloStartButton: cells without clicks, the close button not
    // interactable, the start button over the shade, `onClick` run after the start's own binding.
    void HighlightReward(bool on);
    void SoloStartButton(std::function<void()> onClick);
    // Where the finger points on the shown start button (world), right of its label; none when no start button
    // shows.
    std::optional<engine::scene::Vector2> StartButtonPoint() const;
    // Where the reward bubble starts (world): under the trophy.
    engine::scene::Vector2 RewardPoint() const;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    engine::tasks::Task<void> ShowRewardedAd();
    void StartDailyChallenge();

    engine::ui::Button *_closeButton = nullptr, *_nextButton = nullptr, *_prevButton = nullptr,
                       *_startDailyButton = nullptr, *_startDailyRewardButton = nullptr,
                       *_dailyCompletedButton = nullptr, *_comingSoonButton = nullptr;
    screens::ButtonBinding _closeBinding, _nextBinding, _prevBinding, _startBinding, _startRewardBinding;
    std::vector<std::pair<engine::ui::Button*, int>> _soloListeners;
    DateTime _dummyDateTime;
    bool _rewardedStart = false;
    bool _starting = false;
    CalendarButtonState _buttonState = CalendarButtonState::Enabled;
};

class DailyChallengeCalendarMini final : public DailyChallengeBaseCalendar {
public:
    using Key = app::content::screen_keys::DailyChallengeCalendarMini;
    static constexpr float EndFlowDuration = 0.8f;
    void CellSelected(CalendarCell& cell) override;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    engine::tasks::Task<void> Replay(DayChallengeState state);
    std::optional<engine::tasks::CancellationTokenSource> _flow;
    DayChallengeState _dayChallengeState = DayChallengeState::Unavailable;
};

// The result screens of a daily level: the skip screen of a day that was left and the win screen.
class DailyChallengeResultScreen : public foundation::ui_core::UIScreen {
public:
    using Dependencies = engine::di::Injected<foundation::ui_core::IUiService, DailyChallengeManager,
                                              app::ports::ads::AdsServiceDecorator, app::states::AppStateMachine,
                                              levels::ILevelLoader, app::states::IScreenFlow>;
    void Inject(Dependencies deps);
    std::string Description() const;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    virtual std::string DescriptionText() const = 0;
    virtual bool UnloadsLevel() const = 0;
    virtual engine::scene::Color Accent() const = 0;
    engine::tasks::Task<void> GoToMainMenu();

    Dependencies _deps;
    engine::ui::Text* _description = nullptr;
    engine::ui::Button* _continueButton = nullptr;
    screens::ButtonBinding _continueBinding;
    bool _leaving = false;
};

class DailyChallengeSkipScreen final : public DailyChallengeResultScreen {
public:
    using Key = app::content::screen_keys::DailyChallengeSkipScreen;
    static constexpr const char* DescriptionKey = "Daily Challenge skipped!";

protected:
    std::string DescriptionText() const override;
    bool UnloadsLevel() const override { return true; }
    engine::scene::Color Accent() const override;
};

// The screen after a won daily level: confetti and the win sound, the day's date over the fixed completion text,
// the score table when the score feature is on, and a continue button that may show an interstitial before the
// main menu.
class DailyChallengeWinScreen final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::DailyChallengeWinScreen;
    static constexpr const char* DailyChallengeTitleTranslationID = "Daily challenge is complete!";
    static constexpr const char* ShowClip = "dailyChallengeShow";
    static constexpr const char* ScoreShowClip = "dailyChallengeWinScoreShow";
    using Dependencies =
        engine::di::Injected<foundation::ui_core::IUiService, DailyChallengeManager,
                             app::ports::ads::AdsServiceDecorator, app::states::AppStateMachine,
                             app::states::IScreenFlow, app::device::IAudioService, app::ports::score::IScoreService,
                             app::config::ScoreAndComboConfigProvider>;
    void Inject(Dependencies deps);
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    engine::scene::ObjectPtr<engine::ui::Button> continueButton;
    engine::scene::ObjectPtr<engine::ui::Text> levelText;
    engine::scene::ObjectPtr<game::presentation::ScoreView> scoreView;
    engine::scene::ObjectPtr<engine::scene::SceneObject> confetti;
    engine::scene::ObjectPtr<engine::anim::AnimationComponent> animation;
    app::device::AudioClipReference winSfx;

    // The date (the day first in Russian) over the completion text.
    std::string FormatLevelText() const;
    void PlayWinSfx();
    // The clip that opened the screen; empty before it showed.
    const std::string& OpeningClip() const { return _openingClip; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    // The confetti, the text and the score table; true when the score feature is on.
    bool FillViews();
    engine::tasks::Task<void> GoToMainMenu();

    Dependencies _deps;
    screens::ButtonBinding _continueBinding;
    std::string _openingClip;
    bool _leaving = false;
};

// The daily entry of the main menu: opens the calendar unless it is shown already.
class DailyChallengeButton final : public engine::scene::Component {
public:
    using Dependencies = engine::di::Injected<app::states::IScreenFlow>;
    void Inject(Dependencies deps) { _deps = std::move(deps); }
    void OnClick();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Dependencies _deps;
    screens::ButtonBinding _binding;
};

}  // namespace tessaline::features::daily_bonus

TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::DailyChallengeCalendar,
                    "tessaline.features.daily_bonus.DailyChallengeCalendar");
TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::DailyChallengeCalendarMini,
                    "tessaline.features.daily_bonus.DailyChallengeCalendarMini");
TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::DailyChallengeSkipScreen,
                    "tessaline.features.daily_bonus.DailyChallengeSkipScreen");
TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::DailyChallengeWinScreen,
                    "tessaline.features.daily_bonus.DailyChallengeWinScreen");
