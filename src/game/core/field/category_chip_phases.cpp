/*
 * Keeps a copy of the indicator config's level entries and answers lookups from it. Initialize
 * must run first: before it the list is empty and a lookup gives null. Returned pointers lead into
 * that list, so running Initialize again invalidates them.
 */
#include "game/core/field/category_chip_phases.hpp"

#include "app/config/config_providers.hpp"

namespace tessaline::game::field {

IndicatorService::IndicatorService(std::shared_ptr<app::config::IndicatorConfigProvider> indicatorConfigProvider)
    : _indicatorConfigProvider(std::move(indicatorConfigProvider)) {}

void IndicatorService::Initialize() {
    _openCategoriesData = _indicatorConfigProvider->GetConfigInstance().OpenCategories();
    for (auto& entry : _openCategoriesData) entry.GetPhases();
}

const app::config::OpenCategoriesData* IndicatorService::GetIndicatorSettingsByLevelId(
    const std::string& levelId) const {
    for (const auto& entry : _openCategoriesData)
        if (entry.Level() == levelId) return &entry;
    return nullptr;
}

}  // namespace tessaline::game::field
