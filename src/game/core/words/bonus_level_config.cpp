/*
 * Finds the visuals of a quote category by a linear search with exact comparison. Both lookups log
 * a miss and then differ in what they fall back to.
 */
#include "game/core/words/bonus_level_config.hpp"

#include "app/save/data_log.hpp"

namespace tessaline::game {

std::string BonusLevelConfig::GetQuoteIcon(const std::string& quoteCategoryName) const {
    for (const auto& visual : quoteVisuals)
        if (visual.quoteCategory == quoteCategoryName) return visual.icon;
    app::save::DataLogError("BonusLevelConfig",
                            "No config found by quote " + quoteCategoryName + "! Returning default value!");
    return defaultQuoteIcon;
}

const QuoteVisualConfig* BonusLevelConfig::GetQuoteVisualByCategoryName(const std::string& quoteCategoryName) const {
    // Bound by reference because the element's address is returned; it is valid only while
    // `quoteVisuals` is left unchanged.
    for (const auto& visual : quoteVisuals)
        if (visual.quoteCategory == quoteCategoryName) return &visual;
    app::save::DataLogError("BonusLevelConfig",
                            "No config found by quote category " + quoteCategoryName + "! Returning first available!");
    // front() on an empty vector is undefined, hence the check.
    return quoteVisuals.empty() ? nullptr : &quoteVisuals.front();
}

}  // namespace tessaline::game
