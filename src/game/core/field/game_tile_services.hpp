#pragma once
// GameTileServices: the tiles' look-ups in the running game: sound effects through the audio service,
// category icons from the words-group icon settings, quotes from the quotes database, quote icons from the
// bonus-level visuals and the active quotes of the bonus-level manager. Main loop only.
#include <memory>
#include <string>

#include "app/content/presentation_configs.hpp"
#include "app/content/quote_database.hpp"
#include "app/device/audio_service.hpp"
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "engine/di/deps.hpp"
#include "game/core/field/i_tile_services.hpp"
#include "game/core/words/bonus_level_config.hpp"

namespace tessaline::game::field {

class GameTileServices : public ITileServices {
public:
    using Dependencies =
        engine::di::Deps<app::device::IAudioService, app::content::WordsGroupIconSettingsConfig,
                         configs::SOQuotesDatabase, BonusLevelConfig, app::ports::daily_bonus::IBonusLevelManager>;
    GameTileServices(std::shared_ptr<app::device::IAudioService> audio,
                     std::shared_ptr<app::content::WordsGroupIconSettingsConfig> icons,
                     std::shared_ptr<configs::SOQuotesDatabase> quotes,
                     std::shared_ptr<BonusLevelConfig> bonusLevelConfig,
                     std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> bonusLevel)
        : _audio(std::move(audio)),
          _icons(std::move(icons)),
          _quotes(std::move(quotes)),
          _bonusLevelConfig(std::move(bonusLevelConfig)),
          _bonusLevel(std::move(bonusLevel)) {}

    void PlaySfx(const std::string& clipId, float volume) override { _audio->PlaySfx(clipId, volume); }
    std::string GetGroupIcon(const std::string& category) const override { return _icons->GetGroupIcon(category); }
    levels::QuoteData GetQuoteDataById(int id) const override { return _quotes->GetQuoteDataById(id); }
    std::string GetQuoteIcon(const std::string& quoteName) const override {
        return _bonusLevelConfig->GetQuoteIcon(quoteName);
    }
    void UpdateActiveQuoteIDs(int id) override { _bonusLevel->UpdateActiveQuoteIDs(id); }

private:
    std::shared_ptr<app::device::IAudioService> _audio;
    std::shared_ptr<app::content::WordsGroupIconSettingsConfig> _icons;
    std::shared_ptr<configs::SOQuotesDatabase> _quotes;
    std::shared_ptr<BonusLevelConfig> _bonusLevelConfig;
    std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> _bonusLevel;
};

}  // namespace tessaline::game::field
