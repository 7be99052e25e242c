#pragma once
// How many event resources a default level offers and how they split over its phases (the initial field and
// each plus batch). Served by the events module (features/events); asked by the play field. Main loop only.
#include <string>

namespace tessaline::app::ports::events {

class IResourcesDistributor {
public:
    virtual ~IResourcesDistributor() = default;
    // A total drawn for one level; 0 without an active event.
    virtual int TotalResources() = 0;
    // The event words to place in `currentPhase` of the level, which has `allPhasesCount` plus batches.
    virtual int DistributeResources(const std::string& levelId, int currentPhase, int allPhasesCount) = 0;
};

}  // namespace tessaline::app::ports::events
