/*
 * Lets a test drive the real UI service without a window, advancing time only when it runs frames.
 * The constructor makes the tween manager and content system current, fills the registries, lets
 * the caller add its own classes, and only then installs and starts the container. The destructor
 * undoes this, starting with the container. Both current pointers are global, so two harnesses
 * should not be alive at once.
 */
#pragma once
// A headless screen framework: manual-clock frame loop, a scene updated and cleaned each frame, a tween
// manager on the loop, a content system over a given root, and a started container with UICoreInstaller over
// the shipped UI root template.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/content/content_system.hpp"
#include "engine/di/container.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween_loop.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/engine_components.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/screen_resources_tables.hpp"
#include "foundation/ui_core/ui_core_installer.hpp"
#include "foundation/ui_core/ui_screen_factory.hpp"
#include "foundation/ui_core/ui_service.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "support/engine/engine_driver.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::testing {

// Independent of the content root given to the harness, so tests with a temporary folder can still
// read shipped templates.
inline std::filesystem::path ShippedContentRoot() { return std::filesystem::path(TESSALINE_SOURCE_DIR) / "content"; }

class UiCoreHarness {
public:
    using Setup = std::function<void(engine::scene::ComponentRegistry&, foundation::utils::di::ComponentInjectors&,
                                     foundation::ui_core::ScreenResourcesTables&, engine::di::Container&)>;

    // The setup callback may be empty. It receives the same registries, tables and container that
    // the framework uses afterwards.
    UiCoreHarness(const std::filesystem::path& contentRoot, const Setup& setup) {
        engine::tween::TweenManager::SetCurrent(&tweens);
        tweenHook = engine::tween::AttachToLoop(tweens, driver.Loop());
        // The handler reads the scene member on each frame, so no frame may run once the
        // destructor has reset it.
        updateHook = driver.Loop().AddPhaseHandler(engine::loop::Phase::Update, [this] { scene->Update(); });
        destroyHook = driver.Loop().AddPhaseHandler(engine::loop::Phase::DeferredDestruction,
                                                    [this] { scene->DestroyPending(); });
        // Reads finish on the next frame and not within the call, so a test can observe the state
        // during a load.
        content = std::make_unique<engine::content::ContentSystem>(contentRoot,
                                                                   engine::content::ContentSystem::Reads::NextFrame);
        engine::content::ContentSystem::SetCurrent(content.get());

        engine::ui::RegisterEngineComponents(*registry);
        foundation::ui_core::RegisterUiCoreComponents(*registry, *injectors);
        // Must come before the install and Start below, so that the added classes and keys are in
        // place when the framework starts.
        if (setup) setup(*registry, *injectors, *tables, container);

        // Taken from the shipped content, not from contentRoot, so a test folder need not supply a
        // UI root.
        uiRoot =
            engine::scene::ObjectTemplate::LoadFile((ShippedContentRoot() / "templates/screens/ui_root.json").string());
        container.Bind<engine::scene::Scene>().FromInstance(scene);
        container.Bind<engine::scene::ComponentRegistry>().FromInstance(registry);
        container.Bind<foundation::utils::di::ComponentInjectors>().FromInstance(injectors);
        container.Bind<foundation::ui_core::ScreenResourcesTables>().FromInstance(tables);
        foundation::ui_core::UICoreInstaller installer(uiRoot);
        container.Install(installer);
        container.Start();
        ui = container.Resolve<foundation::ui_core::IUiService>();
        // Tests need the concrete class for calls such as LoadCount and IsCached. If another
        // implementation were bound, the cast would give null.
        factory = std::dynamic_pointer_cast<foundation::ui_core::UiScreenFactory>(
            container.Resolve<foundation::ui_core::IUIScreenFactory>());
    }

    ~UiCoreHarness() {
        // The container is disposed first, while the scene, content system and tweens still exist
        // for anything it shuts down. The harness then drops its own references before the scene.
        container.Dispose();
        ui.reset();
        factory.reset();
        scene.reset();
        engine::content::ContentSystem::SetCurrent(nullptr);
        // Remaining tweens are ended while their manager is still the current one.
        tweens.KillAll();
        engine::tween::TweenManager::SetCurrent(nullptr);
    }

    // An unchecked cast, valid only while the installer binds UiService as the IUiService
    // implementation.
    foundation::ui_core::UiService& Service() { return static_cast<foundation::ui_core::UiService&>(*ui); }
    engine::scene::SceneObject& ScreenParent() { return *Service().ScreenParent(); }
    void Frames(int n) { driver.RunFrames(n); }

    // The loop and the tween manager are declared first, so they outlive the other members.
    EngineDriver driver;
    engine::tween::TweenManager tweens;
    std::shared_ptr<engine::scene::Scene> scene = std::make_shared<engine::scene::Scene>();
    std::shared_ptr<engine::scene::ComponentRegistry> registry = std::make_shared<engine::scene::ComponentRegistry>();
    std::shared_ptr<foundation::utils::di::ComponentInjectors> injectors =
        std::make_shared<foundation::utils::di::ComponentInjectors>();
    std::shared_ptr<foundation::ui_core::ScreenResourcesTables> tables =
        std::make_shared<foundation::ui_core::ScreenResourcesTables>();
    std::unique_ptr<engine::content::ContentSystem> content;
    std::shared_ptr<const engine::scene::ObjectTemplate> uiRoot;
    engine::di::Container container;
    std::shared_ptr<foundation::ui_core::IUiService> ui;
    std::shared_ptr<foundation::ui_core::UiScreenFactory> factory;

private:
    // Declared last and so destroyed first, while the loop they are attached to still exists.
    engine::loop::PhaseHandle tweenHook, updateHook, destroyHook;
};

}  // namespace tessaline::testing
