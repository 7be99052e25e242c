/*
 * Turns the field's pair search into one chain of tiles. FindChain collects the enabled tiles and
 * has the service pair them; LongestChain reads each category's pairs as an undirected graph and
 * walks it depth-first. The first category that yields a chain wins, even if a later one holds a
 * longer chain.
 */
#include "debug/level_solver.hpp"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace tessaline::debug {

namespace {
// Bounds the path search on large categories; a pair is always found first.
constexpr int kSearchSteps = 20000;
}  // namespace

SolverChain LevelSolver::FindChain(const std::vector<game::Row*>& rows, const std::vector<std::string>& categories,
                                   int maxLength) const {
    auto tiles = _service.GettingEnabledWordPresenters(rows);
    if (tiles.size() < 2) return {};
    return LongestChain(_service.FindAllMatchingWordsByCategories(tiles, categories), maxLength);
}

SolverChain LevelSolver::LongestChain(
    const app::save::OrderedMap<std::vector<std::vector<game::Presenter*>>>& pairsByCategory, int maxLength) {
    // With a limit of 1 the walk would stop at a lone tile and report no move, so 0 or 1 still
    // gives a pair.
    maxLength = std::max(maxLength, 2);
    for (const auto& [category, pairs] : pairsByCategory) {
        std::unordered_map<game::Presenter*, std::vector<game::Presenter*>> links;
        std::vector<game::Presenter*> order;
        for (const auto& pair : pairs) {
            if (pair.size() != 2 || !pair[0] || !pair[1] || pair[0] == pair[1]) continue;
            for (int i = 0; i < 2; ++i) {
                auto& list = links[pair[i]];
                // An empty list marks a tile's first appearance, so order holds each tile once and
                // the starts follow pair order, not pointer hashing.
                if (list.empty()) order.push_back(pair[i]);
                if (std::find(list.begin(), list.end(), pair[1 - i]) == list.end()) list.push_back(pair[1 - i]);
            }
        }
        if (order.empty()) continue;

        std::vector<game::Presenter*> best, path;
        std::unordered_set<game::Presenter*> onPath;
        int steps = 0;
        std::function<void(game::Presenter*)> walk = [&](game::Presenter* tile) {
            // The step budget is shared by all starts of one category, not renewed for each.
            if (++steps > kSearchSteps || static_cast<int>(best.size()) >= maxLength) return;
            path.push_back(tile);
            onPath.insert(tile);
            if (path.size() > best.size()) best = path;
            if (static_cast<int>(path.size()) < maxLength)
                for (auto* next : links[tile])
                    if (!onPath.count(next)) walk(next);
            // Frees the tile again so that another branch may pass through it.
            onPath.erase(tile);
            path.pop_back();
        };
        for (auto* start : order) walk(start);
        if (best.size() >= 2) return SolverChain{category, best};
    }
    return {};
}

}  // namespace tessaline::debug
