#include <gtest/gtest.h>

#include "app/bootstrap/i_haptic_startup.hpp"
#include "app/bootstrap/i_language_startup.hpp"
#include "app/ports/startup/i_object_templates.hpp"
#include "app/device/audio_service.hpp"
#include "app/device/localization_service.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/menu_states.hpp"
#include "engine/content/resources.hpp"
#include "engine/localization/localization_settings.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::app::device {
namespace {

using engine::content::Resources;
using engine::localization::LocalizationSettings;

// The running game's bindings: the real audio and language services take the start-up language port, the
// shipped mixer and clip pack load, and the language chosen on the first run is stored.
TEST(DeviceWiring, TheGameRunsTheRealAudioAndLanguageServices) {
    {
        testing::AppContextFixture app;
        app.store->SetString("user", R"({"tutorial_finished": true})");
        app.Start();
        auto& c = app.Container();

        auto audio = std::dynamic_pointer_cast<AudioService>(c.Resolve<IAudioService>());
        ASSERT_NE(audio, nullptr);
        EXPECT_NE(audio->Mixer(), nullptr);
        ASSERT_NE(audio->UiSource(), nullptr);
        EXPECT_FALSE(audio->UiSource()->mute());
        EXPECT_TRUE(audio->ClipMap().count(clip_ids::kAnswerCorrect));

        auto language = c.Resolve<bootstrap::ILanguageStartup>();
        EXPECT_NE(std::dynamic_pointer_cast<LocalizationService>(language), nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<LocalizationService>(language),
                  std::dynamic_pointer_cast<LocalizationService>(c.Resolve<ILocalizationService>()));

        auto machine = c.Resolve<states::AppStateMachine>();
        ASSERT_TRUE(app.Driver().RunUntil([&] { return machine->IsCurrent<states::MainMenuState>(); }, 900));
        EXPECT_EQ(app.store->GetString(kLocalKey, ""), "en");
        EXPECT_EQ(language->GetCurrentLanguage(), "en");

        auto settings = c.Resolve<LocalizationSettings>();
        EXPECT_TRUE(settings->IsInitialized());
        EXPECT_EQ(LocalizationSettings::Instance(), settings.get());
        EXPECT_EQ(Resources::Current(), c.Resolve<Resources>().get());
        EXPECT_TRUE(Resources::Current()->Exists("BuildInfo"));
    }
    // The context is gone: the static lookups no longer point into it.
    EXPECT_EQ(LocalizationSettings::Instance(), nullptr);
    EXPECT_EQ(Resources::Current(), nullptr);
}

}  // namespace
}  // namespace tessaline::app::device
