/*
 * Shows the correct, selected and incorrect indicators for a presenter's category. For the first
 * two, Initialize starts a coroutine that turns the category into a label, waits for its
 * localisation where one is needed, then writes the text and the group icon. The incorrect
 * indicator writes a fixed status text instead. Blinking starts these text updates without waiting
 * and goes on to the general clip, so a localised label can arrive while the clip is already
 * playing. The selected indicator also listens to two signals between OnEnable and OnDisable.
 */
#include <nlohmann/json.hpp>

#include "app/utils/string_extensions.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "foundation/localization/localization_entry_extensions.hpp"
#include "game/core/words/presenter.hpp"
#include "game/presentation/indication/correct_indicator.hpp"
#include "game/presentation/indication/incorrect_indicator.hpp"
#include "game/presentation/indication/indicator_texts.hpp"
#include "game/presentation/indication/selected_indicator.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation::indication {

namespace sig = app::signals;
using app::utils::StringExtensions;

namespace {
// The label text of a group name: the id without its trailing number, localised unless on a bonus level.
engine::tasks::Task<std::string> GroupNameText(std::string category, bool lower, bool bonusLevel) {
    std::string name = StringExtensions::WithoutNumbersAtTheEnd(category);
    // This makes a difference on a bonus level alone, since the lookup below lower-cases its key
    // anyway.
    if (lower) name = ToLowerInvariant(std::move(name));
    if (!bonusLevel)
        name =
            co_await foundation::localization::LocalizationEntryExtensions::GetLocalizedString(ToLowerInvariant(name));
    co_return StringExtensions::FirstCharToUpper(name);
}
}  // namespace

// ---- CorrectIndicator

void CorrectIndicator::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    MatchIndicator::Deserialize(f, ctx);
    groupIcon = fields::ComponentAt<engine::ui::Image>(f, "groupIcon", ctx);
    groupName = fields::ComponentAt<engine::ui::Text>(f, "groupName", ctx);
}

// A null presenter leaves the label and icon as they were.
void CorrectIndicator::Initialize(Presenter* p) {
    if (p) InitializeTask(p->Category).Forget();
}

engine::tasks::Task<void> CorrectIndicator::InitializeTask(std::string category) {
    // The lookup can finish later than the call. The category is taken by value, so the coroutine
    // still owns it when GroupIcon needs it after the wait. The icon gets the full id, including
    // the trailing number that the label drops.
    std::string text = co_await engine::scene::UntilDestroyed(*this, GroupNameText(category, true, IsBonusLevel()));
    if (groupName) groupName->SetText(std::move(text));
    if (groupIcon) groupIcon->sprite = GroupIcon(category);
}

void CorrectIndicator::BlinkIndicator(Presenter* p, const ClipId& clip) {
    MatchIndicator::BlinkIndicator(p, clip);
    Blink(p, clip);
}

void CorrectIndicator::BlinkIndicator(Presenter* p, const ClipId& clip, const std::vector<Presenter*>&) {
    MatchIndicator::BlinkIndicator(p, clip);
    Blink(p, clip);
}

// Both BlinkIndicator overloads end here; the one that takes a list of presenters ignores it.
void CorrectIndicator::Blink(Presenter* p, const ClipId& clip) {
    MatchIndicator::BlinkIndicator(p, clip);
    Initialize(p);
    PlayAnimation(generalClip);
}

// ---- SelectedIndicator

void SelectedIndicator::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    MatchIndicator::Deserialize(f, ctx);
    groupIcon = fields::ComponentAt<engine::ui::Image>(f, "groupIcon", ctx);
    groupName = fields::ComponentAt<engine::ui::Text>(f, "groupName", ctx);
}

// Without a bus nothing is subscribed. The handlers capture this, so the subscriptions are kept in
// members that OnDisable can release.
void SelectedIndicator::OnEnable() {
    if (!SignalBus) return;
    _showOnce = SignalBus->Subscribe<sig::GameplaySignal::ShowOnceAnimation>([this] { OnShowOnceAnimation(); });
    _hideOnce = SignalBus->Subscribe<sig::GameplaySignal::HideOnceAnimation>([this] { OnHideOnceAnimation(); });
}

void SelectedIndicator::OnDisable() {
    // Assigning an empty value drops the old subscription, so a disabled indicator no longer
    // reacts to the two signals.
    _showOnce = {};
    _hideOnce = {};
}

void SelectedIndicator::Initialize(Presenter* p) {
    if (p) InitializeTask(p->Category).Forget();
}

engine::tasks::Task<void> SelectedIndicator::InitializeTask(std::string category) {
    // Passing false keeps the category's own letter case on a bonus level, where the correct
    // indicator lower-cases it.
    std::string text = co_await engine::scene::UntilDestroyed(*this, GroupNameText(category, false, IsBonusLevel()));
    if (groupName) groupName->SetText(std::move(text));
    if (groupIcon) groupIcon->sprite = GroupIcon(category);
}

void SelectedIndicator::Blink(Presenter* p) {
    Initialize(p);
    // The label is refreshed in either case; State holds back just the clip.
    if (!State) PlayAnimation(generalClip);
}

// ---- IncorrectIndicator

void IncorrectIndicator::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    MatchIndicator::Deserialize(f, ctx);
    incorrectText = fields::ComponentAt<engine::ui::Text>(f, "incorrectText", ctx);
}

void IncorrectIndicator::BlinkIndicator(Presenter* p, const ClipId& clip, const std::vector<Presenter*>&) {
    MatchIndicator::BlinkIndicator(p, clip);
    PlayAnimation(generalClip);
    SetIncorrectText().Forget();
    Blink(p, clip);
}

engine::tasks::Task<void> IncorrectIndicator::SetIncorrectText() {
    std::string text = IncorrectStatus;
    // On a bonus level the status constant is shown as it stands, as GroupNameText does with
    // names.
    if (!IsBonusLevel())
        text = co_await engine::scene::UntilDestroyed(
            *this, foundation::localization::LocalizationEntryExtensions::GetLocalizedString(IncorrectStatus));
    if (incorrectText) incorrectText->SetText(std::move(text));
}

void IncorrectIndicator::Blink(Presenter* p, const ClipId& clip) {
    MatchIndicator::BlinkIndicator(p, clip);
    Initialize(p);
    PlayAnimation(generalClip);
}

}  // namespace tessaline::game::presentation::indication
