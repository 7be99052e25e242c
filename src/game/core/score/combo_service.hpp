#pragma once
// ComboService: prices the chain being drawn and adds the price of each correct chain to the running score of
// the level in play, announcing the new total with ScoreComboSignals.UpdateCurrentLevelScore.
//
// A correct chain priced 0 while scoring is on (no fresh pricing reached the service) adds nothing, keeps the
// running score and fires nothing; with scoring off each correct chain resets both running scores. Main loop.
#include <memory>

#include "app/config/config_providers_fwd.hpp"
#include "app/save/level_loader_state.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/score/i_combo_service.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"

namespace tessaline::game::score {

class ComboService final : public app::ports::score::IComboService {
public:
    using Dependencies = engine::di::Deps<engine::signals::SignalBus, app::save::User,
                                          app::config::ScoreAndComboConfigProvider, app::save::ILevelLoaderState>;

    ComboService(std::shared_ptr<engine::signals::SignalBus> signalBus, std::shared_ptr<app::save::User> user,
                 std::shared_ptr<app::config::ScoreAndComboConfigProvider> config,
                 std::shared_ptr<app::save::ILevelLoaderState> levelLoader);
    ~ComboService() override;

    void Initialize() override;
    void Dispose();

    // The price of the chain being drawn.
    int CurrentChainScore() const { return _currentChainScore; }
    void UpdateCurrentChainScore(int wordCount);

private:
    void OnAllCorrectWordsSelected();

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::config::ScoreAndComboConfigProvider> _config;
    std::shared_ptr<app::save::ILevelLoaderState> _levelLoader;
    int _currentChainScore = 0;
    engine::signals::Subscription _onSelected, _onIncorrect, _onAllCorrect, _onBroom;
};

}  // namespace tessaline::game::score
