#pragma once
// GameTileServices: the tiles' look-ups in the running game: sound effects through the audio service and
// category icons from the words-group icon settings. Main loop only.
#include <memory>
#include <string>

#include "app/content/presentation_configs.hpp"
#include "app/device/audio_service.hpp"
#include "engine/di/deps.hpp"
#include "game/core/field/i_tile_services.hpp"

namespace tessaline::game::field {

class GameTileServices : public ITileServices {
public:
    using Dependencies = engine::di::Deps<engine::di::Optional<app::device::IAudioService>,
                                          engine::di::Optional<app::content::WordsGroupIconSettingsConfig>>;
    // audio: none: silent tiles; icons: none: no icons.
    GameTileServices(std::shared_ptr<app::device::IAudioService> audio,
                     std::shared_ptr<app::content::WordsGroupIconSettingsConfig> icons)
        : _audio(std::move(audio)), _icons(std::move(icons)) {}

    void PlaySfx(const std::string& clipId, float volume) override {
        if (_audio) _audio->PlaySfx(clipId, volume);
    }
    std::string GetGroupIcon(const std::string& category) const override {
        return _icons ? _icons->GetGroupIcon(category) : std::string();
    }

private:
    std::shared_ptr<app::device::IAudioService> _audio;
    std::shared_ptr<app::content::WordsGroupIconSettingsConfig> _icons;
};

}  // namespace tessaline::game::field
