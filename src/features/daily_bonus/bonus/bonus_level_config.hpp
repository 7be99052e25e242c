#pragma once
// The authored bonus-level visuals: an icon and colour per quote theme, and the icon used when none matches.
#include <string>
#include <vector>

#include "app/content/presentation_configs.hpp"

namespace tessaline::features::daily_bonus {

struct QuoteVisualConfig {
    using JsonRecordTag = void;
    int quoteId = 0;
    std::string quoteCategory;
    app::content::Color color;
    std::string icon;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("quoteId", s.quoteId);
        v("quoteCategory", s.quoteCategory);
        v("color", s.color);
        v("icon", s.icon);
    }
};

struct BonusLevelConfig {
    using JsonRecordTag = void;
    std::string defaultQuoteIcon;
    std::vector<QuoteVisualConfig> quoteVisuals;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("defaultQuoteIcon", s.defaultQuoteIcon);
        v("quoteVisuals", s.quoteVisuals);
    }
};

}  // namespace tessaline::features::daily_bonus
