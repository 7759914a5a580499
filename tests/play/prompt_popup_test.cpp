// Which prompt popups a level start opens: switch on, stored key unanswered, not level 1, and the
// level after a multiple of the interval; several at once in table order. The popups themselves are
// stand-in templates in a copy of the content folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/io/resource_store.h"
#include "play_world.h"

namespace {

namespace fs = std::filesystem;

class PromptPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A content folder that is the shipped one plus two stand-in popup templates.
    fs::path real = engine::Paths::AssetsPath();
    assets_ = fs::temp_directory_path() / ("stellapix-play-assets-" + std::to_string(::getpid()));
    fs::remove_all(assets_);
    fs::create_directories(assets_ / "resources" / "~PREFABS");
    for (const auto& entry : fs::directory_iterator(real))
      if (entry.path().filename() != "resources") fs::create_directory_symlink(entry.path(), assets_ / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(real / "resources"))
      if (entry.path().filename() != "~PREFABS")
        fs::create_directory_symlink(entry.path(), assets_ / "resources" / entry.path().filename());
    const std::set<std::string> stand_ins = {"RatePopup.json", "WordsPopup.json", "GeneralQuizPopup.json"};
    for (const auto& entry : fs::directory_iterator(real / "resources" / "~PREFABS"))
      if (!stand_ins.count(entry.path().filename().string()))  // writing through a link would change the real one
        fs::create_symlink(entry.path(), assets_ / "resources" / "~PREFABS" / entry.path().filename());
    for (const char* name : {"RatePopup", "WordsPopup", "GeneralQuizPopup"})
      std::ofstream(assets_ / "resources" / "~PREFABS" / (std::string(name) + ".json"))
          << R"({"name": ")" << name << R"(", "components": [{"type": "RectTransform"}]})";
    engine::Paths::SetAssetsPath(assets_.string());
    engine::Templates::ClearCache();
    engine::Resources::ClearCache();
  }
  void TearDown() override {
    engine::Paths::SetAssetsPath("");
    engine::Templates::ClearCache();
    engine::Resources::ClearCache();
    fs::remove_all(assets_);
  }
  // The prompt popups present on the level `level` of a seven-level category, in sibling order.
  std::vector<std::string> PopupsOnLevel(int level) {
    engine::Engine::Reset();
    DataManager* data = world.Boot({{"Animals", {"a", "b", "c", "d", "e", "f", "g"}}});
    LevelInfoRef record = data->GetData("Animals").savedData;
    record->currentLevel = level;
    data->SaveGameState(record);
    world.Open("Animals");
    std::vector<std::string> found;
    for (const auto& child : engine::GameObject::FindGlobal("Canvas")->children())
      if (child->name().find("Popup") != std::string::npos && child->name() != "HintsPopup" &&
          child->name() != "MenuPopup" && child->name() != "WinPopup")
        found.push_back(child->name());
    return found;
  }
  PlayWorld world;
  fs::path assets_;
};

TEST_F(PromptPopupTest, DuePopupsOpenInTableOrderButNeverOnLevelOne) {
  world.configure = [](DataManager& d) {
    d.isRatePopupNeeded = true;
    d.afterEeachLevel = 5;
    d.isWordsPopupNeeded = true;
    d.wordsafterEeachLevel = 5;
    d.isGeneralQuizPopupNeeded = true;
    d.generalquizafterEeachLevel = 1;
  };
  engine::StoredSettings::SetInt("promo_generalquiz", 1);  // already answered: never again
  EXPECT_EQ(PopupsOnLevel(6), (std::vector<std::string>{"RatePopup", "WordsPopup"}));
  EXPECT_TRUE(PopupsOnLevel(5).empty());
  EXPECT_TRUE(PopupsOnLevel(1).empty());
  engine::StoredSettings::DeleteKey("promo_generalquiz");
  EXPECT_TRUE(PopupsOnLevel(1).empty());  // an interval of one still skips the first level
  EXPECT_EQ(PopupsOnLevel(2), (std::vector<std::string>{"GeneralQuizPopup"}));
}

}  // namespace
