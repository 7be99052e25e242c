/*
 * Builds a family of screen classes from one template and two macro lists. The template adds
 * close-button wiring to whichever UI base it is given: Awake runs the base first, then passes the
 * screen to a shared function. The first list stamps out the classes with their keys, and the
 * second, outside the namespace, gives the same classes their registered type names. The lists
 * must name the same classes; LoadingScreen is written by hand because its namespace and name
 * prefix differ.
 */
#pragma once
// Minimal stand-ins for the game's screens that are not built yet: a titled full-screen panel whose optional
// "Panel/closeButton" hides the screen (a dialog closes with Cancel). Each keeps the class name the game
// uses and names its screen key, so the screen table and the templates stay valid when a real screen replaces
// its stand-in; the game's popups are dialogs, the other screens (the update popup among them) plain screens.
#include "app/content/screen_keys.hpp"
#include "engine/core/type_name.hpp"
#include "engine/scene/component_registry.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_dialog.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::app::screens_placeholder {

// Wires the close button of a placeholder template.
template <class Base>
class PlaceholderScreen : public Base {
protected:
    // Defined below, once WirePlaceholderClose has been declared.
    void Awake() override;
};

// Middle layer for the dialogs: the same close wiring on a UIDialog base, with confirm and cancel
// hooks that do nothing.
class PlaceholderDialog : public PlaceholderScreen<foundation::ui_core::UIDialog> {
protected:
    // Both hooks are empty, so confirming or cancelling has no effect beyond what the base class
    // does itself.
    void OnConfirm() override {}
    void OnCancel() override {}
};

// Takes the common UIScreen base and is not a template, so a single body serves screens and
// dialogs alike.
void WirePlaceholderClose(foundation::ui_core::UIScreen& screen);

template <class Base>
void PlaceholderScreen<Base>::Awake() {
    // The base must finish its own Awake before the button is wired to the screen.
    Base::Awake();
    WirePlaceholderClose(*this);
}

// NAME is used twice, as the class and as its key: FailScreen becomes a final class FailScreen
// whose Key is content::screen_keys::FailScreen. A name without a matching key does not compile.
#define TESSALINE_PLACEHOLDER_SCREEN(NAME)                                       \
    class NAME final : public PlaceholderScreen<foundation::ui_core::UIScreen> { \
    public:                                                                      \
        using Key = content::screen_keys::NAME;                                  \
    };
// Differs from the screen macro only in the base class. The macro decides the kind, not the name:
// EventScreen is a dialog here, while UpdateDialog is a plain screen.
#define TESSALINE_PLACEHOLDER_DIALOG(NAME)        \
    class NAME final : public PlaceholderDialog { \
    public:                                       \
        using Key = content::screen_keys::NAME;   \
    };

// Adding a class takes a key of the same name in screen_keys and an entry in the type-name list
// below; removing one means taking it out of both lists.
TESSALINE_PLACEHOLDER_SCREEN(FailScreen)
TESSALINE_PLACEHOLDER_SCREEN(WinScreen)
TESSALINE_PLACEHOLDER_SCREEN(NoMoreMovesScreen)
TESSALINE_PLACEHOLDER_SCREEN(MainMenuScreen)
TESSALINE_PLACEHOLDER_DIALOG(LikeTessalineDialog)
TESSALINE_PLACEHOLDER_DIALOG(TutorialDialog)
TESSALINE_PLACEHOLDER_DIALOG(PauseDialog)
TESSALINE_PLACEHOLDER_DIALOG(RateUsDialog)
TESSALINE_PLACEHOLDER_DIALOG(CheckInternetConnectionDialog)
TESSALINE_PLACEHOLDER_SCREEN(TutorialWinScreen)
TESSALINE_PLACEHOLDER_SCREEN(TutorialScreen)
TESSALINE_PLACEHOLDER_SCREEN(DailyChallengeWinScreen)
TESSALINE_PLACEHOLDER_SCREEN(DailyChallengeCalendarMini)
TESSALINE_PLACEHOLDER_SCREEN(DailyChallengeCalendar)
TESSALINE_PLACEHOLDER_DIALOG(DailyChallengeGreetingTutorial)
TESSALINE_PLACEHOLDER_DIALOG(DailyChallengeInLevelTutorial)
TESSALINE_PLACEHOLDER_SCREEN(DailyChallengeMenuTutorial)
TESSALINE_PLACEHOLDER_DIALOG(HintShopDialog)
TESSALINE_PLACEHOLDER_SCREEN(GameplayUi)
TESSALINE_PLACEHOLDER_DIALOG(TutorialBonusLevel)
TESSALINE_PLACEHOLDER_DIALOG(BonusLevelAnnouncementPopUp)
TESSALINE_PLACEHOLDER_SCREEN(BonusLevelWinScreen)
TESSALINE_PLACEHOLDER_SCREEN(SettingsScreen)
TESSALINE_PLACEHOLDER_SCREEN(DailyChallengeSkipScreen)
TESSALINE_PLACEHOLDER_SCREEN(BonusLevelSkipScreen)
TESSALINE_PLACEHOLDER_SCREEN(UpdateDialog)
TESSALINE_PLACEHOLDER_SCREEN(TutorialEventScreen)
TESSALINE_PLACEHOLDER_DIALOG(EventScreen)
TESSALINE_PLACEHOLDER_DIALOG(EventStartScreen)
TESSALINE_PLACEHOLDER_DIALOG(EventFinishedScreen)
TESSALINE_PLACEHOLDER_SCREEN(RewardScreen)
TESSALINE_PLACEHOLDER_DIALOG(TutorialGarbageDialog)
TESSALINE_PLACEHOLDER_SCREEN(CollectionsScreen)
TESSALINE_PLACEHOLDER_SCREEN(CollectionImageScreen)
TESSALINE_PLACEHOLDER_DIALOG(ServerErrorDialog)

#undef TESSALINE_PLACEHOLDER_SCREEN
#undef TESSALINE_PLACEHOLDER_DIALOG

}  // namespace tessaline::app::screens_placeholder

namespace tessaline::app::screens_placeholder::uiScreens {
// The loading screen lives in its own namespace.
class LoadingScreen final : public PlaceholderScreen<foundation::ui_core::UIScreen> {
public:
    using Key = content::screen_keys::LoadingScreen;
};
}  // namespace tessaline::app::screens_placeholder::uiScreens

// Spells out the full namespace because it is used at global scope. The text is joined from two
// literals, so FailScreen is named "tessaline.screens.FailScreen"; the placeholder namespace is
// not part of it, which lets a class elsewhere take over the name. The semicolon is inside the
// macro, so the entries have none.
#define TESSALINE_PLACEHOLDER_NAME(NAME) \
    TESSALINE_TYPE_NAME(tessaline::app::screens_placeholder::NAME, "tessaline.screens." #NAME);
// Same classes as the list above. LoadingScreen is named separately at the end, since this macro
// would give it the wrong namespace and prefix.
TESSALINE_PLACEHOLDER_NAME(FailScreen)
TESSALINE_PLACEHOLDER_NAME(WinScreen)
TESSALINE_PLACEHOLDER_NAME(NoMoreMovesScreen)
TESSALINE_PLACEHOLDER_NAME(MainMenuScreen)
TESSALINE_PLACEHOLDER_NAME(LikeTessalineDialog)
TESSALINE_PLACEHOLDER_NAME(TutorialDialog)
TESSALINE_PLACEHOLDER_NAME(PauseDialog)
TESSALINE_PLACEHOLDER_NAME(RateUsDialog)
TESSALINE_PLACEHOLDER_NAME(CheckInternetConnectionDialog)
TESSALINE_PLACEHOLDER_NAME(TutorialWinScreen)
TESSALINE_PLACEHOLDER_NAME(TutorialScreen)
TESSALINE_PLACEHOLDER_NAME(DailyChallengeWinScreen)
TESSALINE_PLACEHOLDER_NAME(DailyChallengeCalendarMini)
TESSALINE_PLACEHOLDER_NAME(DailyChallengeCalendar)
TESSALINE_PLACEHOLDER_NAME(DailyChallengeGreetingTutorial)
TESSALINE_PLACEHOLDER_NAME(DailyChallengeInLevelTutorial)
TESSALINE_PLACEHOLDER_NAME(DailyChallengeMenuTutorial)
TESSALINE_PLACEHOLDER_NAME(HintShopDialog)
TESSALINE_PLACEHOLDER_NAME(GameplayUi)
TESSALINE_PLACEHOLDER_NAME(TutorialBonusLevel)
TESSALINE_PLACEHOLDER_NAME(BonusLevelAnnouncementPopUp)
TESSALINE_PLACEHOLDER_NAME(BonusLevelWinScreen)
TESSALINE_PLACEHOLDER_NAME(SettingsScreen)
TESSALINE_PLACEHOLDER_NAME(DailyChallengeSkipScreen)
TESSALINE_PLACEHOLDER_NAME(BonusLevelSkipScreen)
TESSALINE_PLACEHOLDER_NAME(UpdateDialog)
TESSALINE_PLACEHOLDER_NAME(TutorialEventScreen)
TESSALINE_PLACEHOLDER_NAME(EventScreen)
TESSALINE_PLACEHOLDER_NAME(EventStartScreen)
TESSALINE_PLACEHOLDER_NAME(EventFinishedScreen)
TESSALINE_PLACEHOLDER_NAME(RewardScreen)
TESSALINE_PLACEHOLDER_NAME(TutorialGarbageDialog)
TESSALINE_PLACEHOLDER_NAME(CollectionsScreen)
TESSALINE_PLACEHOLDER_NAME(CollectionImageScreen)
TESSALINE_PLACEHOLDER_NAME(ServerErrorDialog)
#undef TESSALINE_PLACEHOLDER_NAME
TESSALINE_TYPE_NAME(tessaline::app::screens_placeholder::uiScreens::LoadingScreen, "tessaline.uiScreens.LoadingScreen");
