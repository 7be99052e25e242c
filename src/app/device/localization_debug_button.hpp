#pragma once
// Testers' button that cycles through the languages of the remote general settings ("localization_enable").
// Not injected: Initialize is called by whoever finds the object "LocalizationButton". While it lives it
// keeps itself last among its siblings (drawn on top), re-checked every 3 seconds.
#include <memory>
#include <string>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "app/device/coroutine_runner.hpp"
#include "app/device/localization_service.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::app::device {

class LocalizationDebugButton : public engine::scene::Component {
public:
    engine::ui::Button* button = nullptr;  // the button on this object when unset
    engine::ui::Text* label = nullptr;

    // `store` holds the "Local" entry the press writes.
    void Initialize(std::shared_ptr<engine::signals::SignalBus> signalBus,
                    std::shared_ptr<config::GeneralSettingsConfigProvider> generalSettingsConfigProvider,
                    std::shared_ptr<ILocalizationService> localizationService,
                    std::shared_ptr<platform::storage::IKeyValueStore> store);

    void OnPress();
    int CurrentIndex() const { return _currentIndex; }
    void SetCurrentIndex(int index) { _currentIndex = index; }
    const std::vector<std::string>& Codes() const { return _codes; }

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<config::GeneralSettingsConfigProvider> _generalSettings;
    std::shared_ptr<ILocalizationService> _localizationService;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::vector<std::string> _codes;
    int _currentIndex = 0;
    int _listener = -1;
    std::unique_ptr<CoroutineRunner> _runner;
};

}  // namespace tessaline::app::device
