/*
 * Gives word states their printable names and strips marker text out of word keys.
 */
#include "game/core/words/word_types.hpp"

namespace tessaline::game {

const char* WordStateName(WordState state) {
    switch (state) {
        case WordState::Default:
            return "Default";
        case WordState::Selected:
            return "Selected";
        case WordState::Incorrect:
            return "Incorrect";
        case WordState::Booster:
            return "Booster";
        case WordState::Disabled:
            return "Disabled";
        case WordState::GroupView:
            return "GroupView";
        case WordState::Completed:
            return "Completed";
        case WordState::QuoteBubbleState:
            return "QuoteBubbleState";
        case WordState::BroomBooster:
            return "BroomBooster";
    }
    // Reached only by a value outside the enum, such as 9 cast to WordState.
    return "Unknown";
}

std::string RemoveAll(std::string text, const std::string& part) {
    // An empty part is found at every position and erases nothing, so the loop below would never
    // end.
    if (part.empty()) return text;
    // The search resumes at the cut, not before it, so a match formed across the cut stays: "aabb"
    // without "ab" gives "ab".
    for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos)) text.erase(pos, part.size());
    return text;
}

}  // namespace tessaline::game
