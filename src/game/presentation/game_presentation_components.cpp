/*
 * Makes the component types of the gameplay screen known to the scene's component registry and to
 * the injector table. Each type goes through the same RegisterComponent call with the caller's two
 * collections and installer name, and the indication components are added by a function of their
 * own. The collections are filled in place and nothing is returned.
 */
#include "game/presentation/game_presentation_components.hpp"

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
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
                                        foundation::utils::di::ComponentInjectors& injectors,
                                        std::string_view installer) {
    using foundation::utils::di::RegisterComponent;
    // FillComboView looks up its marks as ComboTriangleView components, so these two entries
    // belong together.
    RegisterComponent<ComboTriangleView>(registry, injectors, installer);
    RegisterComponent<FillComboView>(registry, injectors, installer);
    RegisterComponent<ScoreGameplayView>(registry, injectors, installer);
    RegisterComponent<BestScoreView>(registry, injectors, installer);
    RegisterComponent<YourScoreView>(registry, injectors, installer);
    RegisterComponent<ScoreRowView>(registry, injectors, installer);
    RegisterComponent<ScoreView>(registry, injectors, installer);
    RegisterComponent<PointsBarView>(registry, injectors, installer);
    // GameplayUi looks up the two booster buttons by their concrete types, so each has its own
    // entry.
    RegisterComponent<HintBoosterButton>(registry, injectors, installer);
    RegisterComponent<BroomBoosterButton>(registry, injectors, installer);
    RegisterComponent<LifeView>(registry, injectors, installer);
    RegisterComponent<LifesView>(registry, injectors, installer);
    RegisterComponent<HintNoMoreGroupsView>(registry, injectors, installer);
    // GameplayCanvas names the signal bus in its Dependencies alias and takes it through Inject.
    // FillComboView declares no such alias and gets its bus from GameplayUi through Initialize.
    RegisterComponent<GameplayCanvas>(registry, injectors, installer);
    RegisterComponent<TutorialChain>(registry, injectors, installer);
    RegisterComponent<BaseTutorialStep>(registry, injectors, installer);
    RegisterComponent<tutorials::TutorialDescriptionView>(registry, injectors, installer);
    RegisterComponent<tutorials::TutorialDescriptionViewVersion3>(registry, injectors, installer);
    RegisterComponent<tutorials::TutorialPanelUI>(registry, injectors, installer);
    RegisterComponent<tutorials::TutorialIndicatorPanelView>(registry, injectors, installer);
    // Takes the same three arguments, so a type added to that function's list needs no change
    // here.
    indication::RegisterIndicationComponents(registry, injectors, installer);
}

}  // namespace tessaline::game::presentation
