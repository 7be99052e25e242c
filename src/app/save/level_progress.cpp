#include "app/save/level_progress.hpp"

namespace tessaline::app::save {

void LevelProgress::SetWordData(std::vector<WordInfo> words, WordsByCategory wordsByCategory) {
    OrderedMap<ColorDTO> colors;
    for (const auto& [category, tiles] : wordsByCategory) {
        if (!tiles.empty()) colors.Set(category, tiles.front().Color);
    }
    words_data = std::move(words);
    words_data_with_category = std::move(wordsByCategory);
    words_color_data = std::move(colors);
}

OrderedMap<ColorDTO> LevelProgress::WordsColorData() const {
    if (!words_color_data) return {};
    return *words_color_data;
}

void LevelProgress::UpdateCategoriesInfoForIndicator(std::vector<CategoriesInfo> entries) {
    categories_order = std::move(entries);
}

}  // namespace tessaline::app::save
