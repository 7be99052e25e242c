#pragma once
// LifesView: one heart per life of the level in play, full for the lives left and empty for the lives spent.
// When enabled it builds the hearts for the loaded level's kind (life_count, the daily lifes, the bonus
// mistakes_limit; a negative or missing allowance makes none, and at most kMaxHearts are built) from the
// heart template authored in `lifeView`, then follows the lives count. When disabled it removes its hearts.
// Main loop only.
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/config/config_providers_fwd.hpp"
#include "app/save/level_loader_state.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/signals/subscription.hpp"
#include "game/core/field/lives.hpp"

namespace tessaline::game::presentation {

class LifeView : public engine::scene::Component {
public:
    engine::scene::SceneObject* enableState = nullptr;
    engine::scene::SceneObject* disableState = nullptr;

    void SetStateView(bool state);
    bool IsFull() const { return enableState && enableState->IsActiveSelf(); }
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
};

class LifesView : public engine::scene::Component {
public:
    static constexpr int kMaxHearts = 20;

    // The heart template (an object node with a LifeView), authored inline.
    std::shared_ptr<const engine::scene::ObjectTemplate> lifeView;

    using Dependencies =
        engine::di::Injected<field::Lifes, app::config::GeneralSettingsConfigProvider,
                             app::config::BonusLevelsSettingsConfigProvider, app::config::DailySettingsConfigProvider,
                             app::save::ILevelLoaderState, engine::scene::ComponentRegistry>;
    void Inject(Dependencies deps);

    void CreateLiveViews(int lifeCount);
    void UpdateText(int count);
    const std::vector<LifeView*>& Hearts() const { return _liveViews; }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int HeartsForLoadedLevel() const;

    std::vector<LifeView*> _liveViews;
    Dependencies _deps;
    std::optional<engine::signals::Subscription> _subscription;
};

}  // namespace tessaline::game::presentation
