#pragma once
// The authored daily-challenge asset: the synonym and antonym of each category the clues name.
#include <string>
#include <vector>

#include "app/content/presentation_configs.hpp"

namespace tessaline::features::daily_bonus {

struct SynonymsAntonymsInfo {
    using JsonRecordTag = void;
    std::string categoryName;
    std::string synonym;
    std::string antonym;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("categoryName", s.categoryName);
        v("synonym", s.synonym);
        v("antonym", s.antonym);
    }
};

struct DailyChallengeConfig {
    using JsonRecordTag = void;
    std::vector<SynonymsAntonymsInfo> synonymsAntonymsPatterns;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("synonymsAntonymsPatterns", s.synonymsAntonymsPatterns);
    }
};

}  // namespace tessaline::features::daily_bonus
