/*
 * Registers the component types that screen templates use, each through the same helper, which
 * receives both the component registry and the injector table. The list is plain and has no
 * conditions, so a new control of this kind needs its own line here and its header above.
 */
#include "screens/screen_components.hpp"

// The settings pages' collaborators, complete for their injection.
#include "app/content/level_database.hpp"
#include "app/ports/ads/ads_identifier_service.hpp"
#include "app/save/user.hpp"
#include "game/core/field/lives.hpp"
#include "screens/controls/localize_string_event.hpp"
#include "screens/controls/new_game_button.hpp"
#include "screens/controls/small_controls.hpp"
#include "screens/menus/fail_screen.hpp"
#include "screens/menus/no_more_moves_screen.hpp"
#include "screens/settings/contact_us.hpp"
#include "screens/settings/delete_my_data_panel.hpp"
#include "screens/settings/settings_language_page.hpp"
#include "screens/settings/settings_screen.hpp"
#include "screens/settings/toggle_button.hpp"

namespace tessaline::screens {

// The installer name is passed on unchanged with every type, and the header's default leaves it
// empty.
void RegisterScreenComponents(engine::scene::ComponentRegistry& registry,
                              foundation::utils::di::ComponentInjectors& injectors, std::string_view installer) {
    using foundation::utils::di::RegisterComponent;
    RegisterComponent<NewGameButtonSecond>(registry, injectors, installer);
    // WinScreen refers to two of these from its fields, the plain next button and the one of the
    // event view.
    RegisterComponent<NewGameButton>(registry, injectors, installer);
    RegisterComponent<GetMoreLivesButton>(registry, injectors, installer);
    RegisterComponent<ShuffleButton>(registry, injectors, installer);
    RegisterComponent<CloseUiScreenButton>(registry, injectors, installer);
    RegisterComponent<PauseButton>(registry, injectors, installer);
    RegisterComponent<HintShopButton>(registry, injectors, installer);
    RegisterComponent<UIAudioPlaying>(registry, injectors, installer);
    RegisterComponent<HideInGameplay>(registry, injectors, installer);
    RegisterComponent<SkipLevelButton>(registry, injectors, installer);
    RegisterComponent<SoundToggle>(registry, injectors, installer);
    RegisterComponent<HapticToggle>(registry, injectors, installer);
    // Besides coming from templates, this one is added in code by ContactUsVariant::Init when a
    // label lacks it.
    RegisterComponent<LocalizeStringEvent>(registry, injectors, installer);
    RegisterComponent<SettingsPage>(registry, injectors, installer);
    RegisterComponent<SettingsMainPage>(registry, injectors, installer);
    RegisterComponent<SettingsAboutPage>(registry, injectors, installer);
    RegisterComponent<SettingsAdsPreferencesPage>(registry, injectors, installer);
    RegisterComponent<SettingsLevelSelectionPage>(registry, injectors, installer);
    RegisterComponent<SettingsLanguagePage>(registry, injectors, installer);
    RegisterComponent<SettingsLanguageButton>(registry, injectors, installer);
    RegisterComponent<ContactUs>(registry, injectors, installer);
    // Works with the next two types: ContactUs finds the scroll by reference and fills it, and the
    // scroll creates a ContactUsVariant for each topic in code.
    RegisterComponent<SnapScrollRect>(registry, injectors, installer);
    RegisterComponent<ContactUsVariant>(registry, injectors, installer);
    RegisterComponent<DeleteMyDataPanel>(registry, injectors, installer);
}

}  // namespace tessaline::screens
