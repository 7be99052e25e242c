/*
 * Adds the trash looks and the broom steps to the common tile. Presenter::Initialize decides from
 * the word whether the tile is the can, and SetBackground then picks the matching look. GroupView
 * stores the collected and total counts, starts the shared merge through Group and fills the
 * badge, after a wait when the broom does the merge. The stored counts also decide whether the win
 * animation may show.
 */
#include "game/core/words/garbage_word_presenter.hpp"

#include <nlohmann/json.hpp>

#include "engine/anim/animation_component.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "game/core/words/group_state.hpp"

namespace tessaline::game {

void GarbageWordPresenter::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    Presenter::Deserialize(f, ctx);
    auto path = [&](const char* k) -> std::string {
        auto it = f.find(k);
        return it != f.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (auto p = path("backgroundTrash"); !p.empty()) backgroundTrash = ctx.GetObject(p);
    if (auto p = path("background"); !p.empty()) background = ctx.GetObject(p);
    if (auto p = path("canvasGroup"); !p.empty()) canvasGroup = ctx.GetComponent<engine::ui::CanvasGroup>(p);
    if (auto p = path("broomBoosterAnimation"); !p.empty())
        broomBoosterAnimation = ctx.GetComponent<engine::anim::AnimationComponent>(p);
    if (auto p = path("broomBoosterAnimationClip"); !p.empty()) broomBoosterAnimationClip = p;
    if (auto p = path("collectBroomBoosterAnimationClip"); !p.empty()) collectBroomBoosterAnimationClip = p;
    if (auto p = path("completeAnimationClip"); !p.empty()) completeAnimationClip = p;
}

void GarbageWordPresenter::Initialize(const WordInit& init) {
    if (canvasGroup) {
        auto* group = canvasGroup;
        // Brings the alpha back to 1 in case the tile was faded before. The setter holds a raw
        // pointer, so the tween is linked to the tile's life token.
        engine::tween::TweenManager::Current()
            .To<float>([group] { return group->alpha; }, [group](const float& a) { group->alpha = a; }, 1.f, 1.f)
            ->SetLink(std::weak_ptr<const void>(GetLifeToken()));
    }
    _collectedWordsCount = 0;
    // BroomBoosterAnimation leaves a canvas with its own sorting order on the tile; a reused tile
    // must not keep it.
    if (auto* canvas = GetSceneObject().GetComponent<engine::ui::Canvas>())
        GetSceneObject().GetScene().Destroy(*canvas);
    Presenter::Initialize(init);
    // Has to follow the base call, which sets IsTrashCan from the word.
    SetBackground();
}

void GarbageWordPresenter::SetBackground() {
    Show(backgroundTrash, IsTrashCan);
    Show(background, !IsTrashCan);
    if (backgroundImage) backgroundImage->sprite = backGroundTrashImage;
    if (IsTrashCan) {
        // The base call switched the state before it knew this was a can. Repeating it with
        // GroupState set shows the badge and hides the plain word body.
        SetState(WordState::Default);
        if (backgroundImage) backgroundImage->sprite = backGroundTrashCanImage;
    }
}

engine::tasks::Task<void> GarbageWordPresenter::GroupView(int collected, int total, bool playSFX, bool broom) {
    SetBackground();
    _collectedWordsCount = collected;
    // A group without the can counts one more than its total, so it stays incomplete: 4 collected
    // of 4 becomes 4 of 5, and Group takes its partial path. With the can the total stands as
    // given, and 4 of 4 completes.
    _wordsGroupCount = IsTrashCan ? total : total + 1;
    const std::string icon = _services.GetGroupIcon(Category);
    Group(collected, _wordsGroupCount).Forget();
    if (broom) {
        // The generation is read before the wait and compared after it, so a tile reused in
        // between does not get the old group's badge.
        const unsigned generation = BorrowGeneration();
        co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(1000, DestroyToken()));
        if (generation != BorrowGeneration()) co_return;
    }
    if (groupStateView) groupStateView->Initialize(GroupInfo{collected, _wordsGroupCount, icon, playSFX});
    CollectBroomBoosterWordAnimation();
}

void GarbageWordPresenter::CollectBroomBoosterWordAnimation() {
    if (broomBoosterAnimation) broomBoosterAnimation->Play(collectBroomBoosterAnimationClip);
}

void GarbageWordPresenter::Completed() {
    if (animation) animation->Play(completeAnimationClip);
}

void GarbageWordPresenter::BroomBooster() {
    SetState(WordState::BroomBooster);
    // Besides blocking the tile, this keeps a pending Incorrect from returning it to the default
    // look when its delay ends.
    IsDisabled = true;
    // The word goes into the can: its trash mark goes with it, never left on the emptied slot.
    if (!IsTrashCan) Show(background, false);
}

void GarbageWordPresenter::BroomBoosterAnimation() {
    if (broomBoosterAnimation) broomBoosterAnimation->Play(broomBoosterAnimationClip);
    // Drawn above the field while it flies.
    auto* canvas = GetSceneObject().GetComponent<engine::ui::Canvas>();
    if (!canvas) canvas = &GetSceneObject().AddComponent<engine::ui::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = SortOrder;
}

void GarbageWordPresenter::SetUpWinAnimation() {
    // Group also calls this for a partial merge; the check lets only a full trash group reach the
    // base version.
    if (_collectedWordsCount == _wordsGroupCount) Presenter::SetUpWinAnimation();
}

}  // namespace tessaline::game
