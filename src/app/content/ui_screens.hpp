#pragma once
// The game's screen table: each screen class -> the content key of its template (32 lower-case hex digits,
// the catalog guid of the template entry). Filled once, in table order.
#include "engine/scene/component_registry.hpp"
#include "foundation/ui_core/screen_resources_tables.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::app::content {

class UIScreens {
public:
    UIScreens() = delete;

    // Adds the table to the tables the screen resources resolver gathers at start-up.
    static void RegisterInto(foundation::ui_core::ScreenResourcesTables& tables);
    // The screen classes of the table, for templates and injection.
    static void RegisterScreenComponents(engine::scene::ComponentRegistry& registry,
                                         foundation::utils::di::ComponentInjectors& injectors);
    static const foundation::ui_core::ScreenTable& Table() { return _ui_screens_info(); }

private:
    static const foundation::ui_core::ScreenTable& _ui_screens_info();
};

}  // namespace tessaline::app::content
