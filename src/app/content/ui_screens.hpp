#pragma once
// The game's screen table: each screen class -> the content key of its template (32 lower-case hex digits,
// the catalog guid of the template entry), in registration order. A container-owned registry: the installer of
// the layer or module that owns a screen registers it while it runs,
//
//   UIScreens::Register<screens::PauseDialog>(container, "eb3c571a31c113941811e91e7b949d59");
//
// and the composition root hands the finished table to the screen resources and the container's component
// registry.
// Every key of screen_keys.hpp has one screen; a second registration of a key stops the start naming both
// installers.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/content/screen_keys.hpp"
#include "engine/core/type_name.hpp"
#include "engine/di/container.hpp"
#include "engine/scene/component_registry.hpp"
#include "foundation/ui_core/screen_resources_tables.hpp"
#include "foundation/ui_core/ui_dialog.hpp"
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::app::content {

class UIScreens {
public:
    using Registrar = std::function<void(engine::scene::ComponentRegistry&, foundation::utils::di::ComponentInjectors&,
                                         std::string_view installer)>;
    struct Slot {
        foundation::ui_core::ScreenTableEntry entry;
        ScreenKey key;
        Registrar registrar;
        std::string installer;  // the installer that registered the screen
        bool dialog = false;    // the screen is a popup (on the UIDialog base)
    };

    // TScreen for the key it names (TScreen::Key), with the guid of its template, registered by `installer`.
    // Throws InvalidOperationException when the key is registered already (naming both installers) or when the
    // class's simple name is not the key's name.
    template <class TScreen>
    void Add(std::string guid, std::string installer) {
        AddSlot(Slot{foundation::ui_core::ScreenTableEntry::Of<TScreen>(std::move(guid)),
                     ScreenKey::Of<typename TScreen::Key>(),
                     [](engine::scene::ComponentRegistry& registry,
                        foundation::utils::di::ComponentInjectors& injectors, std::string_view installer) {
                         foundation::utils::di::RegisterComponent<TScreen>(registry, injectors, installer);
                     },
                     std::move(installer), std::is_base_of_v<foundation::ui_core::UIDialog, TScreen>},
                engine::ShortTypeName<TScreen>());
    }
    // Add into the container's registry, under the installer running now.
    template <class TScreen>
    static void Register(engine::di::Container& container, std::string guid) {
        container.Registry<UIScreens>().Add<TScreen>(std::move(guid), container.CurrentInstaller());
    }

    const foundation::ui_core::ScreenTable& Table() const { return table_; }
    const std::vector<Slot>& Slots() const { return slots_; }
    // The keys of screen_keys.hpp that no installer registered, in key order.
    std::vector<ScreenKey> MissingKeys() const;

    // Adds the table to the tables the screen resources resolver gathers at start-up.
    void RegisterInto(foundation::ui_core::ScreenResourcesTables& tables) const;
    // The screen classes of the table, for templates and injection, each under the installer that registered it.
    void RegisterScreenComponents(engine::scene::ComponentRegistry& registry,
                                  foundation::utils::di::ComponentInjectors& injectors) const;

private:
    void AddSlot(Slot slot, const std::string& className);

    std::vector<Slot> slots_;
    foundation::ui_core::ScreenTable table_;
};

}  // namespace tessaline::app::content

TESSALINE_TYPE_NAME(tessaline::app::content::UIScreens, "tessaline.app.content.UIScreens");
