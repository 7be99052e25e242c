#pragma once
// ITileServices: the look-ups a word tile makes of the game: sound effects, category icons and, for the quote
// tiles of bonus levels, the quotes, their icons and the bonus-level manager's active quotes. Main loop only.
#include <string>

#include "app/content/quote_data.hpp"

namespace tessaline::game::field {

class ITileServices {
public:
    virtual ~ITileServices() = default;

    // Plays a sound effect by id at a volume; an unknown id is logged, never thrown.
    virtual void PlaySfx(const std::string& clipId, float volume) = 0;
    // Icon (sprite name) of a category (WordsGroupIconSettingsConfig.GetGroupIcon); empty: no icon.
    virtual std::string GetGroupIcon(const std::string& category) const = 0;
    // The quote with that id (SOQuotesDatabase.GetQuoteDataById); an empty record (id 0) when there is none.
    virtual levels::QuoteData GetQuoteDataById(int id) const = 0;
    // Icon of a quote by its text (BonusLevelConfig.GetQuoteIcon); empty: no icon.
    virtual std::string GetQuoteIcon(const std::string& quoteName) const = 0;
    // A quote tile of that quote is on the field (BonusLevelManager.UpdateActiveQuoteIDs).
    virtual void UpdateActiveQuoteIDs(int id) = 0;
};

// The least form: silent tiles without icons or quotes.
class NoTileServices : public ITileServices {
public:
    void PlaySfx(const std::string&, float) override {}
    std::string GetGroupIcon(const std::string&) const override { return {}; }
    levels::QuoteData GetQuoteDataById(int) const override { return {}; }
    std::string GetQuoteIcon(const std::string&) const override { return {}; }
    void UpdateActiveQuoteIDs(int) override {}
};

}  // namespace tessaline::game::field
