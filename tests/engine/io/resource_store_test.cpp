/*
 * Checks how resource names are turned into files under the assets folder and how loaded textures
 * are shared. A name comes without an extension and may use either slash; it is refused if it
 * could leave the resources folder, and otherwise matched against the known extensions, with
 * letter case as a fallback. The assets path and the cache are static, so the fixture points them
 * at a temporary folder and restores them afterwards.
 */
#include "engine/io/resource_store.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/image/image_codec.h"
#include "engine/io/paths.h"
#include "temp_folder.h"
#include "support/expected_errors.h"

namespace engine {
namespace {

class ResourceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::SetAssetsPath(folder_.path());
    Resources::ClearCache();
    Texture picture(3, 2, {10, 20, 30, 255});
    ASSERT_TRUE(SavePng(picture, folder_ / "resources/Animals/3.png"));
    // Lies beside the resources folder, not in it, so the tests for refused paths aim at a picture
    // that really exists.
    ASSERT_TRUE(SavePng(picture, folder_ / "secret.png"));
    folder_.Write("resources/~PREFABS/Letter.json", R"({"name":"Letter"})");
    folder_.Write("resources/~PREFABS/Broken.json", "{");
    folder_.Write("resources/NewTracks/b.ogg", "x");
    folder_.Write("resources/NewTracks/a.wav", "x");
    folder_.Write("resources/NewTracks/notes.txt", "x");
  }
  void TearDown() override {
    Resources::ClearCache();
    Paths::SetAssetsPath("");
  }
  testing::TempFolder folder_;
  LogCapture log_;
};

TEST_F(ResourceStoreTest, BothSeparatorsReachOnePicture) {
  auto forward = Resources::LoadTexture("Animals/3");
  auto backward = Resources::LoadTexture("Animals\\3");
  ASSERT_TRUE(forward);
  // Compares pointers: both spellings must share one cached texture, not two equal copies.
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(forward->width(), 3);
  EXPECT_EQ(forward->GetPixel(0, 0), (Color32{10, 20, 30, 255}));
  EXPECT_EQ(Resources::LoadTexture("./Animals//3"), forward);
  auto sprite = Resources::LoadSprite("Animals\\3");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture, forward);
  EXPECT_EQ(sprite->rect, (Rect{0, 0, 3, 2}));
}

TEST_F(ResourceStoreTest, OtherPictureExtensionsAreFound) {
  // The copy holds PNG bytes under a .jpeg name, so loading it shows that the extension finds the
  // file but does not decide how it is decoded.
  ASSERT_TRUE(std::filesystem::copy_file(folder_ / "resources/Animals/3.png", folder_ / "resources/Animals/4.jpeg"));
  EXPECT_TRUE(Resources::LoadTexture("Animals/4"));
  EXPECT_FALSE(Resources::LoadTexture("Animals/5"));
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(ResourceStoreTest, LetterCaseDifferencesStillFindTheFile) {
  auto exact = Resources::LoadTexture("Animals/3");
  auto shouted = Resources::LoadTexture("ANIMALS\\3");
  ASSERT_TRUE(shouted);
  EXPECT_EQ(shouted->width(), exact->width());
  EXPECT_TRUE(log_.Contains("letter case differs", LogLevel::Warning));
  EXPECT_TRUE(Resources::LoadTemplateJson("~prefabs/letter"));
  // Only letter case is forgiven; a name with a missing letter is still not found.
  EXPECT_FALSE(Resources::LoadTexture("Animal/3"));
}

TEST_F(ResourceStoreTest, PathsLeavingTheResourcesFolderAreRefused) {
  // The length of 14 keeps the zero byte inside the name: 9 characters, the zero, then 4 more. Cut
  // at the zero, it would read as the valid name "Animals/3".
  for (std::string path : {std::string("../secret"), std::string("..\\secret"), std::string("Animals/../../secret"),
                           folder_ / "secret", std::string("\\secret"), std::string("C:/secret"),
                           std::string("Animals/3\0.png", 14), std::string("")}) {
    log_.Clear();
    EXPECT_FALSE(Resources::LoadTexture(path)) << path;
    EXPECT_FALSE(Resources::Exists(path)) << path;
    EXPECT_TRUE(log_.Contains("Refused resource path", LogLevel::Warning)) << path;
  }
}

TEST_F(ResourceStoreTest, TemplatesAudioAndListing) {
  test_support::ExpectedErrors expected{"is not valid JSON"};
  auto letter = Resources::LoadTemplateJson("~PREFABS/Letter");
  ASSERT_TRUE(letter);
  EXPECT_EQ((*letter)["name"], "Letter");
  // A template that exists but does not parse gives no result and logs an error.
  EXPECT_FALSE(Resources::LoadTemplateJson("~PREFABS/Broken"));
  EXPECT_TRUE(log_.Contains("is not valid JSON", LogLevel::Error));
  EXPECT_FALSE(Resources::LoadTemplateJson("~PREFABS/None"));
  EXPECT_TRUE(Resources::FindAudio("NewTracks\\a"));
  EXPECT_FALSE(Resources::FindAudio("NewTracks/notes"));
  auto tracks = Resources::LoadAllAudio("NewTracks/");
  ASSERT_EQ(tracks.size(), 2u);
  // The listing is sorted by name: b.ogg was written first but comes second, and the text file is
  // left out.
  EXPECT_EQ(tracks[0].filename(), "a.wav");
  EXPECT_EQ(tracks[1].filename(), "b.ogg");
  EXPECT_TRUE(Resources::LoadAllAudio("Missing").empty());
  EXPECT_TRUE(Resources::Exists("~PREFABS/Letter"));
}

TEST_F(ResourceStoreTest, CacheFollowsTheAssetsFolder) {
  auto first = Resources::LoadTexture("Animals/3");
  testing::TempFolder other;
  ASSERT_TRUE(SavePng(Texture(5, 5), other / "resources/Animals/3.png"));
  // The cache is not cleared here, so the same name must not return the 3-pixel-wide texture
  // loaded from the previous folder.
  Paths::SetAssetsPath(other.path());
  auto second = Resources::LoadTexture("Animals/3");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->width(), 5);
  Paths::SetAssetsPath(folder_.path());
}

}  // namespace
}  // namespace engine
