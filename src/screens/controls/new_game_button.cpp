/*
 * Writes the level number into a button's label, in words the subclass chooses through Key().
 * SetButtonText waits and then looks the text up; SetButtonTextNow writes only if the lookup is
 * already finished. Enabling merely subscribes to locale changes, so a caller has to ask for the
 * first text.
 */
#include "screens/controls/new_game_button.hpp"

#include "app/save/user.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "screens/controls/localized_text.hpp"

namespace tessaline::screens {

void LevelButtonLabel::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    std::string path;
    if (engine::scene::ReadField(fields, "button", path)) button = ctx.GetComponent<engine::ui::Button>(path);
    if (engine::scene::ReadField(fields, "levelText", path)) levelText = ctx.GetComponent<engine::ui::Text>(path);
}

void LevelButtonLabel::Awake() {
    // The fallbacks fill only what Deserialize left unset.
    if (!button) button = GetSceneObject().GetComponent<engine::ui::Button>();
    if (!levelText)
        if (auto* label = GetSceneObject().Find("label")) levelText = label->GetComponent<engine::ui::Text>();
}

void LevelButtonLabel::OnEnable() {
    if (auto* settings = engine::localization::LocalizationSettings::Instance())
        _localeChanged = settings->SubscribeSelectedLocaleChanged([this](const auto&) { SetButtonText(); });
}

void LevelButtonLabel::OnDisable() { _localeChanged.reset(); }

void LevelButtonLabel::SetButtonText() { SetButtonTextAsync().Forget(); }

engine::tasks::Task<void> LevelButtonLabel::SetButtonTextAsync() {
    // Both waits are tied to this component's life because the lines after them use its members.
    // The user is read after the delay, so progress made meanwhile counts.
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(Delay, DestroyToken()));
    if (!_user) co_return;
    const int level = _user->LevelIndex();
    std::string text = co_await engine::scene::UntilDestroyed(*this, LocalizedOrKey(Key()));
    if (auto* label = levelText.Get()) label->SetText(FormatArg(std::move(text), level));
}

void LevelButtonLabel::SetButtonTextNow() {
    auto* label = levelText.Get();
    if (!_user || !label) return;
    auto lookup = LocalizedOrKey(Key());
    // An unfinished lookup is given up, not awaited, and the label keeps its text.
    if (!lookup.IsCompletedSuccessfully()) return;
    label->SetText(FormatArg(lookup.Result(), _user->LevelIndex()));
}

bool NewGameButtonSecond::IsNewLevel(app::save::User& user) {
    auto progress = user.LevelProgress();
    // Saved words alone make a level a continued one: 0 attempts with words gives "Continue level
    // {0}", while a missing progress record counts as new.
    return !progress || (progress->Attempts() == 0 && !progress->WordsData());
}

std::string NewGameButtonSecond::Key() const {
    return _user && !IsNewLevel(*_user) ? "Continue level {0}" : "Play level {0}";
}

}  // namespace tessaline::screens
