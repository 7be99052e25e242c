#pragma once

// Where a fail or no-more-moves screen was opened, kept under "fail_showed_info" of the player document.

#include <memory>

#include "app/save/bonus_level_save_data.hpp"
#include "app/save/save_json_types.hpp"

namespace tessaline::app::save {

struct FailShowedInfo {
    using JsonRecordTag = void;
    std::shared_ptr<levels::LevelInfo> LevelInfo;
    Placement FailScreenPlacement = Placement::NoLives;
    // The calendar day of a daily level, else the zero date-time.
    platform::time::DateTime DailySelectedChallengeDate;

    FailShowedInfo() = default;
    FailShowedInfo(std::shared_ptr<levels::LevelInfo> levelInfo, Placement placement,
                   platform::time::DateTime dailyDate = {})
        : LevelInfo(std::move(levelInfo)), FailScreenPlacement(placement), DailySelectedChallengeDate(dailyDate) {}

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("LevelInfo", s.LevelInfo);
        v("FailScreenPlacement", s.FailScreenPlacement);
        v("DailySelectedChallengeDate", s.DailySelectedChallengeDate);
    }
};

}  // namespace tessaline::app::save
