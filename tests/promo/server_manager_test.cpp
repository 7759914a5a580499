// The promotion data side over a loopback server: what is downloaded, what reaches the device cache,
// when a later run uses the cache instead of the network, and what the panel shows.
#include <gtest/gtest.h>

#include <fstream>

#include "promo_world.h"
#include "promo/picture_job.h"
#include "../engine/io/temp_folder.h"
#include "support/expected_errors.h"

namespace {

using engine::StoredSettings;
namespace fs = std::filesystem;

std::set<int> Distinct(const std::vector<int>& games) {
  std::set<int> out;
  for (int g : games)
    if (g >= 0) out.insert(g);
  return out;
}

// A cache folder that is a planted link is removed as a link; what it points to stays.
TEST(PromoData, ALinkedCacheFolderIsNeverDeletedThrough) {
  PromoWorld world;
  engine::testing::TempFolder outside;
  outside.Write("Images/keep.png", "not the game's");
  fs::create_symlink(outside.path(), world.folder.path() / "data");
  world.listUrl = "";
  engine::LogCapture log;
  world.Start();
  world.loop.RunFrames(2);
  EXPECT_TRUE(fs::exists(outside / "Images/keep.png"));
  EXPECT_FALSE(fs::is_symlink(world.folder.path() / "data"));
  EXPECT_TRUE(log.Contains("is a link", engine::LogLevel::Warning));
}

TEST(PromoData, FirstStartRemovesAnOldCacheAndGivesEveryKeyItsDefault) {
  PromoWorld world;
  const fs::path old = world.folder.path() / "data" / "Images";
  fs::create_directories(old);
  std::ofstream(old / "Image0.png") << "old";
  StoredSettings::SetInt("VM_GDPR", 1);  // an existing value is kept
  engine::LogCapture log;
  world.listUrl = "";
  world.Start();
  world.loop.RunFrames(2);

  EXPECT_TRUE(log.Contains("Directory Found, Deleted"));
  EXPECT_FALSE(fs::exists(old));
  EXPECT_EQ(StoredSettings::GetInt("VM_DirectoryExists", -1), 1);
  EXPECT_EQ(StoredSettings::GetInt("VM_OfflineImages", -1), 0);
  EXPECT_EQ(StoredSettings::GetInt("VM_GDPR", -1), 1);
  for (const char* key : {"VM_PromotionReward", "VM_Download", "VM_MoreGamesPopup", "VM_PromotionPopup"})
    EXPECT_TRUE(StoredSettings::HasKey(key)) << key;
  EXPECT_TRUE(StoredSettings::HasKey("VM_Path"));
  EXPECT_TRUE(log.Contains("No promotion server address", engine::LogLevel::Warning));

  // The clean-up is done once per installation.
  fs::create_directories(old);
  world.Restart();
  world.loop.RunFrames(2);
  EXPECT_TRUE(fs::exists(old));
}

// Also a list written with Windows line ends: every address and link carries a "\r".
TEST(PromoData, AnOnlineRunDownloadsCachesAndFillsThePanelInListOrder) {
  for (const std::string line_end : {"\n", "\r\n"}) {
    SCOPED_TRACE(line_end == "\n" ? "LF" : "CRLF");
    PromoWorld world;
    world.ServeGames(12, line_end);
    engine::LogCapture log;
    world.Start();
    ASSERT_TRUE(world.RunUntil([&] { return world.CacheComplete(12); }));
    // The cache and the panel filler poll once a second each; either may finish first.
    ASSERT_TRUE(world.RunUntil([&] { return world.ShownGames(12).front() >= 0; }));

    Dev_ServerManager& data = *world.data();
    EXPECT_EQ(world.server.Requests("/list.txt"), 2);
    EXPECT_EQ(data.listOfImagesUrls.size(), 12u);
    EXPECT_TRUE(data.isStatic);
    EXPECT_FALSE(data.isRandom);
    EXPECT_TRUE(log.Contains("SERVER UPDATE FOUND, GOING TO UPDATE DATA"));
    for (int i = 0; i < 12; ++i) {
      const std::string name = "Image" + std::to_string(i) + ".png";
      EXPECT_EQ(engine::ReadFile(world.folder.File("data/Images/" + name)), PromoWorld::Picture(i)) << name;
      EXPECT_EQ(StoredSettings::GetInt(name, 0), 1) << name;
      EXPECT_EQ(TrimBlanks(StoredSettings::GetString("AppUrl" + std::to_string(i))), PromoWorld::Link(i));
    }
    std::string shown = world.folder.File("data/Images/Image3.png");
    std::replace(shown.begin(), shown.end(), '/', '\\');
    EXPECT_TRUE(log.Contains("Saved Image To: " + shown));

    EXPECT_FALSE(world.menu()->panelOpen());  // no consent to open it by itself
    EXPECT_EQ(world.ShownGames(12), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    world.ExpectLinksMatchPictures(12);
    auto* label = world.menu()->listOfMoreGamesButtons[5]->GetComponentInChildren<engine::Text>(true);
    EXPECT_EQ(label->text, "");

    world.menu()->OpenMoreGamesPanel();
    world.loop.RunFrames(1);
    world.menu()->listOfMoreGamesButtons[4]->onClick.Invoke();
    ASSERT_EQ(world.browser->opened.size(), 1u);
    EXPECT_EQ(world.browser->opened[0], PromoWorld::Link(4));
    EXPECT_TRUE(log.Contains("Static URL - " + PromoWorld::Link(4)));
  }
}

TEST(PromoData, ALaterRunWithAnUnchangedListUsesTheCacheOnlineOrOffline) {
  PromoWorld world;
  world.ServeGames(12);
  world.Start();
  ASSERT_TRUE(world.RunUntil([&] { return world.CacheComplete(12); }));
  StoredSettings::SetString("language", "english");
  const int pictures = world.PictureRequests();

  for (int online : {1, 0}) {
    SCOPED_TRACE(online ? "online" : "offline");
    platform::Reachability::SetForTests(online);
    const int lists = world.server.Requests("/list.txt");
    world.Restart();
    ASSERT_TRUE(world.RunUntil([&] { return world.menu()->panelOpen(); }));
    world.loop.RunFrames(3);
    EXPECT_EQ(world.PictureRequests(), pictures);
    EXPECT_EQ(world.server.Requests("/list.txt"), lists + (online ? 2 : 0));
    EXPECT_EQ(world.ShownGames(12), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    world.ExpectLinksMatchPictures(12);
    EXPECT_TRUE(world.data()->moreGamesPopupShown);
  }
}

// Many cached pictures must not stall the start: frames go on while they decode (held here, so the
// test does not depend on how fast the workers are), and the panel opens with them once they are in.
TEST(PromoData, CachedPicturesDecodeOffTheMainThreadAndFillThePanelOnceIn) {
  PromoWorld world;
  world.ServeGames(12);
  world.Start();
  ASSERT_TRUE(world.RunUntil([&] { return world.CacheComplete(12); }));
  StoredSettings::SetString("language", "english");
  platform::Reachability::SetForTests(0);
  struct Hold {
    Hold() { PictureJob::HoldForTests(true); }
    ~Hold() { PictureJob::HoldForTests(false); }
  };
  {
    Hold hold;
    world.Restart();
    world.loop.RunFrames(120);  // two seconds of game time: past the panel's own one-second wait
    EXPECT_TRUE(world.data()->listOfOfflineImages.empty());
    EXPECT_FALSE(world.menu()->panelOpen()) << "opened before its pictures were in";
  }
  ASSERT_TRUE(world.RunUntil([&] { return world.menu()->panelOpen(); }));
  world.loop.RunFrames(3);
  EXPECT_EQ(world.data()->listOfOfflineImages.size(), 12u);
  EXPECT_EQ(world.ShownGames(12), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  world.ExpectLinksMatchPictures(12);
}

TEST(PromoData, BeforeTheFirstLanguageChoiceThePanelStaysClosedEvenWithACache) {
  PromoWorld world;
  world.ServeGames(12);
  world.Start();
  ASSERT_TRUE(world.RunUntil([&] { return world.CacheComplete(12); }));
  platform::Reachability::SetForTests(0);
  engine::LogCapture log;
  world.Restart();
  world.loop.RunSeconds(3);
  EXPECT_TRUE(log.Contains("Main Menu Manager SHOW MORE GAMES POPUP  - - NOT OPENING"));
  EXPECT_FALSE(world.menu()->panelOpen());
}

TEST(PromoData, AListThatGrowsRebuildsTheCacheAndThirteenGamesAreShownTwelveAtRandom) {
  PromoWorld world;
  world.ServeGames(12);
  world.Start();
  ASSERT_TRUE(world.RunUntil([&] { return world.CacheComplete(12); }));
  StoredSettings::SetString("language", "english");

  world.ServeGames(13);  // 39 lines
  engine::LogCapture log;
  world.Restart();
  ASSERT_TRUE(world.RunUntil([&] { return world.CacheComplete(13); }));
  EXPECT_TRUE(log.Contains("SERVER UPDATE FOUND, GOING TO UPDATE DATA"));
  EXPECT_TRUE(world.data()->isRandom);
  EXPECT_EQ(engine::ReadFile(world.folder.File("data/Images/Image12.png")), PromoWorld::Picture(12));
  EXPECT_EQ(Distinct(world.ShownGames(13)).size(), 12u);
  world.ExpectLinksMatchPictures(13);

  // Offline, the thirteen cached games fill the panel at random too.
  platform::Reachability::SetForTests(0);
  world.Restart();
  ASSERT_TRUE(world.RunUntil([&] { return world.menu()->panelOpen(); }));
  world.loop.RunFrames(3);
  EXPECT_EQ(world.data()->listOfOfflineImages.size(), 13u);
  EXPECT_EQ(Distinct(world.ShownGames(13)).size(), 12u);
  world.ExpectLinksMatchPictures(13);
}

TEST(PromoData, BrokenDownloadsAreLoggedAndNeverReachTheCache) {
  PromoWorld world;
  world.ServeGames(12);
  world.server.Set("/pic2.png", {200, "<html>not a picture</html>"});
  world.server.Set("/pic7.png", {404, "gone"});
  test_support::ExpectedErrors expected{"Could not decode picture"};
  engine::LogCapture log;
  world.Start();
  // Every answer handled: both broken pictures refused and the ten good ones in memory. The requests
  // alone having gone out says nothing of when the answers arrive on a busy machine.
  ASSERT_TRUE(world.RunUntil(
      [&] {
        return log.Contains("not a readable PNG or JPEG", engine::LogLevel::Warning) &&
               log.Contains("404", engine::LogLevel::Warning) && world.data()->downloadedCount() >= 10;
      },
      120));
  world.loop.RunSeconds(3);
  EXPECT_EQ(world.data()->downloadedCount(), 10);
  EXPECT_EQ(StoredSettings::GetInt("VM_OfflineImages", -1), 0);  // waits for every panel picture
  EXPECT_FALSE(fs::exists(world.folder.path() / "data" / "Images"));
}

TEST(PromoData, AFailedListRequestLeavesTheCacheInCharge) {
  PromoWorld world;
  world.ServeGames(12);
  world.Start();
  ASSERT_TRUE(world.RunUntil([&] { return world.CacheComplete(12); }));
  StoredSettings::SetString("language", "english");
  world.server.Set("/list.txt", {500, "down"});
  engine::LogCapture log;
  world.Restart();
  ASSERT_TRUE(world.RunUntil([&] { return world.menu()->panelOpen(); }));
  world.loop.RunFrames(3);
  EXPECT_TRUE(log.Contains("Promotion game list: HTTP error 500", engine::LogLevel::Warning));
  EXPECT_EQ(world.ShownGames(12).front(), 0);
  world.ExpectLinksMatchPictures(12);
  EXPECT_EQ(StoredSettings::GetInt("VM_OfflineImages", -1), 12);
}

TEST(PromoData, ACachedPictureThatCannotBeReadLeavesItsButtonEmpty) {
  PromoWorld world;
  world.ServeGames(12);
  world.Start();
  ASSERT_TRUE(world.RunUntil([&] { return world.CacheComplete(12); }));
  StoredSettings::SetString("language", "english");
  ASSERT_TRUE(engine::WriteFileAtomic(world.folder.File("data/Images/Image1.png"), std::string_view("broken")));
  platform::Reachability::SetForTests(0);
  test_support::ExpectedErrors expected{"Could not decode picture"};
  engine::LogCapture log;
  world.Restart();
  ASSERT_TRUE(world.RunUntil([&] { return world.menu()->panelOpen(); }));
  world.loop.RunFrames(3);
  EXPECT_TRUE(log.Contains("Cached promotion picture cannot be read", engine::LogLevel::Warning));
  std::vector<int> shown = world.ShownGames(12);
  EXPECT_EQ(shown[0], 0);
  EXPECT_EQ(shown[1], -1);
  EXPECT_EQ(shown[2], 2);
  world.ExpectLinksMatchPictures(12);
}

// A hostile list: a thousand games, and a picture far larger than its button.
TEST(PromoData, AHugeListIsCutToTheGameCapAndBigPicturesShrinkToTheirButton) {
  PromoWorld world;
  world.ServeGames(1000);
  const engine::Texture big(1000, 600, PromoWorld::ColourOf(0));
  const auto encoded = engine::EncodePng(big);
  const std::string bigBytes(encoded.begin(), encoded.end());
  world.server.Set("/pic0.png", {200, bigBytes});
  engine::LogCapture log;
  world.Start();
  const size_t cap = Dev_ServerManager::kMaxGames;
  ASSERT_TRUE(world.RunUntil([&] { return world.CacheComplete(static_cast<int>(cap)); }, 120));

  Dev_ServerManager& data = *world.data();
  EXPECT_TRUE(log.Contains("has 1000 games; the first " + std::to_string(cap) + " are used", engine::LogLevel::Warning));
  EXPECT_EQ(data.listOfImagesUrls.size(), cap);
  EXPECT_EQ(data.listOfAppUrls.size(), cap);
  EXPECT_EQ(world.PictureRequests(), static_cast<int>(2 * cap));  // the panel copy and the cache copy
  EXPECT_TRUE(StoredSettings::HasKey("AppUrl" + std::to_string(cap - 1)));
  EXPECT_FALSE(StoredSettings::HasKey("AppUrl" + std::to_string(cap)));

  // The panel keeps the picture at its button's size (100 units here); the cache keeps the bytes.
  const engine::Texture& shown = *data.listOfDownloadedSprites[0]->texture;
  EXPECT_EQ(shown.width(), 100);
  EXPECT_EQ(shown.height(), 60);
  EXPECT_EQ(shown.GetPixel(50, 30), PromoWorld::ColourOf(0));
  EXPECT_EQ(engine::ReadFile(world.folder.File("data/Images/Image0.png")), bigBytes);
  EXPECT_FALSE(log.Contains("", engine::LogLevel::Error));
}

// Texts from the server are outside input: a control character in an address or a link is written
// escaped, so it can neither forge a log line nor reach the terminal.
TEST(PromoData, ControlCharactersInAddressesAndLinksReachTheLogEscaped) {
  test_support::ExpectedErrors expected_faults{"Link refused"};  // the faults this test injects
  PromoWorld world;
  world.server.Set("/pic0.png", {200, PromoWorld::Picture(0)});
  world.server.Set("/list.txt", {200, world.server.Url("/pic0.png") + "\x1b[2J\n" + PromoWorld::Link(0) + "\x07\nGame\x08 0"});
  engine::LogCapture log;
  world.Start();
  ASSERT_TRUE(world.RunUntil([&] { return log.Contains("Refused address"); }));
  world.loop.RunFrames(2);
  auto* button = world.menu()->listOfMoreGamesButtons[0]->GetComponent<Dev_ButtonManager>();
  button->myUrl = world.data()->listOfAppUrls[0];
  button->OpenGameLink();  // the browser refuses the link: one expected error line

  EXPECT_TRUE(log.Contains(".png\\x1b[2J", engine::LogLevel::Warning));
  EXPECT_TRUE(log.Contains("Static URL - " + PromoWorld::Link(0) + "\\x07"));
  EXPECT_TRUE(log.Contains("Link refused", engine::LogLevel::Error));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  for (const engine::LogLine& line : log.lines())
    EXPECT_TRUE(std::none_of(line.text.begin(), line.text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        << line.text;
  EXPECT_TRUE(world.browser->opened.empty());
}

// A server that never stops sending: the list and the pictures stop at their caps and the run goes on.
TEST(PromoData, EndlessListsAndPicturesStopAtTheirCaps) {
  using Reply = LoopbackServer::Reply;
  PromoWorld world;
  world.ServeGames(12);
  world.server.Set("/pic3.png", Reply(200, std::string(64 << 10, 'p')).Chunked().Endless());
  engine::LogCapture log;
  world.Start();
  ASSERT_TRUE(world.RunUntil([&] { return log.Contains("Promotion picture: Response larger than"); }, 60));
  ASSERT_TRUE(world.RunUntil([&] { return world.data()->downloadedCount() == 11; }));
  EXPECT_EQ(world.data()->listOfDownloadedSprites[3], nullptr);

  world.server.Set("/list.txt", Reply(200, std::string(64 << 10, 'l')).Chunked().Endless());
  world.Restart();
  ASSERT_TRUE(world.RunUntil([&] { return log.Contains("Promotion game list: Response larger than"); }, 60));
  world.loop.RunFrames(3);
  EXPECT_TRUE(world.data()->listOfImagesUrls.empty());
  EXPECT_FALSE(log.Contains("", engine::LogLevel::Error));
}

}  // namespace
