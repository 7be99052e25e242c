/*
 * Checks when HapticService passes a tap on to the haptics library, and how AndroidDeviceService
 * judges a device by its name. A tap is played only when the remote switch and the player's saved
 * choice are both on, so the tests set one through Live() and the other through SetHapticState.
 * The recording library shows what got through, and the fixture's store shows what was saved.
 */
#include <gtest/gtest.h>

#include "../save/user_fixture.hpp"
#include "app/config/config_providers.hpp"
#include "app/device/device_service.hpp"
#include "app/device/haptic_service.hpp"

namespace tessaline::app::device {
namespace {

using platform::sdk::haptics::HapticPreset;

class RecordingHaptics : public platform::sdk::haptics::HapticsSdk {
public:
    RecordingHaptics() : HapticsSdk(platform::sdk::SdkPaths{}) {}
    void Initialize() override { ++initialized; }
    void Play(HapticPreset preset) override { played.push_back(preset); }
    int initialized = 0;
    std::vector<HapticPreset> played;
};

class HapticServiceTest : public ::testing::Test {
protected:
    // The shared handle is static and the first service to initialise keeps it, so it is cleared
    // on both sides of every test.
    void SetUp() override { HapticService::ClearInstance(); }
    void TearDown() override { HapticService::ClearInstance(); }

    // Services made by repeated calls share the user, settings and library. None is initialised
    // here, so the shared handle stays unset until a test asks for it.
    std::shared_ptr<HapticService> Make() {
        return std::make_shared<HapticService>(user, std::make_shared<config::HapticConfigProvider>(f.settings), sdk);
    }
    // Returns a reference, so changes also reach services that were made earlier.
    config::HapticConfig& Live() { return f.Live().haptic_config; }

    // Must stay above `user`, whose initialiser calls into it; members are built in the order of
    // their declaration.
    save::testing::UserFixture f;
    std::shared_ptr<save::User> user = f.MakeUser();
    std::shared_ptr<RecordingHaptics> sdk = std::make_shared<RecordingHaptics>();
};

TEST_F(HapticServiceTest, FreshSaveTakesTheRemoteDefaultAndStaysSilentUntilSwitchedOn) {
    Live().enable = true;
    Live().default_state_android = false;
    auto service = Make();
    const int savesBefore = f.SaveCount();
    // Reading the state on a fresh save adopts the remote default, false here, and stores it,
    // which accounts for the one extra save.
    EXPECT_FALSE(service->SettingsVibrateState());
    EXPECT_EQ(f.SaveCount(), savesBefore + 1);
    EXPECT_EQ(f.Stored()["haptic_state"], "False");
    service->Play(HapticType::LightImpact);
    EXPECT_TRUE(sdk->played.empty());

    service->SetHapticState(true);
    EXPECT_EQ(f.Stored()["haptic_state"], "True");
    service->Play(HapticType::LightImpact);
    EXPECT_EQ(sdk->played, std::vector<HapticPreset>{HapticPreset::LightImpact});
}

TEST_F(HapticServiceTest, RemoteSwitchOffSilencesButKeepsThePlayersChoice) {
    auto service = Make();
    service->SetHapticState(true);
    Live().enable = false;
    service->Play(HapticType::Success);
    EXPECT_TRUE(sdk->played.empty());
    // The remote switch blocks playing only; the player's own choice still reads as on.
    EXPECT_TRUE(service->SettingsVibrateState());
    Live().enable = true;  // read live on every play
    service->Play(HapticType::Success);
    EXPECT_EQ(sdk->played.size(), 1u);
}

TEST_F(HapticServiceTest, EveryTypePlaysItsPresetAndOthersPlayNothing) {
    Live().enable = true;
    auto service = Make();
    service->SetHapticState(true);
    // The numbers are written out, so reordering the enum's values would fail this test.
    const std::pair<int, HapticPreset> cases[] = {
        {0, HapticPreset::Selection},   {1, HapticPreset::Success},     {2, HapticPreset::Warning},
        {3, HapticPreset::Failure},     {4, HapticPreset::LightImpact}, {5, HapticPreset::MediumImpact},
        {6, HapticPreset::HeavyImpact}, {7, HapticPreset::RigidImpact}, {8, HapticPreset::SoftImpact}};
    for (const auto& [value, preset] : cases) {
        sdk->played.clear();
        service->Play(static_cast<HapticType>(value));
        EXPECT_EQ(sdk->played, std::vector<HapticPreset>{preset}) << value;
    }
    sdk->played.clear();
    // Values just below and above the range 0 to 8, and one far outside it, are ignored.
    for (int value : {-1, 9, 100}) service->Play(static_cast<HapticType>(value));
    EXPECT_TRUE(sdk->played.empty());
}

TEST_F(HapticServiceTest, SharedHandleIsTheFirstInitialisedService) {
    EXPECT_FALSE(HapticService::Instance());
    auto first = Make();
    auto second = Make();
    first->Initialize();
    // Does not replace the first service as the shared handle, but still starts the library for
    // itself.
    second->Initialize();
    EXPECT_EQ(HapticService::Instance().get(), static_cast<IHapticService*>(first.get()));
    EXPECT_EQ(sdk->initialized, 2);  // each service starts the preset library once
    first->Initialize();
    // Initialising the first service again changes nothing, so the count stays at 2.
    EXPECT_EQ(sdk->initialized, 2);
}

TEST(AndroidDeviceService, TabletAndFoldableNamesAreNonStandard) {
    // A name counts when it contains "tab" or "fold" in any letter case, even inside a longer
    // word: "Unfolded" matches, while "ta b" and the empty name do not.
    const std::pair<const char*, bool> cases[] = {{"Galaxy TAB S7", true}, {"fold5", true}, {"Galaxy Z Fold", true},
                                                  {"Pixel 7", false},      {"", false},     {"tablet", true},
                                                  {"Unfolded", true},      {"FoLd", true},  {"ta b", false}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(AndroidDeviceService(name).IsDeviceHasNonStandardResolution(), expected) << name;
}

}  // namespace
}  // namespace tessaline::app::device
