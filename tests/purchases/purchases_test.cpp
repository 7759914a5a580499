// Coin packs bought from the real level scene's hint popup through the local store and its sheet:
// crediting, the ad-free switch, cancelled, declined and repeated deliveries, store start-up and prices.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "../hints/hints_world.h"
#include "data/save_manager.h"
#include "engine/core/log.h"
#include "engine/io/file_faults.h"
#include "engine/io/file_util.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/render/frame.h"
#include "engine/ui/ui_system.h"
#include "platform/store/local_store.h"
#include "purchases/iap.h"
#include "purchases/register_purchases_components.h"
#include "support/expected_errors.h"

namespace {

const char* kPackPath[] = {"", "Canvas/HintsPopup/IAPbuttons/pack1", "Canvas/HintsPopup/IAPbuttons/pack2",
                           "Canvas/HintsPopup/IAPbuttons/pack3"};

class PurchasesTest : public ::testing::Test {
 protected:
  PurchasesTest() {
    Fresh();
  }
  ~PurchasesTest() override {
    world_.reset();
    IAP::ResetStatics();
  }

  // A new program run: a fresh store (stocked from the settings at boot unless a test stocks it) and a
  // fresh world in its own data folder.
  void Fresh() {
    world_.reset();
    IAP::ResetStatics();
    auto local = std::make_unique<platform::LocalStore>();
    store = local.get();
    platform::StoreService::Install(std::move(local));
    world_.emplace();
    RegisterPurchasesComponents();  // the hints world leaves the purchase controller out; here it is the subject
    IAP::bannerKill = [this] { ++bannerKills; };
    world().configure = [this](DataManager& d) {
      d.adsSettings->price1 = "0.99";
      d.adsSettings->price2 = "2.99";
      d.adsSettings->price3 = "5.99";
      if (settings) settings(*d.adsSettings);
    };
  }
  HintsWorld& world() { return *world_; }

  // Boots, opens a level and the hint popup; the store has answered by then.
  DataManager* OpenPopup() {
    DataManager* data = world().Boot({{"Animals", {{"cat"}, {"dog"}}}});
    if (!data) return nullptr;
    world().Open("Animals");
    world().OpenHints();
    return data;
  }
  void TapPack(int pack) {
    HintPopup* popup = engine::GameObject::FindObjectOfType<HintPopup>(true);
    if (popup->IAPbuttons && !popup->IAPbuttons->gameObject().activeSelf()) world().Tap("Canvas/HintsPopup/IAPbutton");
    world().Tap(kPackPath[pack]);
  }
  void Tap(const std::string& path) { world().Tap(path); }
  void Frames(int n = 4) { world().loop.RunFrames(n); }
  nlohmann::ordered_json StoreDump() { return world().Dump()["store"]; }
  nlohmann::ordered_json IapDump() { return world().Dump()["iap"]; }
  static int SavedCoins(DataManager* data) { return SaveManager(data->path).GetCoins(); }

  // The game starts again on the same data folder: the record, the ledger and the stored settings as
  // they are on disk, a new store that brings back the purchases it holds unfinished, a new controller.
  void Restart(DataManager* data) { NewStoreRun(data, true); }
  // A new store object and controller on the same data folder; `reload` also drops what the game held
  // in memory, as a new process would.
  void NewStoreRun(DataManager* data, bool reload) {
    if (IAP::instance) engine::GameObject::Destroy(IAP::instance);
    Frames(1);
    IAP::ResetStatics();
    if (reload) {
      engine::StoredSettings::Reload();
      data->InitializeSaveData();
    }
    auto local = std::make_unique<platform::LocalStore>();
    local->SetCatalogue({{"com.quellmor.stellapix.pack1", "3000 Coins", "$0.99"}});
    store = local.get();
    platform::StoreService::Install(std::move(local));
    data->gameObject().AddComponent<IAP>();
    Frames();
  }
  // Two starts of the game later the balance, on disk too, is `paid`, and the store holds nothing open.
  void ExpectPaidOnceOverTwoStarts(DataManager* data, int paid) {
    Restart(data);
    EXPECT_EQ(data->coins, paid);
    EXPECT_EQ(SavedCoins(data), paid);
    EXPECT_EQ(StoreDump()["unfinished"], 0);
    Restart(data);
    EXPECT_EQ(data->coins, paid) << "paid exactly once";
  }
  // Pack 1 bought from the popup: the store holds the transaction once "Buy" is tapped.
  void BuyPackOne() {
    TapPack(1);
    Tap("StoreSheet/Sheet/Buy");
  }
  static bool SavedAds(DataManager* data) { return SaveManager(data->path).GetAds(); }
  // `act` runs in a process that "dies" after `landed` file steps: later writes never reach the disk.
  static void CrashAfter(int landed, const std::function<void()>& act) {
    engine::LogCapture log;  // writes after the crash point fail
    engine::file_faults::CrashAfter(landed);
    act();
    engine::file_faults::Clear();
  }

  std::optional<HintsWorld> world_;
  platform::LocalStore* store = nullptr;
  std::function<void(AdsIapSettings&)> settings;
  int bannerKills = 0;
};

TEST_F(PurchasesTest, EachPackShowsTheSheetAndPaysItsCoinsOnlyWhenBought) {
  struct Case {
    int pack;
    const char* title;
    const char* price;
    int coins;
  };
  for (const Case& c : {Case{1, "3000 Coins", "$0.99", 3000}, Case{2, "10000 Coins", "$2.99", 10000},
                        Case{3, "25000 Coins", "$5.99", 25000}}) {
    SCOPED_TRACE(c.pack);
    Fresh();
    DataManager* data = OpenPopup();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(IapDump()["initialized"].get<bool>());
    const int before = data->coins;
    TapPack(c.pack);

    auto sheet = StoreDump();
    ASSERT_TRUE(sheet["sheetOpen"].get<bool>());
    EXPECT_EQ(sheet["sheetTitle"], c.title);
    EXPECT_EQ(sheet["sheetPrice"], c.price);
    EXPECT_EQ(IapDump()["pending"], IapDump()["products"][c.pack - 1]["id"]);
    Frames(10);
    EXPECT_EQ(data->coins, before) << "nothing is paid while the player decides";

    world().mixer().Clear();
    Tap("StoreSheet/Sheet/Buy");
    Frames();
    EXPECT_FALSE(StoreDump()["sheetOpen"].get<bool>());
    EXPECT_EQ(data->coins, before + c.coins);
    Frames(60);  // the coin sound comes as the flying coins reach the counter
    EXPECT_EQ(world().mixer().PlayCount("coins"), 1);
    EXPECT_EQ(data->coins, before + c.coins) << "the flight credits nothing more";
    EXPECT_TRUE(IapDump()["pending"].is_null());
    EXPECT_EQ(StoreDump()["unfinished"], 0) << "reported complete";
    EXPECT_EQ(SavedCoins(data), before + c.coins) << "paid coins are on disk at once";
    EXPECT_TRUE(data->IsAdsAllowed());
    EXPECT_EQ(bannerKills, 0);
    world().BackKey();
  }
}

TEST_F(PurchasesTest, CancelledOrDeclinedPurchasesPayNothingAndTheNextOneStillWorks) {
  DataManager* data = OpenPopup();
  ASSERT_NE(data, nullptr);
  const int before = data->coins;
  enum class Way { CancelButton, CancelNext, FailNext };
  for (Way way : {Way::CancelButton, Way::CancelNext, Way::FailNext}) {
    SCOPED_TRACE(static_cast<int>(way));
    store->cancelNext = way == Way::CancelNext;
    store->failNext = way == Way::FailNext;
    TapPack(1);
    EXPECT_EQ(StoreDump()["sheetOpen"].get<bool>(), way == Way::CancelButton);
    if (way == Way::CancelButton) Tap("StoreSheet/Sheet/Cancel");
    Frames();
    EXPECT_FALSE(StoreDump()["sheetOpen"].get<bool>());
    EXPECT_EQ(data->coins, before);
    EXPECT_TRUE(IapDump()["pending"].is_null());
    EXPECT_TRUE(world().Dump()["hintPopup"]["active"].get<bool>()) << "the player is back in the popup";
  }
  TapPack(1);
  Tap("StoreSheet/Sheet/Buy");
  Frames();
  EXPECT_EQ(data->coins, before + 3000);
}

TEST_F(PurchasesTest, ATransactionDeliveredTwiceIsPaidOnce) {
  DataManager* data = OpenPopup();
  ASSERT_NE(data, nullptr);
  const int before = data->coins;
  store->deliverTwiceNext = true;
  TapPack(2);
  engine::LogCapture log;
  Tap("StoreSheet/Sheet/Buy");
  Frames();
  EXPECT_EQ(data->coins, before + 10000);
  EXPECT_TRUE(log.Contains("was credited before", engine::LogLevel::Warning));
  EXPECT_EQ(StoreDump()["unfinished"], 0) << "the duplicate is completed too, or it would come back";

  // A second, separate purchase of the same pack is a new transaction and is paid.
  TapPack(2);
  Tap("StoreSheet/Sheet/Buy");
  Frames();
  EXPECT_EQ(data->coins, before + 20000);
}

TEST_F(PurchasesTest, OnePackBuysFromTheMainButtonAndCanSwitchAdsOff) {
  settings = [](AdsIapSettings& a) {
    a.ProductIDConsumable2 = "";
    a.ProductIDConsumable3 = "";
    a.disableAdsOnPurchase = true;
  };
  DataManager* data = OpenPopup();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(IapDump()["products"].size(), 1u);
  EXPECT_EQ(engine::GameObject::FindGlobal("Canvas/HintsPopup/IAPbutton/howmuch")->GetComponent<engine::Text>()->text,
            "0.99 $  +3000");
  const int before = data->coins;
  Tap("Canvas/HintsPopup/IAPbutton");
  ASSERT_TRUE(StoreDump()["sheetOpen"].get<bool>());
  Tap("StoreSheet/Sheet/Buy");
  Frames();
  EXPECT_EQ(data->coins, before + 3000);
  EXPECT_EQ(bannerKills, 1);
  EXPECT_FALSE(data->IsAdsAllowed());
  EXPECT_FALSE(SavedAds(data)) << "the ad-free flag is saved with the coins";
}

TEST_F(PurchasesTest, TheSheetCoversThePopupAndTakesItsTaps) {
  DataManager* data = OpenPopup();
  ASSERT_NE(data, nullptr);
  const int before = data->coins;
  TapPack(1);
  Tap("Canvas/HintsPopup/Panel/hint0");  // under the sheet's shade
  EXPECT_EQ(data->coins, before);
  EXPECT_EQ(LevelManager::infoTosave->lettersOppened, 0);
  EXPECT_TRUE(StoreDump()["sheetOpen"].get<bool>());

  // The sheet is drawn over the game: its Buy button's green is on screen.
  engine::UiSystem::Render();
  const engine::Frame& frame = engine::UiSystem::frame();
  auto corners = engine::GameObject::FindGlobal("StoreSheet/Sheet/Buy")->GetComponent<engine::RectTransform>()->GetWorldCorners();
  int x = static_cast<int>((corners[0].x + corners[2].x) / 2) - 300;  // beside the caption
  int y = frame.height() - static_cast<int>((corners[0].y + corners[2].y) / 2);
  engine::Color32 px = frame.GetPixel(x, y);
  EXPECT_GT(px.g, px.r + 60);
  EXPECT_GT(px.g, px.b + 40);
}

TEST_F(PurchasesTest, RepeatingTheLastPackAndOverlappingPurchases) {
  DataManager* data = OpenPopup();
  ASSERT_NE(data, nullptr);
  IAP* iap = IAP::instance;
  ASSERT_NE(iap, nullptr);
  iap->BuyConsumable(0);
  EXPECT_FALSE(StoreDump()["sheetOpen"].get<bool>()) << "no pack chosen yet";

  TapPack(2);
  const int before = data->coins;
  iap->BuyConsumable(3);  // while the sheet is open: the store refuses the second one
  Frames();
  EXPECT_EQ(StoreDump()["sheetTitle"], "10000 Coins");
  Tap("StoreSheet/Sheet/Buy");
  Frames();
  EXPECT_EQ(data->coins, before + 10000) << "only the purchase the player saw";

  // Pack 3 was the last one chosen, refused or not.
  iap->BuyConsumable(0);
  EXPECT_EQ(StoreDump()["sheetTitle"], "25000 Coins");
  Tap("StoreSheet/Sheet/Buy");
  Frames();
  EXPECT_EQ(data->coins, before + 35000);
}

TEST_F(PurchasesTest, AnUnknownProductIsCompletedWithoutCredit) {
  DataManager* data = OpenPopup();
  ASSERT_NE(data, nullptr);
  const int before = data->coins;
  platform::Product other;
  other.definition.id = "com.quellmor.stellapix.PACK1";  // ordinal comparison: not pack 1
  EXPECT_EQ(IAP::instance->ProcessPurchase(other, "t-1"), platform::PurchaseProcessingResult::Complete);
  EXPECT_EQ(data->coins, before);
}

// Start-up: what is registered, a store that cannot start, and the store's prices.
TEST_F(PurchasesTest, StoreStartUp) {
  struct Case {
    const char* name;
    bool unavailable;
    bool console;
    bool thirdPack;
    bool priceForPack2;
    const char* warning;
    std::vector<std::string> prices;  // price1..3 afterwards
    std::string shownPrice1;          // on the fold-out's first pack
  };
  const std::vector<Case> cases = {
      {"configured prices", false, false, true, true, "OnInitialized: PASS", {"0.99", "2.99", "5.99"}, "0.99 $"},
      {"two packs", false, false, false, true, "OnInitialized: PASS", {"0.99", "2.99", "5.99"}, "0.99 $"},
      {"store prices", false, true, true, true, "OnInitialized: PASS", {"$0.99", "$2.99", "$5.99"}, "$0.99"},
      {"a store price missing", false, true, true, false, "Can not get prices from console while in Editor\n",
       {"$0.99", "2.99", "5.99"}, "$0.99"},
      {"store unavailable", true, false, true, true, "OnInitializeFailed InitializationFailureReason:PurchasingUnavailable",
       {"0.99", "2.99", "5.99"}, "0.99 $"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    store->unavailable = c.unavailable;
    if (!c.priceForPack2)
      store->SetCatalogue({{"com.quellmor.stellapix.pack1", "3000 Coins", "$0.99"},
                           {"com.quellmor.stellapix.pack2", "10000 Coins", ""},
                           {"com.quellmor.stellapix.pack3", "25000 Coins", "$5.99"}});
    settings = [&c](AdsIapSettings& a) {
      a.takePricesFromConsole = c.console;
      if (!c.thirdPack) a.ProductIDConsumable3 = "";
    };
    engine::LogCapture log;
    DataManager* data = OpenPopup();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(log.Contains(c.warning, engine::LogLevel::Warning));
    const AdsIapSettings& a = *data->adsSettings;
    EXPECT_EQ((std::vector<std::string>{a.price1, a.price2, a.price3}), c.prices);
    EXPECT_EQ(IapDump()["initialized"].get<bool>(), !c.unavailable);
    EXPECT_EQ(IapDump()["products"].size(), c.thirdPack ? 3u : 2u);

    HintPopup* popup = engine::GameObject::FindObjectOfType<HintPopup>(true);
    EXPECT_EQ(popup->buttons[6]->gameObject().activeSelf(), c.thirdPack);
    EXPECT_EQ(popup->buttons[4]->gameObject().GetComponentsInChildren<engine::Text>(true).at(0)->text, c.shownPrice1);

    const int before = data->coins;
    TapPack(1);
    EXPECT_EQ(StoreDump()["sheetOpen"].get<bool>(), !c.unavailable) << "an unstarted store sells nothing";
    if (!c.unavailable) Tap("StoreSheet/Sheet/Cancel");
    if (!c.thirdPack) {
      IAP::instance->BuyConsumable(3);
      EXPECT_FALSE(StoreDump()["sheetOpen"].get<bool>()) << "pack 3 is not registered";
    }
    Frames();
    EXPECT_EQ(data->coins, before);
    world().BackKey();
  }
}

}  // namespace

namespace {

// The game goes away between the player's "Buy" and the store's answer; the next runs of the store
// (a new store object on the same data folder) bring the purchase back until it is credited once.
TEST_F(PurchasesTest, APurchaseInterruptedByTheGameClosingIsPaidAtTheNextStartAndOnlyOnce) {
  DataManager* data = OpenPopup();
  ASSERT_NE(data, nullptr);
  const int before = data->coins;
  TapPack(1);
  Tap("StoreSheet/Sheet/Buy");
  ASSERT_EQ(StoreDump()["unfinished"], 1);
  platform::StoreService::Current().Detach(IAP::instance);  // the process dies before the answer
  Frames();
  EXPECT_EQ(data->coins, before);

  auto nextRun = [&] { NewStoreRun(data, false); };
  nextRun();
  EXPECT_EQ(data->coins, before + 3000);
  EXPECT_EQ(SavedCoins(data), before + 3000);
  nextRun();
  EXPECT_EQ(data->coins, before + 3000) << "completed: not delivered again";

  // The store did not hear "complete" for a purchase that was credited: it comes back, is not paid.
  const auto& settled = data->saveInstance->purchases.settled();
  ASSERT_EQ(settled.size(), 1u);
  const std::string credited = settled.front();
  ASSERT_TRUE(engine::WriteFileAtomic(platform::LocalStore::TransactionsPath(),
                                      R"([{"id":")" + credited + R"(","product":"com.quellmor.stellapix.pack1"}])"));
  engine::LogCapture log;
  nextRun();
  EXPECT_EQ(data->coins, before + 3000);
  EXPECT_TRUE(log.Contains("was credited before", engine::LogLevel::Warning));
  EXPECT_EQ(StoreDump()["unfinished"], 0);

}

// A store file the store cannot read is an error, kept aside with what it held, and never written
// over; the readable purchase in a partly broken file is paid once and the whole file is kept aside.
TEST_F(PurchasesTest, AnUnreadableTransactionsFileIsKeptAsideAndNoPurchaseInItIsLostOrPaidTwice) {
  test_support::ExpectedErrors expected{"store_transactions.json is unreadable", "unreadable entr"};
  test_support::ExpectedErrors expected_faults{"Could not write", "Store: could not write"};  // injected below
  DataManager* data = OpenPopup();
  ASSERT_NE(data, nullptr);
  const int before = data->coins;
  const std::string path = platform::LocalStore::TransactionsPath();

  const std::string broken = R"([{"id":"local-1-1","product":"com.quellmor.stellapix.pack1"})";
  ASSERT_TRUE(engine::WriteFileAtomic(path, broken));
  {
    engine::LogCapture log;
    NewStoreRun(data, false);
    EXPECT_TRUE(log.Contains("store_transactions.json is unreadable (not valid JSON); kept as " + path + ".corrupt",
                             engine::LogLevel::Error));
  }
  EXPECT_EQ(engine::ReadFile(path + ".corrupt"), broken);
  EXPECT_TRUE(IapDump()["initialized"].get<bool>());
  EXPECT_EQ(data->coins, before);
  BuyPackOne();
  Frames();
  EXPECT_EQ(data->coins, before + 3000);
  EXPECT_EQ(engine::ReadFile(path + ".corrupt"), broken) << "never written over";

  // Partly readable, and the rewrite of the readable part fails: the original stays where it was.
  const std::string mixed = R"([{"id":"local-2-1","product":"com.quellmor.stellapix.pack1"},{"id":7},)"
                            R"({"id":"local-2-1","product":"com.quellmor.stellapix.pack1"}])";
  ASSERT_TRUE(engine::WriteFileAtomic(path, mixed));
  {
    engine::LogCapture log;
    engine::FileFaults::Fail(engine::FileStep::Rename, EIO, engine::FileFaults::Repeat::Once,
                             "store_transactions.json");
    platform::LocalStore probe;
    platform::ConfigurationBuilder nothing;
    probe.Initialize(nullptr, nothing);
    engine::FileFaults::Clear();
    EXPECT_TRUE(log.Contains("store_transactions.json has 1 unreadable entry; kept as " + path + ".corrupt.1",
                             engine::LogLevel::Error));
    EXPECT_EQ(probe.State()["unfinished"], 1);
  }
  EXPECT_EQ(engine::ReadFile(path), mixed) << "the failed rewrite left the original in place";
  EXPECT_EQ(engine::ReadFile(path + ".corrupt.1"), mixed);
  ExpectPaidOnceOverTwoStarts(data, before + 6000);
  EXPECT_EQ(engine::ReadFile(path + ".corrupt"), broken);
}

// A purchase whose coins cannot be saved is not confirmed: the store keeps it, and it is paid again at
// the next start only if the coins never reached the disk. A later save that lands confirms it.
TEST_F(PurchasesTest, APurchaseWhoseSaveFailsStaysOpenUntilItsCoinsAreOnDisk) {
  test_support::ExpectedErrors expected_faults{"Could not write", "Store: could not write"};  // the faults this test injects
  test_support::ExpectedErrors expected{"Progress could not be saved", "the save file could not be written"};
  for (bool laterSaveLands : {false, true}) {
    SCOPED_TRACE(laterSaveLands);
    Fresh();
    DataManager* data = OpenPopup();
    ASSERT_NE(data, nullptr);
    const int before = data->coins;
    data->SaveGameState(data->saveInstance->GetDirectoryState("Animals"));
    {
      engine::LogCapture log;  // the failed save is an error, and says the purchase stays open
      BuyPackOne();  // the store holds the transaction now; the game's own writes fail from here
      engine::FileFaults::Fail(engine::FileStep::Open, EIO, engine::FileFaults::Repeat::Always);
      Frames();
      engine::FileFaults::Clear();
      EXPECT_TRUE(log.Contains("the purchase stays open", engine::LogLevel::Error));
    }
    EXPECT_EQ(data->coins, before + 3000) << "the player has the coins in this run";
    EXPECT_EQ(SavedCoins(data), before);
    EXPECT_EQ(StoreDump()["unfinished"], 1) << "not confirmed to the store";

    if (laterSaveLands) {
      data->SaveGameState(data->saveInstance->GetDirectoryState("Animals"));
      Frames();
      EXPECT_EQ(SavedCoins(data), before + 3000);
      EXPECT_EQ(StoreDump()["unfinished"], 0) << "confirmed once a save holds the coins";
    }
    ExpectPaidOnceOverTwoStarts(data, before + 3000);
  }
}

// kill -9 at every file step from the store's record of the purchase to its confirmation: whatever is
// on disk when the game starts again, the pack is paid exactly once.
TEST_F(PurchasesTest, ACrashAtAnyFileStepBetweenPurchaseAndConfirmationPaysOnce) {
  test_support::ExpectedErrors expected_faults{"Could not write", "Store: could not write"};  // the faults this test injects
  test_support::ExpectedErrors expected{"Progress could not be saved", "the save file could not be written"};
  DataManager* data = OpenPopup();
  ASSERT_NE(data, nullptr);
  BuyPackOne();
  engine::file_faults::Count();
  Frames();
  const int steps = engine::file_faults::StepsTaken();
  engine::file_faults::Clear();
  ASSERT_GE(steps, 3) << "ledger, save and store confirmation at least";

  for (int landed = 0; landed <= steps; ++landed) {
    SCOPED_TRACE(landed);
    Fresh();
    data = OpenPopup();
    ASSERT_NE(data, nullptr);
    const int before = data->coins;
    BuyPackOne();
    CrashAfter(landed, [&] { Frames(); });
    engine::LogCapture log;
    ExpectPaidOnceOverTwoStarts(data, before + 3000);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  }
}

// A long backlog of unfinished purchases at start: each is paid once, the store file is written once
// for the lot (not once per purchase, which costs the square of the backlog), and a kill at any file
// step of the redelivery still pays each purchase exactly once at the next starts.
TEST_F(PurchasesTest, ABacklogOfUnfinishedPurchasesIsPaidOnceWithOneStoreWrite) {
  constexpr int kBacklog = 80;  // more than the ledger keeps, so the store's own record must hold
  auto writeBacklog = [] {
    std::string text = "[";
    for (int i = 0; i < kBacklog; ++i)
      text += (i ? "," : "") + std::string(R"({"id":"backlog-)") + std::to_string(i) +
              R"(","product":"com.quellmor.stellapix.pack1"})";
    ASSERT_TRUE(engine::WriteFileAtomic(platform::LocalStore::TransactionsPath(), text + "]"));
  };
  DataManager* data = OpenPopup();
  ASSERT_NE(data, nullptr);
  const int before = data->coins;
  writeBacklog();
  int storeWrites = 0;
  engine::FileFaults::SetHook("rename", [&](const std::string& path) {
    storeWrites += path == platform::LocalStore::TransactionsPath();
  });
  engine::file_faults::Count();
  NewStoreRun(data, true);
  const int steps = engine::file_faults::StepsTaken();
  engine::file_faults::Clear();
  engine::FileFaults::Clear();
  EXPECT_EQ(storeWrites, 1);
  EXPECT_EQ(data->coins, before + kBacklog * 3000);
  EXPECT_FALSE(engine::FileExists(platform::LocalStore::CompletedPath()));
  ExpectPaidOnceOverTwoStarts(data, before + kBacklog * 3000);

  test_support::ExpectedErrors expected_faults{"Could not write", "Store: could not", "Progress could not be saved",
                                               "the save file could not be written"};  // the crashes below
  for (int landed : {1, steps / 3, steps / 2, steps - 2, steps - 1}) {
    SCOPED_TRACE(landed);
    Fresh();
    data = OpenPopup();
    ASSERT_NE(data, nullptr);
    const int start = data->coins;
    writeBacklog();
    CrashAfter(landed, [&] { NewStoreRun(data, true); });
    engine::LogCapture log;
    ExpectPaidOnceOverTwoStarts(data, start + kBacklog * 3000);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  }
}

}  // namespace
