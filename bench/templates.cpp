// Template figures: building the gameplay screen, the Game object and a word tile from their templates (into an
// inactive holder, so no Awake/OnEnable runs), beside a plain JSON parse of the same files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/content/ui_screens.hpp"
#include "app/device/device_components.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template_instantiator.hpp"
#include "engine/ui/engine_components.hpp"
#include "foundation/ui_core/ui_core_installer.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "foundation/utils/safe_area.hpp"
#include "game/core/field/field_scene.hpp"
#include "game/presentation/game_presentation_components.hpp"
#include "screens/screen_components.hpp"
#include "tessaline_source_dir.hpp"

namespace {

using namespace tessaline;
namespace scene = engine::scene;

std::string ReadContent(const char* relative) {
    std::ifstream in(std::filesystem::path(TESSALINE_SOURCE_DIR) / "content" / relative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const scene::ComponentRegistry& Registry() {
    static foundation::utils::di::ComponentInjectors injectors;
    static const scene::ComponentRegistry registry = [] {
        scene::ComponentRegistry r;
        engine::ui::RegisterEngineComponents(r);
        engine::anim::RegisterAnimationComponents(r);
        foundation::utils::RegisterScreenFitComponents(r);
        foundation::ui_core::RegisterUiCoreComponents(r, injectors);
        app::device::RegisterDeviceComponents(r, injectors);
        app::content::UIScreens::RegisterScreenComponents(r, injectors);
        game::RegisterFieldComponents(r);
        game::presentation::RegisterGamePresentationComponents(r, injectors);
        screens::RegisterScreenComponents(r, injectors);
        return r;
    }();
    return registry;
}

void ParseJson(benchmark::State& state, const char* file) {
    const std::string text = ReadContent(file);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

void Instantiate(benchmark::State& state, const char* file, int copies) {
    auto tmpl = scene::ObjectTemplate::ParseText(ReadContent(file), file);
    if (!tmpl) return state.SkipWithError("template unreadable");
    const scene::TemplateInstantiator instantiator(Registry());
    scene::Scene s;
    auto& holder = s.CreateObject("Holder");
    holder.SetActive(false);
    for (auto _ : state) {
        for (int i = 0; i < copies; ++i) instantiator.Instantiate(*tmpl, s, &holder);
        state.PauseTiming();
        for (auto* child : holder.GetChildren()) s.DestroyImmediate(*child);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * copies);
}

BENCHMARK_CAPTURE(ParseJson, GameplayUi, "templates/screens/gameplay_ui.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Instantiate, GameplayUi, "templates/screens/gameplay_ui.json", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ParseJson, Game, "resources/Game.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Instantiate, Game, "resources/Game.json", 1)->Unit(benchmark::kMicrosecond);
// The word pool's start: 16 of each of the four tile kinds; the plain tile stands for all.
BENCHMARK_CAPTURE(ParseJson, WordTile, "templates/game/word_tile.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Instantiate, WordTile64, "templates/game/word_tile.json", 64)->Unit(benchmark::kMicrosecond);

}  // namespace
