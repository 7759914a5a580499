// menus-shots: pictures of the menu screens for a person to look at, not a test. Run by hand:
// MENUS_SHOTS=<folder> build/ci/bin/menus-shots
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/frame.h"
#include "../menus_world.h"

namespace {

// Draws the UI afresh, so changes made since the last frame are in the picture, then saves it
// under the MENUS_SHOTS folder. The variable must be set, since a std::string can't be built from
// a null pointer; the test asserts that first. A failed save ends only this helper, and the later
// pictures are still taken.
void Shot(const std::string& file) {
  engine::UiSystem::Render();
  const std::string path = std::string(std::getenv("MENUS_SHOTS")) + "/" + file;
  ASSERT_TRUE(engine::UiSystem::frame().SavePng(path)) << path;
}

TEST(MenusScreenshots, MenuListGroupsAndGallery) {
  ASSERT_NE(std::getenv("MENUS_SHOTS"), nullptr) << "usage: MENUS_SHOTS=<folder> menus-shots";
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}}) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    {
      // The block destroys this world before the next is made, because both use the same engine,
      // scene list and DataManager::Instance.
      MenusWorld world(w, h);
      // Must be set before Boot, which runs it while building the start scene.
      world.configure = [](DataManager& d) {
        d.enableLevelLocking = true;
        d.Languages = {"english", "spanish"};
      };
      engine::StoredSettings::SetString("language", "english");  // past the first start's chooser
      world.Boot();
      DataManager& data = *DataManager::Instance;
      // Progress goes in after Boot, which makes the DataManager, and before the category list is
      // opened.
      MenusWorld::SetProgress(data, "Animals", 21);
      MenusWorld::SetProgress(data, "FruitVeg", 8);
      Shot("menu-" + size + ".png");
      world.Tap("Canvas/buttons/about");
      Shot("about-" + size + ".png");
      world.Tap("Canvas/aboutTransform/panel/aboutClose");
      world.OpenCategories();
      world.loop.RunFrames(2);
      Shot("list-" + size + ".png");
      world.Tap(*world.ButtonOf("Animals"));
      world.Tap("Canvas/Gallery/Panel/arrowRight");
      Shot("gallery-" + size + ".png");
    }
    MenusWorld world(w, h);
    world.configure = [](DataManager& d) { d.enableSubcategories = true; };
    world.Boot();
    MenusWorld::SetProgress(*DataManager::Instance, "FruitVeg", 21);
    world.OpenCategories();
    world.loop.RunFrames(2);
    Shot("groups-" + size + ".png");
  }
}

}  // namespace
