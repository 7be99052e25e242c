#include "engine/wiring/engine_installer.hpp"

#include "engine/anim/animation_component.hpp"
#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/content/content_system.hpp"
#include "engine/content/resources.hpp"
#include "engine/di/container.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/engine_components.hpp"

namespace tessaline::engine::wiring {

namespace {

using content::Resources;
using localization::LocalizationSettings;

// Makes the bound resources and localisation tables the engine's current ones for the static lookups, and
// withdraws them again at shutdown (only where they are still the current ones).
class EngineCurrents : public di::IDisposable {
public:
    EngineCurrents(std::shared_ptr<Resources> resources, std::shared_ptr<LocalizationSettings> localization)
        : _resources(std::move(resources)), _localization(std::move(localization)) {
        Resources::SetCurrent(_resources.get());
        LocalizationSettings::SetInstance(_localization.get());
    }
    ~EngineCurrents() override { Dispose(); }

    void Dispose() override {
        if (_resources && Resources::Current() == _resources.get()) Resources::SetCurrent(nullptr);
        if (_localization && LocalizationSettings::Instance() == _localization.get())
            LocalizationSettings::SetInstance(nullptr);
    }

private:
    std::shared_ptr<Resources> _resources;
    std::shared_ptr<LocalizationSettings> _localization;
};

}  // namespace

void EngineInstaller::InstallBindings(di::Container& c) {
    const auto& root = instances_.contentRoot;
    // The engine's components, for the templates.
    auto& components = c.Registry<scene::ComponentRegistry>();
    ui::RegisterEngineComponents(components, c.CurrentInstaller());
    anim::RegisterAnimationComponents(components, c.CurrentInstaller());
    c.Bind<loop::ApplicationNotices>().FromInstance(instances_.notices);
    // A composition without a content system gets one with an empty catalog: every load fails with its error.
    c.Bind<content::ContentSystem>().FromInstance(
        instances_.content
            ? instances_.content
            : std::make_shared<content::ContentSystem>(instances_.contentRoot, content::ContentCatalog{}));
    if (instances_.scene) {
        c.Bind<scene::Scene>().FromInstance(instances_.scene);
        c.Bind<scene::ComponentRegistry>().FromInstance(instances_.registry);
    }

    auto resources = std::make_shared<Resources>(root / "resources");
    auto localization = std::make_shared<LocalizationSettings>(root / "localization");
    c.Bind<Resources>().FromInstance(resources);
    c.Bind<LocalizationSettings>().FromInstance(localization);
    c.Bind<EngineCurrents, di::IDisposable>().FromInstance(std::make_shared<EngineCurrents>(resources, localization));
    // The audio device is opened only with a window; headless, or when no device opens, sound goes to the
    // silent backend.
    c.Bind<audio::AudioSystem>().FromInstance(
        std::make_shared<audio::AudioSystem>(audio::CreateAudioBackend(!instances_.headless), root / "audio"));
}

}  // namespace tessaline::engine::wiring
