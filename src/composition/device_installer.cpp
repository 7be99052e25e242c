#include "composition/device_installer.hpp"

#include "app/bootstrap/startup_ports.hpp"
#include "app/device/audio_service.hpp"
#include "app/device/localization_service.hpp"
#include "app/device/system_language.hpp"
#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/content/resources.hpp"
#include "engine/di/container.hpp"
#include "engine/localization/localization_settings.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::composition {

namespace di = engine::di;
using engine::content::Resources;
using engine::localization::LocalizationSettings;

namespace {

// Makes the bound resources and localisation tables the engine's current ones for the static lookups, and
// withdraws them again at shutdown (only where they are still the current ones).
class DeviceCurrents : public di::IDisposable {
public:
    DeviceCurrents(std::shared_ptr<Resources> resources, std::shared_ptr<LocalizationSettings> localization)
        : _resources(std::move(resources)), _localization(std::move(localization)) {
        Resources::SetCurrent(_resources.get());
        LocalizationSettings::SetInstance(_localization.get());
    }
    ~DeviceCurrents() override { Dispose(); }

    void Dispose() override {
        if (_resources && Resources::Current() == _resources.get()) Resources::SetCurrent(nullptr);
        if (_localization && LocalizationSettings::Instance() == _localization.get())
            LocalizationSettings::SetInstance(nullptr);
    }

private:
    std::shared_ptr<Resources> _resources;
    std::shared_ptr<LocalizationSettings> _localization;
};

// The instance bound under T, made by `make` and bound here when no earlier installer bound T.
template <class T, class Make>
std::shared_ptr<T> BoundOrBind(di::Container& c, Make make) {
    if (c.HasBinding<T>()) return c.Resolve<T>();
    auto made = make();
    c.Bind<T>().FromInstance(made);
    return made;
}

}  // namespace

void DeviceInstaller::InstallBindings(di::Container& c) {
    const auto& root = _environment.contentRoot;
    auto resources =
        BoundOrBind<Resources>(c, [&] { return std::make_shared<Resources>(root / "resources"); });
    auto localization = BoundOrBind<LocalizationSettings>(
        c, [&] { return std::make_shared<LocalizationSettings>(root / "localization"); });
    if (!c.HasBinding<app::device::SystemLanguage>())
        c.Bind<app::device::SystemLanguage>().ToSelf().AsSingle();
    c.Bind<DeviceCurrents, di::IDisposable>().FromInstance(
        std::make_shared<DeviceCurrents>(resources, localization));

    // The audio device is opened only with a window; headless, or when no device opens, sound goes to the
    // silent backend.
    auto audio = std::make_shared<engine::audio::AudioSystem>(
        engine::audio::CreateAudioBackend(!_environment.headless), root / "audio");
    if (!c.HasBinding<engine::audio::AudioSystem>()) c.Bind<engine::audio::AudioSystem>().FromInstance(audio);
    c.Bind<app::device::IAudioService, app::device::AudioService, di::IInitializable>()
        .FromMethod([audio, resources](di::InjectContext& ctx) {
            return std::make_shared<app::device::AudioService>(
                ctx.container.Resolve<platform::storage::IKeyValueStore>(), audio, resources);
        })
        .AsSingle();

    c.Bind<app::device::ILocalizationService, app::bootstrap::ILanguageStartup>()
        .To<app::device::LocalizationService>()
        .AsSingle();
}

}  // namespace tessaline::composition
