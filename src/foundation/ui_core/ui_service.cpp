/*
 * Keeps track of the shown screens, at most one per exact class, and runs their shows and hides. A
 * show looks in _shown_screens, then in _shows_in_creation for one already under way, and only
 * then creates a screen through the factory. The screen itself calls RegisterScreen when its show
 * begins and UnregisterScreen when its hide begins, so _shown_screens follows the screens and not
 * the methods here. Fade requests are passed on to the UI root's ScreenFade. The factory must be
 * injected before the first show.
 */
#include "foundation/ui_core/ui_service.hpp"

#include <vector>

#include "engine/core/scope_exit.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::foundation::ui_core {

using engine::tasks::Task;

namespace {
std::shared_ptr<logging::ILogger> Log() { return logging::LogManager::GetLogger("UiService"); }
}  // namespace

void UiService::Inject(std::shared_ptr<IUIScreenFactory> factory) { _ui_screen_factory = std::move(factory); }

void UiService::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    std::string path;
    if (engine::scene::ReadField(fields, "screenParent", path)) _screen_transform = ctx.GetObject(path);
    // The comma expression empties path before each read, so the value of the previous field
    // cannot carry over into this one.
    if (path.clear(), engine::scene::ReadField(fields, "screenFade", path))
        _screen_fade = ctx.GetComponent<ScreenFade>(path);
    if (path.clear(), engine::scene::ReadField(fields, "camera", path))
        _camera = ctx.GetComponent<engine::ui::Camera>(path);
    if (path.clear(), engine::scene::ReadField(fields, "canvas", path))
        _canvas = ctx.GetComponent<engine::ui::Canvas>(path);
}

// Drops entries whose screen was destroyed without a hide, for example along with its parent. It
// is const so that the queries can call it before they answer.
void UiService::Prune() const {
    for (auto it = _shown_screens.begin(); it != _shown_screens.end();) {
        if (!it->second || it->second->IsDestroyed())
            it = _shown_screens.erase(it);
        else
            ++it;
    }
}

void UiService::PreloadScreenByType(ScreenType screen) {
    _ui_screen_factory->PreloadScreen(std::move(screen)).Forget();
}

Task<UIScreen*> UiService::ShowScreenByTypeAsync(ScreenType screen, bool animate, ShowStep step) {
    Prune();
    if (auto it = _shown_screens.find(screen.type); it != _shown_screens.end()) co_return it->second.Get();
    if (auto it = _shows_in_creation.find(screen.type); it != _shows_in_creation.end()) {
        // An earlier first show of this class is still creating its screen: share its result.
        Task<UIScreen*> pending = it->second;
        co_return co_await pending;
    }
    Task<UIScreen*> show = CreateAndShow(screen, animate, std::move(step));
    // A show can finish before it first waits, as with a cached template and no animation. Its
    // guard has then already run, and an entry added now would stay behind with nothing to remove
    // it.
    if (!show.IsCompleted()) _shows_in_creation.emplace(screen.type, show);
    co_return co_await show;
}

Task<UIScreen*> UiService::CreateAndShow(ScreenType screen, bool animate, ShowStep step) {
    // Clears the in-creation entry on errors as well, so a failed show can be tried again.
    engine::ScopeExit guard{[this, type = screen.type] { _shows_in_creation.erase(type); }};
    if (!_ui_screen_factory) throw engine::InvalidOperationException("UiService has no screen factory");
    Task<UIScreen*> creation = _ui_screen_factory->Create(screen, _screen_transform.Get());
    UIScreen* created = co_await creation;
    // typeid on the object gives its most derived class, so a subclass of the asked screen is
    // refused too: it would register under its own class and not be found under the one asked for.
    if (std::type_index(typeid(*created)) != screen.type) {
        const std::string actual = created->GetSceneObject().GetName();
        created->GetSceneObject().Destroy();
        throw engine::InvalidCastException("The template of " + screen.name + " holds a screen of another class (" +
                                           actual + ")");
    }
    // A given step takes the place of the plain show and has to show the screen itself, because
    // registration happens in the screen's own show.
    Task<void> show = step ? step(*created, animate) : created->ShowAsync(animate);
    co_await show;
    co_return created;
}

Task<void> UiService::HideScreenByTypeAsync(std::type_index screen, bool animate) {
    Prune();
    auto it = _shown_screens.find(screen);
    if (it == _shown_screens.end()) co_return;
    // Taken out of the map first, because starting the hide unregisters the screen and erases the
    // entry that the iterator points to.
    UIScreen* shown = it->second.Get();
    Task<void> hide = shown->HideAsync(animate);
    co_await hide;
}

void UiService::HideAllScreens(bool animate) {
    Prune();
    // Hide erases from _shown_screens through UnregisterScreen, and an OnHide may hide further
    // screens, so the loop walks a copy of the keys and looks each one up again.
    std::vector<std::type_index> snapshot;
    for (const auto& [type, screen] : _shown_screens) snapshot.push_back(type);
    for (const auto& type : snapshot) {
        auto it = _shown_screens.find(type);
        if (it == _shown_screens.end() || !it->second) continue;  // already hidden by another screen's OnHide
        try {
            it->second->Hide(animate);
        } catch (...) {
            engine::tasks::ReportUnobservedError(std::current_exception());
        }
    }
}

void UiService::RegisterScreen(UIScreen& screen) {
    Prune();
    const std::type_index type = typeid(screen);
    auto [it, added] = _shown_screens.emplace(type, &screen);
    // emplace leaves an existing entry alone, so registering the same screen twice changes
    // nothing; a different live screen of the class is logged and stays out of the map.
    if (!added && it->second.Get() != &screen)
        logging::LogError(Log(), "A second screen of a shown class was not registered: {0}",
                          screen.GetSceneObject().GetName());
}

void UiService::UnregisterScreen(UIScreen& screen) {
    auto it = _shown_screens.find(typeid(screen));
    // Erases only the screen's own entry or an emptied one: a second screen of the class, refused
    // at registration, must not remove the first one's entry when it hides.
    if (it != _shown_screens.end() && (it->second.Get() == &screen || !it->second)) _shown_screens.erase(it);
}

bool UiService::IsScreenShownByType(std::type_index screen) const {
    Prune();
    return _shown_screens.count(screen) > 0;
}

const ShownScreensView& UiService::ShownScreens() const {
    Prune();
    return _shown_screens;
}

void UiService::ShowPrototype(const engine::scene::ObjectTemplate& prototype, bool animate,
                              std::function<bool(UIScreen&)> isClass, const std::string& className) {
    UIScreen& screen = _ui_screen_factory->CreateFromPrototype(prototype, _screen_transform.Get());
    // Checked before Show, so an object of the wrong class is destroyed without having been
    // registered.
    if (!isClass(screen)) {
        screen.GetSceneObject().Destroy();
        throw engine::InvalidCastException("The template \"" + prototype.GetName() + "\" does not hold a " + className);
    }
    screen.Show(animate);
}

Task<void> UiService::FadeInAsync(std::optional<Color> color, std::optional<float> duration) {
    auto* fade = _screen_fade.Get();
    if (!fade) {
        logging::LogError(Log(), "FadeInAsync: the UI root has no ScreenFade");
        co_return;
    }
    Task<void> fading = fade->FadeInAsync(color, duration);
    co_await fading;
}

// Without a ScreenFade the call only logs, and onComplete is not run.
void UiService::FadeIn(std::optional<Color> color, std::optional<float> duration, std::function<void()> onComplete) {
    if (auto* fade = _screen_fade.Get())
        fade->FadeIn(color, duration, std::move(onComplete));
    else
        logging::LogError(Log(), "FadeIn: the UI root has no ScreenFade");
}

void UiService::FadeOut(std::optional<Color> color, std::optional<float> duration, bool force) {
    if (auto* fade = _screen_fade.Get())
        fade->FadeOut(color, duration, force);
    else
        logging::LogError(Log(), "FadeOut: the UI root has no ScreenFade");
}

}  // namespace tessaline::foundation::ui_core
