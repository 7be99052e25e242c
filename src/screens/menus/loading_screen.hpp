#pragma once
// LoadingScreen: shown by start-up while the game starts. Once its hide has begun it lets taps through to the
// screen beneath, so the main menu takes them as soon as the loading screen is faded out, and switches off
// what tells of the loading (authored `shownWhileLoading`: logo, label, spinner), so only its backdrop fades
// over the screen beneath.
#include <vector>

#include "app/content/screen_keys.hpp"
#include "engine/scene/object_ptr.hpp"
#include "foundation/ui_core/ui_screen.hpp"

namespace tessaline::screens {

class LoadingScreen final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::LoadingScreen;

    std::vector<engine::scene::ObjectPtr<engine::scene::SceneObject>> shownWhileLoading;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Update() override;
};

}  // namespace tessaline::screens
