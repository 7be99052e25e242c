#pragma once
// TutorialMatchIndicationController: the field tutorial's indicators. It drives itself from the field's
// signals while enabled: a merged chain or a touched group names its category (selected indicator, no sound),
// a completed category shows the correct indicator and plays "Answer/Correct" once.
#include <memory>

#include "app/device/audio_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "game/core/indication/base_indication_controller.hpp"

namespace tessaline::game::presentation::indication {

using game::indication::MatchIndicator;

class TutorialMatchIndicationController : public game::indication::BaseIndicationController {
public:
    MatchIndicator* correctIndicator = nullptr;
    MatchIndicator* selectedIndicator = nullptr;

    using Dependencies = engine::di::Deps<engine::signals::SignalBus, app::device::IAudioService>;
    void Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<app::device::IAudioService> audioService);

    void Initialize(const levels::LevelInfoPtr& levelInfo) override;
    MatchIndicator* TutorialActiveIndicator() const { return _activeIndicator; }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSelected(Presenter* presenter);
    void OnCompleted(Presenter* presenter);

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::device::IAudioService> _audioService;
    MatchIndicator* _activeIndicator = nullptr;
    std::vector<engine::signals::Subscription> _subscriptions;
};

}  // namespace tessaline::game::presentation::indication
