#include "app/signals/signal_bus_installer.hpp"

#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"

namespace tessaline::app::signals {

namespace {

using namespace app::signals;
using engine::signals::SignalBus;

template <class... S>
std::size_t Declare(SignalBus& bus) {
    (bus.DeclareSignal<S>(), ...);
    return sizeof...(S);
}

using G = GameplaySignal;

}  // namespace

std::size_t SignalBusInstaller::DeclareSignals(SignalBus& bus) {
    std::size_t n = 0;
    n += Declare<G::OnGameFieldReady, G::MenuScreenLoaded, G::LevelLoaded, G::LevelUnloaded, G::TurnProcessed,
                 G::ClearBroomWords, G::TurnEnded, G::IgnoreForceMainMenu, G::OnLevelGenerated, G::NoLivesLeft,
                 G::OnSettingsMainPageClose, G::InitializeFinished, G::OnCloseCheckConnectionScreen,
                 G::LanguageToggleChanged, G::LevelCompleted, G::UnselectedWords, G::GroupStateWordSelected,
                 G::AnimationEnded, G::OpenFullField, G::PauseDialogClosed, G::HideHeartAnimation, G::PurchaseState,
                 G::SaveLevelProgress, G::SelectedWords, G::SendNotifications, G::UpdatedNumberOfStarts,
                 G::OnRestartLevel, G::SelectionEnded, G::SingleStateWordSelected, G::QuoteGroupCompleted,
                 G::OnGetMoreLivesClick, G::ShowOnceAnimation, G::HideOnceAnimation, G::BlockPauseButton,
                 G::UnblockPauseButton, G::SkipMessageShow>(bus);
    using D = DailyChallengeSignals;
    n += Declare<D::ActiveCluesUpdated, D::CalendarDialogLoaded, D::ClueCompleted, D::GameFieldUpdated,
                 D::CompleteAnimation, D::EndTutorialStep, D::AvailableWordsUpdated, D::SaveLevelWords>(bus);
    using B = BoosterSignal;
    n += Declare<B::BoosterApplicationRequested, B::BoosterApplied, B::BoosterChangedState, B::NoMoreGroupsHintHide,
                 B::BoosterAmountChanged>(bus);
    n += Declare<ShuffleBoosterSignals::ShuffleWords, ShuffleBoosterSignals::ShuffleBoosterAmountChanged>(bus);
    using Br = BroomBoosterSignal;
    n += Declare<Br::SetButtonState, Br::SetEnableButtonState, Br::BoosterApplied, Br::BroomBoosterAmountChanged>(bus);
    using P = PlusButtonSignal;
    n += Declare<P::AddWordOnPlusButton, P::PlusButtonInteractable, P::PlusButtonClick, P::PlusButtonUpdateView>(bus);
    using L = LineRendererSignal;
    n += Declare<L::Clear, L::ClearTutorialLines, L::SetParameters, L::SetParametersTutorial, L::SetColor>(bus);
    // Words group: the last six gameplay signals.
    n += Declare<G::WordsGroupCompleted, G::CorrectWordSelected, G::AllCorrectWordsSelected, G::IncorrectWordSelected,
                 G::NoMoreGroups, G::MovesLeft>(bus);
    using T = TutorialSignals;
    n +=
        Declare<T::HideHand, T::SequenceEnded, T::SequenceStarted, T::ShowCompletedAnimation, T::ClearField,
                T::ShowHandVersion3, T::ShowHand, T::WordsPositions, T::EndStep, T::PlusButtonPositions,
                T::CheckButtonPositions, T::SkipTutorialStep, T::SkipTutorial, T::SkipGroupPanelView, T::StepCompleted>(
            bus);
    n += Declare<SetUpRemoveAdsSignal, RemoveAdsSignal>(bus);
    using E = EventsSignal;
    n += Declare<E::OnEventScreenClose, E::CompleteGameplayTutorial, E::ShowGameplayTutorial, E::CollectResource,
                 E::CloseEventScreen, E::FinishEvent, E::StartEvent, E::ContentDownloaded>(bus);
    n += Declare<ScoreComboSignals::AllSelectedWords, ScoreComboSignals::UpdateCurrentLevelScore>(bus);
    n += Declare<SettingsSignal::SoundToggleChanged, SettingsSignal::HapticToggleChanged>(bus);
    return n;
}

void SignalBusInstaller::InstallBindings(engine::di::Container& container) {
    auto bus = std::make_shared<SignalBus>();
    DeclareSignals(*bus);
    container.Bind<SignalBus>().FromInstance(bus);
}

}  // namespace tessaline::app::signals
