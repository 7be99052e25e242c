#pragma once

// Turns the stored texts of the settings document into derived values after every load: stage reward types,
// calendar event types and dates, prime-time windows. Stored fields are never changed.

#include <optional>
#include <string>

#include "app/config/remote_data.hpp"
#include "app/config/segmentation.hpp"

namespace tessaline::app::config {

class RemoteConfigsAdapter : public ConfigAdapter<RemoteSettingsRoot> {
public:
    // Adapts in place. Throws InvalidOperationException when a level of the root is missing and
    // FormatException at the first calendar date or time of day that does not parse; entries before it
    // carry their new values (callers adapt a copy and keep it only when this returns).
    void AdaptConfig(RemoteSettingsRoot& config) override;

    // "Puzzle" or "Hint" written exactly, or the integers 0 and 1; anything else is not a reward.
    static std::optional<RewardType> ParseReward(const std::string& text);
    // The invariant "MM/dd/yyyy HH:mm:ss" form (time optional) or ISO 8601 ("yyyy-MM-dd", optionally
    // followed by "T" or a blank and "HH:mm[:ss[.fraction]]"); a zone suffix is not accepted.
    static std::optional<CalendarDateTime> ParseCalendarDate(const std::string& text);
};

}  // namespace tessaline::app::config
