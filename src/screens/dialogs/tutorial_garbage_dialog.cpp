/*
 * Walks the player through three description objects without a page counter: the current page is
 * read back from which object is active. OnEnable puts the later pages away, and each press runs
 * OnContinueButtonClickAsync, which looks at the active object to decide between turning the page
 * and closing. Code that toggles the descriptions from elsewhere therefore changes what the next
 * press does.
 */
#include "screens/dialogs/tutorial_garbage_dialog.hpp"

#include "engine/scene/until_destroyed.hpp"
#include "game/presentation/points_bar_view.hpp"
#include "screens/controls/localize_string_event.hpp"
#include "screens/controls/localized_text.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

namespace {
// An unset reference counts as hidden.
bool Shown(const engine::scene::ObjectPtr<engine::scene::SceneObject>& object) {
    return object && object->IsActiveSelf();
}
}  // namespace

void TutorialGarbageDialog::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIQuorvelDialog::Deserialize(fields, ctx);
    continueButton = RefComponent<engine::ui::Button>(fields, "continueButton", ctx);
    continueButtonText = RefComponent<engine::ui::Text>(fields, "continueButtonText", ctx);
    firstDescription = RefObject(fields, "firstDescription", ctx);
    secondDescription = RefObject(fields, "secondDescription", ctx);
    thirdDescription = RefObject(fields, "thirdDescription", ctx);
    pointsBarView = RefComponent<game::presentation::PointsBarView>(fields, "pointsBarView", ctx);
}

void TutorialGarbageDialog::OnEnable() {
    UIQuorvelDialog::OnEnable();
    _continueBinding.Bind(continueButton.Get(), *this, [this] { OnContinueButtonClick(); });
    // With both hidden, Page() gives 0 and the first press leads to the second page, whatever
    // state the template left them in.
    SetActive(secondDescription, false);
    SetActive(thirdDescription, false);
}

void TutorialGarbageDialog::OnDisable() {
    _continueBinding.Unbind();
    UIQuorvelDialog::OnDisable();
}

// Tests from the last page back; 0 is the fallback, so the state of firstDescription is never
// consulted.
int TutorialGarbageDialog::Page() const {
    if (Shown(thirdDescription)) return 2;
    if (Shown(secondDescription)) return 1;
    return 0;
}

void TutorialGarbageDialog::OnContinueButtonClick() { OnContinueButtonClickAsync().Forget(); }

engine::tasks::Task<void> TutorialGarbageDialog::OnContinueButtonClickAsync() {
    if (Shown(thirdDescription)) {
        // Listeners run before the hide starts. A press during the closing arrives here again,
        // because the page is still 2: OnClose is raised once more, so listeners must bear
        // repeats, while OnHideScreenAsync only joins the closing already under way.
        OnClose.Invoke();
        co_await engine::scene::UntilDestroyed(*this, OnHideScreenAsync());
        co_return;
    }
    auto* dots = pointsBarView.Get();
    // Press one shows the second object and hides the first (Page() 0 to 1), press two shows the
    // third and hides the second (1 to 2), press three takes the branch above. The new page is
    // shown before the old one is hidden.
    if (!Shown(secondDescription)) {
        SetActive(secondDescription, true);
        SetActive(firstDescription, false);
        if (dots) dots->ActivateNextPoint();
        co_return;
    }
    SetActive(thirdDescription, true);
    SetActive(secondDescription, false);
    if (dots) dots->ActivateNextPoint();
    co_await SetOkTextAsync();
}

engine::tasks::Task<void> TutorialGarbageDialog::SetOkTextAsync() {
    // A label that follows the language keeps following it, with the new key.
    if (auto* label = continueButtonText.Get())
        if (auto* localized = label->GetSceneObject().GetComponent<LocalizeStringEvent>()) {
            localized->SetEntry(OkTranslationId);
            co_return;
        }
    const std::string text = co_await engine::scene::UntilDestroyed(*this, LocalizedOrKey(OkTranslationId));
    // The label is fetched again after the wait, since it may have gone while the text was being
    // loaded.
    if (auto* label = continueButtonText.Get()) label->SetText(text);
}

}  // namespace tessaline::screens
