#include <gtest/gtest.h>

#include "engine/core/application.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template_instantiator.hpp"
#include "engine/ui/app_version.hpp"
#include "engine/ui/destroy_in_production_build.hpp"
#include "engine/ui/engine_components.hpp"
#include "engine/ui/rect_drawer.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::game_copy {
// The game's own copy of a library component, under the same simple name.
class RectDrawer : public engine::scene::Component {};
}  // namespace tessaline::game_copy

namespace tessaline::engine::ui {
namespace {

using scene::SceneObject;

class TemplateComponents : public ::testing::Test {
protected:
    void SetUp() override { RegisterEngineComponents(registry); }
    SceneObject& Make(const char* json) {
        auto tmpl = scene::ObjectTemplate::ParseText(json, "T");
        EXPECT_NE(tmpl, nullptr);
        return scene::TemplateInstantiator(registry).Instantiate(*tmpl, s);
    }
    scene::ComponentRegistry registry;
    scene::Scene s;
};

// The version label replaces the authored text, also when AppVersion is listed before its text.
TEST_F(TemplateComponents, AppVersionWritesTheVersionOverTheAuthoredText) {
    auto& o = Make(R"({"name": "Version", "components": [{"type": "AppVersion"},
                                                          {"type": "Text", "text": "v0.0"}]})");
    ASSERT_NE(o.GetComponent<Text>(), nullptr);
    EXPECT_EQ(o.GetComponent<Text>()->GetText(), "v" + ApplicationVersion());
    EXPECT_EQ(ApplicationVersion().empty(), false);
}

TEST_F(TemplateComponents, AppVersionWithoutATextLeavesTheObjectAlone) {
    auto& o = Make(R"({"name": "Version", "components": [{"type": "tessaline.engine.ui.AppVersion"}]})");
    EXPECT_NE(o.GetComponent<AppVersion>(), nullptr);
    s.DestroyPending();
    EXPECT_NE(s.Find("Version"), nullptr);
}

// The engine's rectangle outline stays out of the way of the game's: the simple name in templates means the game's.
TEST_F(TemplateComponents, TheGamesCopyKeepsItsSimpleName) {
    registry.Register<game_copy::RectDrawer>();
    auto& o = Make(R"({"name": "Box", "components": [{"type": "RectDrawer"}]})");
    EXPECT_NE(o.GetComponent<game_copy::RectDrawer>(), nullptr);
    EXPECT_EQ(o.GetComponent<RectDrawer>(), nullptr);
}

// The rectangle outline is an editing aid: the component reads its colour and is gone after its first frame.
TEST_F(TemplateComponents, RectDrawerRemovesItselfWhenItComesToLife) {
    auto& o =
        Make(R"({"name": "Box", "components": [{"type": "tessaline.engine.ui.RectDrawer", "color": [1, 0, 0, 0.5]}]})");
    auto* drawer = o.GetComponent<RectDrawer>();
    ASSERT_NE(drawer, nullptr);
    EXPECT_TRUE(drawer->IsDestroyed());
    EXPECT_FLOAT_EQ(drawer->color.r, 1.f);
    EXPECT_FLOAT_EQ(drawer->color.a, 0.5f);
    s.DestroyPending();
    EXPECT_EQ(o.GetComponent<RectDrawer>(), nullptr);

    RectDrawer defaults;
    EXPECT_FLOAT_EQ(defaults.color.r, 0.25f);
    EXPECT_FLOAT_EQ(defaults.color.g, 0.9f);
    EXPECT_FLOAT_EQ(defaults.color.b, 1.f);
    EXPECT_FLOAT_EQ(defaults.color.a, 0.1f);
}

// The desktop build is no phone release build: a marked object is kept.
TEST_F(TemplateComponents, DesktopBuildKeepsObjectsMarkedForRemovalInProduction) {
    Make(R"({"name": "DebugPanel", "components": [{"type": "DestroyInProductionBuild"}]})");
    s.Update();
    s.DestroyPending();
    EXPECT_NE(s.Find("DebugPanel"), nullptr);
}

}  // namespace
}  // namespace tessaline::engine::ui
