#pragma once
// The three one-time daily tutorials, each recorded in the daily save's tutorial list: the greeting popup of the
// main menu (the month and year, the feature announced), the calendar tutorial (the selected day, the monthly
// trophy, the start button; one page each, the step times reported), and the in-level popup that holds the
// first daily level's field until continue. Their parts are built in code when they wake. Main loop only.
#include <memory>
#include <string>
#include <vector>

#include "app/content/screen_keys.hpp"
#include "app/save/user_fwd.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/core/type_name.hpp"
#include "engine/di/injected.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/dialogs/ui_quorvel_dialog.hpp"

namespace tessaline::features::daily_bonus {

class DailyChallengeManager;

class DailyTutorialDialog : public screens::UIQuorvelDialog {
public:
    using Dependencies = engine::di::Injected<foundation::ui_core::IUiService, DailyChallengeManager, app::save::User,
                                              app::states::TickableManager>;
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

class DailyChallengeMenuTutorial final : public DailyTutorialDialog {
public:
    using Key = app::content::screen_keys::DailyChallengeMenuTutorial;
    static constexpr const char* HighlightedSortingLayer = "Up";
    // The chain's steps after the calendar's own first one: the selected day, the trophy, the start button.
    static constexpr int FirstStep = 2;
    static constexpr int StepCount = 3;
    int CurrentStep() const { return _step; }
    void OnContinue() override;

protected:
    void OnShow() override;

private:
    void ShowStep();
    int _step = FirstStep;
    float _stepTimePassed = 0;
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
