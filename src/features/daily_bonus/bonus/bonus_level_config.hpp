#pragma once
// The bonus-level visuals are a contract of the word game (its quote tiles and indicators read them).
#include "game/core/words/bonus_level_config.hpp"

namespace tessaline::features::daily_bonus {

using QuoteVisualConfig = game::QuoteVisualConfig;
using BonusLevelConfig = game::BonusLevelConfig;

}  // namespace tessaline::features::daily_bonus
