#pragma once
// A scene whose components update in the driver's frames, the tween manager on the same loop, and the rule
// fixture's save, settings and signal bus; helpers to build small object trees by code.
#include <memory>
#include <string>

#include "engine/scene/scene.hpp"
#include "engine/tween/tween_loop.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/core/score/rules_fixture.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::game::presentation::testing {

class PresentationFixture : public rules_testing::RulesFixture {
protected:
    PresentationFixture()
        : sceneTick(driver.Loop().AddPhaseHandler(engine::loop::Phase::Update, [this] { scene.Update(); })),
          tweens(engine::tween::AttachToLoop(engine::tween::TweenManager::Current(), driver.Loop())) {}
    ~PresentationFixture() override { engine::tween::TweenManager::Current().KillAll(); }

    engine::scene::SceneObject& Object(const std::string& name, engine::scene::SceneObject* parent = nullptr,
                                       bool active = true) {
        auto& o = scene.CreateObject(name);
        if (parent) o.SetParent(parent);
        o.SetActive(active);
        return o;
    }
    engine::ui::Text& Label(const std::string& name, engine::scene::SceneObject* parent) {
        return Object(name, parent).AddComponent<engine::ui::Text>();
    }

    ::tessaline::testing::EngineDriver driver;
    engine::scene::Scene scene;
    engine::loop::PhaseHandle sceneTick, tweens;
};

}  // namespace tessaline::game::presentation::testing
