/*
 * Turns the category progress of a level into a row of chips and keeps their order and states in
 * the user's save. Initialize destroys the old chips, creates one per category, opens the first
 * phase, restores the saved states and then applies the groups already on the field. From then on
 * bus signals and the calls for selected or merged words change the chips, which are looked up by
 * category, and each change of the row ends in LayOut. The map, the active list and the created
 * list share raw pointers, so DestroyChips clears all three together.
 */
#include "game/presentation/indication/categories_indicator_controller.hpp"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "foundation/utils/di/template_instantiation.hpp"
#include "game/core/words/presenter.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation::indication {

namespace sig = app::signals;
using G = sig::GameplaySignal;
using State = CategoryIndicatorState;
using levels::LevelType;

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger("CategoriesIndicatorController"); }
}  // namespace

void CategoriesIndicatorController::Inject(
    std::shared_ptr<app::content::WordsGroupIconSettingsConfig> wordsGroupIconSettingsConfig,
    std::shared_ptr<engine::di::Container> container, std::shared_ptr<engine::signals::SignalBus> signalBus,
    std::shared_ptr<app::ports::indicator::IndicatorService> indicatorService,
    std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<IGamePlayService> gamePlayService,
    std::shared_ptr<app::save::User> user, std::shared_ptr<app::device::IAudioService> audioService) {
    _wordsGroupIconSettingsConfig = std::move(wordsGroupIconSettingsConfig);
    _container = std::move(container);
    _signalBus = std::move(signalBus);
    _indicatorService = std::move(indicatorService);
    _levelLoader = std::move(levelLoader);
    _gamePlayService = std::move(gamePlayService);
    _user = std::move(user);
    _audioService = std::move(audioService);
}

void CategoriesIndicatorController::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    // A missing or non-object entry leaves the template null; Initialize then logs a warning and
    // builds no chips.
    if (auto it = f.find("categoryIndicator"); it != f.end() && it->is_object())
        categoryIndicator = engine::scene::ObjectTemplate::Parse(*it, "CategoryIndicator");
    indicatorsParent = fields::ObjectAt(f, "indicatorsParent", ctx);
    completedAnimation = fields::ObjectAt(f, "completedAnimation", ctx);
    indicatorsScroll = fields::ComponentAt<game::indication::IndicatorsScroll>(f, "indicatorsScroll", ctx);
}

// False without a user and during a replay from the settings, even when the tutorial was finished
// long ago. It guards both restoring and saving, so tutorial play cannot change the saved chip
// order.
bool CategoriesIndicatorController::TutorialOver() const {
    return _user && _user->IsTutorialFinished() && !_user->IsTutorialFromSettings();
}

void CategoriesIndicatorController::OnEnable() {
    // Without a bus nothing is subscribed, not even the locale listener, so Inject has to run
    // before the panel is enabled.
    if (!_signalBus) return;
    auto& bus = *_signalBus;
    _subscriptions.push_back(bus.Subscribe<sig::PlusButtonSignal::AddWordOnPlusButton>(
        [this](const sig::PlusButtonSignal::AddWordOnPlusButton& s) { OnAddWordOnPlusButton(s.Count); }));
    _subscriptions.push_back(bus.Subscribe<G::LevelCompleted>([this] { OnLevelCompleted(); }));
    _subscriptions.push_back(
        bus.Subscribe<sig::TutorialSignals::ShowCompletedAnimation>([this] { OnLevelCompleted(); }));
    _subscriptions.push_back(bus.Subscribe<G::AnimationEnded>([this] { OnAnimationEnded(); }));
    _subscriptions.push_back(bus.Subscribe<G::HideOnceAnimation>(
        [this](const G::HideOnceAnimation& s) { OnHideOnceAnimation(s.SelectedWordPresenters); }));
    if (auto* settings = engine::localization::LocalizationSettings::Instance())
        _subscriptions.push_back(settings->SubscribeSelectedLocaleChanged(
            [this](const engine::localization::Locale&) { OnLocaleChanged(); }));
}

// OnEnable appends a full set of subscriptions each time; if they stayed here, a panel enabled
// again would handle each signal twice.
void CategoriesIndicatorController::OnDisable() { _subscriptions.clear(); }

CategoryIndicator* CategoriesIndicatorController::Chip(const std::string& category) const {
    auto it = _categoriesIndicators.find(category);
    return it == _categoriesIndicators.end() ? nullptr : it->second;
}

void CategoriesIndicatorController::DestroyChips() {
    // Reset empties the map and the active list but destroys no object, so only _createdChips
    // still reaches all the chips made here.
    for (auto* chip : _createdChips)
        if (chip && chip->TryGetSceneObject()) chip->GetSceneObject().Destroy();
    _createdChips.clear();
    _categoriesIndicators.clear();
    _activeCategoriesIndicators.clear();
    // Undoes OnLevelCompleted, which hides the scroll and shows completedAnimation. The empty list
    // makes the scroll lay out none of the chips just destroyed.
    if (indicatorsScroll) {
        indicatorsScroll->GetSceneObject().SetActive(true);
        indicatorsScroll->UpdateScroll({}, false);
    }
    fields::SetActive(completedAnimation, false);
}

void CategoriesIndicatorController::Initialize(const levels::LevelInfoPtr& level) {
    SetOwnActive(level && level->GetLevelType() == LevelType::Default);
    // A panel that outlives a level starts the next one clean.
    DestroyChips();
    // A level that is neither Default nor DailyChallenge switches the panel off above, yet passes
    // this test and still gets its chips.
    if (!level || level->GetLevelType() == LevelType::DailyChallenge) return;
    if (!categoryIndicator || !_container || !indicatorsParent) {
        foundation::logging::LogWarning(Log(), "No chip template; category chips are not shown");
        return;
    }
    for (const auto& id : level->Categories()) {
        // A category id listed twice in the level gets one chip, since the map is keyed by id.
        if (_categoriesIndicators.count(id)) continue;
        const std::string icon =
            _wordsGroupIconSettingsConfig ? _wordsGroupIconSettingsConfig->GetGroupIcon(id) : std::string();
        auto& object = foundation::utils::di::InstantiateTemplate(*_container, *categoryIndicator, indicatorsParent);
        object.SetName("Chip " + id);
        auto* chip = object.GetComponent<CategoryIndicator>();
        // The same template serves each id, so the first failure means that no chip can be made;
        // setup and layout are skipped too.
        if (!chip) {
            object.Destroy();
            foundation::logging::LogWarning(Log(), "The chip template has no CategoryIndicator");
            return;
        }
        _createdChips.push_back(chip);
        chip->Initialize(icon, id).Forget();
        object.SetActive(false);
        _categoriesIndicators.emplace(id, chip);
    }
    SetupIndicators();
    // Runs after the saved states are restored, so a group that is on the field overrides its
    // chip's saved state with InProgress.
    if (_gamePlayService)
        for (const auto& [category, color] : _gamePlayService->GetGroupedCategoriesAndColors()) {
            auto* chip = Chip(category);
            if (!chip) {
                foundation::logging::LogWarning(Log(), "The group {0} on the field has no chip", category);
                continue;
            }
            chip->SetCategoryColor(color);
            chip->ChangeIndicatorState(State::InProgress);
        }
    LayOut(false);
}

void CategoriesIndicatorController::LayOut(bool onPlusClicked) {
    if (!indicatorsScroll) return;
    // A vector of CategoryIndicator pointers does not convert to a vector of IScrollChip pointers,
    // so the list is copied element by element, in display order.
    std::vector<game::indication::IScrollChip*> chips(_activeCategoriesIndicators.begin(),
                                                      _activeCategoriesIndicators.end());
    indicatorsScroll->UpdateScroll(chips, onPlusClicked);
}

void CategoriesIndicatorController::SetupIndicators() {
    // Phases stay empty when the level, the service or the level's settings are missing.
    // GetOpenCategoriesCount then answers 0 and EnableIndicators opens no chip, though it still
    // adds the chips to the active list.
    _phases.clear();
    if (auto level = _levelLoader ? _levelLoader->LevelInfo() : nullptr)
        if (_indicatorService)
            if (const auto* settings = _indicatorService->GetIndicatorSettingsByLevelId(level->Id()))
                _phases = settings->Phases;
    EnableIndicators(0, false);
    auto progress = _user && _user->HasLevelProgress() ? _user->LevelProgress() : nullptr;
    // The saved states and order are read before the save is written again. Saving first would
    // replace the player's order with the one EnableIndicators has just made.
    if (progress && TutorialOver()) {
        const auto& saved = progress->CategoriesOrder();
        for (auto* chip : _activeCategoriesIndicators) {
            if (!saved) break;
            auto it = std::find_if(saved->begin(), saved->end(),
                                   [&](const app::save::CategoriesInfo& i) { return i.Category == chip->Category; });
            if (it != saved->end()) chip->ChangeIndicatorState(it->CategoryIndicatorState);
        }
        SortIndicatorOrder();
        UpdateCategoriesInfoForIndicator();
    } else {
        UpdateCategoriesInfoForIndicator();
        SortIndicatorOrder();
    }
}

// The first phase applies at the start, whatever count is; a plus press uses count as the index.
// With phases {3, 2, 4} the start opens 3, a press with count 1 opens 2, and a press with count 3
// is past the end and opens 0.
int CategoriesIndicatorController::GetOpenCategoriesCount(bool plusClick, int count) const {
    if (_phases.empty()) return 0;
    if (!plusClick) return _phases.front();
    if (count >= 0 && count < static_cast<int>(_phases.size())) return _phases[count];
    return 0;
}

void CategoriesIndicatorController::EnableIndicators(int count, bool plus) {
    const int n = GetOpenCategoriesCount(plus, count);
    std::vector<CategoryIndicator*> candidates;
    if (_gamePlayService)
        for (const auto& id : _gamePlayService->GettingEnabledCategories()) {
            auto* chip = Chip(id);
            if (!chip) {
                foundation::logging::LogWarning(Log(), "The category {0} on the field has no chip", id);
                continue;
            }
            // Takes only chips that are not active yet, and each of them once, even if the service
            // lists a category twice.
            if (std::find(_activeCategoriesIndicators.begin(), _activeCategoriesIndicators.end(), chip) ==
                    _activeCategoriesIndicators.end() &&
                std::find(candidates.begin(), candidates.end(), chip) == candidates.end())
                candidates.push_back(chip);
        }
    // SetIndicatorState changes only the views, so CurrentIndicatorState is set beside it;
    // otherwise the save and the Hidden test below would work with the old state.
    auto open = [](CategoryIndicator* chip) {
        chip->SetIndicatorState(true, false, false, false, false);
        chip->SetIndicatorSize();
        chip->CurrentIndicatorState = State::Normal;
    };
    if (static_cast<int>(candidates.size()) <= n) {
        for (auto* chip : candidates) open(chip);
    } else if (n > 0) {
        // Each candidate gets a random key and sorting by key shuffles them; the first n that are
        // Hidden open. With 5 candidates and n = 2, two random chips become Normal and three stay
        // Hidden. A chip in another state is passed over without using up a place.
        std::uniform_real_distribution<float> draw(0.0f, 1.0f);
        std::vector<std::pair<float, CategoryIndicator*>> order;
        for (auto* chip : candidates) order.emplace_back(draw(_random), chip);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        int opened = 0;
        for (auto& [key, chip] : order) {
            if (opened >= n) break;
            if (chip->CurrentIndicatorState != State::Hidden) continue;
            open(chip);
            ++opened;
        }
    }
    // All candidates join the active list, opened or not, so a chip left Hidden is no candidate at
    // the next plus press and waits for a merge or a selection. New chips go in front: active
    // [fruit, tools] with the new [cars] becomes [cars, fruit, tools].
    std::vector<CategoryIndicator*> active = candidates;
    active.insert(active.end(), _activeCategoriesIndicators.begin(), _activeCategoriesIndicators.end());
    _activeCategoriesIndicators = std::move(active);
    for (auto* chip : _activeCategoriesIndicators) chip->OnLocaleChanged();
}

void CategoriesIndicatorController::UpdateCategoriesInfoForIndicator() {
    if (!TutorialOver() || !_user) return;
    std::vector<app::save::CategoriesInfo> entries;
    // The list order is the display order, and SortIndicatorOrder later reads it back from the
    // saved entries.
    for (auto* chip : _activeCategoriesIndicators) entries.emplace_back(chip->Category, chip->CurrentIndicatorState);
    _user->UpdateCategoriesInfoForIndicator(std::move(entries));
}

void CategoriesIndicatorController::SortIndicatorOrder() {
    std::vector<std::string> order;
    if (auto progress = _user ? _user->LevelProgress() : nullptr)
        if (const auto& saved = progress->CategoriesOrder())
            for (const auto& entry : *saved) order.push_back(entry.Category);
    // A chip without a saved entry gets INT_MAX and goes to the end, and the stable sort keeps
    // such chips in their present order. Saved [fruit, tools] against active [cars, tools, fruit]
    // gives [fruit, tools, cars]. With no saved order nothing moves.
    auto position = [&](const CategoryIndicator* chip) {
        auto it = std::find(order.begin(), order.end(), chip->Category);
        return it == order.end() ? INT_MAX : static_cast<int>(it - order.begin());
    };
    std::stable_sort(_activeCategoriesIndicators.begin(), _activeCategoriesIndicators.end(),
                     [&](const CategoryIndicator* a, const CategoryIndicator* b) { return position(a) < position(b); });
}

void CategoriesIndicatorController::GroupSelectedState(Presenter* p, const std::vector<Presenter*>& words) {
    if (!p) return;
    auto* chip = Chip(p->Category);
    if (!chip) return;
    // A grouped tile that joins a selection already holding words only blinks its chip. The chip
    // turns Selected for an empty selection or for a tile that is not a group.
    if (p->PresenterType == WordPresenterType::DefaultBubble && (words.empty() || !p->GroupState)) {
        chip->SetIndicatorState(false, false, true, false, false);
        chip->SetIndicatorSize();
        chip->CurrentIndicatorState = State::Selected;
    }
    chip->BlinkIndicator(p, std::nullopt);
}

void CategoriesIndicatorController::SelectedState(Presenter* p, const ClipId& clip, bool completed) {
    // The marker may stand anywhere in the id, so "trashCategory_2" is skipped as well.
    if (!p || p->Category.find(TrashCategoryMarker) != std::string::npos) return;
    auto* chip = Chip(p->Category);
    if (!chip) return;
    if (p->PresenterType == WordPresenterType::DefaultBubble) {
        // A completed chip stays in the active list, and so in its row, until OnAnimationEnded
        // removes it.
        if (completed) {
            chip->GetSceneObject().SetActive(false);
            chip->SetIndicatorState(false, false, false, true, false);
            chip->SetIndicatorSize();
            chip->CurrentIndicatorState = State::Completed;
            chip->GetSceneObject().SetActive(true);
        } else {
            // The colour goes in first, because ChangeIndicatorState paints the icon and text with
            // the stored colour when it enters InProgress.
            SetCategoryColor(p->Category, p->CategoryColor);
            chip->ChangeIndicatorState(State::InProgress);
            chip->PlayInProgressAnimation();
        }
    }
    // Tiles of other presenter types reach this line too: their chip blinks with the clip but
    // keeps its state.
    chip->BlinkIndicator(p, clip);
}

// Leaves the chips as they are and answers with a sound alone; without an audio service nothing
// happens.
void CategoriesIndicatorController::IncorrectState() {
    if (_audioService) _audioService->PlaySfx(std::string(IncorrectClip), 1.0f);
}

void CategoriesIndicatorController::SetCategoryColor(const std::string& category, engine::scene::Color color) {
    if (auto* chip = Chip(category)) chip->SetCategoryColor(color);
}

// Forgets the chips without destroying them. Until the next Initialize, Chip answers null for each
// category, so selections and merges change nothing.
void CategoriesIndicatorController::Reset() {
    for (auto& [id, chip] : _categoriesIndicators) {
        chip->SetIndicatorState(true, false, false, false, false);
        chip->SetIndicatorSize();
        chip->CurrentIndicatorState = State::Normal;
    }
    _categoriesIndicators.clear();
    _activeCategoriesIndicators.clear();
}

// Also runs for the tutorial's ShowCompletedAnimation signal. The scroll stays hidden until
// DestroyChips shows it again.
void CategoriesIndicatorController::OnLevelCompleted() {
    if (indicatorsScroll) indicatorsScroll->GetSceneObject().SetActive(false);
    fields::SetActive(completedAnimation, true);
}

void CategoriesIndicatorController::OnAnimationEnded() {
    // Goes backwards so that erasing an entry does not shift those still to be visited. The test
    // comes before the decrement takes effect, so three chips are visited as 2, 1, 0 and an empty
    // list ends at once.
    for (size_t i = _activeCategoriesIndicators.size(); i-- > 0;) {
        auto* chip = _activeCategoriesIndicators[i];
        if (chip->CurrentIndicatorState != State::Completed) continue;
        chip->GetSceneObject().SetActive(false);
        _activeCategoriesIndicators.erase(_activeCategoriesIndicators.begin() + static_cast<std::ptrdiff_t>(i));
        LayOut(false);
    }
}

void CategoriesIndicatorController::OnHideOnceAnimation(const std::optional<sig::PresenterList>& selected) {
    if (selected && !selected->empty()) {
        std::vector<Presenter*> tiles;
        for (const auto& t : *selected) tiles.push_back(AsPresenter(t));
        const Presenter* first = tiles.front();
        // A null tile, an ungrouped tile or a second category fails the test, and control falls
        // through to the loop below. The same happens when the shared category has no chip.
        const bool allGroups = std::all_of(tiles.begin(), tiles.end(), [&](const Presenter* t) {
            return t && first && t->GroupState && t->Category == first->Category;
        });
        if (allGroups)
            if (auto* chip = Chip(first->Category)) {
                chip->SetIndicatorState(false, false, true, false, false);
                chip->SetIndicatorSize();
                chip->CurrentIndicatorState = State::Selected;
                return;
            }
    }
    // Only the first Selected chip in display order goes back to InProgress.
    for (auto* chip : _activeCategoriesIndicators)
        if (chip->CurrentIndicatorState == State::Selected) {
            chip->ChangeIndicatorState(State::InProgress);
            break;
        }
}

void CategoriesIndicatorController::OnLocaleChanged() {
    for (auto* chip : _activeCategoriesIndicators) chip->SetText().Forget();
    LayOut(false);
}

void CategoriesIndicatorController::OnAddWordOnPlusButton(int count) {
    // The save comes before the sort here. Sorted first, the chips just added in front would have
    // no place in an existing saved order and would drop to the end.
    EnableIndicators(count, true);
    UpdateCategoriesInfoForIndicator();
    SortIndicatorOrder();
    LayOut(true);
}

}  // namespace tessaline::game::presentation::indication
