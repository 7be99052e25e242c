/*
 * Answers how many event resources one phase of a level receives. DistributeResources first looks
 * for a split in the save under the same level id; failing that, it takes a total from
 * TotalResources, cuts it with Split and stores the result before answering.
 */
#include "features/events/events/resources_distributor.hpp"

#include <algorithm>
#include <cmath>

#include "app/save/user.hpp"

namespace tessaline::features::events {

ResourcesDistributor::ResourcesDistributor(std::shared_ptr<app::ports::events::IEventService> eventService,
                                           std::shared_ptr<app::save::User> user)
    : _eventService(std::move(eventService)), _user(std::move(user)) {}

int ResourcesDistributor::TotalResources() {
    const auto info = _eventService->EventInfo();
    if (!_eventService->HasActiveEvents() || !info) return 0;
    const auto& bounds = info->ResourceCountOnLevel();
    if (bounds.empty()) return 0;
    // Only the first and last entries count. Bounds of {3, 6} give 3, 4 or 5, since the upper one
    // is excluded.
    const int lo = std::max(bounds.front(), 0);
    const int hi = bounds.back();
    // The distribution below needs lo <= hi - 1, so a single-entry or reversed list returns its
    // lower bound without a draw.
    if (hi <= lo) return lo;
    if (_draw) return std::clamp(_draw(lo, hi), lo, hi - 1);
    return std::uniform_int_distribution<int>(lo, hi - 1)(_random);
}

std::vector<int> ResourcesDistributor::Split(int total, int allPhasesCount) {
    total = std::max(total, 0);
    allPhasesCount = std::max(allPhasesCount, 0);
    if (allPhasesCount == 0) return {total};
    // total x 0.4 is never exactly half-way for an integer total: rounding to nearest is rounding to even.
    const int initial = static_cast<int>(std::lround(total * FortyPercent));
    std::vector<int> batches(static_cast<std::size_t>(allPhasesCount), 0);
    // Earlier batches take the remainder: 11 over 3 phases puts 4 on the initial field and deals 7
    // as 3, 2, 2, giving {4, 3, 2, 2}.
    for (int unit = 0; unit < total - initial; ++unit) ++batches[static_cast<std::size_t>(unit % allPhasesCount)];
    batches.insert(batches.begin(), initial);
    return batches;
}

int ResourcesDistributor::DistributeResources(const std::string& levelId, int currentPhase, int allPhasesCount) {
    const auto& stored = _user->EventData().LevelResources();
    std::vector<int> counts;
    if (stored && !stored->LevelId().empty() && stored->LevelId() == levelId) {
        // On a match allPhasesCount is ignored.
        counts = stored->ResourcesCount();
    } else {
        counts = Split(TotalResources(), allPhasesCount);
        _user->SetUpResourcesOnLevel(levelId, counts);
    }
    // A phase the stored split does not have (a changed level, a damaged save) gets nothing.
    if (currentPhase < 0 || currentPhase >= static_cast<int>(counts.size())) return 0;
    return std::max(counts[static_cast<std::size_t>(currentPhase)], 0);
}

}  // namespace tessaline::features::events
