/*
 * Replaces the word lists of a level's progress record together with the category colours derived
 * from them, and hands those colours out in the engine's own colour type.
 */
#include "app/save/level_progress.hpp"

namespace tessaline::app::save {

void LevelProgress::SetWordData(std::vector<WordInfo> words, WordsByCategory wordsByCategory) {
    OrderedMap<ColorDTO> colors;
    // The colours must be read before the moves below, because wordsByCategory gives up its tiles
    // there.
    for (const auto& [category, tiles] : wordsByCategory) {
        if (!tiles.empty()) colors.Set(category, tiles.front().Color);
    }
    words_data = std::move(words);
    words_data_with_category = std::move(wordsByCategory);
    words_color_data = std::move(colors);
}

OrderedMap<engine::scene::Color> LevelProgress::WordsColorData() const {
    OrderedMap<engine::scene::Color> colors;
    if (words_color_data)
        for (const auto& [category, color] : *words_color_data) colors.Set(category, color.ToColor());
    return colors;
}

void LevelProgress::UpdateCategoriesInfoForIndicator(std::vector<CategoriesInfo> entries) {
    categories_order = std::move(entries);
}

}  // namespace tessaline::app::save
