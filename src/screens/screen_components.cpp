#include "screens/screen_components.hpp"

#include "screens/controls/new_game_button.hpp"

namespace tessaline::screens {

void RegisterScreenComponents(engine::scene::ComponentRegistry& registry,
                              foundation::utils::di::ComponentInjectors& injectors) {
    using foundation::utils::di::RegisterComponent;
    RegisterComponent<NewGameButtonSecond>(registry, injectors);
    RegisterComponent<NewGameButton>(registry, injectors);
}

}  // namespace tessaline::screens
