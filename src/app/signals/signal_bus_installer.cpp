/*
 * Declares the application layer's signal types into the container's registry, then binds a single
 * SignalBus that is filled from that registry. Declaring and building are kept apart:
 * InstallBindings only records types, and the factory lambda copies the whole registry into the
 * bus when the bus is first resolved. A declaration added to the registry after that moment does
 * not reach the bus through this code.
 */
#include "app/signals/signal_bus_installer.hpp"

#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"

namespace tessaline::app::signals {

using engine::signals::SignalBus;
using engine::signals::SignalDeclarations;

// Works only on its arguments, so it can fill any registry without an installer object or a
// container. The same `installer` name goes with every group.
void SignalBusInstaller::DeclareSignals(SignalDeclarations& d, std::string_view installer) {
    using G = GameplaySignal;
    // This list and the words group below together name every struct nested in GameplaySignal; a
    // struct added there needs an entry here too.
    d.Add<G::OnGameFieldReady, G::MenuScreenLoaded, G::LevelLoaded, G::LevelUnloaded, G::TurnProcessed,
          G::ClearBroomWords, G::TurnEnded, G::IgnoreForceMainMenu, G::OnLevelGenerated, G::NoLivesLeft,
          G::OnSettingsMainPageClose, G::InitializeFinished, G::OnCloseCheckConnectionScreen, G::LanguageToggleChanged,
          G::LevelCompleted, G::UnselectedWords, G::GroupStateWordSelected, G::AnimationEnded, G::OpenFullField,
          G::PauseDialogClosed, G::HideHeartAnimation, G::PurchaseState, G::SaveLevelProgress, G::SelectedWords,
          G::SendNotifications, G::UpdatedNumberOfStarts, G::OnRestartLevel, G::SelectionEnded,
          G::SingleStateWordSelected, G::QuoteGroupCompleted, G::OnGetMoreLivesClick, G::ShowOnceAnimation,
          G::HideOnceAnimation, G::BlockPauseButton, G::UnblockPauseButton, G::SkipMessageShow>(installer);
    // Words group.
    d.Add<G::WordsGroupCompleted, G::CorrectWordSelected, G::AllCorrectWordsSelected, G::IncorrectWordSelected,
          G::NoMoreGroups, G::MovesLeft>(installer);
    // The player save's notices (inventory amounts, daily words) and the boosters' requests it follows.
    using D = DailyChallengeSignals;
    d.Add<D::ActiveCluesUpdated, D::CalendarDialogLoaded, D::ClueCompleted, D::GameFieldUpdated, D::CompleteAnimation,
          D::EndTutorialStep, D::AvailableWordsUpdated, D::SaveLevelWords>(installer);
    using B = BoosterSignal;
    d.Add<B::BoosterApplicationRequested, B::BoosterApplied, B::BoosterChangedState, B::NoMoreGroupsHintHide,
          B::BoosterAmountChanged>(installer);
    d.Add<ShuffleBoosterSignals::ShuffleWords, ShuffleBoosterSignals::ShuffleBoosterAmountChanged>(installer);
    using Br = BroomBoosterSignal;
    // BoosterApplied is also declared under BoosterSignal above. The two are told apart by their
    // scope alone, so code that fires or handles one must name the right scope.
    d.Add<Br::SetButtonState, Br::SetEnableButtonState, Br::BoosterApplied, Br::BroomBoosterAmountChanged>(installer);
}

void SignalBusInstaller::InstallBindings(engine::di::Container& container) {
    // No bus exists yet at this point, so the types go to the registry that the factory below
    // reads.
    DeclareSignals(container.Registry<SignalDeclarations>(), container.CurrentInstaller());
    // Made when first asked for, after every installer has declared its signals.
    container.Bind<SignalBus>()
        .FromMethod([](engine::di::InjectContext& ctx) {
            auto bus = std::make_shared<SignalBus>();
            // Filled before it is returned, so no one can receive the bus without its
            // declarations.
            ctx.container.Registry<SignalDeclarations>().DeclareInto(*bus);
            return bus;
        })
        .AsSingle();
}

}  // namespace tessaline::app::signals
