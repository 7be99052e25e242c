/*
 * Keeps one process-wide time zone, built on first use so that static initialisation order does
 * not matter.
 */
#include "app/save/save_json_types.hpp"

namespace tessaline::app::save {

namespace {
platform::time::TimeZone& Zone() {
    static platform::time::TimeZone zone;
    return zone;
}
}  // namespace

const platform::time::TimeZone& SaveTimeZone() { return Zone(); }
void SetSaveTimeZone(platform::time::TimeZone zone) { Zone() = std::move(zone); }

}  // namespace tessaline::app::save
