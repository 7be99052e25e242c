/*
 * Follows a button click from a scene object through its component to the audio or haptic service,
 * using recording classes that only note what they were asked to play. The sound component has to
 * be injected and given its reference before the first scene update, because that is when it
 * subscribes to the click or removes itself. The coroutine tests advance frame by frame through
 * EngineDriver, and the last test builds a component from its registered name as templates do.
 */
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/device/coroutine_runner.hpp"
#include "app/device/device_components.hpp"
#include "engine/scene/template_context.hpp"
#include "app/device/ui_device_components.hpp"
#include "../save/user_fixture.hpp"
#include "engine/tasks/scheduler.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::app::device {
namespace {

class RecordingAudio : public IAudioService {
public:
    void PlayUiSfx(const AudioClipReference& r) override { ui.push_back(r.Id()); }
    void PlaySfx(const AudioClipReference& r) override { sfx.push_back(r.Id()); }
    // Recorded under `ui` because the real service also plays plain clip text on its UI source.
    void PlaySfx(const std::string& id, float) override { ui.push_back(id); }
    void EnableSound() override {}
    std::vector<std::string> ui, sfx;
};

TEST(UIButtonSound, ClicksPlayTheReferenceOnTheUiSource) {
    engine::scene::Scene scene;
    auto audio = std::make_shared<RecordingAudio>();
    auto& object = scene.CreateObject("Play");
    auto& button = object.AddComponent<engine::ui::Button>();
    auto& sound = object.AddComponent<UIButtonSound>();
    sound.Inject(audio);
    sound.sfx = AudioClipReference{"Sfx Pack", "UI/Button Click", 1.0f};
    // Starts the component, which adds its click listener; without this update the clicks below
    // would reach nobody.
    scene.Update();
    button.onClick.Invoke();
    button.onClick.Invoke();
    EXPECT_EQ(audio->ui, (std::vector<std::string>{"UI/Button Click", "UI/Button Click"}));
    EXPECT_TRUE(audio->sfx.empty());
}

TEST(UIButtonSound, EmptyIdRemovesTheComponentAndClicksStaySilent) {
    engine::scene::Scene scene;
    auto audio = std::make_shared<RecordingAudio>();
    auto& object = scene.CreateObject("Settings");
    auto& button = object.AddComponent<engine::ui::Button>();
    auto& sound = object.AddComponent<UIButtonSound>();
    sound.Inject(audio);
    // The reference was left at its default, whose id is empty, so the component asks for its own
    // removal during this update. DestroyPending then carries that out.
    scene.Update();
    scene.DestroyPending();
    EXPECT_EQ(object.GetComponent<UIButtonSound>(), nullptr);
    // No listener may remain, since it would call into a destroyed component.
    EXPECT_EQ(button.onClick.GetListenerCount(), 0u);
    button.onClick.Invoke();
    EXPECT_TRUE(audio->ui.empty());
}

class RecordingHaptics : public platform::sdk::haptics::HapticsSdk {
public:
    RecordingHaptics() : HapticsSdk(platform::sdk::SdkPaths{}) {}
    void Play(platform::sdk::haptics::HapticPreset preset) override { played.push_back(preset); }
    std::vector<platform::sdk::haptics::HapticPreset> played;
};

TEST(UIHapticButton, TapsThroughTheSharedHandleOnlyOnceItIsSet) {
    // The handle is static and shared by the whole process, so one left by another test would make
    // the first click play.
    HapticService::ClearInstance();
    engine::scene::Scene scene;
    auto& object = scene.CreateObject("Button");
    auto& button = object.AddComponent<engine::ui::Button>();
    object.AddComponent<UIHapticButton>();
    scene.Update();
    EXPECT_NO_THROW(button.onClick.Invoke());  // no handle yet: silent

    save::testing::UserFixture f;
    // Both the remote switch here and the player's own state below must be on for a tap to play.
    f.Live().haptic_config.enable = true;
    std::shared_ptr<save::User> user = f.MakeUser();
    user->SetHapticState(true);
    auto sdk = std::make_shared<RecordingHaptics>();
    auto service =
        std::make_shared<HapticService>(user, std::make_shared<config::HapticConfigProvider>(f.settings), sdk);
    // Publishes the service as the shared handle. The button component started earlier, so it must
    // look the handle up at click time and not keep what it found at its start.
    service->Initialize();
    button.onClick.Invoke();
    // Exactly one entry: the click made before the handle existed was dropped, not queued.
    EXPECT_EQ(sdk->played, std::vector{platform::sdk::haptics::HapticPreset::LightImpact});
    // Releases the handle so that later tests do not find this test's service and user.
    HapticService::ClearInstance();
}

TEST(CoroutineRunner, RoutinesAdvanceWithFramesAndStopWithTheirHandleOrRunner) {
    testing::EngineDriver driver;
    int ticksA = 0, ticksB = 0;
    auto counting = [](int* ticks) {
        // A coroutine lambda reads its captures through the closure object, so that object must
        // stay alive as long as the routine is suspended.
        return [ticks](engine::tasks::CancellationToken token) -> engine::tasks::Task<void> {
            while (true) {
                // The loop has no exit of its own; it ends when the token is cancelled and this
                // wait does not return normally.
                co_await engine::tasks::NextFrame(token);
                ++*ticks;
            }
        };
    };
    // Declared outside the runner's block so that `b` can still be queried after the runner is
    // destroyed.
    CoroutineHandle a, b;
    {
        CoroutineRunner runner;
        a = runner.StartCoroutine(counting(&ticksA));
        b = runner.StartCoroutine(counting(&ticksB));
        EXPECT_FALSE(runner.StartCoroutine(nullptr).IsValid());
        // Three frames give three ticks each. After `a` is stopped, two more frames leave it at 3
        // and take `b` to 5.
        driver.RunFrames(3);
        EXPECT_EQ(ticksA, 3);
        a.Stop();
        driver.RunFrames(2);
        EXPECT_TRUE(a.IsDone());
        EXPECT_EQ(ticksA, 3);
        EXPECT_EQ(ticksB, 5);
    }
    driver.RunFrames(2);
    // Leaving the block destroyed the runner, which ended `b`; its count stays at 5 through two
    // further frames.
    EXPECT_TRUE(b.IsDone());
    EXPECT_EQ(ticksB, 5);
    // Ending a routine through its token must not be reported as an error.
    EXPECT_TRUE(driver.UnobservedErrors().empty());
}

TEST(CoroutineRunner, AFailingRoutineIsLoggedAndEnds) {
    testing::EngineDriver driver;
    CoroutineRunner runner;
    auto h = runner.StartCoroutine([](engine::tasks::CancellationToken token) -> engine::tasks::Task<void> {
        // Waiting first makes the exception surface while a frame is running, not inside
        // StartCoroutine.
        co_await engine::tasks::NextFrame(token);
        throw std::runtime_error("broken step");
    });
    driver.RunFrames(2);
    EXPECT_TRUE(h.IsDone());
    // An empty list shows that the runner took the exception itself and did not leave it to the
    // scheduler.
    EXPECT_TRUE(driver.UnobservedErrors().empty());
}

}  // namespace
}  // namespace tessaline::app::device

namespace tessaline::app::device {
namespace {

TEST(DeviceComponents, TemplatesCreateTheButtonSoundWithItsReferenceAndInjectIt) {
    engine::scene::ComponentRegistry registry;
    foundation::utils::di::ComponentInjectors injectors;
    RegisterDeviceComponents(registry, injectors);
    EXPECT_TRUE(registry.Contains("UIHapticButton"));
    EXPECT_TRUE(registry.Contains("LocalizationDebugButton"));
    auto component = registry.Create("UIButtonSound");
    ASSERT_TRUE(component);
    EXPECT_TRUE(injectors.IsInjectable(*component));
    // Only a typed view; `component` keeps the ownership.
    auto* sound = dynamic_cast<UIButtonSound*>(component.get());
    ASSERT_TRUE(sound);
    engine::scene::Scene scene;
    engine::scene::TemplateContext ctx(scene.CreateObject("Root"));
    // The component was created without an object to live on, so the context for reading its JSON
    // is made from a separate one.
    sound->Deserialize(nlohmann::json::parse(R"({"sfx": {"id": "UI/Button Click", "volume": 0.5}})"), ctx);
    EXPECT_EQ(sound->sfx.Id(), "UI/Button Click");
    EXPECT_FLOAT_EQ(sound->sfx.Volume(), 0.5f);
}

}  // namespace
}  // namespace tessaline::app::device
