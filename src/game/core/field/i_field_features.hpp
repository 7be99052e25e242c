#pragma once
// IFieldFeatures: what the play field asks of the game around it: the screens beside the field, the device
// (haptics, screen size), the plus-button interstitial and the seasonal event (IEventService,
// EventResourceLoader, ResourcesDistributor). Main loop only.
#include <string>
#include <vector>

#include "app/ports/flow/i_popup_order_service.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::game {
class Presenter;
}

namespace tessaline::game::field {

class IFieldFeatures {
public:
    virtual ~IFieldFeatures() = default;

    // No popup stands beside the gameplay screen (app::ports::flow::IPopupOrderService.CheckOnDialogsOpen): the field takes input.
    virtual bool DialogsClosed() const = 0;
    // Completes once the gameplay screen is among the shown screens, polled from the next frame on; at once
    // when the game has no screens.
    virtual engine::tasks::Task<void> WaitForGameplayScreen(engine::tasks::CancellationToken token) = 0;

    virtual void Haptic() = 0;
    virtual bool IsDeviceHasNonStandardResolution() const = 0;

    // The interval gate of the plus-button interstitial (it restarts when it answers true) and the ad.
    virtual bool InterstitialIsReady() = 0;
    virtual engine::tasks::Task<void> ShowPlusInterstitial() = 0;

    // A seasonal event runs (stale event marks of a saved field are dropped otherwise).
    virtual bool HasActiveEvents() const = 0;
    // Active events, event info present, a stage not finished, and the event's resources loaded.
    virtual bool CanPlaceResources() const = 0;
    virtual std::string LevelResourceIcon() const = 0;
    virtual int DistributeResources(const std::string& levelId, int phase, int wordsPlus) = 0;
    // Uniform random index in [0, count).
    virtual int RandomIndex(int count) = 0;
    virtual void TryToShowGameplayTutorial(const std::vector<Presenter*>& tiles) = 0;
    // Event resources carried by a merged chain (IEventService.TryToCollectResources).
    virtual void TryToCollectResources(const std::vector<Presenter*>& chain) = 0;
    // Before the win of a default level: the event's win-screen info, when an event runs.
    virtual void StoreWinScreenEventInfo() = 0;
    virtual void RowsAddedEvent() = 0;
};

// The least form: no screens beside the field, no device feedback, no ads and no event.
class NoFieldFeatures : public IFieldFeatures {
public:
    bool DialogsClosed() const override { return true; }
    engine::tasks::Task<void> WaitForGameplayScreen(engine::tasks::CancellationToken) override { co_return; }
    void Haptic() override {}
    bool IsDeviceHasNonStandardResolution() const override { return false; }
    bool InterstitialIsReady() override { return false; }
    engine::tasks::Task<void> ShowPlusInterstitial() override { co_return; }
    bool HasActiveEvents() const override { return false; }
    bool CanPlaceResources() const override { return false; }
    std::string LevelResourceIcon() const override { return {}; }
    int DistributeResources(const std::string&, int, int) override { return 0; }
    int RandomIndex(int) override { return 0; }
    void TryToShowGameplayTutorial(const std::vector<Presenter*>&) override {}
    void TryToCollectResources(const std::vector<Presenter*>&) override {}
    void StoreWinScreenEventInfo() override {}
    void RowsAddedEvent() override {}
};

}  // namespace tessaline::game::field
