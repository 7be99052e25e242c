#pragma once
// Plays the first-level tutorial of a running game as a player follows its hand: the intro popup closed by
// its button, each announced chain dragged through the pointer, the plus button tapped where the hand taps
// it. Records what the tutorial announced. Header-only.
//
//   TutorialWalkthrough walk(scene, driver, bus);
//   walk.CloseIntro();
//   ASSERT_TRUE(walk.PlayUntil([&] { return machine->IsCurrent<TutorialCompletedState>(); }));
#include <functional>
#include <string>
#include <vector>

#include "app/signals/feature_signals.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/scene/scene.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/screen_point.hpp"
#include "game/core/words/presenter.hpp"
#include "support/engine/engine_driver.hpp"
#include "support/game/pointer_drag.hpp"

namespace tessaline::testing {

class TutorialWalkthrough {
public:
    TutorialWalkthrough(engine::scene::Scene& scene, EngineDriver& driver, engine::signals::SignalBus& bus)
        : _scene(scene), _driver(driver) {
        namespace ts = app::signals;
        _subscriptions.push_back(bus.Subscribe<ts::TutorialSignals::ShowHand>(
            [this](const ts::TutorialSignals::ShowHand& s) { hands.push_back(s.AnimationIndex); }));
        _subscriptions.push_back(bus.Subscribe<ts::TutorialSignals::ShowHandVersion3>(
            [this](const ts::TutorialSignals::ShowHandVersion3& s) { hands.push_back(s.AnimationIndex); }));
        _subscriptions.push_back(
            bus.Subscribe<ts::TutorialSignals::WordsPositions>([this](const ts::TutorialSignals::WordsPositions& s) {
                _tiles = s.WordPresenters;
                _chainDue = true;
                ++announced;
            }));
        _subscriptions.push_back(bus.Subscribe<ts::TutorialSignals::PlusButtonPositions>(
            [this](const ts::TutorialSignals::PlusButtonPositions& s) { _plus = s.Transform; }));
        _subscriptions.push_back(bus.Subscribe<ts::TutorialSignals::StepCompleted>([this] { ++stepsCompleted; }));
    }

    // Taps the first button under the object of that name that takes taps; false when there is none.
    bool TapAnyButtonUnder(const std::string& screen) {
        for (auto* b : _scene.FindObjectsOfType<engine::ui::Button>()) {
            auto& o = b->GetSceneObject();
            if (!o.IsActiveInHierarchy() || !b->IsInteractable()) continue;
            bool under = false;
            for (auto* p = o.GetParent(); p && !under; p = p->GetParent()) under = p->GetName() == screen;
            if (!under) continue;
            Tap(o);
            return true;
        }
        return false;
    }
    bool CloseIntro() {
        _driver.RunUntil([&] { return HasObject("TutorialDialog"); }, 600);
        _driver.RunFor(600);
        if (!TapAnyButtonUnder("TutorialDialog")) return false;
        return _driver.RunUntil([&] { return !HasObject("TutorialDialog"); }, 600);
    }

    // The tiles of the step announced last (the hand's path).
    std::vector<game::Presenter*> AnnouncedTiles() const {
        std::vector<game::Presenter*> out;
        for (const auto& p : _tiles)
            if (auto* t = game::AsPresenter(p)) out.push_back(t);
        return out;
    }
    // Waits for the next announcement (a chain or the plus button); false when none came.
    bool WaitForStep(int maxFrames = 600) {
        return _driver.RunUntil([&] { return _chainDue || _plus.Get(); }, maxFrames);
    }
    // Does what the last announcement shows, once: drags the chain or taps the plus button.
    bool FollowOnce() {
        if (auto* plus = _plus.Get()) {
            _plus = nullptr;
            _chainDue = false;
            Tap(plus->GetSceneObject());
            _driver.RunFor(300);
            return true;
        }
        if (!_chainDue) return false;
        _chainDue = false;
        auto tiles = AnnouncedTiles();
        if (tiles.size() < 2) return false;
        DragOverTiles(_scene, _driver, tiles);
        _driver.RunFor(700);
        return true;
    }
    // Follows the hand until `done` holds; false when the tutorial stopped announcing first.
    bool PlayUntil(const std::function<bool()>& done, int maxSteps = 20) {
        for (int i = 0; i < maxSteps && !done(); ++i) {
            if (!WaitForStep()) return _driver.RunUntil(done, 300);
            if (done()) return true;
            FollowOnce();
        }
        return _driver.RunUntil(done, 300);
    }

    void Tap(const engine::scene::SceneObject& o) {
        engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(_scene));
        const auto at = engine::ui::GetScreenCenter(o);
        pointer.Press(at);
        _driver.RunFrames(1);
        pointer.Release(at);
        _driver.RunFrames(1);
    }

    std::vector<int> hands;
    int announced = 0;
    int stepsCompleted = 0;

private:
    bool HasObject(const std::string& name) {
        for (auto* b : _scene.FindObjectsOfType<engine::ui::Button>())
            for (auto* p = b->GetSceneObject().GetParent(); p; p = p->GetParent())
                if (p->GetName() == name) return true;
        return false;
    }

    engine::scene::Scene& _scene;
    EngineDriver& _driver;
    std::vector<engine::signals::Subscription> _subscriptions;
    app::signals::PresenterList _tiles;
    bool _chainDue = false;
    engine::scene::ObjectPtr<engine::scene::RectTransform> _plus;
};

}  // namespace tessaline::testing
