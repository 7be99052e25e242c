// Purchases in the running game: the hint shop's tiles with the store's prices, the packs' hints, the no-ads
// button, pending and failed orders, a purchase cut by a kill, and the shop without a network.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/content/screen_keys.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "services/ads/placeholder_ads.hpp"
#include "services/ads/purchases/hint_shop_dialog.hpp"
#include "services/ads/purchases/no_ads_button.hpp"
#include "support/composition/ads_flow_fixture.hpp"

namespace tessaline::services::ads {
namespace {

namespace keys = app::content::screen_keys;
using platform::sdk::store::PurchaseOutcome;

class PurchasesFlowTest : public testing::AdsFlowFixture {
protected:
    void OpenShop() {
        screens->ShowScreen<keys::HintShopDialog>(false);
        ASSERT_TRUE(Driver().RunUntil([&] { return Find<HintShopDialog>() != nullptr; }, 300));
        Driver().RunFrames(2);
    }
    IAPProductView* Tile(const std::string& name) {
        auto* o = Object(name, "HintShopDialog");
        return o ? o->GetComponent<IAPProductView>() : nullptr;
    }
    std::string Price(const std::string& tile) {
        auto* view = Tile(tile);
        if (!view || !view->priceText || !view->priceText->GetSceneObject().IsActiveInHierarchy()) return {};
        return view->priceText->GetText();
    }
    bool ShopShown() { return screens->IsScreenShown<keys::HintShopDialog>(); }
    bool NoticeShown() { return screens->IsScreenShown<keys::CheckInternetConnectionDialog>(); }
    // Buys through the tile and waits until the purchase ended.
    void Buy(const std::string& tile) {
        auto purchases = Record<app::signals::GameplaySignal::PurchaseState>();
        const auto before = purchases->size();
        Tap("buyButton", tile);
        ASSERT_TRUE(Driver().RunUntil([&] { return purchases->size() > before; }, 300)) << tile;
        Driver().RunFrames(3);
    }
    bool AdsRemoved() { return app->Container().Resolve<app::ports::ads::IAdsEventsProvider>()->IsAdsRemoved(); }
};

TEST_F(PurchasesFlowTest, TheShopShowsTheStorePricesAndThePacksAddTheirHints) {
    ReturningPlayer(2);
    Start();
    const int hints = user->GetBoosterCount();
    OpenShop();
    EXPECT_EQ(Price("smallPack"), "$0.99");
    EXPECT_EQ(Price("bigPack"), "$1.99");
    EXPECT_EQ(Price("adsTile"), "$3.99");

    Tap("buyButton", "smallPack");
    EXPECT_TRUE(Tile("smallPack")->IsWaiting());  // the waiting look while the store works
    ASSERT_TRUE(Driver().RunUntil([&] { return user->GetBoosterCount() == hints + 20; }, 300));
    Driver().RunFrames(3);
    EXPECT_FALSE(Tile("smallPack")->IsWaiting());
    Buy("bigPack");
    EXPECT_EQ(user->GetBoosterCount(), hints + 70);
    EXPECT_FALSE(AdsRemoved());
    // Each transaction is confirmed to the store once its grant was saved.
    EXPECT_EQ(Records("store", "ConfirmPendingPurchase").size(), 2u);

    RestartKeepingFiles();
    EXPECT_EQ(user->GetBoosterCount(), hints + 70);
}

TEST_F(PurchasesFlowTest, APendingOrderIsGrantedOnceWhenItCompletesLater) {
    ReturningPlayer(2);
    Start();
    store->purchaseScript = {PurchaseOutcome::Pending};
    const int hints = user->GetBoosterCount();
    OpenShop();
    Buy("smallPack");
    EXPECT_EQ(user->GetBoosterCount(), hints + 20);  // granted on the pending order
    ASSERT_TRUE(Driver().RunUntil([&] { return Records("store", "PurchaseComplete").size() == 1; }, 300));
    Driver().RunFrames(3);
    EXPECT_EQ(user->GetBoosterCount(), hints + 20);  // and not again on its completion

    RestartKeepingFiles();
    Driver().RunFor(1000);
    EXPECT_EQ(user->GetBoosterCount(), hints + 20);
}

TEST_F(PurchasesFlowTest, AFailedOrCancelledPurchaseChangesNothingAndBringsThePriceBack) {
    for (auto outcome : {PurchaseOutcome::Failed, PurchaseOutcome::Cancelled}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        app = std::make_unique<testing::AppContextFixture>();
        ReturningPlayer(2);
        Start();
        store->purchaseScript = {outcome};
        const int hints = user->GetBoosterCount();
        const std::string saved = app->store->GetString("user");
        OpenShop();
        Buy("bigPack");
        Buy("adsTile");
        EXPECT_EQ(user->GetBoosterCount(), hints);
        EXPECT_FALSE(AdsRemoved());
        EXPECT_EQ(Price("bigPack"), "$1.99");
        EXPECT_EQ(Price("adsTile"), "$3.99");
        EXPECT_FALSE(NoticeShown());  // online: no connection notice
        EXPECT_TRUE(Records("store", "ConfirmPendingPurchase").empty());
        ReleaseHandles();
        Driver().RunFrames(30);
    }
}

TEST_F(PurchasesFlowTest, NoAdsRemovesTheButtonAndTheInterstitialsAtOnceAndAfterARestart) {
    ReturningPlayer(2);
    Start();
    auto* ads = dynamic_cast<PlaceholderAds*>(app->Container().Resolve<app::ports::ads::AdsServiceDecorator>().get());
    ASSERT_NE(ads, nullptr);
    ads->showInterstitials = true;
    ASSERT_NE(Object("noAdsButton", "MainMenuScreen"), nullptr);
    auto removed = Record<app::signals::RemoveAdsSignal>();

    Tap("noAdsButton", "MainMenuScreen");
    auto* button = Find<NoAdsButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsSpinning());
    EXPECT_NE(Object("buying", "noAdsButton"), nullptr);
    EXPECT_EQ(Object("normal", "noAdsButton"), nullptr);
    ASSERT_TRUE(Driver().RunUntil([&] { return AdsRemoved(); }, 300));
    Driver().RunFrames(2);
    EXPECT_FALSE(removed->empty());
    EXPECT_EQ(Object("noAdsButton", "MainMenuScreen"), nullptr);

    // No interstitial is shown any more.
    auto shown = ads->ShowInterstitialAsync(app::ports::ads::InterstitialPlacement::MainStart, false);
    Driver().RunFrames(2);
    EXPECT_EQ(ads->Overlay(), nullptr);
    ASSERT_TRUE(shown.IsCompleted());

    RestartKeepingFiles();
    EXPECT_TRUE(AdsRemoved());
    Driver().RunFrames(3);
    EXPECT_EQ(Object("noAdsButton", "MainMenuScreen"), nullptr);
    OpenShop();
    EXPECT_EQ(Object("adsTile", "HintShopDialog"), nullptr);
    EXPECT_NE(Object("adsDisabled", "HintShopDialog"), nullptr);
}

TEST_F(PurchasesFlowTest, APurchaseCutByAKillIsGrantedOnceAtTheNextStart) {
    ReturningPlayer(2);
    Start();
    store->purchaseDelayMs = 5000;  // charged now, answered later
    const int hints = user->GetBoosterCount();
    OpenShop();
    Tap("buyButton", "smallPack");
    Driver().RunFor(300);
    ASSERT_EQ(Records("store", "Purchase").size(), 1u);
    ASSERT_EQ(user->GetBoosterCount(), hints);

    KillAndStart();
    ASSERT_TRUE(Driver().RunUntil([&] { return user->GetBoosterCount() == hints + 20; }, 300));
    Driver().RunFor(1000);
    EXPECT_EQ(user->GetBoosterCount(), hints + 20);
    // Granted and saved, killed before the store heard of it: delivered again, not granted again.
    RestartKeepingFiles();
    Driver().RunFor(1000);
    EXPECT_EQ(user->GetBoosterCount(), hints + 20);
}

TEST_F(PurchasesFlowTest, AGrantSavedButNotConfirmedIsNotGrantedAgain) {
    ReturningPlayer(2);
    Start();
    const int hints = user->GetBoosterCount();
    OpenShop();
    const auto kept = app->data.Path() / "sdk" / "store_transactions.json";
    Tap("buyButton", "smallPack");
    // The grant is saved at the end of its frame; the confirmation follows a frame later.
    ASSERT_TRUE(Driver().RunUntil([&] { return user->GetBoosterCount() == hints + 20; }, 300));
    std::string text;
    {
        std::ifstream in(kept);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    Driver().RunFrames(1);  // the save of the grant
    app->store->WaitForWrites();
    // The store file as it was before the confirmation.
    std::ofstream(kept, std::ios::trunc) << text;
    KillAndStart();
    Driver().RunFor(1000);
    EXPECT_EQ(user->GetBoosterCount(), hints + 20);
    // Delivered again at the start (the record file was carried over), and confirmed again.
    EXPECT_EQ(Records("store", "PurchaseComplete").size(), 2u);
    EXPECT_EQ(Records("store", "ConfirmPendingPurchase").size(), 2u);
}

TEST_F(PurchasesFlowTest, WithoutANetworkTheShopWaitsAndTellsThePlayer) {
    ReturningPlayer(2);
    Start();
    reachability->reachable = false;
    OpenShop();
    for (const char* tile : {"smallPack", "bigPack", "adsTile"}) EXPECT_TRUE(Tile(tile)->IsWaiting()) << tile;
    EXPECT_EQ(Tile("smallPack")->offerText->GetSceneObject().GetComponent<engine::ui::Text>()->GetText(), "20 Hints");
    ASSERT_TRUE(Driver().RunUntil([&] { return NoticeShown(); }, 30));  // 100 ms after opening
    EXPECT_TRUE(ShopShown());
    Tap("cancel", "CheckInternetConnectionDialog");
    ASSERT_TRUE(Driver().RunUntil([&] { return !NoticeShown(); }, 120));
    Tap("buyButton", "bigPack");
    Driver().RunFor(300);
    EXPECT_TRUE(NoticeShown());
    EXPECT_TRUE(Records("store", "Purchase").empty());
}

TEST_F(PurchasesFlowTest, TilesWaitForPricesTheStoreHasNotGivenYet) {
    productsDelayMs = 3000;
    ReturningPlayer(2);
    Start();
    OpenShop();
    EXPECT_TRUE(Tile("smallPack")->IsWaiting());
    EXPECT_EQ(Price("smallPack"), "");
    ASSERT_TRUE(Driver().RunUntil([&] { return Price("smallPack") == "$0.99"; }, 240));
    EXPECT_EQ(Price("bigPack"), "$1.99");
    EXPECT_FALSE(Tile("bigPack")->IsWaiting());
}

// The shop over a level and the menu's no-ads button, in each shipped locale.
TEST_F(PurchasesFlowTest, TheShopAndTheNoAdsButtonSpeakEachLocale) {
    struct Case {
        std::string locale, hints, removeAds, noAds;
    };
    for (const Case& c : {Case{"en", "20 Hints", "Remove ads", "No ads"},
                          Case{"de", "20 Tipps", "Werbung entfernen", "Keine Werbung"}}) {
        SCOPED_TRACE(c.locale);
        app = std::make_unique<testing::AppContextFixture>();
        productsDelayMs = 8000;
        ReturningPlayer(2);
        app->store->SetString("Local", c.locale);
        Start();
        Driver().RunFor(400);
        auto* label = Object("label", "noAdsButton");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetComponent<engine::ui::Text>()->GetText(), c.noAds);
        Shot("main_menu_no_ads_" + c.locale);

        EnterLevel();
        OpenShop();
        Driver().RunFor(400);
        EXPECT_EQ(Tile("smallPack")->offerText->GetSceneObject().GetComponent<engine::ui::Text>()->GetText(), c.hints);
        EXPECT_EQ(Tile("adsTile")->offerText->GetSceneObject().GetComponent<engine::ui::Text>()->GetText(),
                  c.removeAds);
        EXPECT_TRUE(Tile("smallPack")->IsWaiting());
        Shot("hint_shop_waiting_" + c.locale);
        ASSERT_TRUE(Driver().RunUntil([&] { return Price("smallPack") == "$0.99"; }, 600));
        Driver().RunFor(300);
        Shot("hint_shop_" + c.locale);

        Buy("adsTile");
        Tap("closeButton", "HintShopDialog");
        ASSERT_TRUE(Driver().RunUntil([&] { return !ShopShown(); }, 120));
        machine->Enter<app::states::MainMenuState>();
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::MainMenuScreen>(); }, 300));
        Driver().RunFor(600);
        EXPECT_EQ(Object("noAdsButton", "MainMenuScreen"), nullptr);
        Shot("main_menu_ads_removed_" + c.locale);
        ReleaseHandles();
        Driver().RunFrames(30);
    }
}

}  // namespace
}  // namespace tessaline::services::ads
