#pragma once
// A tile of the trash category: a trash word, or the trash can that collects them (its key carries
// "TrashCan"). Carries the broom looks.
#include "engine/ui/canvas_group.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::game {

class GarbageWordPresenter : public Presenter {
public:
    static constexpr int SortOrder = 20;

    engine::scene::SceneObject* backgroundTrash = nullptr;
    engine::scene::SceneObject* background = nullptr;
    std::string backGroundTrashImage = "trash_bubble";
    std::string backGroundTrashCanImage = "trash_can_bubble";
    engine::ui::CanvasGroup* canvasGroup = nullptr;
    // Broom looks on their clip player; the completed look on the tile's own clip player (animation).
    engine::anim::AnimationComponent* broomBoosterAnimation = nullptr;
    std::string broomBoosterAnimationClip = "broom";
    std::string collectBroomBoosterAnimationClip = "collect";
    std::string completeAnimationClip = "complete";

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void Initialize(const WordInit& init) override;
    engine::tasks::Task<void> GroupView(int collected, int total, bool playSFX, bool broom) override;
    void SetUpWinAnimation() override;

    void SetBackground();
    void BroomBooster();
    void BroomBoosterAnimation();
    void CollectBroomBoosterWordAnimation();
    void Completed();

    int CollectedCount() const { return _collectedWordsCount; }
    int GroupCount() const { return _wordsGroupCount; }

private:
    int _collectedWordsCount = 0;
    int _wordsGroupCount = 0;
};

}  // namespace tessaline::game
