#pragma once
// The cross-promotion module's data side: at start it fetches the promotion server's game list
// (moreGamesTxtFileUrl, a scene setting), downloads every game's picture for the more-games panel and
// keeps a copy of the pictures ("data/Images/Image<i>.png" in the persistent data folder) and store
// links (stored "AppUrl<i>") so that later starts fill the panel without a network. Lives on a start
// scene object that survives scene changes; a second copy removes its object at once.
//
// Downloaded pictures are kept by game index (a null entry until that picture arrives), so a button
// always shows the picture of the game whose link it opens, whatever order the downloads finish in.
// A server decides how much it sends, so the list is cut at kMaxGames games, every picture is decoded
// once, off the main thread, and kept only at its button's size.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Texture;
struct Sprite;
class Button;
}
class Dev_MainMenuManager;

class Dev_ServerManager : public engine::Component {
 public:
  static constexpr size_t kMaxPictureBytes = 4u << 20;
  static constexpr size_t kMaxListBytes = 256u << 10;
  static constexpr int kMaxPictureSide = 2048;
  static constexpr size_t kMaxGames = 48;
  static constexpr int kDefaultButtonSide = 256;  // when no panel button tells its size

  int imgOfflineCount = 0;
  std::string savePath;
  bool isStatic = false;
  bool isRandom = false;
  bool disableMoreGames = false;
  bool gdprPopupShown = false;
  bool serverUpdateAvailable = false;
  bool moreGamesPopupShown = false;
  int mainMenuCounter = 0;
  std::string moreGamesTxtFileUrl;
  std::vector<std::string> listOfWords;
  std::vector<std::string> listOfAppUrls;
  std::vector<std::string> listOfImagesUrls;
  std::vector<std::string> listOfNameUrls;
  std::vector<std::shared_ptr<engine::Sprite>> listOfDownloadedSprites;  // by game index
  std::vector<int> listOfRandomIndex;
  std::vector<std::shared_ptr<engine::Texture>> listOfTextures;          // by cache index (null: unreadable)
  std::vector<std::shared_ptr<engine::Sprite>> listOfOfflineImages;
  std::vector<std::string> listOfOfflineLinks;

  void Awake() override;
  void Start() override;
  const char* TypeName() const override { return "Dev_ServerManager"; }

  engine::Routine DownloadTextData(std::string url);
  engine::Routine DownloadAndStoreSpritesToList(std::string url, int index);
  engine::Routine DownloadOfflineImages(std::string url, std::string path, std::string imgName);
  engine::Routine SetGameImagesToButtons();
  engine::Routine WaitForOtherPopups();  // until no popup but the more-games panel is open
  engine::Routine OpenAndSetMoreGamesItemsOffline(bool openMoreGames);

  static bool saveImage(const std::string& path, const std::string& imageBytes);
  static std::shared_ptr<engine::Texture> LoadPNG(const std::string& filePath);
  void GetOfflineImagesFromDisk(const std::string& path);  // path: the cache folder
  // The same off the main thread: the lists fill on the main thread once every cached picture is in,
  // and the routines that fill the panel from the cache wait for it.
  engine::Routine LoadOfflineImages(std::string path);
  void GetOfflineAppLinks();

  int downloadedCount() const;     // pictures of this run's list already in memory
  int buttonSide() const;          // the longest side of the panel's buttons: what pictures shrink to
  std::string imagesFolder() const;  // <persistent data>/data/Images
  static std::shared_ptr<engine::Sprite> MakeSprite(std::shared_ptr<engine::Texture> texture);
  // A menu built after the pictures were handed out (the reload after the language choice, a return
  // from a level) has a blank panel; it takes this run's pictures, or the cached ones, when it opens.
  void FillPanelIfBlank(Dev_MainMenuManager& menu);

 private:
  enum class Source { Downloaded, Cache };
  void FillButton(engine::Button* button, int game, Source source);
  void FillInOrder(Dev_MainMenuManager& menu, Source source, size_t games);
  void FillAtRandom(Dev_MainMenuManager& menu, Source source, size_t games);
  static bool Reachable();
  void StoreLinks();
  static std::string CachedPicturePath(const std::string& folder, int index);
  void KeepOfflineImages(std::vector<std::shared_ptr<engine::Texture>> textures);
  bool loadingOfflineImages_ = false;

  // Fingerprints of picture bytes that decoded, by address: the cache copy of the same bytes is known
  // good without decoding it a second time.
  std::map<std::string, size_t> decodedPictures_;
};
