/*
 * Builds, starts, ticks, restarts and tears down one application context on a driver that outlives
 * every rebuild. Build gathers the instances and creates the context, Start hooks its Tick to the
 * Update phase, and a check after each frame looks for a restart request. A restart runs TearDown,
 * Build and Start again with the same store, data folder and restart object, so saved state
 * carries over while the clock, content system and scene are new.
 */
#include "support/app/app_context_fixture.hpp"

#include "engine/content/content_system.hpp"

namespace tessaline::testing {

AppContextFixture::AppContextFixture() = default;

AppContextFixture::~AppContextFixture() {
    // Unhooked first, so no frame can start a restart during the teardown.
    _driver->SetAfterFrame(nullptr);
    TearDown(true);
}

void AppContextFixture::TearDown(bool forGood) {
    // The tick handler uses _context, so its handle is dropped before the context goes.
    _tick = {};
    // End the pending waits while the services they resume into are still alive.
    if (forGood)
        _driver->Loop().Scheduler().Shutdown();
    else
        _driver->Loop().Scheduler().CancelAll();
    if (_presentation) _presentation->Stop();
    if (_context) _context->Dispose();
    _context.reset();
    _presentation.reset();
    // Clears the global pointer only if it is still this fixture's, leaving one set by another
    // owner alone.
    if (_content && engine::content::ContentSystem::Current() == _content.get())
        engine::content::ContentSystem::SetCurrent(nullptr);
    _content.reset();
}

void AppContextFixture::TakeRestart() {
    if (!restart->IsRestartRequested() || !_context) return;
    // The new context gets this same object, so a request left standing would trigger another
    // restart after the next frame.
    restart->Clear();
    ++_restarts;
    TearDown(false);
    Build();
    if (onRebuilt) onRebuilt();
    Start();
    if (onRestarted) onRestarted();
}

void AppContextFixture::Build() {
    app::bootstrap::ContextInstances instances;
    instances.store = store;
    instances.clock = std::make_shared<platform::time::ManualClock>();
    // An aliasing pointer with no owner: the driver owns the notices, and this must not delete
    // them.
    instances.notices = std::shared_ptr<engine::loop::ApplicationNotices>(std::shared_ptr<void>(), &_driver->Notices());
    const auto content = contentRoot;
    // Frame-counting flows: reads at the next frame, on the main thread.
    instances.content =
        std::make_shared<engine::content::ContentSystem>(content, engine::content::ContentSystem::Reads::NextFrame);
    _content = instances.content;
    engine::content::ContentSystem::SetCurrent(_content.get());
    if (withPresentation) {
        _presentation = std::make_unique<app::wiring::Presentation>(_driver->Loop(), content);
        instances.presentation = _presentation->Instances();
    } else {
        instances.screens = screens;
    }
    instances.sdkPaths.dataDir = data.Path();
    instances.sdkPaths.settingsDir = content / "platform";
    instances.dataDir = data.Path();
    instances.contentRoot = content;
    instances.headless = true;
    instances.debugTools = debugTools;
    instances.restart = restart;
    instances.backendUrl = backendUrl;
    _context = std::make_unique<composition::ProjectContext>(std::move(instances));
    if (recordAdAsks) RecordingAdsFront::Install(_context->Container());
}

void AppContextFixture::Start() {
    if (!_context) Build();
    _context->Start();
    _tick = _driver->Loop().AddPhaseHandler(engine::loop::Phase::Update, [this] { _context->Tick(); });
    _driver->SetAfterFrame([this] { TakeRestart(); });
}

std::vector<std::string> AppContextFixture::SdkRecord(const std::string& name) const {
    std::vector<std::string> lines;
    // A file that cannot be opened yields no lines, so the result is empty.
    std::ifstream in(data.Path() / "sdk" / (name + ".jsonl"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace tessaline::testing
