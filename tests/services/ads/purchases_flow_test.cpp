// Purchases in the running game: the hint shop's tiles with the store's prices, the packs' hints, the no-ads
// button, pending, failed and unverified orders, a purchase cut by a kill, the shop without a network, the
// purchase reports, and the restore of purchases.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/content/screen_keys.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/ads/i_iap_manager.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/input/event_system.hpp"
#include "support/services/recording_ads_front.hpp"
#include "services/ads/mediation/ad_screen_host.hpp"
#include "services/ads/purchases/hint_shop_dialog.hpp"
#include "services/ads/purchases/iap_products.hpp"
#include "services/ads/purchases/no_ads_button.hpp"
#include "services/ads/purchases/restore_purchases_button.hpp"
#include "support/analytics/analytics_recorder.hpp"
#include "support/composition/ads_flow_fixture.hpp"

namespace tessaline::services::ads {
namespace {

namespace keys = app::content::screen_keys;
using platform::sdk::store::PurchaseOutcome;

// Drives the running game against a scripted store and checks what a purchase changes: the hint
// count, the removal of ads, the look of the tiles, the analytics reports and the confirmations
// sent back to the store. A test prepares a player, calls Start(), sets how the store behaves,
// then buys through a tile with Buy() or directly with BuyFromTheStore(). Both wait for the
// PurchaseState signal, which also comes for purchases that failed, so the outcome has to be
// checked separately. Restarts and kills that keep the files then show whether a grant was saved
// and given exactly once.
class PurchasesFlowTest : public testing::AdsFlowFixture {
protected:
    // Waits up to 300 frames for the dialog to exist, then two more before anything is read from
    // it. A failed ASSERT leaves only this helper and not the test that called it, so the lines
    // after OpenShop() still run.
    void OpenShop() {
        screens->ShowScreen<keys::HintShopDialog>(false);
        ASSERT_TRUE(Driver().RunUntil([&] { return Find<HintShopDialog>() != nullptr; }, 300));
        Driver().RunFrames(2);
    }
    // Looks only under the hint shop dialog and gives null when the object is not found there.
    // Tests that dereference the result directly rely on the shop being open.
    IAPProductView* Tile(const std::string& name) {
        auto* o = Object(name, "HintShopDialog");
        return o ? o->GetComponent<IAPProductView>() : nullptr;
    }
    // Reads the price as the player would see it: a missing tile, a missing label and a label
    // hidden in the hierarchy all give an empty string. That is why a tile still waiting for its
    // price compares equal to "".
    std::string Price(const std::string& tile) {
        auto* view = Tile(tile);
        if (!view || !view->priceText || !view->priceText->GetSceneObject().IsActiveInHierarchy()) return {};
        return view->priceText->GetText();
    }
    bool ShopShown() { return screens->IsScreenShown<keys::HintShopDialog>(); }
    bool NoticeShown() { return screens->IsScreenShown<keys::CheckInternetConnectionDialog>(); }
    // Buys through the tile and waits until the purchase ended.
    void Buy(const std::string& tile) {
        // The recording starts before the tap, so a purchase that ends quickly is not missed.
        // Waiting for the size to grow past its earlier value accepts any outcome, failed and
        // cancelled included.
        auto purchases = Record<app::signals::GameplaySignal::PurchaseState>();
        const auto before = purchases->size();
        Tap("buyButton", tile);
        ASSERT_TRUE(Driver().RunUntil([&] { return purchases->size() > before; }, 300)) << tile;
        Driver().RunFrames(3);
    }
    bool AdsRemoved() { return app->Container().Resolve<app::ports::ads::IAdsEventsProvider>()->IsAdsRemoved(); }
    // Buys straight through the store (a product without a tile) and waits until the purchase ended.
    void BuyFromTheStore(const std::string& productId) {
        // Here the first recorded signal ends the wait. The call goes to the store and not through
        // a button, which suits products the shop has no tile for, such as the dictionary pack.
        auto purchases = Record<app::signals::GameplaySignal::PurchaseState>();
        store->Purchase(productId);
        ASSERT_TRUE(Driver().RunUntil([&] { return !purchases->empty(); }, 300)) << productId;
        Driver().RunFrames(3);
    }
    // The search includes inactive objects, because the button is hidden in the menu and an
    // ordinary search would not return it. Null means that the scene holds none.
    RestorePurchasesButton* RestoreButton() {
        auto found = Scene().FindObjectsOfType<RestorePurchasesButton>(true);
        return found.empty() ? nullptr : found.front();
    }
    bool InputOn() { return engine::input::EventSystem::For(Scene()).IsEnabled(); }
};

TEST_F(PurchasesFlowTest, TheShopShowsTheStorePricesAndThePacksAddTheirHints) {
    ReturningPlayer(2);
    Start();
    const int hints = user->GetBoosterCount();
    OpenShop();
    EXPECT_EQ(Price("smallPack"), "$0.99");
    EXPECT_EQ(Price("bigPack"), "$1.99");
    EXPECT_EQ(Price("adsTile"), "$3.99");

    // Tapped directly and not through Buy(), which returns only after the purchase ended and would
    // be too late to see the waiting look.
    Tap("buyButton", "smallPack");
    EXPECT_TRUE(Tile("smallPack")->IsWaiting());  // the waiting look while the store works
    ASSERT_TRUE(Driver().RunUntil([&] { return user->GetBoosterCount() == hints + 20; }, 300));
    Driver().RunFrames(3);
    EXPECT_FALSE(Tile("smallPack")->IsWaiting());
    Buy("bigPack");
    // 20 hints from the small pack and 50 from the big one make 70 over the starting count.
    EXPECT_EQ(user->GetBoosterCount(), hints + 70);
    EXPECT_FALSE(AdsRemoved());
    // Each transaction is confirmed to the store once its grant was saved.
    EXPECT_EQ(Records("store", "ConfirmPendingPurchase").size(), 2u);

    // The new run has to read the count back from the saved files, so this fails if the grants
    // lived only in memory.
    RestartKeepingFiles();
    EXPECT_EQ(user->GetBoosterCount(), hints + 70);
}

TEST_F(PurchasesFlowTest, APendingOrderIsGrantedOnceWhenItCompletesLater) {
    ReturningPlayer(2);
    Start();
    // The next purchase is answered as pending first and completes later by itself, so the game
    // hears of the same order twice: 20 hints on the first message, none on the second.
    store->purchaseScript = {PurchaseOutcome::Pending};
    const int hints = user->GetBoosterCount();
    OpenShop();
    Buy("smallPack");
    EXPECT_EQ(user->GetBoosterCount(), hints + 20);  // granted on the pending order
    ASSERT_TRUE(Driver().RunUntil([&] { return Records("store", "PurchaseComplete").size() == 1; }, 300));
    Driver().RunFrames(3);
    EXPECT_EQ(user->GetBoosterCount(), hints + 20);  // and not again on its completion

    RestartKeepingFiles();
    // Leaves a second for a repeated delivery after the restart. Without the wait, a late double
    // grant would go unnoticed.
    Driver().RunFor(1000);
    EXPECT_EQ(user->GetBoosterCount(), hints + 20);
}

TEST_F(PurchasesFlowTest, AFailedOrCancelledPurchaseChangesNothingAndBringsThePriceBack) {
    for (auto outcome : {PurchaseOutcome::Failed, PurchaseOutcome::Cancelled}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        // Each outcome gets its own application, so that hints, files and store records of one
        // pass cannot affect the next.
        app = std::make_unique<testing::AppContextFixture>();
        ReturningPlayer(2);
        Start();
        store->purchaseScript = {outcome};
        const int hints = user->GetBoosterCount();
        const std::string saved = app->store->GetString("user");
        OpenShop();
        // Both kinds of product are tried, one that grants hints and one that removes ads, since
        // each has its own effect to leave undone.
        Buy("bigPack");
        Buy("adsTile");
        EXPECT_EQ(user->GetBoosterCount(), hints);
        EXPECT_FALSE(AdsRemoved());
        EXPECT_EQ(Price("bigPack"), "$1.99");
        EXPECT_EQ(Price("adsTile"), "$3.99");
        EXPECT_FALSE(NoticeShown());  // online: no connection notice
        // A confirmation tells the store that the goods were handed over, so none may be sent for
        // an order that granted nothing.
        EXPECT_TRUE(Records("store", "ConfirmPendingPurchase").empty());
        // The next pass replaces the application, so the handles into this one are let go first
        // and some frames run before it is destroyed.
        ReleaseHandles();
        Driver().RunFrames(30);
    }
}

TEST_F(PurchasesFlowTest, APurchaseTheStoreDidNotVerifyIsNotGranted) {
    ReturningPlayer(2);
    Start();
    // The store still completes the orders, but marks them as not verified. The game has to end
    // the purchase on screen while granting, reporting and confirming nothing.
    store->verified = false;
    testing::AnalyticsRecorder analytics(app->Container());
    const int hints = user->GetBoosterCount();
    OpenShop();
    Buy("smallPack");
    Buy("adsTile");
    EXPECT_EQ(user->GetBoosterCount(), hints);
    EXPECT_FALSE(AdsRemoved());
    EXPECT_EQ(Price("smallPack"), "$0.99");  // the purchase ended: the tile shows its price again
    EXPECT_EQ(analytics.Count("g_inapp_buy_hints"), 0);
    EXPECT_EQ(analytics.Count("af_purchase"), 0);
    EXPECT_TRUE(Records("store", "ConfirmPendingPurchase").empty());

    // Delivered again at the next start, and still not granted.
    RestartKeepingFiles();
    Driver().RunFor(1000);
    // Two deliveries in the first run and the same two again after the restart make four, as the
    // records carry over. Orders that were never confirmed keep coming back.
    EXPECT_EQ(Records("store", "PurchaseComplete").size(), 4u);
    EXPECT_EQ(user->GetBoosterCount(), hints);
    EXPECT_FALSE(AdsRemoved());
}

// What each purchase reports, from the menu and over a level, and that the purchase's end is announced after
// its two reports.
TEST_F(PurchasesFlowTest, EachPurchaseIsReportedWithItsOfferAndLevelBeforeItsEndIsAnnounced) {
    using Json = nlohmann::ordered_json;
    ReturningPlayer(2);
    Start();
    testing::AnalyticsRecorder analytics(app->Container());
    std::vector<std::pair<int, int>> reportsAtEnd;  // (g_inapp_buy_hints, af_purchase) sent when each purchase ended
    // The counts are taken inside the signal's handler, at the moment the end is announced. A
    // report sent only afterwards would leave its number one too low in that pair.
    subscriptions.push_back(bus->Subscribe<app::signals::GameplaySignal::PurchaseState>(
        [&] { reportsAtEnd.emplace_back(analytics.Count("g_inapp_buy_hints"), analytics.Count("af_purchase")); }));
    const int hints = user->GetBoosterCount();
    // Builds the expected offer report. Numbers travel as text, and level_order stays "2" because
    // the player's progress does not move during this test. The ordered JSON keeps the keys in the
    // order written here.
    const auto bought = [&](const std::string& offer, const std::string& levelId, int counter) {
        return Json{{"level_order", "2"},
                    {"level_id", levelId},
                    {"offer_type", offer},
                    {"offer_counter", std::to_string(counter)}};
    };
    // Builds the expected payment report: the price is plain text without a currency sign,
    // af_validated is a real boolean, and the quantity of one is written with five decimals.
    const auto paid = [](const std::string& product, const std::string& revenue) {
        return Json{{"af_currency", "USD"},
                    {"af_content_id", product},
                    {"af_revenue", revenue},
                    {"af_validated", false},
                    {"af_quantity", "1.00000"}};
    };

    // From the menu: no level loaded.
    OpenShop();
    // Asserted before the reads below, which dereference the result.
    ASSERT_TRUE(analytics.Last("g_shop_show"));
    EXPECT_EQ(analytics.Last("g_shop_show")->Text("placement"), "Main");
    EXPECT_EQ(analytics.Last("g_shop_show")->Text("level_order"), "2");
    Buy("bigPack");
    EXPECT_EQ(user->GetBoosterCount(), hints + 50);
    // With no level loaded the level id is sent as an empty string and not left out. The offer
    // counter starts at 1.
    EXPECT_EQ(analytics.Last("g_inapp_buy_hints")->parameters, bought("BigPack", "", 1));
    EXPECT_EQ(analytics.Last("af_purchase")->parameters, paid(kBigPackProductId, "1.99"));
    Tap("closeButton", "HintShopDialog");
    ASSERT_TRUE(Driver().RunUntil([&] { return !ShopShown(); }, 120));

    // Over a default level: the level id of the saved progress.
    EnterLevel();
    // Taken from the loader once the level is entered, so the expected reports follow whichever
    // level was loaded.
    const std::string levelId = loader->LevelInfo()->Id();
    OpenShop();
    EXPECT_EQ(analytics.Last("g_shop_show")->Text("placement"), "Level");
    EXPECT_EQ(analytics.Last("g_shop_show")->Text("level_id"), levelId);
    Buy("smallPack");
    EXPECT_EQ(user->GetBoosterCount(), hints + 70);
    // The counter runs on across screens and products: this is the second purchase, hence 2, and
    // the hints are now 50 + 20 = 70.
    EXPECT_EQ(analytics.Last("g_inapp_buy_hints")->parameters, bought("SmallPack", levelId, 2));
    EXPECT_EQ(analytics.Last("af_purchase")->parameters, paid(kSmallPackProductId, "0.99"));

    // The dictionary pack grants nothing; a product outside the table only reports the payment.
    BuyFromTheStore(kDictionaryPackProductId);
    EXPECT_EQ(user->GetBoosterCount(), hints + 70);
    EXPECT_EQ(analytics.Last("g_inapp_buy_hints")->parameters, bought("DictionaryPack", levelId, 3));
    EXPECT_EQ(analytics.Last("af_purchase")->parameters, paid(kDictionaryPackProductId, "2.99"));
    // Handed straight to the manager as if the store had delivered it, since the product is not
    // one of the game's own. Its numeric price 5 is reported as "5", and the localized text "5,00
    // €" is not used.
    app->Container().Resolve<app::ports::ads::IIAPManager>()->OnPurchaseComplete(
        {"com.quorvel.tessaline.other", "EUR", 5, "5,00 €", "TX-other", true}, false);
    Driver().RunFrames(3);
    EXPECT_EQ(analytics.Count("g_inapp_buy_hints"), 3);
    EXPECT_EQ(analytics.Last("af_purchase")->parameters, (Json{{"af_currency", "EUR"},
                                                               {"af_content_id", "com.quorvel.tessaline.other"},
                                                               {"af_revenue", "5"},
                                                               {"af_validated", false},
                                                               {"af_quantity", "1.00000"}}));
    EXPECT_EQ(user->GetBoosterCount(), hints + 70);
    EXPECT_FALSE(AdsRemoved());

    // The no-ads button on the menu (the level left stays loaded: its id is reported).
    Tap("closeButton", "HintShopDialog");
    ASSERT_TRUE(Driver().RunUntil([&] { return !ShopShown(); }, 120));
    machine->Enter<app::states::MainMenuState>();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::MainMenuScreen>(); }, 300));
    Driver().RunFor(300);
    Tap("noAdsButton", "MainMenuScreen");
    ASSERT_TRUE(analytics.Last("g_noads_button"));
    EXPECT_EQ(analytics.Last("g_noads_button")->parameters, (Json{{"level_order", "2"}}));
    // Three known products and the unknown one have already reported four payments, so the no-ads
    // purchase is the fifth.
    ASSERT_TRUE(Driver().RunUntil([&] { return analytics.Count("af_purchase") == 5; }, 300));
    Driver().RunFrames(3);
    EXPECT_TRUE(AdsRemoved());
    // The offer counter is 5 although this is only the fourth offer report: the unknown product
    // sent no such report but still counted as a purchase.
    EXPECT_EQ(analytics.Last("g_inapp_buy_hints")->parameters, bought("Ads", levelId, 5));
    EXPECT_EQ(analytics.Last("af_purchase")->parameters, paid(kNoAdsProductId, "3.99"));

    // Every purchase ended after both of its reports (the unknown product after its payment only).
    EXPECT_EQ(reportsAtEnd, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {3, 4}, {4, 5}}));
}

TEST_F(PurchasesFlowTest, NoAdsRemovesTheButtonAndTheInterstitialsAtOnceAndAfterARestart) {
    ReturningPlayer(2);
    Start();
    auto ads = app->Container().Resolve<tessaline::testing::RecordingAdsFront>();
    ASSERT_NE(Object("noAdsButton", "MainMenuScreen"), nullptr);
    // Recorded before the tap, so the signal is caught even if it is sent before the wait below
    // ends.
    auto removed = Record<app::signals::RemoveAdsSignal>();

    Tap("noAdsButton", "MainMenuScreen");
    auto* button = Find<NoAdsButton>();
    ASSERT_NE(button, nullptr);
    // Checked right after the tap, while the store has not answered: the button swaps its normal
    // look for the buying one.
    EXPECT_TRUE(button->IsSpinning());
    EXPECT_NE(Object("buying", "noAdsButton"), nullptr);
    EXPECT_EQ(Object("normal", "noAdsButton"), nullptr);
    ASSERT_TRUE(Driver().RunUntil([&] { return AdsRemoved(); }, 300));
    Driver().RunFrames(2);
    EXPECT_FALSE(removed->empty());
    EXPECT_EQ(Object("noAdsButton", "MainMenuScreen"), nullptr);

    // No interstitial is shown any more.
    auto shown = ads->ShowInterstitialAsync(app::ports::ads::InterstitialPlacement::EventStart, false);
    Driver().RunFrames(2);
    EXPECT_EQ(ads->Overlay(), nullptr);
    // The call has to complete even though nothing is shown, otherwise whoever awaits the
    // interstitial would never go on.
    ASSERT_TRUE(shown.IsCompleted());

    // Drops this test's share of the old application's service before the restart replaces that
    // application.
    ads.reset();
    RestartKeepingFiles();
    EXPECT_TRUE(AdsRemoved());
    Driver().RunFrames(3);
    EXPECT_EQ(Object("noAdsButton", "MainMenuScreen"), nullptr);
    OpenShop();
    // Once ads are removed the shop puts another object in the tile's place, so both sides of the
    // swap are checked.
    EXPECT_EQ(Object("adsTile", "HintShopDialog"), nullptr);
    EXPECT_NE(Object("adsDisabled", "HintShopDialog"), nullptr);
}

// The real banner: bought away at once, and not shown again after a restart.
TEST_F(PurchasesFlowTest, NoAdsTakesTheBannerAwayAtOnceAndAfterARestart) {
    // Past the banner's start level.
    ReturningPlayer(4);
    Start();
    auto host = app->Container().Resolve<mediation::AdScreenHost>();
    // The banner must really appear first, otherwise its absence after the purchase would prove
    // nothing.
    ASSERT_TRUE(Driver().RunUntil([&] { return host->BannerStrip() != nullptr; }, 60 * 5));

    Tap("noAdsButton", "MainMenuScreen");
    ASSERT_TRUE(Driver().RunUntil([&] { return AdsRemoved(); }, 300));
    Driver().RunFrames(2);
    EXPECT_EQ(host->BannerStrip(), nullptr);

    host.reset();
    RestartKeepingFiles();
    host = app->Container().Resolve<mediation::AdScreenHost>();
    // The wait is expected to run out: in the same 300 frames that were enough for the banner
    // before the purchase, it must not appear.
    EXPECT_FALSE(Driver().RunUntil([&] { return host->BannerStrip() != nullptr; }, 60 * 5));
    host.reset();
}

TEST_F(PurchasesFlowTest, APurchaseCutByAKillIsGrantedOnceAtTheNextStart) {
    ReturningPlayer(2);
    Start();
    store->purchaseDelayMs = 5000;  // charged now, answered later
    const int hints = user->GetBoosterCount();
    OpenShop();
    Tap("buyButton", "smallPack");
    // 300 ms is far below the 5000 ms delay, so the order has reached the store but no answer has
    // come back. The two assertions below confirm that state before the kill.
    Driver().RunFor(300);
    ASSERT_EQ(Records("store", "Purchase").size(), 1u);
    ASSERT_EQ(user->GetBoosterCount(), hints);

    KillAndStart();
    ASSERT_TRUE(Driver().RunUntil([&] { return user->GetBoosterCount() == hints + 20; }, 300));
    // The grant has already arrived; this extra second would reveal a second one.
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
        // Read before another frame runs, because the confirmation in a later frame changes this
        // file. The braces close the stream before the same path is written again.
        std::ifstream in(kept);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    Driver().RunFrames(1);  // the save of the grant
    // This is the key-value store holding the player's save, not the purchase store. Its writes
    // finish in the background, and the kill must not come before the grant is on disk.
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
    // Cut after the start and before the shop opens, so the shop itself has to notice that the
    // network is gone.
    reachability->reachable = false;
    OpenShop();
    for (const char* tile : {"smallPack", "bigPack", "adsTile"}) EXPECT_TRUE(Tile(tile)->IsWaiting()) << tile;
    EXPECT_EQ(Tile("smallPack")->offerText->GetSceneObject().GetComponent<engine::ui::Text>()->GetText(), "20 Hints");
    ASSERT_TRUE(Driver().RunUntil([&] { return NoticeShown(); }, 30));  // 100 ms after opening
    EXPECT_TRUE(ShopShown());
    Tap("cancel", "CheckInternetConnectionDialog");
    ASSERT_TRUE(Driver().RunUntil([&] { return !NoticeShown(); }, 120));
    // Buying while offline brings the notice up again and sends nothing to the store, as the empty
    // record list below shows.
    Tap("buyButton", "bigPack");
    Driver().RunFor(300);
    EXPECT_TRUE(NoticeShown());
    EXPECT_TRUE(Records("store", "Purchase").empty());
}

TEST_F(PurchasesFlowTest, TilesWaitForPricesTheStoreHasNotGivenYet) {
    // Set before Start(), so the shop opens well inside the three seconds in which the store has
    // no prices to give.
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

// The menu's restore button stays hidden; where a click restores (Apple platforms), ads go only when the no-ads
// product is among the restored transactions, and the pointer input is off until the store answered.
TEST_F(PurchasesFlowTest, ARestoreRemovesAdsOnlyWhenTheNoAdsProductIsRestored) {
    struct Case {
        const char* bought;  // on the first device; none: nothing
        bool adsRemoved;
    };
    for (const Case& k : {Case{nullptr, false}, Case{kDictionaryPackProductId, false}, Case{kNoAdsProductId, true}}) {
        SCOPED_TRACE(k.bought ? k.bought : "nothing");
        app = std::make_unique<testing::AppContextFixture>();
        ReturningPlayer(2);
        Start();
        if (k.bought) {
            // As a kept product the dictionary pack comes back in the restore. That case shows
            // that a restored transaction alone does not remove ads; it has to be the no-ads
            // product.
            for (auto& product : store->catalogue)  // kept by the store, as the no-ads product is
                if (product.id == kDictionaryPackProductId) product.consumable = false;
            BuyFromTheStore(k.bought);
        }
        StartOnANewDevice();
        // The new device knows nothing of the earlier purchase, so any removal seen later comes
        // from the restore.
        ASSERT_FALSE(AdsRemoved());
        auto* restore = RestoreButton();
        ASSERT_NE(restore, nullptr);
        EXPECT_FALSE(restore->GetSceneObject().IsActiveInHierarchy());
        // Recorded only now, so that the signal from the purchase on the first device is not
        // counted.
        auto removed = Record<app::signals::RemoveAdsSignal>();

        restore->applePlatform = true;
        restore->OnClick();
        EXPECT_FALSE(InputOn());
        ASSERT_TRUE(Driver().RunUntil([&] { return !Records("store", "TransactionsRestored").empty(); }, 300));
        // A record without a count reads as -1, which matches neither expected value.
        EXPECT_EQ(Records("store", "TransactionsRestored").front().value("count", -1), k.bought ? 1 : 0);
        EXPECT_TRUE(InputOn());
        Driver().RunFrames(3);
        EXPECT_EQ(AdsRemoved(), k.adsRemoved);
        EXPECT_EQ(removed->empty(), !k.adsRemoved);
        EXPECT_EQ(Object("noAdsButton", "MainMenuScreen") == nullptr, k.adsRemoved);
        ReleaseHandles();
        Driver().RunFrames(30);
    }
}

TEST_F(PurchasesFlowTest, ARestoreTheStoreDoesNotAnswerGivesTheInputBackAfterTenSeconds) {
    ReturningPlayer(2);
    Start();
    auto* restore = RestoreButton();
    ASSERT_NE(restore, nullptr);
    restore->applePlatform = false;  // elsewhere a click does nothing
    restore->OnClick();
    Driver().RunFrames(3);
    EXPECT_TRUE(Records("store", "RestoreTransactions").empty());
    EXPECT_TRUE(InputOn());

    // Much longer than the ten-second limit, so only the time limit can turn the input back on. At
    // 9.5 s it is still off, at 10.5 s it is on again.
    store->purchaseDelayMs = 60000;
    restore->applePlatform = true;
    restore->OnClick();
    EXPECT_EQ(Records("store", "RestoreTransactions").size(), 1u);
    Driver().RunFor(9500);
    EXPECT_FALSE(InputOn());
    Driver().RunFor(1000);
    EXPECT_TRUE(InputOn());
    EXPECT_FALSE(AdsRemoved());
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
        // Long enough to keep the tiles waiting while the menu is checked and a level is entered,
        // so the waiting look can be captured in each language.
        productsDelayMs = 8000;
        ReturningPlayer(2);
        // Stored before Start(), so the first screen already comes up in this language.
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

        // Bought in each locale so that the menu without its no-ads button can be captured as
        // well.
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
