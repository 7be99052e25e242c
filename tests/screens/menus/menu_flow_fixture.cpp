/*
 * Drives the headless game through its menus: the constructor seeds the store, StartToMenu builds
 * and starts the context, and the path helpers then look up, read and tap objects in the live
 * scene. Shown goes through Flow(), which dereferences the screen flow, so StartToMenu has to run
 * before it. The recorder and the screen flow belong to one built container; the rebuild and
 * restart hooks replace them when the game restarts.
 */
#include "screens/menus/menu_flow_fixture.hpp"

#include <functional>

#include "engine/content/content_system.hpp"

namespace tessaline::screens::testing {

namespace {
engine::scene::SceneObject* FindByName(engine::scene::SceneObject& root, const std::string& name) {
    // A match that is already destroyed is passed over, so a live object of the same name further
    // on can still be found.
    if (root.GetName() == name && !root.IsDestroyed()) return &root;
    for (auto* child : root.GetChildren())
        if (auto* found = FindByName(*child, name)) return found;
    return nullptr;
}
}  // namespace

MenuFlow::MenuFlow(const std::string& userDocument) {
    app.withPresentation = true;
    if (!userDocument.empty()) app.store->SetString("user", userDocument);
}

MenuFlow::~MenuFlow() {
    // Let running fades end: the presentation's teardown resumes a screen still fading in after the screen
    // service is gone.
    if (_flow) app.Driver().RunFor(600);
    // The content system is registered as a raw pointer into this container, so it is cleared
    // before app is destroyed.
    engine::content::ContentSystem::SetCurrent(nullptr);
}

bool MenuFlow::StartToMenu() {
    app.Build();
    if (beforeStart) beforeStart(app.Container());
    _analytics = std::make_unique<tessaline::testing::AnalyticsRecorder>(app.Container());
    app.onRebuilt = [this] {
        if (beforeStart) beforeStart(app.Container());
        _analytics = std::make_unique<tessaline::testing::AnalyticsRecorder>(app.Container());
        engine::content::ContentSystem::SetCurrent(app.Container().Resolve<engine::content::ContentSystem>().get());
    };
    app.onRestarted = [this] { _flow = app.Container().Resolve<app::states::IScreenFlow>(); };
    // Screens load their templates through the current content system, as the executable sets it.
    engine::content::ContentSystem::SetCurrent(app.Container().Resolve<engine::content::ContentSystem>().get());
    app.Start();
    _flow = app.Container().Resolve<app::states::IScreenFlow>();
    // The menu comes up beneath the loading screen, so the state and the menu can both be there
    // while it is still covered.
    return RunUntil([&] {
        return IsCurrent<app::states::MainMenuState>() && Shown<keys::MainMenuScreen>() &&
               !Shown<keys::LoadingScreen>();
    });
}

engine::scene::SceneObject* MenuFlow::Find(const std::string& path) const {
    // "WinScreen/Panel/card" splits into "WinScreen", searched by name at any depth, and
    // "Panel/card", looked up from there; without a slash the whole path is the name.
    const auto slash = path.find('/');
    const std::string screen = path.substr(0, slash);
    for (auto* root : app.Presentation()->Scene().GetRootObjects()) {
        auto* screenObject = FindByName(*root, screen);
        if (!screenObject) continue;
        return slash == std::string::npos ? screenObject : screenObject->Find(path.substr(slash + 1));
    }
    return nullptr;
}

bool MenuFlow::Visible(const std::string& path) const {
    auto* object = Find(path);
    return object && object->IsActiveInHierarchy();
}

std::string MenuFlow::TextOf(const std::string& path) const {
    auto* object = Find(path);
    auto* text = object ? object->GetComponent<engine::ui::Text>() : nullptr;
    // The marker carries the path, so a polled comparison just stays false and a failed one names
    // the object.
    return text ? text->GetText() : std::string("<no text at ") + path + ">";
}

bool MenuFlow::Tap(const std::string& path) {
    auto* object = Find(path);
    auto* button = object ? object->GetComponent<engine::ui::Button>() : nullptr;
    if (!button || !object->IsActiveInHierarchy() || !button->IsInteractable()) return false;
    // The click is invoked directly, so something drawn over the button does not stop it.
    button->onClick.Invoke();
    return true;
}

bool MenuFlow::EnterLevel() {
    // The tap is the condition itself: it is retried until the button takes it, and success ends
    // the loop after one tap.
    if (!RunUntil([&] { return Tap("MainMenuScreen/Panel/playButton"); })) return false;
    const bool entered = RunUntil([&] { return IsCurrent<app::states::GameplayState>() && Loader().HasLevelLoaded(); });
    // The level's start (reported after its delay) is not part of what the callers count.
    RunFor(700);
    Analytics().Clear();
    Ads().requests.clear();
    return entered;
}

}  // namespace tessaline::screens::testing
