#include "game/presentation/game_presentation_components.hpp"

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "game/core/views/level_number_presenter.hpp"
#include "game/presentation/booster_button.hpp"
#include "game/presentation/combo_triangle_view.hpp"
#include "game/presentation/fill_combo_view.hpp"
#include "game/presentation/gameplay_canvas.hpp"
#include "game/presentation/hint_no_more_groups_view.hpp"
#include "game/presentation/indication/indication_components.hpp"
#include "game/presentation/lifes_view.hpp"
#include "game/presentation/points_bar_view.hpp"
#include "game/presentation/score_gameplay_view.hpp"
#include "game/presentation/score_table_views.hpp"
#include "game/presentation/tutorials/tutorial_chain.hpp"
#include "game/presentation/tutorials/tutorial_description_view.hpp"
#include "game/presentation/tutorials/tutorial_indicator_panel_view.hpp"
#include "game/presentation/tutorials/tutorial_panel_ui.hpp"

namespace tessaline::game::presentation {

void RegisterGamePresentationComponents(engine::scene::ComponentRegistry& registry,
                                        foundation::utils::di::ComponentInjectors& injectors) {
    using foundation::utils::di::RegisterComponent;
    RegisterComponent<ComboTriangleView>(registry, injectors);
    RegisterComponent<FillComboView>(registry, injectors);
    RegisterComponent<ScoreGameplayView>(registry, injectors);
    RegisterComponent<BestScoreView>(registry, injectors);
    RegisterComponent<YourScoreView>(registry, injectors);
    RegisterComponent<ScoreRowView>(registry, injectors);
    RegisterComponent<ScoreView>(registry, injectors);
    RegisterComponent<PointsBarView>(registry, injectors);
    RegisterComponent<HintBoosterButton>(registry, injectors);
    RegisterComponent<BroomBoosterButton>(registry, injectors);
    RegisterComponent<LifeView>(registry, injectors);
    RegisterComponent<LifesView>(registry, injectors);
    RegisterComponent<HintNoMoreGroupsView>(registry, injectors);
    RegisterComponent<GameplayCanvas>(registry, injectors);
    RegisterComponent<TutorialChain>(registry, injectors);
    RegisterComponent<BaseTutorialStep>(registry, injectors);
    RegisterComponent<tutorials::TutorialDescriptionView>(registry, injectors);
    RegisterComponent<tutorials::TutorialDescriptionViewVersion3>(registry, injectors);
    RegisterComponent<tutorials::TutorialPanelUI>(registry, injectors);
    RegisterComponent<tutorials::TutorialIndicatorPanelView>(registry, injectors);
    indication::RegisterIndicationComponents(registry, injectors);
    if (!registry.Contains(engine::FullTypeName<views::LevelNumberPresenter>()))
        RegisterComponent<views::LevelNumberPresenter>(registry, injectors);
}

}  // namespace tessaline::game::presentation
