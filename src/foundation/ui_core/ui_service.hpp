#pragma once
// The screen service: a component on the UI root template, created once when the application container
// starts. Screens are created under the screen parent, fade themselves, and are destroyed after their hide;
// the service only keeps the registry of shown screens (one per exact class) and drives the fade overlay.
// Template fields (paths inside the UI root template): "screenParent", "screenFade", "camera", "canvas".
#include <memory>

#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "foundation/ui_core/i_ui_screen_factory.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/screen_fade.hpp"

namespace tessaline::foundation::ui_core {

class UiService : public engine::scene::Component, public IUiService {
public:
    using Dependencies = engine::di::Deps<IUIScreenFactory>;
    void Inject(std::shared_ptr<IUIScreenFactory> factory);
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    // IAsyncUIService
    engine::tasks::Task<void> FadeInAsync(std::optional<Color> color = std::nullopt,
                                          std::optional<float> duration = std::nullopt) override;
    void PreloadScreenByType(ScreenType screen) override;
    engine::tasks::Task<UIScreen*> ShowScreenByTypeAsync(ScreenType screen, bool animate, ShowStep step) override;
    engine::tasks::Task<void> HideScreenByTypeAsync(std::type_index screen, bool animate) override;

    // ICommonUIService
    void RegisterScreen(UIScreen& screen) override;
    void UnregisterScreen(UIScreen& screen) override;
    bool IsScreenShownByType(std::type_index screen) const override;
    const ShownScreensView& ShownScreens() const override;
    engine::ui::Camera* Camera() const override { return _camera.Get(); }

    // IUIServiceContainer
    engine::ui::Canvas* UIRootCanvas() const override { return _canvas.Get(); }
    engine::ui::Canvas* UIRootCanvasScaler() const override { return _canvas.Get(); }
    engine::ui::Canvas* UIRootGraphicRaycaster() const override { return _canvas.Get(); }

    // IUiService
    void HideAllScreens(bool animate = true) override;
    void FadeIn(std::optional<Color> color = std::nullopt, std::optional<float> duration = std::nullopt,
                std::function<void()> onComplete = {}) override;
    void FadeOut(std::optional<Color> color = std::nullopt, std::optional<float> duration = std::nullopt,
                 bool force = false) override;
    void ShowPrototype(const engine::scene::ObjectTemplate& prototype, bool animate,
                       std::function<bool(UIScreen&)> isClass, const std::string& className) override;

    engine::scene::SceneObject* ScreenParent() const { return _screen_transform.Get(); }
    ScreenFade* Fade() const { return _screen_fade.Get(); }

private:
    engine::tasks::Task<UIScreen*> CreateAndShow(ScreenType screen, bool animate, ShowStep step);
    // Drops entries whose screen object is gone (destroyed without a hide).
    void Prune() const;

    mutable ShownScreensView _shown_screens;
    std::unordered_map<std::type_index, engine::tasks::Task<UIScreen*>> _shows_in_creation;
    engine::scene::ObjectPtr<engine::scene::SceneObject> _screen_transform;
    engine::scene::ObjectPtr<ScreenFade> _screen_fade;
    engine::scene::ObjectPtr<engine::ui::Camera> _camera;
    engine::scene::ObjectPtr<engine::ui::Canvas> _canvas;
    std::shared_ptr<IUIScreenFactory> _ui_screen_factory;
};

}  // namespace tessaline::foundation::ui_core
