#include "composition/game_screens.hpp"

#include "app/content/ui_screens.hpp"
#include "game/presentation/gameplay_ui.hpp"
#include "screens/menus/main_menu_screen.hpp"

namespace tessaline::composition {

void UseGameScreens() {
    static bool done = false;
    if (done) return;
    done = true;
    // app::content::UIScreens::Use<screens::MainMenuScreen>(); one line per real screen class
    app::content::UIScreens::Use<game::presentation::GameplayUi>();
    app::content::UIScreens::Use<screens::MainMenuScreen>();
}

}  // namespace tessaline::composition
