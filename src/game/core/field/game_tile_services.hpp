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
        engine::di::Deps<engine::di::Optional<app::device::IAudioService>,
                         engine::di::Optional<app::content::WordsGroupIconSettingsConfig>,
                         engine::di::Optional<configs::SOQuotesDatabase>, engine::di::Optional<BonusLevelConfig>,
                         engine::di::Optional<app::ports::daily_bonus::IBonusLevelManager>>;
    // Each one missing: silent tiles, no icons, no quotes, no quote icons, no active-quote notice.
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

    void PlaySfx(const std::string& clipId, float volume) override {
        if (_audio) _audio->PlaySfx(clipId, volume);
    }
    std::string GetGroupIcon(const std::string& category) const override {
        return _icons ? _icons->GetGroupIcon(category) : std::string();
    }
    levels::QuoteData GetQuoteDataById(int id) const override {
        return _quotes ? _quotes->GetQuoteDataById(id) : levels::QuoteData();
    }
    std::string GetQuoteIcon(const std::string& quoteName) const override {
        return _bonusLevelConfig ? _bonusLevelConfig->GetQuoteIcon(quoteName) : std::string();
    }
    void UpdateActiveQuoteIDs(int id) override {
        if (_bonusLevel) _bonusLevel->UpdateActiveQuoteIDs(id);
    }

private:
    std::shared_ptr<app::device::IAudioService> _audio;
    std::shared_ptr<app::content::WordsGroupIconSettingsConfig> _icons;
    std::shared_ptr<configs::SOQuotesDatabase> _quotes;
    std::shared_ptr<BonusLevelConfig> _bonusLevelConfig;
    std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> _bonusLevel;
};

}  // namespace tessaline::game::field
