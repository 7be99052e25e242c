/*
 * Turns four play field signals into calls on one of three controllers. OnEnable subscribes,
 * chooses _mainIndicator and initializes the controllers; the handlers then rely on that choice
 * until the next enabling. The handlers test for a daily level first, and those given a tile then
 * test for a quote tile before falling back to the main controller. Before the quote or main
 * controller shows a tile's result, the other one is reset, so the two do not speak at once.
 */
#include "game/core/indication/group_panel.hpp"

#include <nlohmann/json.hpp>

#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::game::indication {

namespace sig = app::signals;
using G = sig::GameplaySignal;
using levels::LevelType;

void GroupPanel::Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                        std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<app::save::User> user,
                        std::shared_ptr<app::config::IndicatorConfigProvider> indicatorConfigProvider) {
    _signalBus = std::move(signalBus);
    _levelLoader = std::move(levelLoader);
    _user = std::move(user);
    _indicatorConfigProvider = std::move(indicatorConfigProvider);
}

void GroupPanel::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    // A key that is absent or not a string gives null, which is why the controllers are checked
    // before use.
    auto controller = [&](const char* key) -> BaseIndicationController* {
        auto it = f.find(key);
        return it != f.end() && it->is_string() ? ctx.GetComponent<BaseIndicationController>(it->get<std::string>())
                                                : nullptr;
    };
    generalIndicatorController = controller("generalIndicatorController");
    dailyIndicatorController = controller("dailyIndicatorController");
    quoteIndicatorController = controller("quoteIndicatorController");
    categoriesIndicatorController = controller("categoriesIndicatorController");
    tutorialCategoriesIndicatorController = controller("tutorialCategoriesIndicatorController");
    tutorialMatchIndicationController = controller("tutorialMatchIndicationController");
}

// The level is asked for at each signal, not remembered from OnEnable. With no loader or no level
// the answer is false, and the signal takes the quote or main route.
bool GroupPanel::IsDaily() const {
    auto level = _levelLoader ? _levelLoader->LevelInfo() : nullptr;
    return level && level->GetLevelType() == LevelType::DailyChallenge;
}

// Decides the route while tiles are being selected, by tile type alone.
bool GroupPanel::IsQuoteSelection(const Presenter* p) {
    return p && p->PresenterType == WordPresenterType::BonusBubble;
}

// Decides the route on completion by the tile's quote flags, not its type. A tile with QuoteWord
// set that is not a BonusBubble therefore goes to the main controller when selected and to the
// quote controller when it completes.
bool GroupPanel::IsQuoteCompletion(const Presenter* p) { return p && (p->QuoteState || p->QuoteWord); }

void GroupPanel::OnEnable() {
    if (!_signalBus) return;  // not injected
    // Read again at each enabling, so the category switch is taken as it stands then.
    _indicatorConfig = _indicatorConfigProvider->GetConfigInstance();
    auto& bus = *_signalBus;
    // Subscribing comes before the level check, so a panel enabled with no level loaded still
    // listens.
    _subscriptions.push_back(bus.Subscribe<G::IncorrectWordSelected>([this] { OnIncorrectWordSelected(); }));
    _subscriptions.push_back(bus.Subscribe<G::CorrectWordSelected>(
        [this](const G::CorrectWordSelected& s) { OnCorrectWordSelected(AsPresenter(s.WordPresenter)); }));
    _subscriptions.push_back(bus.Subscribe<G::GroupStateWordSelected>([this](const G::GroupStateWordSelected& s) {
        std::vector<Presenter*> words;
        // Entries that are not a Presenter are dropped, so controllers get no null pointers in the
        // list.
        for (const auto& w : s.WordsInSelection)
            if (auto* p = AsPresenter(w)) words.push_back(p);
        OnGroupStateWordSelected(AsPresenter(s.WordPresenter), words);
    }));
    _subscriptions.push_back(bus.Subscribe<G::WordsGroupCompleted>(
        [this](const G::WordsGroupCompleted& s) { OnWordsGroupCompleted(AsPresenter(s.WordPresenter)); }));

    auto level = _levelLoader ? _levelLoader->LevelInfo() : nullptr;
    if (!level) return;
    // A replay from the settings counts as a tutorial even when the tutorial was finished before.
    // Without a user this is false and the tutorial controllers are chosen.
    const bool normal = _user && _user->IsTutorialFinished() && !_user->IsTutorialFromSettings();
    bool hidePanel = false;
    if (_indicatorConfig->CategoryIndicator() && level->GetLevelType() == LevelType::Default) {
        // The regular chips are hidden during a tutorial, when their twin becomes the main
        // controller, and shown again at the next enabling outside one.
        if (categoriesIndicatorController) categoriesIndicatorController->GetSceneObject().SetActive(normal);
        _mainIndicator = normal ? categoriesIndicatorController : tutorialCategoriesIndicatorController;
    } else {
        _mainIndicator = normal ? generalIndicatorController : tutorialMatchIndicationController;
        // This tutorial controller works with the panel itself hidden, so only the wish to hide is
        // noted here and carried out at the end.
        if (_mainIndicator && _mainIndicator == tutorialMatchIndicationController) {
            _mainIndicator->Initialize(level);
            hidePanel = true;
        }
    }
    // The daily and quote controllers are set up whatever the level type, because the route is
    // decided later, signal by signal. Controllers passed over in the choice of _mainIndicator are
    // not initialized here.
    for (auto* controller : {_mainIndicator, dailyIndicatorController, quoteIndicatorController})
        if (controller) controller->Initialize(level);
    // Hidden last: hiding disables the panel, which resets what was just set up otherwise.
    if (hidePanel) GetSceneObject().SetActive(false);
}

void GroupPanel::OnDisable() {
    // Subscriptions go first, so a signal fired while the controllers reset does not come back
    // into the handlers. _mainIndicator is kept, and MainIndicator still returns it after
    // disabling.
    _subscriptions.clear();
    Reset(_mainIndicator);
    Reset(dailyIndicatorController);
    Reset(quoteIndicatorController);
}

void GroupPanel::OnCorrectWordSelected(Presenter* p) {
    if (!p) return;
    // A daily level uses one controller for all its tiles, so nothing needs resetting on this
    // route.
    if (IsDaily()) {
        if (dailyIndicatorController) dailyIndicatorController->WordsConnectedState(p);
    } else if (IsQuoteSelection(p)) {
        Reset(_mainIndicator);
        if (quoteIndicatorController) quoteIndicatorController->WordsConnectedState(p);
    } else {
        Reset(quoteIndicatorController);
        if (_mainIndicator) _mainIndicator->WordsConnectedState(p);
    }
}

void GroupPanel::OnGroupStateWordSelected(Presenter* p, const std::vector<Presenter*>& words) {
    // Without a tile there is no type to route by, so the signal is ignored.
    if (!p) return;
    if (IsDaily()) {
        if (dailyIndicatorController) dailyIndicatorController->GroupSelectedState(p, words);
    } else if (IsQuoteSelection(p)) {
        Reset(_mainIndicator);
        if (quoteIndicatorController) quoteIndicatorController->GroupSelectedState(p, words);
    } else {
        Reset(quoteIndicatorController);
        if (_mainIndicator) _mainIndicator->GroupSelectedState(p, words);
    }
}

// The handler gets no tile, so there is no quote route: outside a daily level a wrong chain goes
// to the main controller.
void GroupPanel::OnIncorrectWordSelected() {
    if (IsDaily()) {
        if (dailyIndicatorController) dailyIndicatorController->IncorrectState();
    } else if (_mainIndicator) {
        _mainIndicator->IncorrectState();
    }
}

void GroupPanel::OnWordsGroupCompleted(Presenter* p) {
    // A completion that arrives while no level is loaded is dropped; the selection handlers do not
    // ask for this.
    if (!p || !_levelLoader || !_levelLoader->HasLevelLoaded()) return;
    if (IsDaily()) {
        if (dailyIndicatorController) dailyIndicatorController->GroupCompletedState(p);
    } else if (IsQuoteCompletion(p)) {
        Reset(_mainIndicator);
        if (quoteIndicatorController) quoteIndicatorController->GroupCompletedState(p);
    } else {
        Reset(quoteIndicatorController);
        if (_mainIndicator) _mainIndicator->GroupCompletedState(p);
    }
}

}  // namespace tessaline::game::indication
