/*
 * Turns a pattern of group names into a word list in one pass, drawing each cell's word from a
 * per-name cursor into a category. The set of placed words is shared by all groups, so a word
 * found in two categories is laid only once. When the result is shorter than the pattern, a
 * further pass looks for duplicates just to log them, and the short list is still returned.
 */
#include "game/core/levels/seed_generator.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app/content/level_log.hpp"

namespace tessaline::levels {

std::vector<std::string> SeedGenerator::Generate(const std::vector<WordGroup>& groups,
                                                 const std::vector<std::string>& pattern) {
    static const LevelLog log("SeedGenerator");
    std::vector<std::string> result;
    result.reserve(pattern.size());
    std::unordered_set<std::string> placed;
    // Per group name: its first category and how far into it the next unplaced word may be.
    std::unordered_map<std::string, std::pair<const Category*, std::size_t>> cursor;
    // A group without categories makes no entry, so a later group of the same name can still claim
    // it.
    for (const auto& g : groups)
        if (!g.categories.empty()) cursor.try_emplace(g.wordGroupName, &g.categories.front(), 0);
    for (const auto& cell : pattern) {
        auto it = cursor.find(cell);
        if (it == cursor.end()) continue;
        // Bound by reference so the advance carries over: with words A, B and three cells of this
        // group, the third cell adds nothing.
        auto& [category, next] = it->second;
        while (next < category->words.size() && placed.count(category->words[next])) ++next;
        if (next == category->words.size()) continue;
        placed.insert(category->words[next]);
        result.push_back(category->words[next]);
        ++next;
    }
    if (result.size() == pattern.size()) return result;

    std::vector<std::string> firstWords;
    for (const auto& g : groups)
        if (!g.categories.empty())
            firstWords.insert(firstWords.end(), g.categories.front().words.begin(), g.categories.front().words.end());
    // A word that occurs twice is logged twice, once per occurrence.
    for (const auto& w : firstWords)
        if (std::count(firstWords.begin(), firstWords.end(), w) > 1) log.Error("Duplicate word in sequence - {}", w);
    log.Error(
        "Seed generator has error. Check patterns and categories using for this level generation. Pattern words "
        "count = {}, words count after generate = {}",
        pattern.size(), result.size());
    return result;
}

}  // namespace tessaline::levels
