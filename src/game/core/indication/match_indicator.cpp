/*
 * Gives indicators their shared behaviour: blinking comes down to playing a sound, and show and
 * hide are clips guarded by State. Both BlinkIndicator overloads lead to PlayClip and ignore the
 * tile and the words, which are there for overrides. Inject must run before the level and icon
 * helpers are used.
 */
#include "game/core/indication/match_indicator.hpp"

#include <nlohmann/json.hpp>

#include "app/signals/gameplay_signals.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"

namespace tessaline::game::indication {

void MatchIndicator::Inject(std::shared_ptr<app::device::IAudioService> audioService,
                            std::shared_ptr<app::content::WordsGroupIconSettingsConfig> wordsGroupIconSettingsConfig,
                            std::shared_ptr<levels::ILevelLoader> levelLoader,
                            std::shared_ptr<BonusLevelConfig> bonusLevelConfig,
                            std::shared_ptr<engine::signals::SignalBus> signalBus) {
    AudioService = std::move(audioService);
    WordsGroupIconSettingsConfig = std::move(wordsGroupIconSettingsConfig);
    LevelLoader = std::move(levelLoader);
    BonusConfig = std::move(bonusLevelConfig);
    SignalBus = std::move(signalBus);
}

void MatchIndicator::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    // A missing key leaves the field as it was, so the clip names keep their defaults from the
    // header.
    auto text = [&](const char* key, std::string& out) {
        if (auto it = f.find(key); it != f.end() && it->is_string()) out = it->get<std::string>();
    };
    if (auto it = f.find("animation"); it != f.end() && it->is_string())
        animation = ctx.GetComponent<engine::anim::AnimationComponent>(it->get<std::string>());
    text("generalClip", generalClip);
    text("showOnceClip", showOnceClip);
    text("hideOnceClip", hideOnceClip);
}

void MatchIndicator::BlinkIndicator(Presenter*, const ClipId& audioClipId, const std::vector<Presenter*>&) {
    PlayClip(audioClipId);
}

void MatchIndicator::BlinkIndicator(Presenter*, const ClipId& audioClipId) { PlayClip(audioClipId); }

void MatchIndicator::PlayClip(const ClipId& audioClipId) {
    // Tests whether an id is present, not whether it is empty. Without an audio service nothing
    // plays.
    if (audioClipId && AudioService) AudioService->PlaySfx(*audioClipId, 1.0f);
}

bool MatchIndicator::PlayAnimation(const std::string& clip) { return animation && animation->Play(clip); }

// State is set even if the clip cannot be played, so a later hide still goes through. Showing has
// no guard: a second call asks for the clip again.
void MatchIndicator::OnShowOnceAnimation() {
    State = true;
    PlayAnimation(showOnceClip);
}

void MatchIndicator::OnHideOnceAnimation() {
    // Makes repeated hides harmless: after one show only the first hide plays the clip, and a hide
    // before any show does nothing.
    if (!State) return;
    State = false;
    PlayAnimation(hideOnceClip);
}

void MatchIndicator::EndAnimation() {
    if (SignalBus) SignalBus->Fire<app::signals::GameplaySignal::AnimationEnded>();
}

// LevelLoader must be set. With no level loaded the answer is false.
bool MatchIndicator::IsBonusLevel() const {
    auto level = LevelLoader->LevelInfo();
    return level && level->GetLevelType() == levels::LevelType::BonusLevel;
}

// WordsGroupIconSettingsConfig must be set, as it is used unchecked.
std::string MatchIndicator::GroupIcon(const std::string& category) const {
    return WordsGroupIconSettingsConfig->GetGroupIcon(category);
}

}  // namespace tessaline::game::indication
