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

void RegisterIndicationComponents(engine::scene::ComponentRegistry& registry,
                                  foundation::utils::di::ComponentInjectors& injectors) {
    using foundation::utils::di::RegisterComponent;
    if (!registry.Contains(engine::FullTypeName<game::indication::BlockedUI>()))
        RegisterComponent<game::indication::BlockedUI>(registry, injectors);
    RegisterComponent<game::indication::GroupPanel>(registry, injectors);
    RegisterComponent<game::indication::IndicatorsScroll>(registry, injectors);
    RegisterComponent<CorrectIndicator>(registry, injectors);
    RegisterComponent<IncorrectIndicator>(registry, injectors);
    RegisterComponent<SelectedIndicator>(registry, injectors);
    RegisterComponent<QuoteIndicator>(registry, injectors);
    RegisterComponent<CategoryIndicator>(registry, injectors);
    RegisterComponent<GeneralIndicatorController>(registry, injectors);
    RegisterComponent<DailyIndicatorController>(registry, injectors);
    RegisterComponent<QuoteIndicatorController>(registry, injectors);
    RegisterComponent<TutorialMatchIndicationController>(registry, injectors);
    RegisterComponent<CategoriesIndicatorController>(registry, injectors);
}

}  // namespace tessaline::game::presentation::indication
