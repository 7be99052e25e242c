// Template figures: building the gameplay screen, the Game object and a word tile from their templates (into an
// inactive holder, so no Awake/OnEnable runs), beside a plain JSON parse of the same files; loading a screen
// template through the content system, whole and as the main thread's share when a frame loop runs.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/bootstrap/application_context.hpp"
#include "composition/project_context.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/content/content_system.hpp"
#include "engine/loop/application_notices.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template_instantiator.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/ui/engine_components.hpp"
#include "foundation/utils/di/template_instantiation.hpp"
#include "game/core/field/field_scene.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "platform/time/manual_clock.hpp"
#include "tessaline_source_dir.hpp"

namespace {

using namespace tessaline;
namespace scene = engine::scene;

std::filesystem::path ContentRoot() { return std::filesystem::path(TESSALINE_SOURCE_DIR) / "content"; }

std::string ReadContent(const char* relative) {
    std::ifstream in(ContentRoot() / relative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The component registry as the game's installers fill it (the screens among the components).
const scene::ComponentRegistry& ScreenRegistry() {
    static const scene::ComponentRegistry registry = [] {
        app::bootstrap::ContextInstances instances;
        instances.store = std::make_shared<platform::storage::MemoryKeyValueStore>();
        instances.clock = std::make_shared<platform::time::ManualClock>();
        instances.notices = std::make_shared<engine::loop::ApplicationNotices>();
        instances.contentRoot = ContentRoot();
        instances.headless = true;
        composition::ProjectContext context(std::move(instances));
        return context.Container().Registry<scene::ComponentRegistry>();
    }();
    return registry;
}

// The field's registry, as the play field is built with it.
const scene::ComponentRegistry& FieldRegistry() {
    static const scene::ComponentRegistry registry = [] {
        scene::ComponentRegistry r;
        engine::ui::RegisterEngineComponents(r);
        engine::anim::RegisterAnimationComponents(r);
        game::RegisterFieldComponents(r);
        return r;
    }();
    return registry;
}

void ParseJson(benchmark::State& state, const char* file) {
    const std::string text = ReadContent(file);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

void Instantiate(benchmark::State& state, const char* file, int copies, bool field) {
    auto tmpl = scene::ObjectTemplate::ParseText(ReadContent(file), file);
    if (!tmpl) return state.SkipWithError("template unreadable");
    const scene::TemplateInstantiator instantiator(field ? FieldRegistry() : ScreenRegistry());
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

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Read, parse and template of one catalog address, with no frame loop (the load completes at once).
void LoadTemplate(benchmark::State& state, const char* address) {
    engine::content::ContentSystem content(ContentRoot());
    for (auto _ : state) {
        auto handle = content.LoadAssetAsync<engine::content::JsonAsset>(address);
        auto tmpl = foundation::utils::di::TemplateFromAsset(handle.Result().get());
        if (!tmpl) return state.SkipWithError("template unreadable");
        benchmark::DoNotOptimize(tmpl);
        handle.Release();
    }
}

// The same load under a frame loop: the main thread's CPU time to start it and over the task phases until the
// template is there (between frames it waits for the worker, as a frame's real time would).
void LoadTemplateOnFrames(benchmark::State& state, const char* address) {
    engine::content::ContentSystem content(ContentRoot());
    engine::tasks::Scheduler scheduler;
    engine::tasks::Scheduler::Scope scope(scheduler);
    engine::tasks::FrameStamp stamp;
    for (auto _ : state) {
        double start = ThreadCpuSeconds();
        auto handle = content.LoadAssetAsync<engine::content::JsonAsset>(address);
        double cpu = ThreadCpuSeconds() - start;
        std::shared_ptr<const scene::ObjectTemplate> tmpl;
        while (!tmpl) {
            content.WaitForReads(std::chrono::seconds(1));
            ++stamp.frame;
            scheduler.BeginFrame(stamp);
            start = ThreadCpuSeconds();
            scheduler.RunTaskPhase();
            if (handle.IsDone()) {
                tmpl = foundation::utils::di::TemplateFromAsset(handle.Result().get());
                if (!tmpl) return state.SkipWithError("template unreadable");
            }
            cpu += ThreadCpuSeconds() - start;
        }
        handle.Release();
        state.SetIterationTime(cpu);
    }
}

BENCHMARK_CAPTURE(LoadTemplate, GameplayUi, "Screens/GameplayUi")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadTemplateOnFrames, GameplayUi, "Screens/GameplayUi")
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(ParseJson, GameplayUi, "templates/screens/gameplay_ui.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Instantiate, GameplayUi, "templates/screens/gameplay_ui.json", 1, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ParseJson, Game, "resources/Game.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Instantiate, Game, "resources/Game.json", 1, true)->Unit(benchmark::kMicrosecond);
// The word pool's start: 16 of each of the four tile kinds; the plain tile stands for all.
BENCHMARK_CAPTURE(ParseJson, WordTile, "templates/game/word_tile.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Instantiate, WordTile64, "templates/game/word_tile.json", 64, true)->Unit(benchmark::kMicrosecond);

}  // namespace
