#pragma once
// The three one-time daily tutorials, each recorded in the daily save's tutorial list: the greeting popup of the
// main menu (the month and year, the feature announced), the calendar tutorial over the calendar itself (the
// selected day and then the monthly trophy lifted over a shade with a bubble each, then a finger on the start
// button, the only control left working; the step times reported), and the in-level popup that holds the first
// daily level's field until continue. Their parts are built in code when they wake. Main loop only.
#include <memory>
#include <string>
#include <vector>

#include "app/content/screen_keys.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/save/user_fwd.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/core/type_name.hpp"
#include "engine/di/injected.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/tween/tween.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "game/presentation/tutorials/tutorial_chain.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/dialogs/ui_quorvel_dialog.hpp"

namespace tessaline::features::daily_bonus {

class DailyChallengeManager;
class DailyChallengeCalendar;

class DailyTutorialDialog : public screens::UIQuorvelDialog {
public:
    using Dependencies = engine::di::Injected<foundation::ui_core::IUiService, DailyChallengeManager, app::save::User,
                                              app::states::TickableManager, app::ports::ads::AdsServiceDecorator>;
    void Inject(Dependencies deps);
    const std::string& TitleText() const;
    const std::string& BodyText() const;
    // The continue button's tap.
    virtual void OnContinue() = 0;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void SetTexts(const std::string& title, const std::string& body);
    void Close();

    Dependencies _deps;
    engine::ui::Text* _title = nullptr;
    engine::ui::Text* _body = nullptr;
    engine::ui::Button* _continueButton = nullptr;
    screens::ButtonBinding _continueBinding;
    bool _closing = false;
};

class DailyChallengeGreetingTutorial final : public DailyTutorialDialog {
public:
    using Key = app::content::screen_keys::DailyChallengeGreetingTutorial;
    static constexpr const char* Action = "close";
    void OnContinue() override;

protected:
    void OnShow() override;
};

// The calendar tutorial's chain and the services its steps use.
class DailyChallengeMenuTutorialChain final : public game::presentation::TutorialChain {
public:
    static constexpr const char* HighlightedSortingLayer = "Up";
    void Init(DailyChallengeManager* manager, app::ports::ads::AdsServiceDecorator* ads,
              app::states::TickableManager* tickable);
    // "g_daily_tutorial_step" of that step.
    void SendStepAnalytics(int stepNumber, float seconds) const;
    DailyChallengeManager* Manager() const { return _manager; }
    app::ports::ads::AdsServiceDecorator* Ads() const { return _ads; }
    app::states::TickableManager* Tickable() const { return _tickable; }
    // The calendar the manager has open, if any.
    DailyChallengeCalendar* Calendar() const;

private:
    DailyChallengeManager* _manager = nullptr;
    app::ports::ads::AdsServiceDecorator* _ads = nullptr;
    app::states::TickableManager* _tickable = nullptr;
};

class DailyChallengeTutorialStep : public game::presentation::BaseTutorialStep {
public:
    float StepTimePassed = 0;
    DailyChallengeMenuTutorialChain* Chain() const {
        return dynamic_cast<DailyChallengeMenuTutorialChain*>(BaseTutorialStep::Chain());
    }
    void StartStepTimeTracking();
    // Adds the seconds since the timer's last read.
    void StopStepTimeTracking();
};

// The selected day with the bubble that fits its weekday, then the monthly trophy with its own bubble; a tap
// anywhere goes on.
class DailyChallengeTutorialThirdStep final : public DailyChallengeTutorialStep {
public:
    static constexpr int StepNumber = 2;
    static constexpr int RewardStepNumber = 3;
    static constexpr float TapTextMinScale = 0.9f;
    static constexpr float TapTextMaxScale = 1.1f;

    engine::scene::SceneObject *leftSideBubble = nullptr, *middleSideBubble = nullptr, *rightSideBubble = nullptr,
                               *rewardBubble = nullptr;
    engine::ui::Text* tapText = nullptr;
    engine::ui::Button* tapToNextButton = nullptr;
    engine::scene::Color semiTransparentColor = engine::scene::Color(1, 1, 1, 0.45f);
    engine::scene::Color visibleColor = engine::scene::Color(1, 1, 1, 1);

    void RunStep() override;
    // The bubble shown for the selected day, or the reward bubble in the second part.
    engine::scene::SceneObject* ShownBubble() const;

protected:
    void OnDestroy() override;

private:
    void OnFaded();
    void FirstPartDone();
    void SecondPartDone();
    void Bind(void (DailyChallengeTutorialThirdStep::*part)());
    void KillTweens();

    DailyChallengeCalendar* _calendar = nullptr;
    engine::scene::ObjectPtr<engine::scene::SceneObject> _selectedCell;
    engine::tween::TweenPtr _fadeSequence, _pulse;
    int _tapListener = 0;
};

// The finger on the start button; its tap ends the tutorial and starts the day.
class DailyChallengeTutorialForthStep final : public DailyChallengeTutorialStep {
public:
    static constexpr int TutorialStepNumber = 4;
    engine::scene::SceneObject* finger = nullptr;
    void RunStep() override;

private:
    void OnStartTapped();
    bool _ended = false;
};

class DailyChallengeMenuTutorial final : public DailyTutorialDialog {
public:
    using Key = app::content::screen_keys::DailyChallengeMenuTutorial;
    static constexpr const char* HighlightedSortingLayer = DailyChallengeMenuTutorialChain::HighlightedSortingLayer;
    DailyChallengeMenuTutorialChain* tutorial = nullptr;
    DailyChallengeTutorialThirdStep* thirdStep = nullptr;
    DailyChallengeTutorialForthStep* forthStep = nullptr;
    void OnContinue() override {}

protected:
    void Awake() override;
    void OnShow() override;
};

class DailyChallengeInLevelTutorial final : public DailyTutorialDialog {
public:
    using Key = app::content::screen_keys::DailyChallengeInLevelTutorial;
    void OnContinue() override;

protected:
    void OnShow() override;
};

}  // namespace tessaline::features::daily_bonus

TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::DailyChallengeGreetingTutorial,
                    "tessaline.features.daily_bonus.DailyChallengeGreetingTutorial");
TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::DailyChallengeMenuTutorial,
                    "tessaline.features.daily_bonus.DailyChallengeMenuTutorial");
TESSALINE_TYPE_NAME(tessaline::features::daily_bonus::DailyChallengeInLevelTutorial,
                    "tessaline.features.daily_bonus.DailyChallengeInLevelTutorial");
