/*
 * Polls the store on each tick and shows the warning dialog the first time a failing store
 * coincides with a fitting state. A failure met at any other moment is not remembered; later ticks
 * simply test again, so the notice appears once the player reaches the menu or a regular level.
 */
#include "screens/dialogs/unsaved_progress_notice.hpp"

#include "app/content/screen_keys.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::screens {

UnsavedProgressNotice::UnsavedProgressNotice(std::shared_ptr<platform::storage::IKeyValueStore> store,
                                             std::shared_ptr<app::states::AppStateMachine> machine,
                                             std::shared_ptr<app::states::IScreenFlow> screens,
                                             std::shared_ptr<app::save::User> user)
    : _store(std::move(store)), _machine(std::move(machine)), _screens(std::move(screens)), _user(std::move(user)) {}

void UnsavedProgressNotice::Tick() {
    // `_user` is not required here: without it a level never qualifies, but the main menu still
    // does.
    if (_shown || !_store || !_machine || !_screens || !_store->IsFailingToSave()) return;
    const bool level = _machine->IsCurrent<app::states::GameplayState>() && _user && _user->IsTutorialFinished() &&
                       !_user->IsTutorialFromSettings();
    if (!level && !_machine->IsCurrent<app::states::MainMenuState>()) return;
    // Set before the dialog is requested, so no later tick can ask for it again.
    _shown = true;
    foundation::logging::LogWarning(foundation::logging::LogManager::GetLogger("UnsavedProgressNotice"),
                                    "Progress cannot be saved; the player is told so");
    _screens->ShowScreen<app::content::screen_keys::UnsavedProgressDialog>();
}

}  // namespace tessaline::screens
