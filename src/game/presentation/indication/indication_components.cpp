/*
 * Makes the match-indication components known to the scene's component registry and to the
 * dependency injectors in one call. Each registration is a template instantiation for one concrete
 * class, which is why the header of every registered class is included here. The same registry,
 * injector table and installer name are handed on unchanged to each registration.
 */
#include "game/presentation/indication/indication_components.hpp"

#include "app/save/user.hpp"
#include "game/core/indication/blocked_ui.hpp"
#include "game/core/indication/group_panel.hpp"
#include "game/core/indication/indicators_scroll.hpp"
#include "game/presentation/indication/categories_indicator_controller.hpp"
#include "game/presentation/indication/category_indicator.hpp"
#include "game/presentation/indication/correct_indicator.hpp"
#include "game/presentation/indication/general_indicator_controller.hpp"
#include "game/presentation/indication/incorrect_indicator.hpp"
#include "game/presentation/indication/quote_indicator.hpp"
#include "game/presentation/indication/quote_indicator_controller.hpp"
#include "game/presentation/indication/selected_indicator.hpp"
#include "game/presentation/indication/tutorial_match_indication_controller.hpp"

namespace tessaline::game::presentation::indication {

// A new indication component needs its own line here and the include of its header. The installer
// view is only passed through, so all the components are registered under the same installer name.
void RegisterIndicationComponents(engine::scene::ComponentRegistry& registry,
                                  foundation::utils::di::ComponentInjectors& injectors, std::string_view installer) {
    using foundation::utils::di::RegisterComponent;
    RegisterComponent<game::indication::BlockedUI>(registry, injectors, installer);
    RegisterComponent<game::indication::GroupPanel>(registry, injectors, installer);
    RegisterComponent<game::indication::IndicatorsScroll>(registry, injectors, installer);
    // The indicators are registered as concrete classes, while the controllers look them up
    // through MatchIndicator pointers; the base class itself has no entry.
    RegisterComponent<CorrectIndicator>(registry, injectors, installer);
    RegisterComponent<IncorrectIndicator>(registry, injectors, installer);
    RegisterComponent<SelectedIndicator>(registry, injectors, installer);
    RegisterComponent<QuoteIndicator>(registry, injectors, installer);
    RegisterComponent<CategoryIndicator>(registry, injectors, installer);
    RegisterComponent<GeneralIndicatorController>(registry, injectors, installer);
    // Registered separately from GeneralIndicatorController although it derives from it, since
    // each call covers just the type it names.
    RegisterComponent<DailyIndicatorController>(registry, injectors, installer);
    RegisterComponent<QuoteIndicatorController>(registry, injectors, installer);
    RegisterComponent<TutorialMatchIndicationController>(registry, injectors, installer);
    RegisterComponent<CategoriesIndicatorController>(registry, injectors, installer);
}

}  // namespace tessaline::game::presentation::indication
