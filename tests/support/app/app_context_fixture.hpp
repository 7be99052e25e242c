#pragma once
// The running game's application context (the composition root, every layer's installer) on a headless
// engine driver: in-memory key-value store, manual wall clock, the source tree's content, a fresh data folder
// for the SDK records and the configuration cache, and the recording screen flow.
//
//   AppContextFixture app;
//   app.Build();
//   app.Container().Override<IContract>().FromInstance(fake);   // a fake, by interface, listed as an override
//   app.Start();
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/bootstrap/app_restart.hpp"
#include "app/states/recording_screen_flow.hpp"
#include "app/wiring/presentation.hpp"
#include "composition/project_context.hpp"
#include "engine/content/content_system.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "platform/time/manual_clock.hpp"
#include "support/engine/engine_driver.hpp"
#include "support/services/recording_ads_front.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::testing {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-app-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) _path = made;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

class AppContextFixture {
public:
    AppContextFixture();
    ~AppContextFixture();

    // Builds the context (every installer); Start() then starts it (building it first when needed) and hooks
    // its per-frame calls.
    void Build();
    void Start();

    EngineDriver& Driver() { return *_driver; }
    composition::ProjectContext& Context() { return *_context; }
    engine::di::Container& Container() { return _context->Container(); }
    app::states::RecordingScreenFlow& Screens() { return *screens; }
    // Restarts taken so far: a restart request rebuilds the context (and the scene) after the frame.
    int Restarts() const { return _restarts; }
    // Lines of <data>/sdk/<name>.jsonl.
    std::vector<std::string> SdkRecord(const std::string& name) const;

    std::shared_ptr<platform::storage::MemoryKeyValueStore> store =
        std::make_shared<platform::storage::MemoryKeyValueStore>();
    std::shared_ptr<app::states::RecordingScreenFlow> screens = std::make_shared<app::states::RecordingScreenFlow>();
    ScratchFolder data;
    // Content root of the context (the source tree's content unless set before Build).
    std::filesystem::path contentRoot = std::filesystem::path(TESSALINE_SOURCE_DIR) / "content";
    // True: the real scene and screen service (the game's screen classes, headless) instead of the recording
    // screen flow; Screens() is then unusable.
    bool withPresentation = false;
    // The debug tools' switch of the context: on, in every build type, unless a test sets it before Build.
    bool debugTools = true;
    // The backend's server URL: by default a loopback port nothing listens on, whatever runs on the shipped address.
    std::string backendUrl = "http://127.0.0.1:9";
    app::wiring::Presentation* Presentation() { return _presentation.get(); }
    // True: the ads front is wrapped by a RecordingAdsFront (resolve it by that class) that keeps what it was asked.
    bool recordAdAsks = true;
    RecordingAdsFront& Ads() { return *Container().Resolve<RecordingAdsFront>(); }

    std::shared_ptr<app::bootstrap::AppRestart> restart = std::make_shared<app::bootstrap::AppRestart>();
    // A restart runs onRebuilt after building the new context and before starting it (a test binds its
    // fakes again there), then onRestarted once it started.
    std::function<void()> onRebuilt, onRestarted;

private:
    void TakeRestart();
    // Ends the pending waits and disposes the context and the scene.
    void TearDown(bool forGood);

    int _restarts = 0;
    std::unique_ptr<EngineDriver> _driver = std::make_unique<EngineDriver>();
    std::shared_ptr<engine::content::ContentSystem> _content;
    std::unique_ptr<app::wiring::Presentation> _presentation;
    std::unique_ptr<composition::ProjectContext> _context;
    engine::loop::PhaseHandle _tick;
};

}  // namespace tessaline::testing
