#pragma once
// What the start-up hands to the application context, and the context the frames run. The context itself is
// made by the composition root, which the executable (or a test) passes in as a factory: app never names the
// layers above it.
//
//   auto context = factory(std::move(instances));   // every installer has run
//   context->Start();                                // eager creation, then Initialize in binding order
//   ... each frame: context->Tick();
//   context->Dispose();                              // at shutdown (the destructor does it otherwise)
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/bootstrap/app_restart.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/content/content_system.hpp"
#include "engine/di/container.hpp"
#include "engine/loop/application_notices.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/scene.hpp"
#include "foundation/ui_core/screen_resources_tables.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "platform/sdk/common/sdk_stand_in.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::app::bootstrap {

// The scene side of a presentation: the scene, its component registry and injectors, the screen tables and
// the UI root template the screen service is made from.
struct PresentationInstances {
    std::shared_ptr<engine::scene::Scene> scene;
    std::shared_ptr<engine::scene::ComponentRegistry> registry;
    std::shared_ptr<foundation::utils::di::ComponentInjectors> injectors;
    std::shared_ptr<foundation::ui_core::ScreenResourcesTables> tables;
    std::shared_ptr<const engine::scene::ObjectTemplate> uiRoot;
};

#ifdef NDEBUG
inline constexpr bool kDebugBuild = false;
#else
inline constexpr bool kDebugBuild = true;
#endif

struct ContextInstances {
    std::shared_ptr<platform::storage::IKeyValueStore> store;
    std::shared_ptr<platform::time::IClock> clock;
    std::shared_ptr<engine::loop::ApplicationNotices> notices;
    std::shared_ptr<engine::content::ContentSystem> content;  // may be null: no catalog checks, no assets
    std::shared_ptr<states::IScreenFlow> screens;             // null: the screen service, else the recording form
    std::optional<PresentationInstances> presentation;        // none: no scene and no screens
    platform::sdk::SdkPaths sdkPaths;
    std::optional<std::filesystem::path> dataDir;  // the persistent folder; none: no cache and no files
    std::filesystem::path contentRoot;             // the content folder, also when its catalog is unusable
    bool headless = false;                         // no window: no audio device either
    bool debugTools = kDebugBuild;                 // the testers' tools (debug build, or --debug-tools)
    std::shared_ptr<IAppRestart> restart;          // the runner's restart request; null: one the run ignores
    std::optional<std::string> backendUrl;         // replaces the backend settings' server URL (--backend)
};

class IApplicationContext {
public:
    virtual ~IApplicationContext() = default;
    virtual void Start() = 0;
    virtual void Tick() = 0;
    virtual void Dispose() = 0;
    virtual engine::di::Container& Container() = 0;
};

using ApplicationContextFactory = std::function<std::unique_ptr<IApplicationContext>(ContextInstances)>;

}  // namespace tessaline::app::bootstrap
