#pragma once
// The built-in templates of the start-up, among them the "Game" object that carries the play field in the
// running game's scene.
#include <memory>
#include <string>

#include <filesystem>
#include "app/ports/startup/i_object_templates.hpp"
#include "engine/di/container.hpp"
#include "engine/signals/subscription.hpp"
#include "game/core/field/field_scene.hpp"

namespace tessaline::game {
class FieldPlay;
class GamePlayFieldManager;
}  // namespace tessaline::game

namespace tessaline::composition {

// The built-in templates of the start-up. "Game" builds the play field once into the scene bound in the
// container (none bound: nothing is built and that is logged), with FieldPlay on the "Game" object, the
// field, its tiles and the rules injected from the container; the field then follows the level loader through
// the signal bus. "CustomIAPListener" (the store's listener) is built from its resource file. Other resources
// are only logged. The field's templates are parsed on a worker thread from
// construction on, and its pools fill a few instances a frame after it is built. Main loop only; the
// container outlives this object.
class GameObjectTemplates final : public app::ports::startup::IObjectTemplates {
public:
    GameObjectTemplates(engine::di::Container& container, std::filesystem::path contentRoot);
    ~GameObjectTemplates() override;

    void Instantiate(const std::string& resourcePath) override;

    // Null until "Game" was instantiated.
    game::FieldScene* Field() const { return _field.get(); }
    game::GamePlayFieldManager* Manager() const;
    game::FieldPlay* Play() const { return _play; }

private:
    void BuildGame();
    // A built-in object of content/resources/<name>.json in the scene, its components injected.
    void BuildFromResource(const std::string& resourcePath);

    engine::di::Container& _container;
    std::filesystem::path _contentRoot;
    std::shared_future<game::FieldTemplates> _fieldTemplates;  // parsed on a worker from construction on
    std::shared_ptr<engine::scene::Scene> _scene;
    std::unique_ptr<game::FieldScene> _field;
    game::FieldPlay* _play = nullptr;
    engine::signals::Subscription _onLevelLoaded;
};

}  // namespace tessaline::composition
