/*
 * Runs the music service on a headless engine whose silent mixer records what is played, and
 * checks its table of effects, its stored on/off switches and its survival across scene loads. The
 * fixture builds the service inside an activation batch, so its sources and clips are set before
 * it wakes, and then runs a frame in which the theme starts. Tests read the results from the
 * table, the mute flags and the mixer's record. Stored switches have to be written before the
 * service is built, because it reads them at its start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_mixer.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "menus/music_manager.h"
#include "support/expected_errors.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// The path leads to no file. The tests tell clips apart by name alone, and the part of the name
// before the first dot is what the service uses as its key.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
  return std::make_shared<engine::AudioClip>(name, "/nonexistent/" + name + ".wav", 0.5, 44100, 1);
}

class MusicManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("stellapix-menus-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    engine::Paths::SetPersistentDataPath(folder_.string());
    engine::StoredSettings::Reload();
    engine::Engine::Reset();
    engine::AudioMixer::Reset();
    // Two scenes without builders: loading one changes the scene but creates nothing, so the tests
    // place the service themselves.
    engine::SceneManager::SetBuildList({{"Start", nullptr}, {"Level", nullptr}});
    engine::SceneManager::LoadSceneNow(0);
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::Paths::SetPersistentDataPath("");
    engine::StoredSettings::Reload();
    std::filesystem::remove_all(folder_);
  }

  // A service as the start scene holds it: music and effects sources beside it.
  MusicManager* Make(std::vector<std::string> clip_names) {
    MusicManager* manager = nullptr;
    {
      engine::Engine::ActivationBatch scene_load;  // fields are in place before Awake, as in a scene load
      manager = Build(std::move(clip_names));
    }
    // Runs after the batch has closed and woken the components; this is the frame that starts the
    // theme.
    loop_.RunFrames(1);
    return manager;
  }
  // Opens no batch itself, so the caller must hold one; otherwise the service would wake before
  // its sources and clips are assigned.
  MusicManager* Build(std::vector<std::string> clip_names) {
    auto* object = engine::GameObject::Create("MusicManager");
    // In the order of the start scene: the service before its music source, so a copy can go first.
    auto* manager = object->AddComponent<MusicManager>();
    auto* music = object->AddComponent<engine::AudioSource>();
    music->clip = Clip("theme");
    music->loop = true;
    auto* effects = engine::GameObject::Create("Sounds", object)->AddComponent<engine::AudioSource>();
    effects->playOnAwake = false;
    manager->musicPlayer = music;
    manager->soundsPlayer = effects;
    for (auto& name : clip_names) manager->sounds.push_back(Clip(name));
    return manager;
  }

  engine::SilentMixer& mixer() { return *engine::SilentMixer::active(); }
  engine::HeadlessLoop loop_;
  std::filesystem::path folder_;
};

TEST_F(MusicManagerTest, EffectsAreNamedUpToTheFirstDot) {
  auto* manager = Make({"blup.old", "coins", "wrong.v2.final"});
  EXPECT_EQ(MusicManager::instance, manager);
  EXPECT_EQ(manager->soundsBag.size(), 3u);
  manager->PlaySound("blup");
  manager->PlaySound("wrong", 0.8f);
  ASSERT_TRUE(mixer().Last());
  // "wrong.v2.final" is filed under "wrong": the name is cut at the first dot, not at the last
  // one.
  EXPECT_EQ(mixer().Last()->clip, "wrong.v2.final");
  EXPECT_FLOAT_EQ(mixer().Last()->volume, 0.8f);
  EXPECT_TRUE(mixer().WasPlayed("blup.old"));
  EXPECT_TRUE(mixer().WasPlayed("theme"));
}

TEST_F(MusicManagerTest, ADuplicateOrMissingClipStopsTheTableWithAnError) {
  test_support::ExpectedErrors expected{"There are no sounds available"};
  LogCapture log;
  // "blup.old" shortens to "blup", which is already taken, so filling stops at the third clip.
  // "trill" behind it is never added and the table keeps two entries, which still play.
  auto* manager = Make({"blup", "coins", "blup.old", "trill"});
  EXPECT_TRUE(log.Contains("There are no sounds available", LogLevel::Error));
  EXPECT_EQ(manager->soundsBag.size(), 2u);
  EXPECT_FALSE(manager->soundsBag.count("trill"));
  manager->PlaySound("coins");
  EXPECT_TRUE(mixer().WasPlayed("coins"));
}

TEST_F(MusicManagerTest, AnUnknownNameWarnsOnceAndPlaysNothing) {
  auto* manager = Make({"blup"});
  // Removes the theme from the record, so an empty list proves that neither call played anything.
  mixer().Clear();
  LogCapture log;
  manager->PlaySound("firework");
  manager->PlaySound("firework");
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(mixer().played().empty());
}

TEST_F(MusicManagerTest, StoredSwitchesOffMuteAtStartAndCallsAreStillAccepted) {
  engine::StoredSettings::SetInt("Music", 0);
  engine::StoredSettings::SetInt("Sounds", 0);
  auto* manager = Make({"blup"});
  EXPECT_FALSE(manager->isMusic);
  EXPECT_FALSE(manager->isSounds);
  EXPECT_TRUE(manager->musicPlayer->mute);
  mixer().Clear();
  manager->PlaySound("blup");
  // A muted effect still reaches the mixer and is recorded with its muted flag, but WasPlayed does
  // not count it as heard.
  ASSERT_EQ(mixer().played().size(), 1u);
  EXPECT_TRUE(mixer().played()[0].muted);
  EXPECT_FALSE(mixer().WasPlayed("blup"));

  manager->SetMusic(true);
  EXPECT_TRUE(manager->isMusic);
  EXPECT_FALSE(manager->musicPlayer->mute);
  EXPECT_EQ(engine::StoredSettings::GetInt("Music", -1), 1);
  EXPECT_EQ(engine::StoredSettings::GetInt("Sounds", -1), 0);
}

TEST_F(MusicManagerTest, NoStoredSwitchesLeaveBothOnAndStoreNothing) {
  auto* manager = Make({"blup"});
  EXPECT_TRUE(manager->isMusic);
  EXPECT_TRUE(manager->isSounds);
  // Running on defaults must not write them; a key appears only once a switch is actually changed.
  EXPECT_FALSE(engine::StoredSettings::HasKey("Music"));
  manager->SetSound(false);
  EXPECT_TRUE(manager->soundsPlayer->mute);
  EXPECT_EQ(engine::StoredSettings::GetInt("Sounds", -1), 0);
}

// Every return to the menu builds the start scene again, with a second copy of the service: the one
// already playing stays (its theme does not restart) and the copy removes itself before it plays.
TEST_F(MusicManagerTest, TheServiceSurvivesSceneLoadsAndACopyRemovesItself) {
  auto* first = Make({"blup"});
  // A Ref turns empty when its object is destroyed, which a plain pointer cannot show. The
  // survival checks below depend on that.
  engine::Ref<MusicManager> first_ref(first);
  EXPECT_EQ(mixer().PlayCount("theme"), 1);
  engine::SceneManager::LoadScene(1);
  loop_.RunFrames(1);
  EXPECT_TRUE(first_ref);
  EXPECT_EQ(MusicManager::instance, first);

  for (int visit = 0; visit < 2; ++visit) {
    engine::SceneManager::LoadScene(0);
    loop_.RunFrames(1);
    engine::Ref<MusicManager> copy;
    {
      // Build is used here instead of Make because Make runs a frame before it returns, and the
      // copy may already be gone by then. The Ref is taken while the copy still exists.
      engine::Engine::ActivationBatch scene_load;
      copy = Build({"blup"});
    }
    loop_.RunFrames(2);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(first_ref);
    EXPECT_EQ(MusicManager::instance, first);
  }
  EXPECT_EQ(mixer().PlayCount("theme"), 1) << "the music played on, once";
  EXPECT_TRUE(first->musicPlayer->isPlaying());
  first->PlaySound("blup");
  EXPECT_EQ(mixer().PlayCount("blup"), 1);
}

// Extra effects shipped under "NewTracks/" join the table under their own names; anything that is
// not audio, or not there, adds nothing.
TEST_F(MusicManagerTest, AddNewSoundsLoadsAudioFromNewTracksByName) {
  const std::filesystem::path assets = folder_ / "assets";
  std::filesystem::create_directories(assets / "resources/NewTracks");
  // A real sound from the source tree, since this clip has to pass the format check that the text
  // file beside it fails.
  std::filesystem::copy_file(std::string(STELLAPIX_SOURCE_DIR) + "/assets/resources/Sounds/blup.wav",
                             assets / "resources/NewTracks/jingle.wav");
  { std::ofstream(assets / "resources/NewTracks/notes.wav") << "not a sound"; }
  engine::Paths::SetAssetsPath(assets.string());
  // Clips cached under the previous assets path are dropped, so the lookups really go to the new
  // folder. The end of the test clears the cache again for the same reason.
  engine::AudioClip::ClearCache();

  auto* manager = Make({"blup"});
  LogCapture log;
  manager->AddNewSounds({"jingle", "notes", "absent"});
  EXPECT_EQ(manager->soundsBag.count("jingle"), 1u);
  EXPECT_EQ(manager->soundsBag.count("notes"), 0u);
  EXPECT_EQ(manager->soundsBag.count("absent"), 0u);
  // "blup" from the start plus "jingle" makes two. The two rejected names leave no empty entries,
  // and each gives its own warning.
  EXPECT_EQ(manager->soundsBag.size(), 2u);
  EXPECT_TRUE(log.Contains("neither WAV nor OGG", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("NewTracks/absent", LogLevel::Warning));
  manager->PlaySound("jingle");
  EXPECT_EQ(mixer().PlayCount("jingle"), 1);
  engine::Paths::SetAssetsPath("");
  engine::AudioClip::ClearCache();
}

}  // namespace
