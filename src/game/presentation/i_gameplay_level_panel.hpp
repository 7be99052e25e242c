#pragma once
// A panel of the gameplay screen that only one kind of level has (the daily clue panel, the bonus panel). The
// panel is a component on the screen's slot object for that kind ("dailyChallengeUi", "bonusLevelUi"); the
// screen finds it there by this interface and drives it, so the module that owns the panel stays out of the
// screen's layer. A slot without a panel component is simply switched on and off with its level kind.
namespace tessaline::game::presentation {

class IGameplayLevelPanel {
public:
    virtual ~IGameplayLevelPanel() = default;
    // The screen was enabled with a level of the panel's kind loaded. Work that must wait is started here
    // and not awaited by the screen.
    virtual void Initialize() = 0;
    // The screen switched its view to the panel's kind of level (at enable, and at each level loaded while
    // the screen stays enabled).
    virtual void Show() = 0;
    // The screen is disabled while a level of the panel's kind was loaded: the panel removes its
    // subscriptions and listeners and goes off. levelCompleted: that level was won while the screen was shown.
    virtual void Dispose(bool levelCompleted) = 0;
};

}  // namespace tessaline::game::presentation
