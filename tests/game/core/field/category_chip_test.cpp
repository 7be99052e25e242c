#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "game/core/field/category_chip_phases.hpp"
#include "game/core/score/rules_fixture.hpp"

namespace tessaline::game::field {
namespace {

class CategoryChipPhasesTest : public rules_testing::RulesFixture {
protected:
    void Entries(std::vector<std::pair<std::string, std::string>> entries) {
        auto& list = Live().indicator.open_categories;
        list.clear();
        for (auto& [level, phases] : entries) {
            app::config::OpenCategoriesData d;
            d.level = level;
            d.phases = phases;
            list.push_back(d);
        }
    }
    IndicatorService service{std::make_shared<app::config::IndicatorConfigProvider>(settings)};
};

TEST_F(CategoryChipPhasesTest, PhasesParseFromCommasAndBlanks) {
    Entries({{"a", "1,2 , 3"}, {"b", ""}, {"c", "2,x,  4"}, {"d", "  7 "}});
    service.Initialize();
    const std::pair<const char*, std::vector<int>> cases[] = {{"a", {1, 2, 3}}, {"b", {}}, {"c", {2, 4}}, {"d", {7}}};
    for (const auto& [id, phases] : cases) {
        const auto* entry = service.GetIndicatorSettingsByLevelId(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->Phases, phases) << id;
    }
}

TEST_F(CategoryChipPhasesTest, LookupIsExactFirstEntryWinsAndTakenOnce) {
    Entries({{"Level-1", "1"}, {"Level-1", "2"}});
    EXPECT_EQ(service.GetIndicatorSettingsByLevelId("Level-1"), nullptr);  // before Initialize
    service.Initialize();
    ASSERT_NE(service.GetIndicatorSettingsByLevelId("Level-1"), nullptr);
    EXPECT_EQ(service.GetIndicatorSettingsByLevelId("Level-1")->Phases, std::vector<int>{1});
    EXPECT_EQ(service.GetIndicatorSettingsByLevelId("level-1"), nullptr);
    EXPECT_EQ(service.GetIndicatorSettingsByLevelId("Level-"), nullptr);
    // Later changes of the remote section do not reach the service.
    Entries({{"Level-2", "5"}});
    EXPECT_EQ(service.GetIndicatorSettingsByLevelId("Level-2"), nullptr);
    EXPECT_NE(service.GetIndicatorSettingsByLevelId("Level-1"), nullptr);
}

}  // namespace
}  // namespace tessaline::game::field
