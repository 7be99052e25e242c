#pragma once
// The screen service contracts. IUiService includes the three narrower ones, so one reference serves for all.
// The typed operations are templates over a screen class; the registry is keyed by a screen's exact class, so
// a screen of a class derived from TScreen never counts as a TScreen. Main thread only.
//
// Show of a class that is shown returns the shown instance unchanged (a payload is then dropped); otherwise
// the factory creates one (the first creation of a class waits for its template; later ones finish at once,
// so a show with a cached template has registered the screen before the call that starts it returns). Two
// first shows of one class that overlap while its template loads share one creation and return the same
// instance. Errors (no key, failed load, a wrong class) end the show; nothing is registered. The forms that
// do not wait hand their errors to the tasks' unobserved-error handler.
#include <functional>
#include <optional>
#include <typeindex>
#include <unordered_map>

#include "engine/core/exceptions.hpp"
#include "engine/scene/math_types.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/tasks/task.hpp"
#include "foundation/ui_core/screen_type.hpp"
#include "foundation/ui_core/ui_screen.hpp"

namespace tessaline::engine::ui {
class Camera;
class Canvas;
}  // namespace tessaline::engine::ui

namespace tessaline::foundation::ui_core {

using engine::scene::Color;
using ShownScreensView = std::unordered_map<std::type_index, engine::scene::ObjectPtr<UIScreen>>;
// Runs the show step of a newly created screen (the payload forms call ShowAsync(payload, animate)).
using ShowStep = std::function<engine::tasks::Task<void>(UIScreen& screen, bool animate)>;

class IAsyncUIService {
public:
    virtual ~IAsyncUIService() = default;

    // Loads the class's template in the background; returns at once.
    template <class TScreen>
    void PreloadScreenAsync() {
        PreloadScreenByType(ScreenType::Of<TScreen>());
    }
    template <class TScreen>
    engine::tasks::Task<TScreen*> ShowScreenAsync(bool animate = true) {
        engine::tasks::Task<UIScreen*> show = ShowScreenByTypeAsync(ScreenType::Of<TScreen>(), animate, {});
        UIScreen* screen = co_await show;
        co_return static_cast<TScreen*>(screen);
    }
    // The payload reaches a newly created screen only, through its ShowAsync(payload, animate).
    template <class TScreen, class TPayload>
    engine::tasks::Task<TScreen*> ShowScreenAsync(TPayload payload, bool animate = true) {
        ShowStep step = [payload = std::move(payload)](UIScreen& screen, bool anim) -> engine::tasks::Task<void> {
            auto* typed = dynamic_cast<TScreen*>(&screen);
            if (!typed)
                throw engine::InvalidCastException("The new screen is not a " + engine::FullTypeName<TScreen>());
            return typed->ShowAsync(payload, anim);
        };
        engine::tasks::Task<UIScreen*> show =
            ShowScreenByTypeAsync(ScreenType::Of<TScreen>(), animate, std::move(step));
        UIScreen* screen = co_await show;
        co_return static_cast<TScreen*>(screen);
    }
    template <class TScreen>
    engine::tasks::Task<void> HideScreenAsync(bool animate = true) {
        return HideScreenByTypeAsync(typeid(TScreen), animate);
    }
    virtual engine::tasks::Task<void> FadeInAsync(std::optional<Color> color = std::nullopt,
                                                  std::optional<float> duration = std::nullopt) = 0;

    virtual void PreloadScreenByType(ScreenType screen) = 0;
    // The shown screen of exactly that class, else a new one made and shown (step empty: ShowAsync(animate)).
    virtual engine::tasks::Task<UIScreen*> ShowScreenByTypeAsync(ScreenType screen, bool animate, ShowStep step) = 0;
    virtual engine::tasks::Task<void> HideScreenByTypeAsync(std::type_index screen, bool animate) = 0;
};

class ICommonUIService {
public:
    virtual ~ICommonUIService() = default;

    // Adds the screen under its own class (called by the screen as its show begins). A class already taken by
    // another live screen is refused (logged).
    virtual void RegisterScreen(UIScreen& screen) = 0;
    // Removes the entry of the screen's own class when it is this screen (called as its hide begins).
    virtual void UnregisterScreen(UIScreen& screen) = 0;
    template <class TScreen>
    bool IsScreenShown() const {
        return IsScreenShownByType(typeid(TScreen));
    }
    virtual bool IsScreenShownByType(std::type_index screen) const = 0;
    virtual const ShownScreensView& ShownScreens() const = 0;
    virtual engine::ui::Camera* Camera() const = 0;
};

// The root canvas. This engine's canvas scales itself and routes the pointer itself, so the scaler and the
// raycaster are the canvas too.
class IUIServiceContainer {
public:
    virtual ~IUIServiceContainer() = default;
    virtual engine::ui::Canvas* UIRootCanvas() const = 0;
    virtual engine::ui::Canvas* UIRootCanvasScaler() const = 0;
    virtual engine::ui::Canvas* UIRootGraphicRaycaster() const = 0;
};

class IUiService : public IAsyncUIService, public ICommonUIService, public IUIServiceContainer {
public:
    // Does nothing when TScreen is shown; otherwise instantiates the template at once and runs Show(animate)
    // (its fade-in is not waited for; OnShow runs at once).
    template <class TScreen>
    void ShowScreenByPrototype(const engine::scene::ObjectTemplate& prototype, bool animate = true) {
        if (IsScreenShownByType(typeid(TScreen))) return;
        ShowPrototype(
            prototype, animate, [](UIScreen& s) { return dynamic_cast<TScreen*>(&s) != nullptr; },
            engine::FullTypeName<TScreen>());
    }
    template <class TScreen>
    void ShowScreen(bool animate = true) {
        ShowScreenByTypeAsync(ScreenType::Of<TScreen>(), animate, {}).Forget();
    }
    template <class TScreen, class TPayload>
    void ShowScreen(TPayload payload, bool animate = true) {
        this->template ShowScreenAsync<TScreen, TPayload>(std::move(payload), animate).Forget();
    }
    template <class TScreen>
    void HideScreen(bool animate = true) {
        HideScreenByTypeAsync(typeid(TScreen), animate).Forget();
    }
    // Hides every registered screen (synchronous Hide each); the registry is empty when it returns.
    virtual void HideAllScreens(bool animate = true) = 0;
    virtual void FadeIn(std::optional<Color> color = std::nullopt, std::optional<float> duration = std::nullopt,
                        std::function<void()> onComplete = {}) = 0;
    virtual void FadeOut(std::optional<Color> color = std::nullopt, std::optional<float> duration = std::nullopt,
                         bool force = false) = 0;

    virtual void ShowPrototype(const engine::scene::ObjectTemplate& prototype, bool animate,
                               std::function<bool(UIScreen&)> isClass, const std::string& className) = 0;
};

}  // namespace tessaline::foundation::ui_core
