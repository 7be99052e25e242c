/*
 * Connects the field to the app's services: calls are forwarded to the injected object that
 * handles them, and tiles are wrapped in PresenterEventWord where the event service expects its
 * own word interface. To place event resources, a caller asks CanPlaceResources first, then takes
 * the icon, the number to place and random tile indexes from here. The services are used without
 * null checks, so the constructor has to receive them all. Apart from them the object holds just
 * its random generator.
 */
#include "app/ports/flow/i_popup_order_service.hpp"
#include "game/core/field/game_field_features.hpp"

#include "app/content/screen_keys.hpp"
#include "engine/tasks/scheduler.hpp"
#include "app/save/user.hpp"
#include "game/core/words/event_resource_component.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::game::field {

namespace keys = app::content::screen_keys;

// The parameters stand in the same order as the Dependencies list in the header; a service added
// to one belongs at the same place in the other.
GameFieldFeatures::GameFieldFeatures(std::shared_ptr<app::states::IScreenFlow> screens,
                                     std::shared_ptr<app::device::IHapticService> haptic,
                                     std::shared_ptr<IPlusButtonInterstitialTickableService> interstitial,
                                     std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads,
                                     std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> analytics,
                                     std::shared_ptr<app::ports::flow::IPopupOrderService> popupOrder,
                                     std::shared_ptr<app::ports::events::IEventService> events,
                                     std::shared_ptr<app::ports::events::EventResourceLoader> eventContent,
                                     std::shared_ptr<app::ports::events::IResourcesDistributor> distributor,
                                     std::shared_ptr<app::save::User> user)
    : _screens(std::move(screens)),
      _haptic(std::move(haptic)),
      _interstitial(std::move(interstitial)),
      _ads(std::move(ads)),
      _analytics(std::move(analytics)),
      _popupOrder(std::move(popupOrder)),
      _events(std::move(events)),
      _eventContent(std::move(eventContent)),
      _distributor(std::move(distributor)),
      _user(std::move(user)) {}

bool GameFieldFeatures::DialogsClosed() const { return _popupOrder->CheckOnDialogsOpen(); }

// Not a coroutine: the predicate owns a copy of the screen flow, and a capturing temporary inside a co_await
// expression is destroyed twice by g++ 12.
engine::tasks::Task<void> GameFieldFeatures::WaitForGameplayScreen(engine::tasks::CancellationToken token) {
    return engine::tasks::WaitUntil(
        [screens = _screens] { return screens->template IsScreenShown<keys::GameplayUi>(); }, std::move(token));
}

// The ad's result is dropped, so the caller learns that the call has ended but not how. The
// interval gate is not checked here; that is the caller's job through InterstitialIsReady.
engine::tasks::Task<void> GameFieldFeatures::ShowPlusInterstitial() {
    // A local copy of the pointer keeps the service alive across the co_await, even if this object
    // is destroyed meanwhile.
    auto ads = _ads;
    // Named, not a temporary inside co_await: g++ 12 destroys such temporaries twice.
    auto shown = ads->ShowInterstitialAsync(app::ports::ads::InterstitialPlacement::GameOnPlus, true);
    (void)co_await std::move(shown);
}

void GameFieldFeatures::RowsAddedEvent() { _analytics->RowsAddedEvent(); }

void GameFieldFeatures::Haptic() { _haptic->Play(app::device::HapticType::RigidImpact); }

// ---- the seasonal event ----------------------------------------------------------------------------

namespace {

// A tile as an event word. Tiles are pooled objects of the field: they outlive the level's lists.
class PresenterEventWord final : public app::ports::events::IEventWord {
public:
    // The tile is not owned and must not be null, since IsEvent reads it directly; EventWords
    // filters null tiles out beforehand.
    explicit PresenterEventWord(Presenter* tile) : _tile(tile) {}
    bool IsEvent() const override { return _tile->IsEvent; }
    bool HasEventResource() const override { return _tile->eventResourceComponent != nullptr; }
    // A tile without the component reports 0, the same as a tile of phase 0; HasEventResource
    // tells the two apart.
    int Phase() const override { return _tile->eventResourceComponent ? _tile->eventResourceComponent->Phase() : 0; }
    void DisableResourceView() override {
        // The component and its icon are checked separately, because a component may exist with no
        // icon assigned.
        if (auto* c = _tile->eventResourceComponent; c && c->resourceIcon)
            c->resourceIcon->GetSceneObject().SetActive(false);
    }
    void ClearEventValue() override { _tile->ClearEventValue(); }
    void PlayIndicatorAnimation(int count) override {
        if (auto* c = _tile->eventResourceComponent) c->PlayEventIndicatorAnimation(count);
    }
    void SetUpStateForEventTutorial(bool on) override {
        if (auto* c = _tile->eventResourceComponent) c->SetUpStateForEventTutorial(on);
    }

private:
    Presenter* _tile;
};

}  // namespace

// Keeps the order but leaves null tiles out, so indexes can shift: {a, null, b} becomes two words,
// with b at index 1. The words point at the tiles, so changes made through them reach the field.
app::ports::events::EventWords GameFieldFeatures::EventWords(const std::vector<Presenter*>& tiles) {
    app::ports::events::EventWords words;
    words.reserve(tiles.size());
    for (Presenter* tile : tiles)
        if (tile) words.push_back(std::make_shared<PresenterEventWord>(tile));
    return words;
}

// The tests run left to right and info is checked before its id is read. An active event is not
// enough: a stage must still be open and the event's resources must already be listed by the
// loader.
bool GameFieldFeatures::CanPlaceResources() const {
    const auto info = _events->EventInfo();
    return _events->HasActiveEvents() && info && _events->AnyStageNotFinished() &&
           _eventContent->CurrentEventsResources().count(info->EventId()) > 0;
}

// An empty string means there is no event, its resources are not loaded, or the loaded entry is
// null.
std::string GameFieldFeatures::LevelResourceIcon() const {
    const auto info = _events->EventInfo();
    if (!info) return {};
    const auto& loaded = _eventContent->CurrentEventsResources();
    auto it = loaded.find(info->EventId());
    return it != loaded.end() && it->second ? it->second->LevelResource() : std::string();
}

int GameFieldFeatures::DistributeResources(const std::string& levelId, int phase, int wordsPlus) {
    return _distributor->DistributeResources(levelId, phase, wordsPlus);
}

// The distribution includes both ends, so 4 gives 0 to 3. A count of 1 or less returns 0 without a
// draw, because 0 to -1 would be an invalid range; with an empty list that 0 is not a usable
// index.
int GameFieldFeatures::RandomIndex(int count) {
    if (count <= 1) return 0;
    return std::uniform_int_distribution<int>(0, count - 1)(_random);
}

void GameFieldFeatures::TryToShowGameplayTutorial(const std::vector<Presenter*>& tiles) {
    _events->TryToShowGameplayTutorial(EventWords(tiles));
}

void GameFieldFeatures::TryToCollectResources(const std::vector<Presenter*>& chain) {
    _events->TryToCollectResources(EventWords(chain));
}

void GameFieldFeatures::StoreWinScreenEventInfo() {
    const auto info = _events->EventInfo();
    if (!_events->HasActiveEvents() || !info) {
        // Clears the record of an earlier win, so it is not taken for the result of this one.
        _user->SetWinScreenEventInfo(nullptr);
        return;
    }
    // The numbers are read now and stored in a new record, so this has to run when the counts of
    // the won level are final.
    const auto& data = _user->EventData();
    _user->SetWinScreenEventInfo(std::make_shared<app::save::WinScreenEventInfo>(
        info, data.CollectedResources(), data.CollectedResourcesAllLevel(), _events->UnusedResources()));
}

}  // namespace tessaline::game::field
