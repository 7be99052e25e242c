/*
 * Builds a row of hearts for the loaded level and keeps it in step with the lives count. OnEnable
 * subscribes to the count, asks HeartsForLoadedLevel how many hearts the level kind allows,
 * instantiates that many from the template and paints them; later counts go straight to
 * UpdateText. OnDisable undoes this, so the next enable builds a fresh row for whichever level is
 * loaded then.
 */
#include "game/presentation/lifes_view.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/config/config_providers.hpp"
#include "engine/scene/template_instantiator.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation {

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger("LifesView"); }
}  // namespace

// The two objects are switched as a pair, so one is shown while the other is hidden; either may be
// null.
void LifeView::SetStateView(bool state) {
    fields::SetActive(enableState, state);
    fields::SetActive(disableState, !state);
}

void LifeView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    enableState = fields::ObjectAt(f, "enableState", ctx);
    disableState = fields::ObjectAt(f, "disableState", ctx);
}

void LifesView::Inject(Dependencies deps) { _deps = std::move(deps); }

void LifesView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext&) {
    // A missing or non-object field leaves the template as it was, and without a template
    // CreateLiveViews makes no hearts.
    auto it = f.find("lifeView");
    if (it == f.end() || !it->is_object()) return;
    std::string error;
    lifeView = engine::scene::ObjectTemplate::Parse(*it, "LifeView", &error);
}

// Returns 0 when there is no loader state, no loaded level or a level kind not listed here.
int LifesView::HeartsForLoadedLevel() const {
    if (!_deps.Get<app::save::ILevelLoaderState>()) return 0;
    auto level = _deps.Get<app::save::ILevelLoaderState>()->LevelInfo();
    if (!level) return 0;
    int n = 0;
    switch (level->levelType) {
        case levels::LevelType::Default:
            n = _deps.Get<app::config::GeneralSettingsConfigProvider>()->GetConfigInstance().life_count;
            break;
        case levels::LevelType::DailyChallenge:
            n = _deps.Get<app::config::DailySettingsConfigProvider>()->GetConfigInstance().lifes;
            break;
        case levels::LevelType::BonusLevel:
            n = _deps.Get<app::config::BonusLevelsSettingsConfigProvider>()->GetConfigInstance().mistakes_limit;
            break;
        default:
            return 0;
    }
    // The clamp keeps a wrong setting from flooding the screen: 25 gives 20 hearts and -3 gives
    // none, each with a warning.
    if (n < 0 || n > kMaxHearts) {
        foundation::logging::LogWarning(Log(), "Life allowance {0} is out of range; showing {1} hearts", n,
                                        std::clamp(n, 0, kMaxHearts));
        n = std::clamp(n, 0, kMaxHearts);
    }
    return n;
}

void LifesView::OnEnable() {
    if (!_deps.Get<app::save::ILevelLoaderState>()) return;  // not injected yet
    _subscription = _deps.Get<field::Lifes>()->SubscribeCount([this](const int& count) { UpdateText(count); });
    CreateLiveViews(HeartsForLoadedLevel());
    // A count delivered before the hearts existed would have painted nothing, so the current one
    // is applied once they are built.
    UpdateText(_deps.Get<field::Lifes>()->Count().Value());
}

void LifesView::OnDisable() {
    // The subscription goes first, so no count update can walk the list while its hearts are being
    // destroyed.
    _subscription.reset();
    for (auto* heart : _liveViews)
        if (heart && heart->TryGetSceneObject()) heart->GetSceneObject().Destroy();
    _liveViews.clear();
}

void LifesView::CreateLiveViews(int lifeCount) {
    // An existing row is kept, so a second call adds no duplicates.
    if (!_liveViews.empty()) return;
    if (!lifeView) {
        if (lifeCount > 0) foundation::logging::LogWarning(Log(), "No heart template; hearts are not shown");
        return;
    }
    engine::scene::TemplateInstantiator instantiator(*_deps.Get<engine::scene::ComponentRegistry>());
    for (int i = 0; i < lifeCount; ++i) {
        auto& heart = instantiator.Instantiate(*lifeView, GetSceneObject().GetScene(), &GetSceneObject());
        heart.SetName("Heart" + std::to_string(i));
        if (auto* view = heart.GetComponent<LifeView>()) _liveViews.push_back(view);
    }
}

// Spends the count from left to right: with 3 hearts and a count of 2 the states are full, full,
// empty. A count of zero or less empties the whole row.
void LifesView::UpdateText(int count) {
    for (auto* heart : _liveViews) {
        heart->SetStateView(count > 0);
        if (count > 0) --count;
    }
}

}  // namespace tessaline::game::presentation
