#include "screens/screen_components.hpp"

#include "app/save/user.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/views/app_version.hpp"
#include "game/core/views/platform_specific_text.hpp"
#include "game/core/views/rotate_forever.hpp"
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

void RegisterScreenComponents(engine::scene::ComponentRegistry& registry,
                              foundation::utils::di::ComponentInjectors& injectors) {
    using foundation::utils::di::RegisterComponent;
    RegisterComponent<NewGameButtonSecond>(registry, injectors);
    RegisterComponent<NewGameButton>(registry, injectors);
    RegisterComponent<GetMoreLivesButton>(registry, injectors);
    RegisterComponent<ShuffleButton>(registry, injectors);
    RegisterComponent<CloseUiScreenButton>(registry, injectors);
    RegisterComponent<PauseButton>(registry, injectors);
    RegisterComponent<HintShopButton>(registry, injectors);
    RegisterComponent<UIAudioPlaying>(registry, injectors);
    RegisterComponent<HideInGameplay>(registry, injectors);
    RegisterComponent<SkipLevelButton>(registry, injectors);
    RegisterComponent<SoundToggle>(registry, injectors);
    RegisterComponent<HapticToggle>(registry, injectors);
    // The small views the screen templates carry (version label, platform text, spinner).
    using namespace game::views;
    if (!registry.Contains(engine::FullTypeName<AppVersion>())) RegisterComponent<AppVersion>(registry, injectors);
    if (!registry.Contains(engine::FullTypeName<PlatformSpecificText>()))
        RegisterComponent<PlatformSpecificText>(registry, injectors);
    if (!registry.Contains(engine::FullTypeName<RotateForever>()))
        RegisterComponent<RotateForever>(registry, injectors);
    RegisterComponent<LocalizeStringEvent>(registry, injectors);
    RegisterComponent<SettingsPage>(registry, injectors);
    RegisterComponent<SettingsMainPage>(registry, injectors);
    RegisterComponent<SettingsAboutPage>(registry, injectors);
    RegisterComponent<SettingsAdsPreferencesPage>(registry, injectors);
    RegisterComponent<SettingsLevelSelectionPage>(registry, injectors);
    RegisterComponent<SettingsLanguagePage>(registry, injectors);
    RegisterComponent<SettingsLanguageButton>(registry, injectors);
    RegisterComponent<ContactUs>(registry, injectors);
    RegisterComponent<SnapScrollRect>(registry, injectors);
    RegisterComponent<ContactUsVariant>(registry, injectors);
    RegisterComponent<DeleteMyDataPanel>(registry, injectors);
}

}  // namespace tessaline::screens
