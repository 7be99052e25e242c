#pragma once
// CategoryIndicator: one chip per category of a default level, in the rows of the indicator scroll. It shows
// the category name and icon in one of five looks: Normal (opened), InProgress (merged into a group; icon and
// name in the group's colour), Selected (its group touched), Completed (the category is done) and Hidden (not
// opened yet). The looks are state objects that stay active (but for the completed one) and are switched by
// the alpha of their canvas groups, so their layouts keep their sizes. The chip width is the in-progress
// layout's spacing + twice its left padding + the icon width + the name's preferred width.
//
// A chip holds Normal until its initialisation (a text lookup) completes, then Hidden. Main loop only; text
// lookups that arrive after the chip is destroyed are dropped.
#include <string>
#include <vector>

#include "app/save/word_info.hpp"
#include "engine/scene/math_types.hpp"
#include "engine/signals/subscription.hpp"
#include "engine/tasks/task.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/core/indication/blocked_ui.hpp"
#include "game/core/indication/indicators_scroll.hpp"
#include "game/core/indication/match_indicator.hpp"

namespace tessaline::game::presentation::indication {

using app::save::CategoryIndicatorState;

class CategoryIndicator : public game::indication::MatchIndicator, public game::indication::IScrollChip {
public:
    // Authored.
    std::vector<engine::ui::Image*> groupIcons;
    std::vector<engine::ui::Text*> groupNames;
    engine::ui::Image* inProgressIcon = nullptr;
    engine::ui::Text* inProgressText = nullptr;
    engine::scene::SceneObject* normalState = nullptr;
    engine::scene::SceneObject* inProgressState = nullptr;
    engine::scene::SceneObject* selectedState = nullptr;
    engine::scene::SceneObject* completedState = nullptr;
    engine::scene::SceneObject* hiddenState = nullptr;
    engine::anim::AnimationComponent* inProgressAnimation = nullptr;
    engine::anim::AnimationComponent* hiddenStateAnimation = nullptr;
    std::string inProgressClip = "inProgress";
    std::string hiddenStateClip = "show";
    std::vector<game::indication::BlockedUI*> blockedUI;

    std::string Category;
    CategoryIndicatorState CurrentIndicatorState = CategoryIndicatorState::Normal;

    // Takes the id and icon, looks the name up, then takes the Hidden look.
    engine::tasks::Task<void> Initialize(std::string icon, std::string categoryName);
    // Re-reads the name (the state does not change).
    engine::tasks::Task<void> SetText();
    void OnLocaleChanged() { SetText().Forget(); }

    void SetSize(const std::string& name);
    void SetupIndicatorWidths();
    float GetIndicatorWidth() const override { return _indicatorWidth; }
    void SetIndicatorSize();
    void SetIndicatorState(bool normal, bool inProgress, bool selected, bool completed, bool hidden);
    void ChangeIndicatorState(CategoryIndicatorState state);
    void SetCategoryColor(engine::scene::Color color) { _categoryColor = color; }
    engine::scene::Color CategoryColor() const { return _categoryColor; }

    void PlayStartAnimation() { PlayAnimation(generalClip); }
    void PlayHiddenStateAnimation();
    void PlayInProgressAnimation();

    engine::scene::SceneObject& ChipObject() override { return GetSceneObject(); }
    void PlayEntryAnimation() override;

    // The name the chip shows (empty until the lookup completes).
    std::string ShownName() const;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;

private:
    engine::scene::Color _categoryColor{1, 1, 1, 1};
    float _indicatorWidth = 0;
};

}  // namespace tessaline::game::presentation::indication
