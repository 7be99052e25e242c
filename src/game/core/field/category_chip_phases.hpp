#pragma once
// Per-level phases in which the category chips open, read once from the remote section "indicator".
// Lookups are by exact (case-sensitive) level id; the first entry for an id wins. A phase piece that is not a
// decimal integer is skipped with a warning, so a bad remote text never stops start-up. Main loop only.
#include <memory>
#include <string>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "app/ports/indicator/indicator_service.hpp"
#include "engine/di/deps.hpp"

namespace tessaline::game::field {

class IndicatorService final : public app::ports::indicator::IndicatorService {
public:
    using Dependencies = engine::di::Deps<app::config::IndicatorConfigProvider>;
    explicit IndicatorService(std::shared_ptr<app::config::IndicatorConfigProvider> indicatorConfigProvider);

    // Copies "open_categories" as it is now and parses every entry's phases.
    void Initialize() override;
    // The first entry for levelId, or null (callers then use no phases).
    const app::config::OpenCategoriesData* GetIndicatorSettingsByLevelId(const std::string& levelId) const override;

private:
    std::shared_ptr<app::config::IndicatorConfigProvider> _indicatorConfigProvider;
    std::vector<app::config::OpenCategoriesData> _openCategoriesData;
};

}  // namespace tessaline::game::field
