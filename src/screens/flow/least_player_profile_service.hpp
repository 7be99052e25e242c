/*
 * Answers each profile query with zero and ignores the counter updates, so a caller can be given a
 * profile that reads and writes no saved state; Initialize leaves its only trace in the public
 * initialized flag.
 */
#pragma once
#include "app/services/profile/i_player_profile_service.hpp"

namespace tessaline::screens {

// Least form for callers that need no counters.
class LeastPlayerProfileService : public app::services::profile::IPlayerProfileService {
public:
    int BuildNumber() const override { return 0; }
    int OfferBothCount() const override { return 0; }
    int NumberOfStarts() const override { return 0; }
    int Playtime() const override { return 0; }
    int DaysInGame() const override { return 0; }
    void Initialize() override { initialized = true; }
    void SetPlaytime() override {}
    void IncrementOfferBothCount() override {}
    bool initialized = false;
};

}  // namespace tessaline::screens
