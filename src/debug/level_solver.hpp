#pragma once
// The auto-tester's solver: over the tiles in play and the field's own pair search, a chain of one category's
// tiles in which every link is a straight connectable pair. Categories are tried in the given order; in the
// first one with pairs, the longest simple path (up to maxLength tiles) is taken.
#include <string>
#include <vector>

#include "game/core/field/i_game_play_service.hpp"

namespace tessaline::debug {

struct SolverChain {
    std::string category;
    std::vector<game::Presenter*> tiles;  // in link order; empty: no move
};

class LevelSolver {
public:
    explicit LevelSolver(game::IGamePlayService& service) : _service(service) {}

    SolverChain FindChain(const std::vector<game::Row*>& rows, const std::vector<std::string>& categories,
                          int maxLength) const;
    // The same over pairs already found (category -> pairs), for callers that searched themselves.
    static SolverChain LongestChain(
        const app::save::OrderedMap<std::vector<std::vector<game::Presenter*>>>& pairsByCategory, int maxLength);

private:
    game::IGamePlayService& _service;
};

}  // namespace tessaline::debug
