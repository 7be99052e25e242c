#pragma once
// The running game for the consent and purchase flows: the full game with the store and consent stand-ins
// tuned per test, a network switch, taps on named objects, and a kill (the store's state as it was at that
// moment, the data folder's stand-in files carried over) followed by a new start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/input/pointer_input.hpp"
#include "engine/ui/screen_point.hpp"
#include "platform/net/network_reachability.hpp"
#include "platform/sdk/consent/consent_sdk.hpp"
#include "platform/sdk/store/store_sdk.hpp"
#include "support/composition/full_game_fixture.hpp"

namespace tessaline::testing {

class AdsFlowFixture : public FullGameFixture {
protected:
    void Configure(engine::di::Container& c) override {
        c.Override<platform::net::INetworkReachability>().FromInstance(reachability);
        store = c.Resolve<platform::sdk::store::StoreSdk>();
        store->SetReachability(reachability);
        store->productsDelayMs = productsDelayMs;
        store->purchaseDelayMs = 100;
        store->pendingMs = 500;
        consent = c.Resolve<platform::sdk::consent::ConsentSdk>();
        consent->required = consentRequired;
        consent->updateDelayMs = consentDelayMs;
    }
    void Release() override {
        store.reset();
        consent.reset();
    }

    // The active object of that name whose path holds `under`; null when none.
    engine::scene::SceneObject* Object(const std::string& name, const std::string& under = {}) {
        for (auto* t : Scene().FindObjectsOfType<engine::scene::RectTransform>()) {
            auto& o = t->GetSceneObject();
            if (o.GetName() != name || !o.IsActiveInHierarchy()) continue;
            if (under.empty()) return &o;
            for (auto* p = o.GetParent(); p; p = p->GetParent())
                if (p->GetName() == under) return &o;
        }
        return nullptr;
    }
    template <class T>
    T* Find() {
        auto found = Scene().FindObjectsOfType<T>();
        return found.empty() ? nullptr : found.front();
    }
    void Tap(const engine::scene::SceneObject& o) {
        engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(Scene()));
        const auto at = engine::ui::GetScreenCenter(o);
        pointer.Press(at);
        Driver().RunFrames(1);
        pointer.Release(at);
        Driver().RunFrames(1);
    }
    void Tap(const std::string& name, const std::string& under = {}) {
        auto* o = Object(name, under);
        ASSERT_NE(o, nullptr) << name;
        engine::ui::LayoutRebuilder::ForceRebuild(Scene());
        Tap(*o);
    }

    // The process ends at this moment: the store keeps what it held, and the next start sees it and the stand-ins'
    // files of the data folder.
    void KillAndStart(const std::function<void(engine::di::Container&)>& configure = {}) {
        StartOver(std::make_shared<platform::storage::MemoryKeyValueStore>(*app->store), configure);
    }
    // A new start over the same store and stand-in files.
    void RestartKeepingFiles() {
        app->store->WaitForWrites();
        KillAndStart();
    }
    // The same store account on another device: the stand-ins' files carried over, the game's data those of a
    // returning player at level 2 who bought nothing there.
    void StartOnANewDevice() {
        app->store->WaitForWrites();
        StartOver(nullptr, {});
    }

    // Ends the process and starts over `kept` (null: a fresh save), with the stand-ins' files carried over.
    void StartOver(std::shared_ptr<platform::storage::MemoryKeyValueStore> kept,
                   const std::function<void(engine::di::Container&)>& configure) {
        const auto sdk = std::filesystem::temp_directory_path() / ("tessaline-kill-" + std::to_string(::getpid()));
        std::filesystem::remove_all(sdk);
        std::filesystem::copy(app->data.Path() / "sdk", sdk, std::filesystem::copy_options::recursive);
        ReleaseHandles();
        app.reset();
        app = std::make_unique<AppContextFixture>();
        if (kept)
            app->store = kept;
        else
            ReturningPlayer(2);
        std::filesystem::copy(sdk, app->data.Path() / "sdk", std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(sdk);
        Start(configure);
    }

    // With TESSALINE_SCREENSHOT_DIR set, the frame as <dir>/<name>.png.
    void Shot(const std::string& name) {
        engine::ui::LayoutRebuilder::ForceRebuild(Scene());
        if (const char* dir = std::getenv("TESSALINE_SCREENSHOT_DIR"))
            app->Presentation()->SaveScreenshot(std::string(dir) + "/" + name + ".png");
    }

    std::vector<nlohmann::json> Records(const std::string& sdk, const std::string& call) {
        std::vector<nlohmann::json> out;
        for (const auto& line : app->SdkRecord(sdk)) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("call", "") == call) out.push_back(j);
        }
        return out;
    }

    std::shared_ptr<platform::net::FixedReachability> reachability =
        std::make_shared<platform::net::FixedReachability>(true);
    std::shared_ptr<platform::sdk::store::StoreSdk> store;
    std::shared_ptr<platform::sdk::consent::ConsentSdk> consent;
    int productsDelayMs = 0;
    bool consentRequired = false;
    int consentDelayMs = 50;
};

}  // namespace tessaline::testing
