#pragma once

// Time values derived from the settings texts.

#include <chrono>

namespace tessaline::app::config {

// A wall-clock date and time as written in the settings (no zone).
struct CalendarDateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const CalendarDateTime&) const = default;
    auto operator<=>(const CalendarDateTime&) const = default;
};

// Time of day since midnight.
using TimeOfDay = std::chrono::seconds;

}  // namespace tessaline::app::config
