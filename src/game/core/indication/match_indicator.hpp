#pragma once
// MatchIndicator: base of the views that tell the player what the chain just drawn means (the correct,
// incorrect, selected and quote indicators and the category chips). The match-indication controllers pick
// the indicator and call its operations; the base only plays sounds and the show-once / hide-once clips.
//
// A clip id of nullopt plays no sound at all; an empty id asks the audio service, which plays nothing for it.
// `State` is true from a show-once until the next hide-once; while it is true the general clip is not
// restarted. Blink operations are fire-and-forget: text lookups finish when their text arrives, and are
// dropped when the indicator is destroyed first. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/content/presentation_configs.hpp"
#include "app/device/audio_service.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "game/core/words/bonus_level_config.hpp"

namespace tessaline::engine::anim {
class AnimationComponent;
}

namespace tessaline::game {
class Presenter;
}

namespace tessaline::game::indication {

using ClipId = std::optional<std::string>;

class MatchIndicator : public engine::scene::Component {
public:
    // Authored.
    engine::anim::AnimationComponent* animation = nullptr;
    std::string generalClip = "general";
    std::string showOnceClip = "showOnce";
    std::string hideOnceClip = "hideOnce";

    bool State = false;

    using Dependencies = engine::di::Deps<app::device::IAudioService, app::content::WordsGroupIconSettingsConfig,
                                          levels::ILevelLoader, BonusLevelConfig, engine::signals::SignalBus>;
    void Inject(std::shared_ptr<app::device::IAudioService> audioService,
                std::shared_ptr<app::content::WordsGroupIconSettingsConfig> wordsGroupIconSettingsConfig,
                std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<BonusLevelConfig> bonusLevelConfig,
                std::shared_ptr<engine::signals::SignalBus> signalBus);

    virtual void Initialize(Presenter* presenter) {}
    virtual void BlinkIndicator(Presenter* presenter, const ClipId& audioClipId,
                                const std::vector<Presenter*>& wordsInSelection);
    virtual void BlinkIndicator(Presenter* presenter, const ClipId& audioClipId);
    virtual void SwitchIndicator(Presenter* presenter) {}
    virtual void SwitchOff() {}

    void PlayClip(const ClipId& audioClipId);
    void OnShowOnceAnimation();
    void OnHideOnceAnimation();
    // Fires GameplaySignal.AnimationEnded (bound to the end of an indicator's clip).
    void EndAnimation();
    // Plays a clip of `animation`; false when there is no such player or clip.
    bool PlayAnimation(const std::string& clip);

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    bool IsBonusLevel() const;
    std::string GroupIcon(const std::string& category) const;

    std::shared_ptr<app::device::IAudioService> AudioService;
    std::shared_ptr<app::content::WordsGroupIconSettingsConfig> WordsGroupIconSettingsConfig;
    std::shared_ptr<levels::ILevelLoader> LevelLoader;
    std::shared_ptr<BonusLevelConfig> BonusConfig;
    std::shared_ptr<engine::signals::SignalBus> SignalBus;
};

}  // namespace tessaline::game::indication
