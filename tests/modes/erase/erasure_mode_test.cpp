// The erasure level kind in the real level scene (a Vehicles level): the cover, strokes that reveal
// the picture along the pen's path, the charge every 30 changed frames, too few coins, the mask file
// kept across visits and written before the record naming it, saved paths that are not the category's
// own mask, the pen a tenth of the screen above the finger, and the shavings pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/scenario_runner.h"
#include "data/data_manager.h"
#include "data/save_manager.h"
#include "engine/audio/silent_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/image/material.h"
#include "engine/image/png_codec.h"
#include "engine/image/texture.h"
#include "engine/input/input.h"
#include "engine/io/file_faults.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/ui/image.h"
#include "modes/erasure_manager.h"
#include "modes/husk_handler.h"
#include "play/level_manager.h"
#include "play/open_category.h"
#include "support/expected_errors.h"

namespace {

constexpr int kCost = 40;  // erasureCost of the bundled settings

int CountAlpha(const engine::Texture& t) {
  return static_cast<int>(std::count_if(t.GetPixels().begin(), t.GetPixels().end(),
                                        [](engine::Color32 c) { return c.a > 0; }));
}

class ErasureLevel {
 public:
  explicit ErasureLevel(int coins = 1000, const std::function<void(LevelInfo&)>& configure = {}) {
    DataManager& data = *DataManager::Instance;
    data.coins = coins;
    LevelInfoRef record = MakeLevelInfo("Vehicles", 1);
    if (configure) configure(*record);
    data.saveInstance->SetDirectoryState(record);
    Open();
  }

  void Open() {
    EXPECT_TRUE(OpenCategory("Vehicles"));
    game_.driver().Wait(1.5);
    manager_ = engine::GameObject::FindObjectOfType<ErasureManager>();
    ASSERT_NE(manager_, nullptr);
    ASSERT_NE(manager_->maskTexture, nullptr);
  }

  engine::Driver& driver() { return game_.driver(); }
  ErasureManager& manager() { return *manager_; }
  const engine::Texture& mask() const { return *manager_->maskTexture; }
  int Coins() const { return DataManager::Instance->coins; }

  // Screen pixel of a point of the picture given as fractions of its width and height (0,0 lower-left),
  // corrected for the pen offset so the pen point lands there.
  engine::Vector2 ScreenAt(float fx, float fy) const {
    const ErasureManager& m = *manager_;
    const float wx = m.origin.x + fx * static_cast<float>(m.imageWidth) / m.pixelPerWorldUnitX - m.PenOffsetInWorld().x;
    const float wy = m.origin.y + fy * static_cast<float>(m.imageHeight) / m.pixelPerWorldUnitY - m.PenOffsetInWorld().y;
    return {wx, static_cast<float>(engine::Screen::height()) - wy};
  }

  // Presses at `from`, moves to `to` over `steps` frames, holds `hold` frames, releases.
  void Stroke(engine::Vector2 from, engine::Vector2 to, int steps = 20, int hold = 0, bool release = true) {
    engine::Input::PushPointerDown(0, from.x, from.y);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      engine::Input::PushPointerMove(0, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
      Frame();
    }
    for (int i = 0; i < hold; ++i) Frame();
    if (release) {
      engine::Input::PushPointerUp(0, to.x, to.y);
      Frame();
    }
  }

  // Frames of the strokes so far in which the mask changed, and frames with the pen down: the frames
  // the player pays for lie between the two.
  int changedFrames() const { return changed_frames_; }
  int pressedFrames() const { return pressed_frames_; }

  // Horizontal strokes at several heights until `frames` changed frames have been counted or tries run out.
  void ScratchRows(int rows) {
    for (int r = 0; r < rows; ++r) {
      const float fy = 0.1f + 0.8f * static_cast<float>(r) / static_cast<float>(std::max(rows - 1, 1));
      Stroke(ScreenAt(0.05f, fy), ScreenAt(0.85f, fy), 12, 20);
    }
  }

  std::string dataFolder() const { return game_.dataFolder(); }

 private:
  void Frame() {
    const std::vector<engine::Color32> before = mask().GetPixels();
    driver().Frames(1);
    if (mask().GetPixels() != before) ++changed_frames_;
    if (engine::Input::GetMouseButton(0)) ++pressed_frames_;
  }

  ScenarioRunner game_;
  ErasureManager* manager_ = nullptr;
  int changed_frames_ = 0;
  int pressed_frames_ = 0;
};

TEST(ErasureModeTest, NewLevelIsCoveredAndAStrokeRevealsAlongThePath) {
  ErasureLevel level;
  ErasureManager& m = level.manager();
  EXPECT_EQ(level.mask().width(), m.imageWidth);
  EXPECT_EQ(level.mask().height(), m.imageHeight);
  EXPECT_EQ(CountAlpha(level.mask()), 0) << "a new level shows no picture";
  ASSERT_NE(m.taskImage, nullptr);
  EXPECT_EQ(m.taskImage->material->GetTexture("_Alpha"), m.maskTexture);
  EXPECT_EQ(m.taskImage->material->GetTexture("_MaskTex"), m.maskTexture);
  ASSERT_NE(m.erasureCanvas, nullptr);
  EXPECT_TRUE(m.erasureCanvas->gameObject().activeSelf());
  // 128-pixel brush drawn for 960-pixel pictures, scaled to this picture.
  EXPECT_EQ(m.eraser->width(), static_cast<int>(128 / (960.0f / static_cast<float>(m.imageWidth))));

  // Press and hold still: the first frame puts the pen on its target, later frames find them equal.
  const engine::Vector2 centre = level.ScreenAt(0.4f, 0.4f);
  level.Stroke(centre, centre, 0, 30);
  EXPECT_EQ(CountAlpha(level.mask()), 0);

  // A stroke along the lower part: pixels there gain alpha, the top half stays hidden.
  level.Stroke(level.ScreenAt(0.1f, 0.2f), level.ScreenAt(0.7f, 0.2f), 20, 0, false);
  EXPECT_TRUE(m.spatula && m.spatula->activeSelf()) << "the scraper shows while scratching";
  level.Stroke(level.ScreenAt(0.7f, 0.2f), level.ScreenAt(0.7f, 0.2f), 0, 30);
  EXPECT_FALSE(m.spatula->activeSelf()) << "released: the scraper goes";
  EXPECT_GT(level.mask().GetPixel(m.imageWidth / 2, m.imageHeight / 5 + 10).a, 0);
  const auto top = level.mask().GetPixels(0, m.imageHeight * 3 / 5, m.imageWidth, m.imageHeight * 2 / 5);
  EXPECT_TRUE(std::none_of(top.begin(), top.end(), [](engine::Color32 c) { return c.a > 0; }));

  // Shavings come from a pool that grows only when it is empty.
  const auto husks = engine::GameObject::FindObjectsOfType<HuskHandler>(true);
  EXPECT_GE(husks.size(), 1u);
  EXPECT_LE(husks.size(), 4u);
}

TEST(ErasureModeTest, EveryThirtiethChangedFrameChargesHintFiveAndRecordsTheMaskPath) {
  ErasureLevel level(1000);
  level.ScratchRows(6);
  ErasureManager& m = level.manager();
  const int changed = level.changedFrames();
  ASSERT_GE(changed, 31);
  ASSERT_LT(level.pressedFrames(), 25 * 30) << "the coins would run out first";
  const int spent = 1000 - level.Coins();
  EXPECT_EQ(spent % kCost, 0);
  EXPECT_GE(spent / kCost, changed / 30) << changed << " changed frames";
  EXPECT_LE(spent / kCost, level.pressedFrames() / 30) << level.pressedFrames() << " frames with the pen down";
  const std::string expected = engine::Paths::Combine(engine::Paths::PersistentDataPath(), "Vehiclesmask.png");
  EXPECT_EQ(m.path, expected);
  ASSERT_TRUE(LevelManager::infoTosave->maskPath.has_value());
  EXPECT_EQ(*LevelManager::infoTosave->maskPath, expected);

  // Scratching only an area that is already fully opaque white changes nothing and is not charged.
  engine::Texture white(m.imageWidth, m.imageHeight, {255, 255, 255, 255});
  m.maskTexture->SetPixels(white.GetPixels());
  const int coins = level.Coins();
  const int counter = m.counter;
  level.ScratchRows(3);
  EXPECT_EQ(level.Coins(), coins);
  EXPECT_EQ(m.counter, counter);
}

TEST(ErasureModeTest, TooFewCoinsDrawNothingAndPlayNoSound) {
  ErasureLevel level(kCost - 1);
  const int wrong = engine::SilentMixer::active()->PlayCount("wrong");
  level.ScratchRows(2);
  EXPECT_EQ(CountAlpha(level.mask()), 0);
  EXPECT_EQ(level.Coins(), kCost - 1);
  EXPECT_FALSE(level.manager().spatula->activeSelf());
  EXPECT_EQ(engine::SilentMixer::active()->PlayCount("wrong"), wrong);
}

TEST(ErasureModeTest, TheMaskIsWrittenOnEverySaveOfTheVisitAndRestoredOnReopen) {
  ErasureLevel level(1000);
  level.ScratchRows(6);
  ASSERT_TRUE(LevelManager::infoTosave->maskPath.has_value());
  const std::string file = *LevelManager::infoTosave->maskPath;
  ASSERT_TRUE(level.driver().App("pause"));
  ASSERT_TRUE(level.driver().App("resume"));
  ASSERT_TRUE(engine::FileExists(file));
  const int first = CountAlpha(*engine::DecodePng(std::span(reinterpret_cast<const uint8_t*>(engine::ReadFile(file)->data()),
                                                            engine::ReadFile(file)->size())));
  EXPECT_EQ(first, CountAlpha(level.mask()));

  // More scratching after the first save still reaches the file with the next one.
  level.ScratchRows(4);
  const std::vector<engine::Color32> scratched = level.mask().GetPixels();
  ASSERT_GT(CountAlpha(level.mask()), first);
  ASSERT_TRUE(level.driver().App("pause"));
  auto bytes = engine::ReadFile(file);
  ASSERT_TRUE(bytes);
  auto saved = engine::DecodePng(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->GetPixels(), scratched);

  // Leaving and reopening the level shows exactly the saved state.
  level.Open();
  EXPECT_EQ(level.mask().GetPixels(), scratched);
}

TEST(ErasureModeTest, SavedPathsOtherThanTheCategoryMaskAreNeitherReadNorWritten) {
  const std::string outside = (std::filesystem::temp_directory_path() / "stellapix_erase_outside.png").string();
  engine::Texture bait(8, 8, {255, 255, 255, 255});
  ASSERT_TRUE(engine::WriteFileAtomic(outside, engine::EncodePng(bait)));
  const std::vector<std::function<std::string()>> bad = {
      [&] { return outside; },
      [] { return engine::Paths::Combine(engine::Paths::PersistentDataPath(), "saves.json"); },
      [] { return engine::Paths::Combine(engine::Paths::PersistentDataPath(), "Animalsmask.png"); },
  };
  for (const auto& make : bad) {
    engine::LogCapture log;
    std::string path;
    ErasureLevel level(1000, [&](LevelInfo& r) { r.maskPath = path = make(); });
    EXPECT_EQ(CountAlpha(level.mask()), 0) << path;
    EXPECT_TRUE(log.Contains("not this category's mask file")) << path;
    const auto before = engine::ReadFile(path);
    LevelManager::infoTosave->maskPath = path;  // as if the record still named it at the save
    ASSERT_TRUE(level.driver().App("pause"));
    const auto after = engine::ReadFile(path);
    // The save file itself is rewritten by the save; no file may receive the mask.
    if (after != before) {
      EXPECT_FALSE(after && after->rfind("\x89PNG", 0) == 0) << path;
    }
  }
  std::filesystem::remove(outside);
}

TEST(ErasureModeTest, AMissingOrForeignMaskFileStartsANewMask) {
  const auto own = [] { return engine::Paths::Combine(engine::Paths::PersistentDataPath(), "Vehiclesmask.png"); };
  {
    engine::LogCapture log;
    ErasureLevel level(1000, [&](LevelInfo& r) { r.maskPath = own(); });
    EXPECT_EQ(CountAlpha(level.mask()), 0);
    EXPECT_TRUE(log.Contains("missing or unreadable"));
  }
  engine::LogCapture log;
  ErasureLevel level(1000, [&](LevelInfo& r) {
    engine::Texture other(7, 5, {255, 255, 255, 255});  // left by an earlier level of another size
    ASSERT_TRUE(engine::WriteFileAtomic(own(), engine::EncodePng(other)));
    r.maskPath = own();
  });
  EXPECT_EQ(level.mask().width(), level.manager().imageWidth);
  EXPECT_EQ(CountAlpha(level.mask()), 0);
  EXPECT_TRUE(log.Contains("belongs to another picture"));
}

TEST(ErasureModeTest, StrokesAtTheTopRightEdgeKeepTheBrushInside) {
  ErasureLevel level(1000);
  ErasureManager& m = level.manager();
  level.Stroke(level.ScreenAt(0.8f, 0.8f), level.ScreenAt(0.995f, 0.995f), 10, 30);
  const int ew = m.eraser->width(), eh = m.eraser->height();
  EXPECT_GT(level.mask().GetPixel(m.imageWidth - ew / 2, m.imageHeight - eh / 2).a, 0);
  EXPECT_GT(CountAlpha(level.mask()), 0);
}


// Frames drawn since the level opened: every charge stands for 30 of them.
int DrawnFrames(ErasureLevel& level, int coinsAtStart) {
  return (coinsAtStart - level.Coins()) / kCost * 30 + level.manager().counter;
}

TEST(ErasureModeTest, RepeatingAStrokeIsChargedForEveryDrawingFrame) {
  ErasureLevel level(1000);
  const engine::Vector2 from = level.ScreenAt(0.1f, 0.5f), to = level.ScreenAt(0.8f, 0.5f);
  level.Stroke(from, to, 16, 10);
  const int first = DrawnFrames(level, 1000);
  ASSERT_GT(first, 10);
  const auto mask = level.mask().GetPixels();
  // The second pass raises no pixel the first one reached, but its blocks are not all opaque white.
  level.Stroke(from, to, 16, 10);
  const int second = DrawnFrames(level, 1000) - first;
  EXPECT_NEAR(second, first, 1);
  EXPECT_EQ(level.mask().GetPixels(), mask);
}

TEST(ErasureModeTest, ThePenScratchesATenthOfTheScreenAboveTheFinger) {
  ErasureLevel level(1000);
  ErasureManager& m = level.manager();
  EXPECT_FLOAT_EQ(m.PenOffsetInWorld().y, static_cast<float>(engine::Screen::height()) / 10.0f);
  const float fingerY = m.origin.y + 0.1f * static_cast<float>(m.imageHeight) / m.pixelPerWorldUnitY;
  auto screen = [&](float fx) {
    return engine::Vector2{m.origin.x + fx * static_cast<float>(m.imageWidth) / m.pixelPerWorldUnitX,
                           static_cast<float>(engine::Screen::height()) - fingerY};
  };
  level.Stroke(screen(0.2f), screen(0.7f), 16, 10);
  const int eh = m.eraser->height();
  const int fingerRow = static_cast<int>((fingerY - m.origin.y) * m.pixelPerWorldUnitY);
  const int penRow = static_cast<int>((fingerY + m.PenOffsetInWorld().y - m.origin.y) * m.pixelPerWorldUnitY);
  ASSERT_LT(fingerRow + eh / 2, penRow);
  ASSERT_LT(penRow + eh / 2, m.imageHeight);
  EXPECT_GT(level.mask().GetPixel(m.imageWidth / 2, penRow + eh / 2).a, 0) << "the scratch shows above the finger";
  EXPECT_EQ(level.mask().GetPixel(m.imageWidth / 2, fingerRow + eh / 4).a, 0) << "not under it";
}

// A crash at any write of a save must never leave a record that names a mask missing from the disk.
TEST(ErasureModeTest, TheMaskReachesTheDiskBeforeTheRecordThatNamesIt) {
  test_support::ExpectedErrors expected{"could not write the mask file", "Progress could not be saved"};
  for (int landed = 0; landed <= 3; ++landed) {
    SCOPED_TRACE(landed);
    ErasureLevel level(1000);
    level.ScratchRows(6);
    ASSERT_TRUE(LevelManager::infoTosave->maskPath.has_value());
    engine::LogCapture log;  // the writes after the crash point fail, and say so
    engine::file_faults::CrashAfter(landed);
    ASSERT_TRUE(level.driver().App("pause"));
    engine::file_faults::Clear();

    DataManager::Instance->InitializeSaveData();  // the next start: only what is on disk
    LevelInfoRef stored = DataManager::Instance->saveInstance->GetDirectoryState("Vehicles");
    if (stored->maskPath && !stored->maskPath->empty()) {
      EXPECT_TRUE(engine::FileExists(ErasureManager::MaskPathFor("Vehicles")));
    }
  }
}

// The record keeps the absolute path of the day it was written; a data folder moved since (a restored
// backup, a new device) still finds the category's own mask by its name.
TEST(ErasureModeTest, AMaskRecordedUnderAnEarlierDataFolderIsFoundInTheCurrentOne) {
  std::vector<engine::Color32> scratched;
  {
    ErasureLevel level(1000);
    level.ScratchRows(6);
    scratched = level.mask().GetPixels();
    ASSERT_TRUE(level.driver().App("pause"));
    const std::string current = ErasureManager::MaskPathFor("Vehicles");
    ASSERT_TRUE(engine::FileExists(current));
    LevelManager::infoTosave->maskPath = "/some/old/data/folder/Vehiclesmask.png";
    level.Open();
    EXPECT_EQ(level.mask().GetPixels(), scratched);
  }
}

}  // namespace
