#pragma once

namespace tessaline::app::ports::profile {

// The player's profile counters, kept in the key-value store, for the milestone events and the contact form.
class IPlayerProfileService {
public:
    virtual ~IPlayerProfileService() = default;
    virtual int BuildNumber() const = 0;
    virtual int OfferBothCount() const = 0;
    virtual int NumberOfStarts() const = 0;
    // Minutes of play.
    virtual int Playtime() const = 0;
    virtual int DaysInGame() const = 0;
    // Reads the build number and the profile counters.
    virtual void Initialize() = 0;
    // Adds one minute of play.
    virtual void SetPlaytime() = 0;
    // After a completed purchase.
    virtual void IncrementOfferBothCount() = 0;
};

}  // namespace tessaline::app::ports::profile
