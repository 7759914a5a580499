/*
 * Checks when coroutines resume and when they end, and how events treat their handlers. Routines
 * are started on a host component and run at once up to their first wait; after that the headless
 * loop moves them on frame by frame. The tests write down frame numbers or counters at each step
 * and compare them with exact values, which works because a step has a fixed length. Engine state
 * is global, so the fixture resets it and loads an empty scene before making the host. The event
 * tests need none of this and use plain objects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/headless/headless_loop.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

// Has no behaviour of its own; it exists because a routine has to be started on a component and
// stops with it.
class Host : public Component {};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    SceneManager::SetBuildList({{"A", nullptr}});
    SceneManager::LoadSceneNow(0);
    host = GameObject::Create("host")->AddComponent<Host>();
  }
  void TearDown() override { Engine::Reset(); }
  HeadlessLoop loop;  // 1/60 s steps
  Host* host = nullptr;
};

// Stores the frame it starts in and the frame it resumes in. The vector is reached through a
// pointer, so it must outlive the routine.
Routine Record(std::vector<int>* frames, float seconds, bool real) {
  frames->push_back(Time::frameCount());
  if (real) co_await WaitForSecondsRealtime{seconds};
  else co_await WaitForSeconds{seconds};
  frames->push_back(Time::frameCount());
}

TEST_F(RoutineTest, ScaledWaitsFollowTimeScaleAndRealWaitsIgnoreIt) {
  // At half speed a frame adds 1/120 s of scaled time but still 1/60 s of real time.
  Time::SetTimeScale(0.5f);
  std::vector<int> scaled, real;
  host->StartCoroutine(Record(&scaled, 0.5f, false));
  host->StartCoroutine(Record(&real, 0.5f, true));
  loop.RunFrames(120);
  ASSERT_EQ(scaled.size(), 2u);
  ASSERT_EQ(real.size(), 2u);
  EXPECT_EQ(real[1], 30);    // 0.5 s of real time at 60 fps
  EXPECT_EQ(scaled[1], 60);  // twice as long at half speed
}

TEST_F(RoutineTest, NextFrameEndOfFrameAndWaitUntil) {
  std::vector<std::string> log;
  bool flag = false;
  // The lambda is kept in a variable on purpose: a coroutine reaches its captures through the
  // lambda object, so that object must live as long as the routine runs.
  auto routine = [&]() -> Routine {
    log.push_back("start@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    log.push_back("next@" + std::to_string(Time::frameCount()));
    co_await EndOfFrame{};
    log.push_back("end@" + std::to_string(Time::frameCount()));
    co_await WaitUntil{[&] { return flag; }};
    log.push_back("until@" + std::to_string(Time::frameCount()));
  };
  host->StartCoroutine(routine());
  EXPECT_EQ(log, std::vector<std::string>{"start@0"});  // runs at once up to its first wait
  loop.RunFrames(5);
  // The flag changes after frame 5, so the condition first holds when it is checked in frame 6.
  // EndOfFrame, by contrast, was reached within the same frame 1 as the step before it.
  flag = true;
  loop.RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start@0", "next@1", "end@1", "until@6"}));
}

// Awaiting a routine starts it at once, so both begin entries appear before any frame has run. The
// outer one goes on after the inner one has returned.
TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
  std::vector<std::string> log;
  auto inner = [&]() -> Routine {
    log.push_back("inner-begin");
    co_await WaitForSeconds{0.1f};
    log.push_back("inner-end");
  };
  auto outer = [&]() -> Routine {
    log.push_back("outer-begin");
    co_await inner();
    log.push_back("outer-end");
  };
  host->StartCoroutine(outer());
  // The inner wait of 0.1 s takes about 6 frames: 3 are too few, and the 10 more below are enough.
  loop.RunFrames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
  loop.RunFrames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, RoutinesStopWithTheirComponentOrObject) {
  int ticks = 0;
  auto counter = [&]() -> Routine {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  };
  host->StartCoroutine(counter());
  loop.RunFrames(2);
  // One tick in StartCoroutine itself and one in each of the two frames.
  EXPECT_EQ(ticks, 3);
  host->gameObject().SetActive(false);
  loop.RunFrames(2);
  EXPECT_EQ(ticks, 3);
  host->gameObject().SetActive(true);
  // Deactivating the object ends its routines for good; they are not paused, and activating it
  // again does not bring them back.
  EXPECT_EQ(Engine::routines().count(), 0u);

  host->StartCoroutine(counter());
  GameObject::Destroy(&host->gameObject());
  loop.RunFrames(3);
  EXPECT_EQ(ticks, 5);  // one at start, one in the frame of the destroy
  EXPECT_EQ(Engine::routines().count(), 0u);
}

// The first pass runs inside StartCoroutine, before id is assigned, so the stop has to wait for
// the second pass. The stopped routine still runs on to its co_await but is not resumed after it,
// which leaves steps at 2.
TEST_F(RoutineTest, ARoutineCanStopItself) {
  int steps = 0;
  RoutineId id = 0;
  auto self_stopping = [&]() -> Routine {
    for (;;) {
      if (++steps == 2) host->StopCoroutine(id);
      co_await NextFrame{};
    }
  };
  id = host->StartCoroutine(self_stopping());
  loop.RunFrames(5);
  EXPECT_EQ(steps, 2);
}

struct Listener {
  int hits = 0;
  void OnHit(int n) { hits += n; }
};

// A member function is removed by naming the same object and method, so b stays subscribed when a
// leaves. It then has 1 + 10 = 11, while the other two keep the 1 from the first raise. Raise
// reports whether there was a handler to call.
TEST(EventTest, UnsubscribeByTokenAndBySameHandler) {
  Event<int> event;
  Listener a, b;
  int lambda_hits = 0;
  EventToken token = event.Subscribe([&](int n) { lambda_hits += n; });
  event.Subscribe(&a, &Listener::OnHit);
  event.Subscribe(&b, &Listener::OnHit);
  EXPECT_TRUE(event.Raise(1));
  event.Unsubscribe(token);
  event.Unsubscribe(&a, &Listener::OnHit);
  event.Raise(10);
  EXPECT_EQ(lambda_hits, 1);
  EXPECT_EQ(a.hits, 1);
  EXPECT_EQ(b.hits, 11);
  event.Clear();
  EXPECT_TRUE(event.empty());
  EXPECT_FALSE(event.Raise(1));
}

// The first handler removes the second while the event is being raised. It captures the token by
// reference, because the token is known only after the second Subscribe.
TEST(EventTest, AHandlerRemovedDuringRaiseIsNotCalled) {
  Event<> event;
  int second_calls = 0;
  EventToken second = 0;
  event.Subscribe([&] { event.Unsubscribe(second); });
  second = event.Subscribe([&] { ++second_calls; });
  event.Raise();
  EXPECT_EQ(second_calls, 0);
}

}  // namespace

namespace {

// Counts once at the start and once per resumed frame without end, so the counter shows whether
// the routine is still alive. The int must outlive it.
Routine CountFrames(int* frames) {
  for (;;) {
    ++*frames;
    co_await NextFrame{};
  }
}

// A download started by a kept object goes on in the next scene; the old scene's routines end with it.
TEST_F(RoutineTest, RoutinesOfKeptObjectsRunOnAfterALoad) {
  auto* kept = GameObject::Create("kept")->AddComponent<Host>();
  GameObject::DontDestroyOnLoad(&kept->gameObject());
  int kept_frames = 0, scene_frames = 0;
  kept->StartCoroutine(CountFrames(&kept_frames));
  host->StartCoroutine(CountFrames(&scene_frames));
  loop.RunFrames(2);
  SceneManager::LoadScene(0);
  // The load takes effect at the end of this frame and destroys the old host, so the counters are
  // read after it. From then on the kept routine gains one per frame and the scene's routine
  // stands still.
  loop.RunFrames(1);
  const int kept_before = kept_frames, scene_before = scene_frames;
  loop.RunFrames(3);
  EXPECT_EQ(kept_frames, kept_before + 3);
  EXPECT_EQ(scene_frames, scene_before);
}

}  // namespace
