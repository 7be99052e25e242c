#pragma once
// The game's analytics facade: one operation per event, each sending exactly one event through
// AnalyticsServiceWrapper. Main thread only.
#include <string>

namespace tessaline::app::ports::analytics {

// ShuffleShowParams and ShuffleActionParams.
struct ShuffleParams {
    int levelOrder = 0;
    std::string levelId;
    bool randomLevel = false;
    bool adsRemoved = false;
};
enum class ShuffleAction : int { Shuffle = 0, Restart = 1 };
// LikePopupParams.Action, RateUsParams.Action and UpdatePopupParams.UpdateAction; sent by name.
enum class LikePopupAction : int { Yes = 0, AskMeLater = 1 };
enum class RateUsAction : int { RateUs = 0, Close = 1 };
enum class UpdateAction : int { button = 0, cancel = 1 };

// TutorialStepParams of "g_tutorial_step" and "g_tutorial_skipped"; the enums are sent by name.
struct TutorialStepParams {
    enum class TutorialStepPlacement : int { Install = 0, Settings = 1, Level = 2, Unknown = 3 };
    enum class Type : int { Game = 0, BonusLevel = 1, EventWithResource = 2 };
    TutorialStepPlacement placement = TutorialStepPlacement::Unknown;
    int stepOrder = 0;
    float secCount = 0.0f;
    bool adsRemoved = false;
    Type type = Type::Game;
};

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    // "g_shuffle_show".
    virtual void g_shuffle_show(const ShuffleParams& params) = 0;
    // "g_shuffle_action".
    virtual void g_shuffle_action(const ShuffleParams& params, ShuffleAction action) = 0;
    // "s_change_haptic": the new vibration state and the stored level index.
    virtual void s_change_haptic(bool hapticNew, int levelOrder) = 0;
    // "g_like_popup_show" / "g_rateus_show": the index of the level just won.
    virtual void g_like_popup_show(int levelOrder) = 0;
    virtual void g_like_popup_action(int levelOrder, LikePopupAction action, bool adsRemoved) = 0;
    virtual void g_rateus_show(int levelOrder) = 0;
    virtual void g_rateus_popup_action(int levelOrder, RateUsAction action, bool adsRemoved) = 0;
    // "g_update_show" / "g_update_action".
    virtual void g_update_show(bool forced) = 0;
    virtual void g_update_action(bool forced, UpdateAction action) = 0;
    // "g_settings_locale": the stored "Local" and "DictionaryLocal" texts.
    virtual void g_settings_locale(const std::string& locale, const std::string& dictionaryLocale) = 0;
    // "d_delete_my_data" (no parameters).
    virtual void d_delete_my_data() = 0;
    // "t_support_contact" / "t_support_send": the current level index as text, and the mail's session id.
    virtual void t_support_contact(const std::string& levelOrder) = 0;
    virtual void t_support_send(const std::string& levelOrder, const std::string& sessionId) = 0;
    // "g_tutorial_step" (a finished tutorial step) / "g_tutorial_skipped".
    virtual void g_tutorial_step(const TutorialStepParams& params) = 0;
    virtual void g_tutorial_skipped(const TutorialStepParams& params) = 0;
};

}  // namespace tessaline::app::ports::analytics
