#pragma once
// The game's screen table: each screen class -> the content key of its template (32 lower-case hex digits,
// the catalog guid of the template entry), in table order. Every slot is named by its screen key
// (app/content/screen_keys.hpp) and starts with a stand-in; a real screen class takes the slot of the key it
// names with Use<T>() before the presentation is built.
#include <functional>
#include <string>
#include <vector>

#include "app/content/screen_keys.hpp"
#include "engine/core/type_name.hpp"
#include "engine/scene/component_registry.hpp"
#include "foundation/ui_core/screen_resources_tables.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::app::content {

class UIScreens {
public:
    UIScreens() = delete;

    using Registrar =
        std::function<void(engine::scene::ComponentRegistry&, foundation::utils::di::ComponentInjectors&)>;
    struct Slot {
        foundation::ui_core::ScreenTableEntry entry;
        ScreenKey key;
        Registrar registrar;
    };

    // Adds the table to the tables the screen resources resolver gathers at start-up.
    static void RegisterInto(foundation::ui_core::ScreenResourcesTables& tables);
    // The screen classes of the table, for templates and injection.
    static void RegisterScreenComponents(engine::scene::ComponentRegistry& registry,
                                         foundation::utils::di::ComponentInjectors& injectors);
    static const foundation::ui_core::ScreenTable& Table() { return _ui_screens_info(); }

    // The real class for the slot of the key it names (TScreen::Key). Throws InvalidOperationException when
    // the table has no slot for that key, or when the class's simple name is not the key's name.
    template <class TScreen>
    static void Use() {
        UseScreen(ScreenKey::Of<typename TScreen::Key>(), foundation::ui_core::ScreenType::Of<TScreen>(),
                  engine::ShortTypeName<TScreen>(),
                  [](engine::scene::ComponentRegistry& registry, foundation::utils::di::ComponentInjectors& injectors) {
                      foundation::utils::di::RegisterComponent<TScreen>(registry, injectors);
                  });
    }

private:
    static std::vector<Slot>& Slots();
    static bool& Dirty();
    static void UseScreen(ScreenKey key, foundation::ui_core::ScreenType type, const std::string& className,
                          Registrar registrar);
    static const foundation::ui_core::ScreenTable& _ui_screens_info();
};

}  // namespace tessaline::app::content
