#pragma once
// The authored bonus-level visuals: an icon and colour per quote theme, and the icon used when none matches.
// Read by the quote tiles, the quote indicator and the bonus-level screens; bound once as an instance.
#include <string>
#include <vector>

#include "app/content/presentation_configs.hpp"

namespace tessaline::game {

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

    // The icon of the first entry whose quote category equals the name exactly; else an error line and
    // defaultQuoteIcon.
    std::string GetQuoteIcon(const std::string& quoteCategoryName) const;
    // The first entry whose quote category equals the name exactly; else an error line and the first entry
    // (null when there is none).
    const QuoteVisualConfig* GetQuoteVisualByCategoryName(const std::string& quoteCategoryName) const;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("defaultQuoteIcon", s.defaultQuoteIcon);
        v("quoteVisuals", s.quoteVisuals);
    }
};

}  // namespace tessaline::game
