#include "composition/game_screens.hpp"

#include "app/content/ui_screens.hpp"

namespace tessaline::composition {

void UseGameScreens() {
    static bool done = false;
    if (done) return;
    done = true;
    // app::content::UIScreens::Use<screens::MainMenuScreen>(); one line per real screen class
}

}  // namespace tessaline::composition
