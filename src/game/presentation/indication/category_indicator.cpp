/*
 * Shows one category as a chip with five state views and a width fitted to its localized name.
 * Initialize and SetText await the name, then call SetSize, SetupIndicatorWidths and
 * SetIndicatorSize in that order, because the width is measured from the labels and then applied
 * to the chip. ChangeIndicatorState switches the views and records the new state, while
 * SetIndicatorState only switches the views, so its callers set CurrentIndicatorState themselves.
 */
#include "game/presentation/indication/category_indicator.hpp"

#include <nlohmann/json.hpp>

#include "app/utils/string_extensions.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/layout_group.hpp"
#include "game/presentation/indication/indicator_texts.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation::indication {

using IndicatorState = CategoryIndicatorState;

void CategoryIndicator::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    MatchIndicator::Deserialize(f, ctx);
    groupIcons = fields::ComponentsAt<engine::ui::Image>(f, "groupIcons", ctx);
    groupNames = fields::ComponentsAt<engine::ui::Text>(f, "groupNames", ctx);
    inProgressIcon = fields::ComponentAt<engine::ui::Image>(f, "inProgressIcon", ctx);
    inProgressText = fields::ComponentAt<engine::ui::Text>(f, "inProgressText", ctx);
    normalState = fields::ObjectAt(f, "normalState", ctx);
    inProgressState = fields::ObjectAt(f, "inProgressState", ctx);
    selectedState = fields::ObjectAt(f, "selectedState", ctx);
    completedState = fields::ObjectAt(f, "completedState", ctx);
    hiddenState = fields::ObjectAt(f, "hiddenState", ctx);
    inProgressAnimation = fields::ComponentAt<engine::anim::AnimationComponent>(f, "inProgressAnimation", ctx);
    hiddenStateAnimation = fields::ComponentAt<engine::anim::AnimationComponent>(f, "hiddenStateAnimation", ctx);
    fields::Read(f, "inProgressClip", inProgressClip);
    fields::Read(f, "hiddenStateClip", hiddenStateClip);
    blockedUI = fields::ComponentsAt<game::indication::BlockedUI>(f, "blockedUI", ctx);
}

void CategoryIndicator::OnEnable() {
    for (auto* relay : blockedUI)
        if (relay) relay->Initialize(SignalBus);
}

engine::tasks::Task<void> CategoryIndicator::Initialize(std::string icon, std::string categoryName) {
    // Set before the await, so the controller can match the chip by its id while the name is still
    // loading.
    Category = categoryName;
    for (auto* image : groupIcons) image->sprite = icon;
    // The chip can be destroyed while the name loads, and the lines below touch its members, so
    // the await is tied to the chip's lifetime.
    std::string text = co_await engine::scene::UntilDestroyed(*this, LocalizedCategoryName(categoryName));
    SetSize(text);
    SetupIndicatorWidths();
    SetIndicatorState(false, false, false, false, true);
    SetIndicatorSize();
    CurrentIndicatorState = IndicatorState::Hidden;
}

// Leaves the state alone, unlike Initialize, so a chip in progress stays in progress when the
// language changes.
engine::tasks::Task<void> CategoryIndicator::SetText() {
    std::string text = co_await engine::scene::UntilDestroyed(*this, LocalizedCategoryName(Category));
    SetSize(text);
    SetupIndicatorWidths();
    SetIndicatorSize();
}

void CategoryIndicator::SetSize(const std::string& name) {
    const std::string shown = app::utils::StringExtensions::FirstCharToUpper(name);
    for (auto* label : groupNames) {
        label->SetText(shown);
        // The preferred size depends on the text, so it is read after SetText. If inProgressText
        // is among these labels, its new width is what SetupIndicatorWidths measures.
        label->GetTransform().SetSizeDelta(label->GetPreferredSize());
    }
}

std::string CategoryIndicator::ShownName() const {
    return groupNames.empty() ? std::string() : groupNames.front()->GetText();
}

void CategoryIndicator::SetupIndicatorWidths() {
    float spacing = 0;
    int left = 0;  // the padding is whole units
    if (inProgressState)
        if (auto* layout = inProgressState->GetComponent<engine::ui::HorizontalOrVerticalLayoutGroup>()) {
            spacing = layout->spacing;
            left = static_cast<int>(layout->padding.left);
        }
    // Left padding is counted for both sides and the right one is not read. Spacing 8, left
    // padding 12, an icon of 40 and a text of 100 give 8 + 24 + 40 + 100 = 172; a padding of 12.7
    // would count as 12.
    float width = spacing;
    width += static_cast<float>(left) * 2.0f;
    if (inProgressIcon) width += inProgressIcon->GetTransform().GetRect().width;
    if (inProgressText) width += inProgressText->GetTransform().GetRect().width;
    _indicatorWidth = width;
}

void CategoryIndicator::SetIndicatorSize() {
    auto& rect = GetTransform();
    // Only the width changes; the height keeps its present value.
    rect.SetSizeDelta({_indicatorWidth, rect.GetSizeDelta().y});
}

void CategoryIndicator::SetIndicatorState(bool normal, bool inProgress, bool selected, bool completed, bool hidden) {
    // Four views are shown and hidden by alpha and stay active, while completedState is really
    // switched on and off. A view without a canvas group is left unchanged.
    auto alpha = [](engine::scene::SceneObject* o, bool on) {
        if (!o) return;
        if (auto* group = o->GetComponent<engine::ui::CanvasGroup>()) group->alpha = on ? 1.0f : 0.0f;
    };
    alpha(normalState, normal);
    alpha(inProgressState, inProgress);
    alpha(selectedState, selected);
    alpha(hiddenState, hidden);
    fields::SetActive(completedState, completed);
}

void CategoryIndicator::ChangeIndicatorState(IndicatorState state) {
    SetIndicatorState(state == IndicatorState::Normal, state == IndicatorState::InProgress,
                      state == IndicatorState::Selected, state == IndicatorState::Completed,
                      state == IndicatorState::Hidden);
    // The stored colour is read at this moment, so a caller sets it before asking for InProgress.
    if (state == IndicatorState::InProgress) {
        if (inProgressIcon) inProgressIcon->color = _categoryColor;
        if (inProgressText) inProgressText->color = _categoryColor;
    }
    SetIndicatorSize();
    CurrentIndicatorState = state;
}

void CategoryIndicator::PlayHiddenStateAnimation() {
    if (hiddenStateAnimation) hiddenStateAnimation->Play(hiddenStateClip);
}

void CategoryIndicator::PlayInProgressAnimation() {
    if (inProgressAnimation) inProgressAnimation->Play(inProgressClip);
}

void CategoryIndicator::PlayEntryAnimation() {
    // The choice follows the recorded state, so the state has to be set before the entry animation
    // is requested.
    if (CurrentIndicatorState == IndicatorState::Hidden)
        PlayHiddenStateAnimation();
    else
        PlayStartAnimation();
}

}  // namespace tessaline::game::presentation::indication
