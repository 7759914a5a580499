/*
 * Fetches the list of promoted games and their pictures, keeps a copy on the device and fills the
 * menu's game buttons from the downloads or from that copy. Start launches the list download and,
 * when pictures are cached, their loading; the list download in turn starts one routine per
 * address for the screen and one for the cache. The routines share the lists, counts and flags of
 * this component and wait for one another by polling them. Pictures and links are matched by
 * position, so a picture that failed keeps its place as a null entry.
 */
#include "promo/dev_server_manager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/image/image_codec.h"
#include "engine/image/sprite.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/popup_watch.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/net/http_client.h"
#include "promo/dev_button_manager.h"
#include "promo/dev_main_menu_manager.h"
#include "promo/game_list.h"
#include "promo/picture_job.h"

namespace {

using engine::StoredSettings;
constexpr size_t kPanelButtons = 12;

std::shared_ptr<platform::HttpRequest> Fetch(const std::string& url, size_t max_bytes) {
  return platform::HttpClient::Current().Get(url, max_bytes);
}

// The span only views the bytes, so they must stay alive during the call; the limit applies to
// both sides of the picture.
std::optional<engine::Texture> DecodePicture(const std::string& bytes) {
  engine::DecodeLimits limits{Dev_ServerManager::kMaxPictureSide, Dev_ServerManager::kMaxPictureSide};
  return engine::DecodeImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), limits);
}

// Good for comparing two downloads within one run; std::hash may give other values in the next
// run, so the result must not be stored.
size_t Fingerprint(const std::string& bytes) { return std::hash<std::string>{}(bytes); }

// The whole "data" folder belongs to this cache; removing it also drops half-written pictures. A link
// planted on the way is removed as a link: what it points to is not the game's to delete.
void DeleteFolder(const std::string& path) {
  if (!engine::DeleteTreeInside(engine::Paths::PersistentDataPath(), path))
    engine::Log::Error("Could not delete the promotion cache folder " + path);
}

// The main menu's side of the module while the start scene is the one shown.
Dev_MainMenuManager* MenuOnScreen() {
  if (engine::SceneManager::activeSceneIndex() != 0) return nullptr;
  return engine::GameObject::FindObjectOfType<Dev_MainMenuManager>(true);
}

// Both settings must be 1; with the default of 0 in either one, SetGameImagesToButtons fills the
// buttons but leaves the panel closed.
bool OptedInToAutoOpen() {
  return StoredSettings::GetInt("VM_GDPR", 0) == 1 && StoredSettings::GetInt("VM_Download", 0) == 1;
}

}  // namespace

void Dev_ServerManager::Awake() {
  engine::GameObject::DontDestroyOnLoad(&gameObject());
  // The object outlives scene changes, so a copy that wakes while another exists removes itself
  // and the first keeps its lists and flags.
  if (engine::GameObject::FindObjectsOfType<Dev_ServerManager>(true).size() > 1)
    engine::GameObject::Destroy(&gameObject());
}

bool Dev_ServerManager::Reachable() { return platform::Reachability::IsReachable(); }

std::string Dev_ServerManager::imagesFolder() const {
  return engine::Paths::Combine(engine::Paths::Combine(engine::Paths::PersistentDataPath(), "data"), "Images");
}

void Dev_ServerManager::Start() {
  // A copy that Awake has just removed must not touch the folder or start downloads of its own.
  if (gameObject().destroyed()) return;
  savePath = engine::Paths::Combine(engine::Paths::PersistentDataPath(), "data");
  // Without the marker setting, pictures found on disk have no count that belongs to them, so the
  // folder is emptied and the count starts at 0. The marker is set afterwards, so this happens
  // once.
  if (StoredSettings::GetInt("VM_DirectoryExists", 0) == 0) {
    std::error_code ec;
    if (std::filesystem::is_directory(imagesFolder(), ec)) {
      DeleteFolder(imagesFolder());
      engine::Log::Info("Directory Found, Deleted");
    } else {
      engine::Log::Info("Directory Not Found");
    }
    StoredSettings::SetInt("VM_OfflineImages", 0);
    StoredSettings::SetInt("VM_DirectoryExists", 1);
  }
  imgOfflineCount = StoredSettings::GetInt("VM_OfflineImages", 0);

  if (Reachable()) {
    StartCoroutine(DownloadTextData(moreGamesTxtFileUrl));
    if (Reachable()) StartCoroutine(SetGameImagesToButtons());
  }
  // While the list is still on its way its size is 0, so a single cached picture is enough to
  // start from the cache.
  if (imgOfflineCount >= 1 && static_cast<size_t>(imgOfflineCount) >= listOfImagesUrls.size() &&
      !serverUpdateAvailable) {
    engine::Log::Info("Going To Get Offlline Images");
    // The pictures take several frames while the links are read at once; the opening routine
    // started below waits for the pictures.
    StartCoroutine(LoadOfflineImages(imagesFolder()));
    GetOfflineAppLinks();
    if (!moreGamesPopupShown) {
      StartCoroutine(OpenAndSetMoreGamesItemsOffline(true));
      engine::Log::Info("Server Manager SHOW MORE GAMES POPUP");
    }
  }
}

// A missing address or a failed request ends the routine before the lists are touched, so they
// keep what they held.
engine::Routine Dev_ServerManager::DownloadTextData(std::string url) {
  if (url.empty()) {
    engine::Log::Warning("No promotion server address is set (moreGamesTxtFileUrl); the more-games panel uses the device cache");
    co_return;
  }
  auto request = Fetch(url, kMaxListBytes);
  while (!request->done()) co_await engine::NextFrame{};
  if (!request->ok()) {
    engine::Log::Warning("Promotion game list: " + request->error());
    co_return;
  }
  request = Fetch(url, kMaxListBytes);
  while (!request->done()) co_await engine::NextFrame{};
  if (!request->ok()) {
    engine::Log::Warning("Promotion game list: " + request->error());
    co_return;
  }
  // Parsed into a local first and then moved over without a wait in between, so no other routine
  // sees the addresses of one list beside the links of another.
  GameList list = GameList::Parse(request->body());
  if (list.games() > kMaxGames) {
    engine::Log::Warning("Promotion game list has " + std::to_string(list.games()) + " games; the first " +
                         std::to_string(kMaxGames) + " are used");
    list.KeepGames(kMaxGames);
  }
  listOfWords = std::move(list.lines);
  listOfImagesUrls = std::move(list.imageUrls);
  listOfAppUrls = std::move(list.appUrls);
  listOfNameUrls = std::move(list.names);
  // The number of lines in the list selects the fill: long lists draw games at random, shorter
  // ones keep their order.
  isRandom = listOfWords.size() >= GameList::kRandomModeLines;
  isStatic = !isRandom;

  // The cached pictures being read at start come out of the folder an update deletes.
  while (loadingOfflineImages_) co_await engine::NextFrame{};
  // Only the counts are compared: 14 cached pictures against 15 addresses start an update, 15
  // against 15 do not. A cache left short by failed downloads is therefore fetched again.
  const bool changed = static_cast<size_t>(imgOfflineCount) != listOfImagesUrls.size();
  if (changed) {
    // The count goes to 0 before the files go, so a run that ends in between does not leave a
    // count of pictures that are no longer there.
    StoredSettings::SetInt("VM_OfflineImages", 0);
    DeleteFolder(savePath);
    serverUpdateAvailable = true;
    engine::Log::Info("SERVER UPDATE FOUND, GOING TO UPDATE DATA");
    // One empty slot per address lets each routine write to its own index, in whatever order the
    // downloads finish.
    listOfDownloadedSprites.assign(listOfImagesUrls.size(), nullptr);
    for (size_t i = 0; i < listOfImagesUrls.size(); ++i)
      StartCoroutine(DownloadAndStoreSpritesToList(listOfImagesUrls[i], static_cast<int>(i)));
  }
  if (!listOfImagesUrls.empty() && (changed || serverUpdateAvailable)) {
    DeleteFolder(savePath);
    // The position becomes the file name: address 3 is saved as Image3.png, which is the name
    // CachedPicturePath builds for reading it back.
    for (size_t i = 0; i < listOfImagesUrls.size(); ++i)
      StartCoroutine(DownloadOfflineImages(listOfImagesUrls[i], savePath, "Image" + std::to_string(i) + ".png"));
  }
}

engine::Routine Dev_ServerManager::DownloadAndStoreSpritesToList(std::string url, int index) {
  // Lists written with Windows line ends carry a "\r" on every address.
  auto request = Fetch(TrimBlanks(url), kMaxPictureBytes);
  while (!request->done()) co_await engine::NextFrame{};
  if (request->ok()) {
    // Decoded for the size the buttons need; the routine looks once a frame whether the job is
    // done, so the menu keeps running.
    auto job = PictureJob::Start(request->body(), buttonSide());
    while (!job->done()) co_await engine::NextFrame{};
    if (job->texture) {
      // Stored under the address as listed, blanks included, because DownloadOfflineImages looks
      // it up in that form. The fingerprint spares that routine a second decoding of the same
      // bytes.
      decodedPictures_[url] = Fingerprint(request->body());
      if (index >= 0 && static_cast<size_t>(index) < listOfDownloadedSprites.size())
        listOfDownloadedSprites[index] = MakeSprite(job->texture);
    } else {
      engine::Log::Warning("Promotion picture is not a readable PNG or JPEG: " + engine::EscapeControls(url));
    }
  } else {
    engine::Log::Warning("Promotion picture: " + request->error());
  }
  // Reached after a failure too, so the links are stored even when a picture did not arrive.
  StoreLinks();
}

// One settings write for the whole list, and none when the links are stored already.
void Dev_ServerManager::StoreLinks() {
  // Builds the names AppUrl0, AppUrl1 and so on, which GetOfflineAppLinks reads back by the same
  // positions.
  std::vector<std::pair<std::string, std::string>> links;
  links.reserve(listOfAppUrls.size());
  for (size_t i = 0; i < listOfAppUrls.size(); ++i) links.emplace_back("AppUrl" + std::to_string(i), listOfAppUrls[i]);
  StoredSettings::SetStrings(links);
}

// Takes the longest side found on any button and rounds it up, so buttons of 180.4 by 120 give
// 181. Without a menu, or with buttons that have no size yet, the default is used.
int Dev_ServerManager::buttonSide() const {
  float side = 0;
  if (auto* menu = engine::GameObject::FindObjectOfType<Dev_MainMenuManager>(true))
    for (engine::Button* button : menu->listOfMoreGamesButtons)
      if (auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr)
        side = std::max({side, rect->width(), rect->height()});
  return side >= 1 ? static_cast<int>(std::ceil(side)) : kDefaultButtonSide;
}

// Started once per address, but nothing is fetched for the cache until each address in the list
// has its sprite.
engine::Routine Dev_ServerManager::DownloadOfflineImages(std::string url, std::string path, std::string imgName) {
  while (static_cast<size_t>(downloadedCount()) < listOfImagesUrls.size()) co_await engine::WaitForSeconds{1};
  // Fetched a second time because the first download kept only the sprite and a fingerprint, while
  // the cache stores the file's own bytes.
  auto request = Fetch(TrimBlanks(url), kMaxPictureBytes);
  while (!request->done()) co_await engine::NextFrame{};
  if (!request->ok()) {
    engine::Log::Error("Promotion picture for the cache: " + request->error());
    co_return;
  }
  // Only pictures reach the cache, so a later start never has to read anything else from it.
  auto known = decodedPictures_.find(url);
  // Equal fingerprints mean these bytes were decoded before; unknown or different bytes must prove
  // readable first.
  if (known == decodedPictures_.end() || known->second != Fingerprint(request->body())) {
    // The smallest size will do, since only the success of the decoding matters and the result is
    // dropped.
    auto job = PictureJob::Start(request->body(), 1);
    while (!job->done()) co_await engine::NextFrame{};
    if (!job->texture) {
      engine::Log::Error("Promotion picture for the cache is not a readable PNG or JPEG: " + engine::EscapeControls(url));
      co_return;
    }
  }
  engine::Log::Info("Success");
  // The file is written before the count below rises, so a failed write is not counted.
  if (!saveImage(engine::Paths::Combine(engine::Paths::Combine(path, "Images"), imgName), request->body())) co_return;
  // The count stops at the length of the list, because Start and the menu compare the two to judge
  // whether the cache is complete.
  if (StoredSettings::GetInt("VM_OfflineImages", 0) < static_cast<int>(listOfImagesUrls.size()))
    StoredSettings::SetInt("VM_OfflineImages", StoredSettings::GetInt("VM_OfflineImages", 0) + 1);
  imgOfflineCount = StoredSettings::GetInt("VM_OfflineImages", 0);
  StoredSettings::SetInt(imgName, 1);
}

bool Dev_ServerManager::saveImage(const std::string& path, const std::string& imageBytes) {
  std::string shown = path;
  // The backslashes are for the log text; the file is written to the path as given.
  std::replace(shown.begin(), shown.end(), '/', '\\');
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty() && !engine::EnsureDirectory(folder.string())) {
    engine::Log::Error("Could not create the folder of " + shown);
    return false;
  }
  if (!engine::WriteFileAtomic(path, std::string_view(imageBytes))) {
    engine::Log::Error("Could not save image to " + shown);
    return false;
  }
  engine::Log::Info("Saved Image To: " + shown);
  return true;
}

// Returns null both for a file that cannot be read and for one that cannot be decoded; only the
// second is logged here.
std::shared_ptr<engine::Texture> Dev_ServerManager::LoadPNG(const std::string& filePath) {
  auto bytes = engine::ReadFile(filePath);
  if (!bytes) return nullptr;
  auto picture = DecodePicture(*bytes);
  if (!picture) {
    engine::Log::Warning("Cached promotion picture cannot be read: " + filePath);
    return nullptr;
  }
  return std::make_shared<engine::Texture>(std::move(*picture));
}

std::shared_ptr<engine::Sprite> Dev_ServerManager::MakeSprite(std::shared_ptr<engine::Texture> texture) {
  if (!texture) return nullptr;
  // The size is read before the texture is moved into the sprite on the next line.
  engine::Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return engine::Sprite::Create(std::move(texture), rect, {0, 0});
}

std::string Dev_ServerManager::CachedPicturePath(const std::string& folder, int index) {
  return engine::Paths::Combine(folder, "Image" + std::to_string(index) + ".png");
}

// Null textures become null sprites instead of being left out, so sprite 4 still belongs to link 4
// when picture 2 is unreadable.
void Dev_ServerManager::KeepOfflineImages(std::vector<std::shared_ptr<engine::Texture>> textures) {
  listOfTextures = std::move(textures);
  listOfOfflineImages.clear();
  for (const auto& texture : listOfTextures) listOfOfflineImages.push_back(MakeSprite(texture));
}

// Reads and decodes everything within the call, for callers that need the list at once;
// LoadOfflineImages spreads the same work over frames.
void Dev_ServerManager::GetOfflineImagesFromDisk(const std::string& path) {
  std::vector<std::shared_ptr<engine::Texture>> textures;
  const int count = StoredSettings::GetInt("VM_OfflineImages", 0);
  for (int i = 0; i < count; ++i) {
    auto texture = LoadPNG(CachedPicturePath(path, i));
    if (texture) texture = std::make_shared<engine::Texture>(ShrinkToFit(*texture, buttonSide()));
    textures.push_back(texture);
  }
  KeepOfflineImages(std::move(textures));
}

// The flag is up for the whole load: routines that fill the panel or delete the folder wait for
// it, and FillPanelIfBlank leaves the buttons alone meanwhile.
engine::Routine Dev_ServerManager::LoadOfflineImages(std::string path) {
  loadingOfflineImages_ = true;
  const int count = std::max(0, StoredSettings::GetInt("VM_OfflineImages", 0));
  const int side = buttonSide();
  // Two pictures in flight at a time (the decoder's own limit), so the bytes waiting for a decoder
  // stay bounded however many games are cached.
  constexpr int kInFlight = 2;
  std::vector<std::shared_ptr<PictureJob>> jobs(static_cast<size_t>(count));
  std::vector<std::shared_ptr<engine::Texture>> textures(static_cast<size_t>(count));
  // Results are taken in order. With five pictures, 0 and 1 start together; once 0 is finished, 2
  // starts, even if 1 is still being decoded.
  for (int next = 0, finished = 0; finished < count;) {
    for (; next < count && next - finished < kInFlight; ++next)
      if (auto bytes = engine::ReadFile(CachedPicturePath(path, next))) jobs[next] = PictureJob::Start(std::move(*bytes), side);
    // A file that could not be read has no job; it counts as finished and its texture stays null.
    if (const auto& job = jobs[finished]) {
      if (!job->done()) {
        co_await engine::NextFrame{};
        continue;
      }
      if (!job->texture) engine::Log::Warning("Cached promotion picture cannot be read: " + CachedPicturePath(path, finished));
      textures[finished] = job->texture;
      // Dropping the finished job leaves only the texture in memory.
      jobs[finished].reset();
    }
    ++finished;
  }
  KeepOfflineImages(std::move(textures));
  loadingOfflineImages_ = false;
}

// A link that was not stored is kept as an empty text, which holds its place; a tap on such a
// button opens nothing.
void Dev_ServerManager::GetOfflineAppLinks() {
  listOfOfflineLinks.clear();
  const int count = StoredSettings::GetInt("VM_OfflineImages", 0);
  for (int i = 0; i < count; ++i) listOfOfflineLinks.push_back(StoredSettings::GetString("AppUrl" + std::to_string(i), ""));
}

// Empty slots are downloads that failed or are still running, so this equals the list size only
// when all pictures are in.
int Dev_ServerManager::downloadedCount() const {
  return static_cast<int>(std::count_if(listOfDownloadedSprites.begin(), listOfDownloadedSprites.end(),
                                        [](const auto& s) { return s != nullptr; }));
}

// The source selects sprites and links together, so a cached picture never gets a link from the
// downloaded list. A missing picture leaves the button untouched, a missing link gives it an empty
// address.
void Dev_ServerManager::FillButton(engine::Button* button, int game, Source source) {
  if (!button || game < 0) return;
  const auto& sprites = source == Source::Cache ? listOfOfflineImages : listOfDownloadedSprites;
  const auto& links = source == Source::Cache ? listOfOfflineLinks : listOfAppUrls;
  if (static_cast<size_t>(game) >= sprites.size() || !sprites[game]) return;  // that picture never arrived
  if (auto* image = button->GetComponent<engine::Image>()) {
    image->sprite = sprites[game];
    // Opaque white shows the picture in its own colours, without a tint left from the empty
    // button.
    image->color = engine::Color(1, 1, 1, 1);
  }
  if (auto* manager = button->GetComponent<Dev_ButtonManager>()) {
    // An index of 0 or more also marks the button as filled, which is what FillPanelIfBlank looks
    // for.
    manager->linkIndex = game;
    manager->myUrl = static_cast<size_t>(game) < links.size() ? links[game] : "";
  }
  for (auto* label : button->gameObject().GetComponentsInChildren<engine::Text>(true)) label->text.clear();
}

// Stops at the shorter of the two: 8 games on 12 buttons fill the first 8 and leave the last 4 as
// they were.
void Dev_ServerManager::FillInOrder(Dev_MainMenuManager& menu, Source source, size_t games) {
  const size_t count = std::min(games, menu.listOfMoreGamesButtons.size());
  for (size_t j = 0; j < count; ++j) FillButton(menu.listOfMoreGamesButtons[j], static_cast<int>(j), source);
}

// Expects listOfRandomIndex to be empty. Indexes left from an earlier fill count as taken, and
// once all of them are taken the loop below would find no free one and not end.
void Dev_ServerManager::FillAtRandom(Dev_MainMenuManager& menu, Source source, size_t games) {
  // Distinct games only, so never more draws than there are games.
  const size_t count = std::min({kPanelButtons, menu.listOfMoreGamesButtons.size(), games});
  for (size_t j = 0; j < count; ++j) {
    int g = 0;
    do {
      g = engine::Random::Range(0, static_cast<int>(games));
    } while (std::find(listOfRandomIndex.begin(), listOfRandomIndex.end(), g) != listOfRandomIndex.end());
    listOfRandomIndex.push_back(g);
    FillButton(menu.listOfMoreGamesButtons[j], g, source);
  }
}

void Dev_ServerManager::FillPanelIfBlank(Dev_MainMenuManager& menu) {
  // One filled button is enough to leave the panel alone, so opening it again does not reshuffle
  // the games.
  for (engine::Button* button : menu.listOfMoreGamesButtons) {
    auto* manager = button ? button->GetComponent<Dev_ButtonManager>() : nullptr;
    if (manager && manager->linkIndex >= 0) return;
  }
  // The random draw remembers what it handed out; this fill must not use up the draw of a fill that is
  // under way (the routines that open the panel fill it again right after).
  std::vector<int> drawn = std::move(listOfRandomIndex);
  listOfRandomIndex.clear();
  // Pictures downloaded in this run come first, even if only some have arrived; the cache is used
  // when there are none.
  if (downloadedCount() > 0) {
    const size_t games = listOfImagesUrls.size();
    if (isStatic) FillInOrder(menu, Source::Downloaded, games);
    else FillAtRandom(menu, Source::Downloaded, games);
  } else {
    if (loadingOfflineImages_) return;  // the routine that opens the panel fills it once they are in
    if (listOfOfflineImages.empty()) GetOfflineImagesFromDisk(imagesFolder());
    if (listOfOfflineLinks.empty()) GetOfflineAppLinks();
    const size_t cached = listOfOfflineImages.size();
    // Up to 12 games fit the panel's twelve buttons and keep their order; from 13 on, twelve are
    // drawn at random.
    if (cached < 13) FillInOrder(menu, Source::Cache, cached);
    else FillAtRandom(menu, Source::Cache, cached);
  }
  listOfRandomIndex = std::move(drawn);
}

engine::Routine Dev_ServerManager::WaitForOtherPopups() {
  // The panel opens by itself; over a popup the player has open (the consent popup, say) it would
  // take the taps meant for that one, so it waits until that popup has closed or the menu was left.
  for (;;) {
    // Looked up anew each frame, as the menu may go away with its scene during the wait.
    Dev_MainMenuManager* menu = MenuOnScreen();
    if (!menu || !engine::PopupWatch::AnyOpenBut(menu->moreGamesPanel)) co_return;
    co_await engine::NextFrame{};
  }
}

// Checks once a second until the pictures are ready, then fills the buttons once and ends. Leaving
// the start scene ends it too.
engine::Routine Dev_ServerManager::SetGameImagesToButtons() {
  for (;;) {
    co_await engine::WaitForSeconds{1};
    listOfRandomIndex.clear();
    if (engine::SceneManager::activeSceneIndex() != 0) co_return;
    const size_t addresses = listOfImagesUrls.size();
    // Ready means that all pictures are downloaded or that the cached count equals the list: with
    // 15 addresses, 9 downloads are enough if 15 are cached. An empty list is never ready.
    if (addresses == 0 ||
        (static_cast<size_t>(downloadedCount()) < addresses && static_cast<size_t>(imgOfflineCount) != addresses)) {
      engine::Log::Info("Checking---");
      // With nothing cached the downloads are the only source, so it tries again; otherwise it
      // ends.
      if (imgOfflineCount == 0) continue;
      co_return;
    }
    if (OptedInToAutoOpen()) {
      engine::Log::Info("OOO 2");
      co_await WaitForOtherPopups();
      if (auto* menu = MenuOnScreen()) menu->OpenMoreGamesPanel();
    }
    while (loadingOfflineImages_) co_await engine::NextFrame{};
    // Fetched again because the waits above may have outlasted the menu.
    auto* menu = MenuOnScreen();
    if (menu && engine::SceneManager::activeSceneIndex() == 0) {
      // The number of games goes with the source, since the cache may hold fewer or more pictures
      // than the list has addresses.
      const Source source = listOfOfflineImages.empty() ? Source::Downloaded : Source::Cache;
      const size_t games = source == Source::Cache ? listOfOfflineImages.size() : addresses;
      if (isStatic) FillInOrder(*menu, source, games);
      else FillAtRandom(*menu, source, games);
    }
    moreGamesPopupShown = true;
    co_return;
  }
}

engine::Routine Dev_ServerManager::OpenAndSetMoreGamesItemsOffline(bool openMoreGames) {
  co_await engine::WaitForSeconds{1};
  while (loadingOfflineImages_) co_await engine::NextFrame{};
  // Gives the random fill at the end a fresh draw, as FillAtRandom requires.
  listOfRandomIndex.clear();
  if (openMoreGames && OptedInToAutoOpen()) engine::Log::Info("OOO 1");
  // Before the first language choice the language chooser is on screen; the panel waits for a later run,
  // whichever of the two start calls came first.
  if (!StoredSettings::HasKey("language")) co_return;
  co_await WaitForOtherPopups();
  auto* menu = MenuOnScreen();
  if (!menu) co_return;  // the main menu was left meanwhile
  // Opening may already fill blank buttons; the fill below then sets them from the cache,
  // whichever source was used.
  menu->OpenMoreGamesPanel();
  moreGamesPopupShown = true;
  const size_t cached = listOfOfflineImages.size();
  if (cached < 13) FillInOrder(*menu, Source::Cache, cached);
  else FillAtRandom(*menu, Source::Cache, cached);
}
