/*
 * Checks how audio sources start, stop, mute and end sounds, and reads the results back from a
 * silent mixer. That mixer offers two views: played() records starts, while playing() lists the
 * voices that still run. Each test builds its sources on game objects, acts on them, and runs a
 * headless loop when frames or game time must pass. The engine and the mixer are process-wide
 * state, so both are reset before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_mixer.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    AudioMixer::Reset();
    blup = AudioClip::Load("Sounds/blup");
    theme = AudioClip::Load("Music/theme");
    // A failed assertion here skips the test body, so tests may call length() on the clips without
    // a null check.
    ASSERT_TRUE(blup && theme);
  }
  void TearDown() override {
    Engine::Reset();
    AudioMixer::Reset();
  }
  // The active mixer is looked up on each call, so after AudioMixer::Install the same accessor
  // reads the new one. The result is dereferenced unchecked: a SilentMixer has to be active.
  SilentMixer& mixer() { return *SilentMixer::active(); }
  // The object's name matters, since the mixer reports it as the source of a sound. The clip is
  // left unset, so a test assigns one before Play or hands one to PlayOneShot.
  AudioSource* Source(const char* name, bool play_on_awake = false) {
    auto* o = GameObject::Create(name);
    auto* s = o->AddComponent<AudioSource>();
    s->playOnAwake = play_on_awake;
    return s;
  }

  std::shared_ptr<AudioClip> blup, theme;
  HeadlessLoop loop;
};

TEST_F(AudioSourceTest, OneShotIsRecordedWithSourceVolumeTimesScale) {
  auto* effects = Source("Sounds");
  effects->volume = 0.5f;
  loop.RunFrames(3);
  effects->PlayOneShot(blup, 0.8f);

  ASSERT_EQ(mixer().played().size(), 1u);
  const auto& p = mixer().played()[0];
  EXPECT_EQ(p.clip, "blup");
  // Source volume times scale: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(p.volume, 0.4f);
  EXPECT_FALSE(p.loop);
  EXPECT_EQ(p.source, "Sounds");
  EXPECT_EQ(p.frame, 3);
  EXPECT_TRUE(mixer().WasPlayed("blup"));
  EXPECT_FALSE(mixer().WasPlayed("coins"));
  EXPECT_EQ(AudioMixer::history(), std::vector<std::string>{"blup"});
}

// A long session plays thousands of sounds; the history keeps the latest and stays small.
TEST_F(AudioSourceTest, TheHistoryKeepsTheLatestSoundsAndStaysBounded) {
  auto* effects = Source("Sounds");
  loop.RunFrames(1);
  // Five times the kept count forces trimming. The accepted range, from kHistoryKept to twice
  // that, lets the history grow and be cut back in batches rather than at each start.
  for (size_t i = 0; i < 5 * AudioMixer::kHistoryKept; ++i) effects->PlayOneShot(blup, 1);
  effects->PlayOneShot(theme, 1);
  const auto& history = AudioMixer::history();
  EXPECT_GE(history.size(), AudioMixer::kHistoryKept);
  EXPECT_LE(history.size(), 2 * AudioMixer::kHistoryKept);
  EXPECT_EQ(history.back(), "theme");
  // The silent mixer's own record of every start is bounded the same way.
  EXPECT_GE(mixer().played().size(), AudioMixer::kHistoryKept);
  EXPECT_LE(mixer().played().size(), 2 * AudioMixer::kHistoryKept);
  EXPECT_EQ(mixer().Last()->clip, "theme");
  // Running voices are not trimmed with the records: the 5 * kHistoryKept effects and the one
  // theme are all still there.
  EXPECT_EQ(mixer().playing().size(), 5 * AudioMixer::kHistoryKept + 1) << "all started in one frame, all sound";
  loop.RunSeconds(theme->length() + 0.05);
  EXPECT_TRUE(mixer().playing().empty());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndWithTheirClip) {
  // A clip of zero length would have nothing left to play, and the isPlaying() check below would
  // mean little.
  ASSERT_GT(blup->length(), 0);
  auto* effects = Source("Sounds");
  effects->PlayOneShot(blup);
  effects->PlayOneShot(blup);
  EXPECT_EQ(mixer().PlayCount("blup"), 2);
  EXPECT_EQ(mixer().playing().size(), 2u);
  EXPECT_TRUE(effects->isPlaying());
  // The extra 0.05 s carries the loop past the clip's end despite the frame step.
  loop.RunSeconds(blup->length() + 0.05);
  EXPECT_FALSE(effects->isPlaying());
  EXPECT_TRUE(mixer().playing().empty());
}

TEST_F(AudioSourceTest, LoopingMusicPlaysUntilStopped) {
  auto* music = Source("Music");
  music->clip = theme;
  music->loop = true;
  music->Play();
  ASSERT_NE(mixer().Last(), nullptr);
  EXPECT_TRUE(mixer().Last()->loop);
  // More than two full lengths, so the voice has to survive its wrap-around and not just play
  // once.
  loop.RunSeconds(theme->length() * 2 + 1);
  EXPECT_TRUE(music->isPlaying());
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(mixer().playing().empty());
}

TEST_F(AudioSourceTest, PlayRestartsInsteadOfStacking) {
  auto* music = Source("Music");
  music->clip = theme;
  music->loop = true;
  music->Play();
  music->Play();
  // Both starts are counted, but the second replaces the first voice, so one remains.
  EXPECT_EQ(mixer().PlayCount("theme"), 2);
  EXPECT_EQ(mixer().playing().size(), 1u);
}

TEST_F(AudioSourceTest, MutedSourceRunsSilentlyAndUnmutingReachesTheRunningVoice) {
  auto* music = Source("Music");
  music->clip = theme;
  music->loop = true;
  music->mute = true;
  music->Play();
  // A muted start is kept out of WasPlayed and the history, yet Last() still returns it, flagged
  // as muted.
  EXPECT_FALSE(mixer().WasPlayed("theme"));
  EXPECT_TRUE(mixer().Last()->muted);
  EXPECT_TRUE(AudioMixer::history().empty());
  EXPECT_TRUE(music->isPlaying());

  music->mute = false;
  music->volume = 0.6f;
  // mute and volume are plain fields; a frame is run so that the new values reach the voice before
  // its volume is read.
  loop.RunFrames(1);
  ASSERT_EQ(mixer().playing().size(), 1u);
  EXPECT_FLOAT_EQ(mixer().playing()[0].volume, 0.6f);

  music->mute = true;
  loop.RunFrames(1);
  // Muting sets the voice's volume to zero and leaves it in the list.
  EXPECT_FLOAT_EQ(mixer().playing()[0].volume, 0.0f);
}

TEST_F(AudioSourceTest, StopEndsOneShotsToo) {
  auto* effects = Source("Sounds");
  effects->PlayOneShot(blup);
  effects->Stop();
  EXPECT_FALSE(effects->isPlaying());
  EXPECT_TRUE(mixer().playing().empty());
  // Stop removes the voice, not the record of its start.
  EXPECT_TRUE(mixer().WasPlayed("blup"));
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenTheObjectBecomesActive) {
  auto* holder = GameObject::Create("Holder");
  // The holder is switched off first, so the clip can be assigned before the source becomes
  // active. playOnAwake is not set here: the test relies on its default being on.
  holder->SetActive(false);
  auto* music = GameObject::Create("Music", holder)->AddComponent<AudioSource>();
  music->clip = theme;
  music->loop = true;
  EXPECT_TRUE(mixer().played().empty());

  holder->SetActive(true);
  EXPECT_EQ(mixer().PlayCount("theme"), 1);
  EXPECT_EQ(mixer().Last()->source, "Holder/Music");

  holder->SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(mixer().playing().empty());
}

TEST_F(AudioSourceTest, WithoutPlayOnAwakeNothingStarts) {
  auto* music = Source("Music");
  music->clip = theme;
  music->gameObject().SetActive(false);
  music->gameObject().SetActive(true);
  EXPECT_TRUE(mixer().played().empty());
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSounds) {
  auto* music = Source("Music");
  music->clip = theme;
  music->loop = true;
  music->Play();
  GameObject::Destroy(&music->gameObject());
  // A frame passes before the check, so the voice need not end inside the Destroy call itself.
  loop.RunFrames(1);
  EXPECT_TRUE(mixer().playing().empty());
}

TEST_F(AudioSourceTest, PlayingWithoutAClipWarnsOnceAndPlaysNothing) {
  LogCapture log;
  auto* effects = Source("Sounds");
  effects->Play();
  effects->Play();
  effects->PlayOneShot(nullptr);
  // Three attempts without a clip, through both Play and PlayOneShot, share one warning.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("Sounds"));
  EXPECT_TRUE(mixer().played().empty());
  EXPECT_FALSE(effects->isPlaying());
}

TEST_F(AudioSourceTest, MissingClipFromDataWarnsOnceInAll) {
  LogCapture log;
  auto* music = Source("Music");
  music->clip = AudioClip::Load("Music/none");
  EXPECT_EQ(music->clip, nullptr);
  music->SetMissingClip("Music/none");
  music->Play();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("Music/none", LogLevel::Warning));
  EXPECT_TRUE(mixer().played().empty());
}

TEST_F(AudioSourceTest, PausedApplicationFreezesSoundClocks) {
  auto* effects = Source("Sounds");
  effects->PlayOneShot(blup);
  mixer().SetPaused(true);
  // Longer than the whole clip, so an unpaused voice would have ended by now.
  loop.RunSeconds(blup->length() + 1);
  EXPECT_TRUE(effects->isPlaying());
  mixer().SetPaused(false);
  loop.RunSeconds(blup->length() + 0.05);
  EXPECT_FALSE(effects->isPlaying());
}

// The window build opens its mixer after the first frame, when the start scene's music has begun on
// the silent one: the loop must go on in the new mixer, while a finished effect is not heard again.
TEST_F(AudioSourceTest, InstallingAnotherMixerStopsTheOldVoicesAndALoopGoesOnInTheNew) {
  auto* music = Source("Music");
  music->clip = theme;
  music->loop = true;
  music->Play();
  auto* effects = Source("Sounds");
  effects->PlayOneShot(blup);
  // A loop stopped before the exchange must not come back with the new mixer.
  auto* stopped = Source("Stopped");
  stopped->clip = theme;
  stopped->loop = true;
  stopped->Play();
  stopped->Stop();
  AudioMixer::Install(std::make_unique<SilentMixer>());
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FALSE(effects->isPlaying());

  loop.RunFrames(1);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(effects->isPlaying());
  ASSERT_EQ(mixer().playing().size(), 1u);
  EXPECT_EQ(mixer().playing()[0].source, "Music");
  EXPECT_TRUE(mixer().playing()[0].loop);
  // The history outlives the exchange of mixers: the music, the effect, the loop that was stopped,
  // then the music again as it restarts in the new mixer.
  EXPECT_EQ(AudioMixer::history(), (std::vector<std::string>{"theme", "blup", "theme", "theme"}));

  loop.RunFrames(3);   // once moved, it stays one voice
  EXPECT_EQ(mixer().playing().size(), 1u);
  music->Stop();
  // The frame gives a wrongly remembered loop the chance to restart, as it did after the exchange.
  loop.RunFrames(1);
  EXPECT_FALSE(music->isPlaying());
}

}  // namespace
