#pragma once
// Moves on the running game's field for full-game tests: a correct chain the solver finds among the shown rows,
// a wrong pair of neighbours, and what a tap on the plus button does. Header-only.
#include <algorithm>
#include <functional>
#include <vector>

#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "debug/level_solver.hpp"
#include "engine/signals/signal_bus.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "game/core/field/row.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::testing {

// A chain of one category among the shown rows, at most maxLength tiles (empty: none).
inline std::vector<game::Presenter*> CorrectChain(game::IGamePlayService& service, game::GamePlayFieldManager& manager,
                                                  int maxLength) {
    debug::LevelSolver solver(service);
    return solver
        .FindChain(service.GettingEnableRows(manager.CreatedRowsWithWordPresenter()),
                   service.GettingEnabledCategories(), maxLength)
        .tiles;
}

// Two shown neighbours of one row, in play, not grouped, of different categories (empty: none).
inline std::vector<game::Presenter*> WrongPair(game::GamePlayFieldManager& manager) {
    const auto& inPlay = manager.WordPresenters();
    auto shown = [&](const game::Presenter* t) {
        return std::find(inPlay.begin(), inPlay.end(), t) != inPlay.end() &&
               t->GetSceneObject().IsActiveInHierarchy() && !t->GroupState;
    };
    for (game::Row* row : manager.CreatedRowsWithWordPresenter()) {
        const auto& tiles = row->WordPresenters();
        for (size_t i = 0; i + 1 < tiles.size(); ++i)
            if (shown(tiles[i]) && shown(tiles[i + 1]) && tiles[i]->Category != tiles[i + 1]->Category)
                return {tiles[i], tiles[i + 1]};
    }
    return {};
}

// What the plus button does on a tap: asks for a batch, lets `settle` run the turn, and counts the batch
// when one came.
inline void PlusClick(engine::signals::SignalBus& bus, game::GamePlayFieldManager& manager, app::save::User& user,
                      const std::function<void()>& settle) {
    const int before = manager.WordsPlus();
    bus.Fire<app::signals::PlusButtonSignal::PlusButtonClick>();
    settle();
    if (manager.WordsPlus() < before) user.OnPlusClick(levels::LevelType::Default);
}

}  // namespace tessaline::testing
