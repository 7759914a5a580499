// Four-picture and image-text levels in the real level scene: which pictures fill the slots (on the
// board and on the win popup), the clue panel with and without a picture, and that both kinds are
// solved with the ordinary letter board.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../support/test_levels.h"
#include "app/scenario_runner.h"
#include "data/data_manager.h"
#include "data/save_manager.h"
#include "engine/core/log.h"
#include "engine/image/sprite.h"
#include "engine/io/resource_store.h"
#include "engine/text/unicode.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "hints/win_popup.h"
#include "modes/four_images_manager.h"
#include "modes/image_text_manager.h"
#include "play/letter.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"

namespace {

// The real game with one category's level `level` open and taking input.
struct LevelGame {
  ScenarioRunner game;
  UIManager* board = nullptr;

  LevelGame(const std::string& category, int level, const std::function<void(DataManager&)>& configure = {}) {
    DataManager& data = *DataManager::Instance;
    if (configure) configure(data);
    data.saveInstance->SetDirectoryState(MakeLevelInfo(category, level));
    board = test_support::OpenLevel(game.driver().loop(), category);
  }

  // Spells the answer with real taps on the tray's tiles.
  void Spell() {
    std::vector<bool> used(board->letterList.size(), false);
    for (char32_t c : engine::DecodeUtf8(LevelManager::rightAnswerNoSpaces)) {
      const std::string wanted = engine::EncodeUtf8(engine::ToUpper(c));
      size_t k = 0;
      while (k < used.size() && (used[k] || board->letterList[k]->textField->text != wanted)) ++k;
      ASSERT_LT(k, used.size()) << "no tile for " << wanted;
      used[k] = true;
      ASSERT_TRUE(game.driver().Tap("Canvas/letters/Letter[" + std::to_string(k) + "]"));
      game.driver().Frames(2);
    }
  }

  WinPopup* WaitForWinPopup() {
    for (int i = 0; i < 600; ++i) {
      if (auto* popup = engine::GameObject::FindObjectOfType<WinPopup>(); popup && popup->gameObject().activeInHierarchy())
        return popup;
      game.driver().Frames(1);
    }
    return nullptr;
  }
};

engine::Texture* Picture(const std::string& path) { return engine::Resources::LoadTexture(path).get(); }

// Every slot shows the whole picture expected for it, centred.
void ExpectSlots(const FourImagesManager& manager, const std::string& dir, int level) {
  const std::vector<std::string> names = {"", "_2", "_3", "_4"};
  ASSERT_EQ(manager.images.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    engine::Image* slot = manager.images[i];
    ASSERT_TRUE(slot && slot->sprite);
    engine::Texture* expected = Picture(dir + "/" + std::to_string(level) + names[i]);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(slot->sprite->texture.get(), expected);
    EXPECT_EQ(slot->sprite->rect,
              (engine::Rect{0, 0, static_cast<float>(expected->width()), static_cast<float>(expected->height())}));
    EXPECT_EQ(slot->sprite->pivot, engine::Vector2(0.5f, 0.5f));
  }
}

engine::RectTransform* RectOf(engine::GameObject* object) {
  return object ? object->GetComponent<engine::RectTransform>() : nullptr;
}

TEST(FourPictures, TheBoardShowsTheLevelsFourPicturesAndTheWinPopupTheSolvedOnes) {
  LevelGame level("FourPics", 12);
  ASSERT_NE(level.board, nullptr);
  engine::Image* picture = level.board->taskImage;
  ASSERT_NE(picture, nullptr);

  // The single picture makes way: no sprite, transparent, its grid off, the template inside.
  EXPECT_EQ(picture->sprite, nullptr);
  EXPECT_FLOAT_EQ(picture->color.a, 0.0f);
  EXPECT_FALSE(picture->GetComponent<engine::GridLayoutGroup>()->enabled());
  engine::GameObject* grid = picture->gameObject().Find("FourPictures");
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(grid->GetComponent<FourImagesManager>(), nullptr);
  ExpectSlots(*grid->GetComponent<FourImagesManager>(), "FourPics", 12);

  // The four slots are laid out as a 2x2 grid inside the picture's frame, none overlapping.
  const auto& slots = grid->GetComponent<FourImagesManager>()->images;
  for (size_t i = 0; i < slots.size(); ++i)
    for (size_t j = i + 1; j < slots.size(); ++j)
      EXPECT_NE(slots[i]->transform().position(), slots[j]->transform().position()) << i << " " << j;

  // Level 12 is the category's last: the record has moved to 13 when the popup shows 12 again.
  ASSERT_NO_FATAL_FAILURE(level.Spell());
  WinPopup* popup = level.WaitForWinPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(LevelManager::infoTosave->currentLevel, 13);
  ASSERT_NE(popup->image, nullptr);
  engine::GameObject* won = popup->image->gameObject().Find("FourPicsWinpopup");
  ASSERT_NE(won, nullptr);
  ExpectSlots(*won->GetComponent<FourImagesManager>(), "FourPics", 12);
}

TEST(FourPictures, MissingPicturesLeaveTheirSlotsEmptyAndTheLevelPlayable) {
  LevelGame level("FourPics", 3);
  ASSERT_NE(level.board, nullptr);
  auto* manager = level.board->taskImage->gameObject().Find("FourPictures")->GetComponent<FourImagesManager>();
  ASSERT_NE(manager, nullptr);

  engine::LogCapture log;
  manager->OnStart("FourPics", 99);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
  EXPECT_TRUE(log.Contains("FourPics\\99_3", engine::LogLevel::Warning));
  for (engine::Image* slot : manager->images) {
    EXPECT_EQ(slot->sprite, nullptr);
    EXPECT_FLOAT_EQ(slot->color.a, 0.0f);  // hidden rather than a blank white box
  }
  ASSERT_NO_FATAL_FAILURE(level.Spell());
  EXPECT_NE(level.WaitForWinPopup(), nullptr);
}

TEST(FourPictures, PathsUseTheBackslashAndReachTheSamePicturesAsTheBoard) {
  EXPECT_EQ(FourImagesManager::PicturePath("FourPics", 7, 1), "FourPics\\7");
  EXPECT_EQ(FourImagesManager::PicturePath("FourPics", 7, 4), "FourPics\\7_4");
  ScenarioRunner game;
  auto second = FourImagesManager::CreateSprite("FourPics", 7, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second.get(), Picture("FourPics/7_2"));
  EXPECT_EQ(FourImagesManager::CreateSprite("FourPics", 7, 5), nullptr);
}

// The demo content asks for the text-only form (its pictures would give the answers away); the form
// with the picture is the settings' other choice.
TEST(ImageText, TheClueShowsInItsPanelOverThePicture) {
  LevelGame level("Riddles", 1, [](DataManager& data) { data.onlyText = false; });
  ASSERT_NE(level.board, nullptr);
  auto* manager = level.board->taskImage->GetComponent<ImageTextManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->textArea && manager->text);
  EXPECT_TRUE(manager->textArea->activeInHierarchy());
  EXPECT_EQ(manager->text->text, "I have hands and a face, but I can neither clap nor smile.");
  ASSERT_NE(level.board->taskImage->sprite, nullptr);
  EXPECT_EQ(level.board->taskImage->sprite->texture.get(), Picture("Riddles/1"));
  EXPECT_LE(manager->text->resizeTextMaxSize, 60);
}

TEST(ImageText, TextOnlyLevelsEnlargeThePanelOverTheBackgroundAndPlayAsUsual) {
  // The panel's place on a picture level, to compare with.
  engine::Vector2 size, position;
  {
    LevelGame level("Riddles", 2, [](DataManager& data) { data.onlyText = false; });
    ASSERT_NE(level.board, nullptr);
    auto* rect = RectOf(level.board->taskImage->GetComponent<ImageTextManager>()->textArea);
    size = rect->sizeDelta;
    position = rect->anchoredPosition;
  }
  LevelGame level("Riddles", 2, [](DataManager& data) { data.onlyText = true; });
  ASSERT_NE(level.board, nullptr);
  auto* manager = level.board->taskImage->GetComponent<ImageTextManager>();
  auto* rect = RectOf(manager->textArea);
  EXPECT_FLOAT_EQ(rect->sizeDelta.x, size.x);
  EXPECT_FLOAT_EQ(rect->sizeDelta.y, size.y + 475);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, position.y + 237);
  EXPECT_EQ(manager->text->resizeTextMaxSize, 80);
  EXPECT_EQ(manager->text->text, "I open doors, yet I am not a door. You keep me in your pocket.");
  // No picture: the background the settings name, not the level's picture.
  EXPECT_EQ(level.board->taskImage->sprite, DataManager::Instance->backgroundIfOnlyText);

  ASSERT_NO_FATAL_FAILURE(level.Spell());
  EXPECT_NE(level.WaitForWinPopup(), nullptr);
  EXPECT_TRUE(UIManager::levelCompleted);
}

TEST(ImageText, OtherLevelKindsKeepThePanelHidden) {
  LevelGame level("Animals", 1);
  ASSERT_NE(level.board, nullptr);
  auto* manager = level.board->taskImage->GetComponent<ImageTextManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->textArea->activeInHierarchy());
  EXPECT_EQ(level.board->taskImage->gameObject().Find("FourPictures"), nullptr);
}

}  // namespace
