/*
 * Registers the game's screen classes with the UIScreens table, one Use call per class, once per
 * process. It has to run before a presentation is built, since the presentation takes its screen
 * classes from that table.
 */
#include "composition/game_screens.hpp"

#include "app/content/ui_screens.hpp"
#include "game/presentation/gameplay_ui.hpp"
#include "screens/dialogs/notice_dialogs.hpp"
#include "screens/dialogs/pause_dialog.hpp"
#include "screens/dialogs/rate_us_dialogs.hpp"
#include "screens/dialogs/tutorial_bonus_level.hpp"
#include "screens/dialogs/tutorial_dialog.hpp"
#include "screens/dialogs/tutorial_garbage_dialog.hpp"
#include "screens/dialogs/update_dialog.hpp"
#include "screens/menus/fail_screen.hpp"
#include "screens/menus/main_menu_screen.hpp"
#include "screens/menus/no_more_moves_screen.hpp"
#include "screens/menus/tutorial_screen.hpp"
#include "screens/menus/tutorial_win_screen.hpp"
#include "screens/menus/win_screen.hpp"
#include "screens/settings/settings_screen.hpp"

namespace tessaline::composition {

void UseGameScreens() {
    // The flag lasts as long as the process, so the executable and several test fixtures may each
    // call this and the table is filled by the first call alone.
    static bool done = false;
    if (done) return;
    // Set before the first registration, so a further call returns at once even if it comes while
    // the table is being filled.
    done = true;
    // app::content::UIScreens::Use<screens::MainMenuScreen>(); one line per real screen class
    app::content::UIScreens::Use<game::presentation::GameplayUi>();
    app::content::UIScreens::Use<screens::MainMenuScreen>();
    app::content::UIScreens::Use<screens::WinScreen>();
    app::content::UIScreens::Use<screens::FailScreen>();
    app::content::UIScreens::Use<screens::NoMoreMovesScreen>();
    app::content::UIScreens::Use<screens::TutorialWinScreen>();
    app::content::UIScreens::Use<screens::TutorialScreen>();
    app::content::UIScreens::Use<screens::LoadingScreen>();
    app::content::UIScreens::Use<screens::CheckInternetConnectionDialog>();
    app::content::UIScreens::Use<screens::ServerErrorDialog>();
    app::content::UIScreens::Use<screens::PauseDialog>();
    app::content::UIScreens::Use<screens::LikeTessalineDialog>();
    app::content::UIScreens::Use<screens::RateUsDialog>();
    app::content::UIScreens::Use<screens::UpdateDialog>();
    app::content::UIScreens::Use<screens::SettingsScreen>();
    app::content::UIScreens::Use<screens::TutorialDialog>();
    app::content::UIScreens::Use<screens::TutorialBonusLevel>();
    app::content::UIScreens::Use<screens::TutorialGarbageDialog>();
}

}  // namespace tessaline::composition
