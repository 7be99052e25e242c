#pragma once
// Small records that travel with word tiles: states, tile kinds, the set-up record, state colours and the
// badge record.
#include <string>

#include "app/content/level_records.hpp"
#include "engine/scene/math_types.hpp"

namespace tessaline::game {

enum class WordState : int {
    Default = 0,
    Selected = 1,
    Incorrect = 2,
    Booster = 3,
    Disabled = 4,
    GroupView = 5,
    Completed = 6,
    QuoteBubbleState = 7,
    BroomBooster = 8,
};

const char* WordStateName(WordState state);

enum class WordPresenterType : int { DefaultBubble = 0, BonusBubble = 1 };

struct WordInit {
    std::string Word;
    std::string Category;
    levels::LevelType LevelType = levels::LevelType::Default;
    game::WordPresenterType WordPresenterType = WordPresenterType::DefaultBubble;

    WordInit() = default;
    WordInit(std::string word, std::string category, levels::LevelType levelType, game::WordPresenterType type)
        : Word(std::move(word)), Category(std::move(category)), LevelType(levelType), WordPresenterType(type) {}
};

struct ColorState {
    engine::scene::Color BackgroundColor;
    engine::scene::Color TextColor;
};

// What a group badge shows. The icon is a sprite name; playSfx asks for the merge sound.
struct GroupInfo {
    int CollectedWordsCount = 0;
    int WordsGroupCount = 0;
    std::string CategoryIcon;
    bool PlaySfx = false;
};

// Markers inside word keys.
inline constexpr const char* kTrashCanMarker = "TrashCan";
inline constexpr const char* kTrashCategory = "trashCategory";
inline constexpr const char* kQuoteWordMarker = "QuoteWord";
inline constexpr const char* kQuoteBubbleMarker = "QuoteBubble";

inline bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
// Every occurrence of part removed.
std::string RemoveAll(std::string text, const std::string& part);

}  // namespace tessaline::game
