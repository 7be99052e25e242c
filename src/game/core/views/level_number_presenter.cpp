/*
 * Keeps a level label current through two coroutines: SetLevelNumber waits, then hands over to
 * ShowLevelNumber, which awaits the localised format and fills in the level index. The
 * subscriptions made on enabling start the delayed one, while Start runs both. Runs may overlap;
 * each reads the save when it gets there, so the last to finish writes the label. Injection has to
 * come before enabling for level loads to be heard.
 */
#include "game/core/views/level_number_presenter.hpp"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/localization/placeholders.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/localization/localization_entry_extensions.hpp"

namespace tessaline::game::views {

void LevelNumberPresenter::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    if (auto it = f.find("text"); it != f.end() && it->is_string())
        text = ctx.GetComponent<engine::ui::Text>(it->get<std::string>());
}

void LevelNumberPresenter::Inject(std::shared_ptr<app::save::User> user,
                                  std::shared_ptr<engine::signals::SignalBus> signalBus) {
    _user = std::move(user);
    _signalBus = std::move(signalBus);
}

void LevelNumberPresenter::Awake() {
    if (!text) text = GetSceneObject().GetComponent<engine::ui::Text>();
}

void LevelNumberPresenter::OnEnable() {
    // A bus injected after this point is not subscribed to until the next enabling.
    if (_signalBus)
        _levelLoaded = _signalBus->Subscribe<app::signals::GameplaySignal::LevelLoaded>(
            [this](const app::signals::GameplaySignal::LevelLoaded&) { SetLevelNumber().Forget(); });
    if (auto* settings = engine::localization::LocalizationSettings::Instance())
        _localeChanged = settings->SubscribeSelectedLocaleChanged(
            [this](const engine::localization::Locale&) { SetLevelNumber().Forget(); });
}

void LevelNumberPresenter::OnDisable() {
    // This ends the listening only: a refresh already waiting is tied to destruction, not to
    // disabling, and still writes the label.
    _levelLoaded = {};
    _localeChanged = {};
}

void LevelNumberPresenter::Start() {
    // The label reads its level from the first frame it is drawn; the delayed refresh follows as on a load.
    ShowLevelNumber().Forget();
    SetLevelNumber().Forget();
}

// The key is taken by value so that the coroutine frame owns it across suspensions.
engine::tasks::Task<std::string> LevelNumberPresenter::LookUp(std::string key) {
    if (_lookup) co_return co_await _lookup(std::move(key));
    co_return co_await foundation::localization::LocalizationEntryExtensions::GetLocalizedString(std::move(key));
}

engine::tasks::Task<void> LevelNumberPresenter::SetLevelNumber() {
    // The code after the wait uses members, so the wait is bound to the presenter's lifetime.
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(Delay, DestroyToken()));
    co_await ShowLevelNumber();
}

engine::tasks::Task<void> LevelNumberPresenter::ShowLevelNumber() {
    if (!_user) co_return;
    // A tutorial replayed from the settings blanks the label too, even though the save has it
    // finished.
    if (!_user->IsTutorialFinished() || _user->IsTutorialFromSettings()) {
        // The tutorial level has no number to show.
        if (text) text->SetText("");
        co_return;
    }
    std::string format;
    try {
        format = co_await engine::scene::UntilDestroyed(*this, LookUp(LevelKey));
    } catch (const engine::OperationCanceledException&) {
        // Caught ahead of the general handler so that cancellation is not logged as a failed
        // lookup and no member below is touched.
        throw;  // the presenter is going
    } catch (const std::exception& e) {
        spdlog::warn("[LevelNumberPresenter] \"{}\" could not be looked up: {}", LevelKey, e.what());
    }
    if (!text) co_return;
    // The key is itself a usable format, so a failed or empty lookup at level index 12 still gives
    // "Level 12".
    if (format.empty()) format = LevelKey;
    text->SetText(engine::localization::FillPlaceholders(format, {std::to_string(_user->LevelIndex())}));
}

}  // namespace tessaline::game::views
