/*
 * Cycles the stored language on each press and keeps the object last among its siblings.
 * Initialize supplies the services, hooks the click and copies the language list; until then the
 * list is empty and a press does nothing. Start runs the sibling loop on a runner of its own,
 * which OnDestroy drops to cancel the loop.
 */
#include "app/device/localization_debug_button.hpp"

#include "app/config/config_providers.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::app::device {
namespace tasks = engine::tasks;

void LocalizationDebugButton::Start() {
    _runner = std::make_unique<CoroutineRunner>();
    auto life = std::weak_ptr<int>(GetLifeToken());
    _runner->StartCoroutine([this, life](tasks::CancellationToken token) -> tasks::Task<void> {
        // Tested before `this` is touched, since the component may have gone during the wait.
        while (!life.expired()) {
            GetSceneObject().SetAsLastSibling();
            co_await tasks::Delay(3000, token);
        }
    });
}

void LocalizationDebugButton::Initialize(std::shared_ptr<engine::signals::SignalBus> signalBus,
                                         std::shared_ptr<config::GeneralSettingsConfigProvider> generalSettings,
                                         std::shared_ptr<ILocalizationService> localizationService,
                                         std::shared_ptr<platform::storage::IKeyValueStore> store) {
    _signalBus = std::move(signalBus);
    _generalSettings = std::move(generalSettings);
    _localizationService = std::move(localizationService);
    _store = std::move(store);
    if (!button) button = GetSceneObject().GetComponent<engine::ui::Button>();
    // A listener id below zero means none is attached, so a repeated Initialize adds no second
    // click handler.
    if (button && _listener < 0) {
        auto life = std::weak_ptr<int>(GetLifeToken());
        _listener = button->onClick.AddListener([this, life] {
            if (!life.expired()) OnPress();
        });
    }
    _codes = _generalSettings ? _generalSettings->GetConfigInstance().GetLanguages() : std::vector<std::string>{};
}

void LocalizationDebugButton::OnPress() {
    if (_codes.empty()) return;
    // With three codes, index 2 wraps to 0, and the initial 0 makes the first press pick the
    // second code. A negative index set from outside can leave a negative remainder (-5 gives -4 %
    // 3 = -1), which the next line resets to 0.
    _currentIndex = (_currentIndex + 1) % static_cast<int>(_codes.size());
    if (_currentIndex < 0) _currentIndex = 0;
    const auto& code = _codes[_currentIndex];
    if (label) label->SetText(code);
    // Must come before SetLanguage, which reads its code from the entry under this key.
    if (_store) _store->SetString(kLocalKey, code);
    if (_localizationService) _localizationService->SetLanguage().Forget();
    if (_signalBus) _signalBus->Fire(signals::GameplaySignal::LanguageToggleChanged{});
}

void LocalizationDebugButton::OnDisable() {
    if (button && _listener >= 0) button->onClick.RemoveListener(_listener);
    _listener = -1;
}

void LocalizationDebugButton::OnDestroy() { _runner.reset(); }

}  // namespace tessaline::app::device
