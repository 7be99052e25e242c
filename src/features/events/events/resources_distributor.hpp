#pragma once
// ResourcesDistributor: draws a default level's event resources once and splits them over its phases: 40% on
// the initial field, the rest dealt one by one over the plus batches. The split is kept in the save under the
// level's id, so a level laid out again gets the same numbers. Main loop only.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/ports/events/i_event_service.hpp"
#include "app/ports/events/i_resources_distributor.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"

namespace tessaline::features::events {

class ResourcesDistributor final : public app::ports::events::IResourcesDistributor {
public:
    static constexpr double FortyPercent = 0.4;

    using Dependencies = engine::di::Deps<app::ports::events::IEventService, app::save::User>;
    ResourcesDistributor(std::shared_ptr<app::ports::events::IEventService> eventService,
                         std::shared_ptr<app::save::User> user);

    int TotalResources() override;
    int DistributeResources(const std::string& levelId, int currentPhase, int allPhasesCount) override;

    // The split of a total over `allPhasesCount` batches: [initial, batch 1, ..., batch N]; with no batches the
    // whole total stays on the initial field.
    static std::vector<int> Split(int total, int allPhasesCount);
    // A value in [lo, hi); tests give a fixed one.
    void SetDraw(std::function<int(int lo, int hi)> draw) { _draw = std::move(draw); }

private:
    std::shared_ptr<app::ports::events::IEventService> _eventService;
    std::shared_ptr<app::save::User> _user;
    std::mt19937 _random{std::random_device{}()};
    std::function<int(int, int)> _draw;
};

}  // namespace tessaline::features::events
