// Consent in the running game: the consent dialog on a first start where consent is required, its answer kept
// for the next starts, the time limit on the consent information's refresh, and the consent flag the mediation
// SDK starts with.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "app/content/screen_keys.hpp"
#include "app/ports/ads/i_consent_service.hpp"
#include "services/ads/consent/consent_dialog.hpp"
#include "support/composition/ads_flow_fixture.hpp"

namespace tessaline::services::ads {
namespace {

namespace keys = app::content::screen_keys;
using app::ports::ads::ConsentFormStatus;
using app::ports::ads::ConsentStatus;

class ConsentFlowTest : public testing::AdsFlowFixture {
protected:
    // Starts the game up to its consent dialog (which holds the start-up).
    void StartToTheDialog() {
        app->withPresentation = true;
        app->Build();
        Configure(app->Container());
        app->Start();
        ASSERT_TRUE(Driver().RunUntil([&] { return Dialog() != nullptr; }, 600));
        Driver().RunFor(500);
    }
    ConsentDialog* Dialog() {
        auto found = Scene().FindObjectsOfType<ConsentDialog>();
        return found.empty() ? nullptr : found.front();
    }
    std::shared_ptr<app::ports::ads::IConsentService> Consent() {
        return app->Container().Resolve<app::ports::ads::IConsentService>();
    }
    // Per start of the mediation SDK (its record is carried over restarts), the consent flag it was given
    // before; none when it was given none.
    std::vector<std::optional<bool>> ConsentAtEachAdsStart() {
        std::vector<std::optional<bool>> starts;
        std::optional<bool> consent;
        for (const auto& line : app->SdkRecord("mediation")) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_object()) continue;
            const std::string call = j.value("call", "");
            if (call == "SetHasUserConsent") consent = j.value("consent", true);
            if (call == "InitializeSdk") starts.push_back(std::exchange(consent, std::nullopt));
        }
        return starts;
    }
    // The consent flag of the latest start of the mediation SDK, once it started.
    std::optional<bool> ConsentAtAdsStart() {
        EXPECT_TRUE(Driver().RunUntil([&] { return !ConsentAtEachAdsStart().empty(); }, 600));
        auto starts = ConsentAtEachAdsStart();
        return starts.empty() ? std::nullopt : starts.back();
    }
    bool MenuUp() {
        auto flow = app->Container().Resolve<app::states::IScreenFlow>();
        return flow->IsScreenShown<keys::MainMenuScreen>() && !flow->IsScreenShown<keys::LoadingScreen>();
    }
};

TEST_F(ConsentFlowTest, TheDialogAsksOnTheFirstStartAndItsAnswerIsKept) {
    struct Case {
        const char* button;
        bool allowed;
    };
    for (const Case& k : {Case{"consentButton", true}, Case{"refuseButton", false}}) {
        SCOPED_TRACE(k.button);
        app = std::make_unique<testing::AppContextFixture>();
        consentRequired = true;
        ReturningPlayer(2);
        StartToTheDialog();
        EXPECT_FALSE(MenuUp());  // the start-up waits for the answer, however long it takes
        EXPECT_EQ(Consent()->ConsentStatus(), ConsentStatus::Updated);
        EXPECT_EQ(Consent()->ConsentFormStatus(), ConsentFormStatus::Required);
        EXPECT_FALSE(Consent()->IsAdsAllowed());
        Tap(k.button, "ConsentDialog");
        ASSERT_TRUE(Driver().RunUntil([&] { return MenuUp(); }, 900));
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(Consent()->ConsentStatus(), ConsentStatus::Success);
        EXPECT_EQ(Consent()->ConsentFormStatus(), ConsentFormStatus::Obtained);
        EXPECT_EQ(Consent()->IsAdsAllowed(), k.allowed);
        EXPECT_EQ(ConsentAtAdsStart(), k.allowed);

        // Not asked again.
        RestartKeepingFiles();
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(Consent()->ConsentStatus(), ConsentStatus::Success);
        EXPECT_EQ(Consent()->IsAdsAllowed(), k.allowed);
        EXPECT_EQ(ConsentAtAdsStart(), k.allowed);
        EXPECT_EQ(ConsentAtEachAdsStart().size(), 2u);
        ReleaseHandles();
        Driver().RunFrames(30);
    }
}

TEST_F(ConsentFlowTest, NoDialogWhereConsentIsNotRequired) {
    ReturningPlayer(2);
    Start();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Consent()->ConsentStatus(), ConsentStatus::Success);
    EXPECT_EQ(Consent()->ConsentFormStatus(), ConsentFormStatus::NotRequired);
    EXPECT_TRUE(Consent()->IsAdsAllowed());
    EXPECT_EQ(ConsentAtAdsStart(), true);
}

TEST_F(ConsentFlowTest, ASlowRefreshIsCutAfterFourSecondsAndLeavesAdsWithoutConsent) {
    consentRequired = true;
    consentDelayMs = 6000;
    ReturningPlayer(2);
    app->withPresentation = true;
    app->Build();
    Configure(app->Container());
    app->Start();
    Driver().RunFor(3500);
    EXPECT_EQ(Consent()->ConsentStatus(), ConsentStatus::Pending);
    ASSERT_TRUE(Driver().RunUntil([&] { return MenuUp(); }, 300));  // the start-up goes on after 4 s
    EXPECT_EQ(Consent()->ConsentStatus(), ConsentStatus::Canceled);
    EXPECT_FALSE(Consent()->IsAdsAllowed());
    EXPECT_EQ(ConsentAtAdsStart(), false);  // refused, not left unset
    // The late answer changes nothing and shows no dialog.
    Driver().RunFor(3000);
    EXPECT_EQ(Consent()->ConsentStatus(), ConsentStatus::Canceled);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_FALSE(Consent()->IsAdsAllowed());
}

}  // namespace
}  // namespace tessaline::services::ads
