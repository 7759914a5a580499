/*
 * Checks the order in which the engine calls components as scenes load, objects switch on and off,
 * and frames pass. Probe components append their name and the callback to one shared list, which
 * the tests compare with the exact expected order. The engine and the scene manager hold global
 * state, so the fixture resets the engine around each test and a scene is loaded before objects
 * are made. HeadlessLoop steps the frames, so frame numbers in the expected strings are exact. The
 * later tests cover object lookup, sibling order and world transforms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_loop.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

// Shared by the probes of a test in call order. A test clears it to drop the calls of its setup
// before the part it checks.
std::vector<std::string> calls;

// Records each callback as "id.Callback". Start and Update also carry the frame number, so a test
// can tell in which frame they ran.
class Probe : public Component {
 public:
  explicit Probe(std::string id) : id_(std::move(id)) {}
  void Awake() override { calls.push_back(id_ + ".Awake"); }
  void OnEnable() override { calls.push_back(id_ + ".OnEnable"); }
  void Start() override { calls.push_back(id_ + ".Start@" + std::to_string(Time::frameCount())); }
  void Update() override { if (log_updates) calls.push_back(id_ + ".Update@" + std::to_string(Time::frameCount())); }
  void OnDisable() override { calls.push_back(id_ + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(id_ + ".OnDestroy"); }
  void OnApplicationPause(bool p) override { calls.push_back(id_ + (p ? ".Pause" : ".Resume")); }
  // While this is false, updates stay out of the list and the expected sequences hold lifecycle
  // calls alone.
  bool log_updates = false;

 private:
  std::string id_;
};

class EngineTest : public ::testing::Test {
 protected:
  // The reset also brings the frame count back to 0, which is why the first frame run by a test is
  // number 1.
  void SetUp() override {
    Engine::Reset();
    calls.clear();
  }
  void TearDown() override { Engine::Reset(); }
  HeadlessLoop loop;
};

// Awake and OnEnable run as a pair while the scene is being built, parent before child here. Start
// waits for the first frame, so by then a component can rely on the whole scene having been
// awoken.
TEST_F(EngineTest, EveryAwakeOfASceneRunsBeforeAnyStart) {
  SceneManager::SetBuildList({{"A", [] {
                                 auto* root = GameObject::Create("root");
                                 root->AddComponent<Probe>("a");
                                 GameObject::Create("child", root)->AddComponent<Probe>("b");
                               }},
                              {"B", [] { GameObject::Create("other")->AddComponent<Probe>("c"); }}});
  SceneManager::LoadSceneNow(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  calls.clear();
  loop.RunFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Start@1", "b.Start@1"}));
}

// LoadScene asks for a load that happens later, while LoadSceneNow loads at once. Code that calls
// LoadScene in the middle of an update can still use the old scene's objects until the frame ends.
TEST_F(EngineTest, SceneLoadTakesEffectAtTheEndOfTheFrame) {
  SceneManager::SetBuildList({{"A", [] { GameObject::Create("old")->AddComponent<Probe>("a"); }},
                              {"B", [] { GameObject::Create("new")->AddComponent<Probe>("b"); }}});
  SceneManager::LoadSceneNow(0);
  loop.RunFrames(1);
  calls.clear();

  // A local component that asks for scene B from inside its own Update, the case where an
  // immediate load would destroy the object that is running.
  class Loader : public Component {
   public:
    void Update() override {
      SceneManager::LoadScene("B");
      still_there = GameObject::FindGlobal("old") != nullptr;
    }
    bool still_there = false;
  };
  auto* loader = GameObject::FindGlobal("old")->AddComponent<Loader>();
  (void)loader;
  loop.RunFrames(1);  // Loader starts and asks for the load during frame 2
  EXPECT_EQ(SceneManager::activeSceneName(), "B");
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  // The old scene is torn down completely before the new one awakes. The new object's Start is not
  // in this list, as it belongs to the next frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy", "b.Awake", "b.OnEnable"}));
  calls.clear();
  loop.RunFrames(1);
  // The frame count runs on across a load: frame 1 was the first, frame 2 made the load, so Start
  // comes in frame 3.
  EXPECT_EQ(calls, (std::vector<std::string>{"b.Start@3"}));
}

// The object is marked while scene A is built. Scene B has no builder, so whatever is found after
// the second load must have been carried over.
TEST_F(EngineTest, PersistentObjectsSurviveLoads) {
  SceneManager::SetBuildList({{"A", [] {
                                 auto* keep = GameObject::Create("keep");
                                 keep->AddComponent<Probe>("k");
                                 GameObject::DontDestroyOnLoad(keep);
                               }},
                              {"B", nullptr}});
  SceneManager::LoadSceneNow(0);
  SceneManager::LoadSceneNow(1);
  ASSERT_NE(GameObject::FindGlobal("keep"), nullptr);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "k.OnDestroy"), 0);
}

TEST_F(EngineTest, ActivationRipplesAndDisabledComponentsStillAwake) {
  SceneManager::SetBuildList({{"A", nullptr}});
  SceneManager::LoadSceneNow(0);
  auto* parent = GameObject::Create("parent");
  parent->SetActive(false);
  auto* child = GameObject::Create("child", parent);
  child->AddComponent<Probe>("c");
  // Adding a component under an inactive parent calls nothing; Awake is put off until the object
  // first becomes active in the hierarchy.
  EXPECT_TRUE(calls.empty());  // inactive objects are not awoken
  parent->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  calls.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // Switching the parent off leaves the child's own flag alone: activeSelf stays true while
  // activeInHierarchy turns false.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));

  calls.clear();
  auto* other = GameObject::Create("other");
  auto* p = other->AddComponent<Probe>("d");
  p->SetEnabled(false);
  loop.RunFrames(1);
  // Awake and OnEnable ran inside AddComponent, before SetEnabled(false). The frame that follows
  // adds no Start, as the component was disabled before its first one.
  EXPECT_EQ(calls, (std::vector<std::string>{"d.Awake", "d.OnEnable", "d.OnDisable"}));
}

// Destroy marks the object at once but frees it later, so raw pointers stay usable until the end
// of the frame. A Ref turns false once the object is gone, which makes it the way to hold an
// object over frames.
TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameOrItsDelay) {
  SceneManager::SetBuildList({{"A", nullptr}});
  SceneManager::LoadSceneNow(0);
  auto* a = GameObject::Create("a");
  a->AddComponent<Probe>("a");
  Ref<GameObject> ref(a);
  GameObject::Destroy(a);
  EXPECT_TRUE(ref);  // still there during the frame
  EXPECT_TRUE(a->destroyed());
  loop.RunFrames(1);
  EXPECT_FALSE(ref);

  auto* b = GameObject::Create("b");
  Ref<GameObject> later(b);
  GameObject::Destroy(b, 0.5f);
  // 0.45 s is still short of the 0.5 s delay; the further 0.1 s makes 0.55 s and passes it.
  loop.RunSeconds(0.45);
  EXPECT_TRUE(later);
  loop.RunSeconds(0.1);
  EXPECT_FALSE(later);
}

TEST_F(EngineTest, ApplicationEventsReachActiveComponentsOnly) {
  SceneManager::SetBuildList({{"A", nullptr}});
  SceneManager::LoadSceneNow(0);
  GameObject::Create("on")->AddComponent<Probe>("on");
  auto* off = GameObject::Create("off");
  off->AddComponent<Probe>("off");
  off->SetActive(false);
  // Drops the Awake, OnEnable and OnDisable entries of the setup, so the list holds just the
  // application events.
  calls.clear();
  Engine::SendApplicationPause(true);
  Engine::SendApplicationPause(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"on.Pause", "on.Resume"}));
}

// Find takes a path relative to the object it is called on, FindGlobal one that starts at a root
// object.
TEST_F(EngineTest, FindsByPathTagAndType) {
  SceneManager::SetBuildList({{"A", nullptr}});
  SceneManager::LoadSceneNow(0);
  auto* canvas = GameObject::Create("Canvas");
  auto* button = GameObject::Create("Button", canvas);
  auto* image = GameObject::Create("Image", button);
  auto* cost = GameObject::Create("cost", image);
  cost->SetTag("coinText");
  cost->AddComponent<Probe>("p");

  EXPECT_EQ(button->Find("Image/cost"), cost);
  EXPECT_EQ(button->Find("Image/missing"), nullptr);
  EXPECT_EQ(GameObject::FindGlobal("Canvas/Button/Image/cost"), cost);
  EXPECT_EQ(GameObject::FindWithTag("coinText"), cost);
  EXPECT_EQ(canvas->GetComponentInChildren<Probe>(), cost->GetComponent<Probe>());
  EXPECT_EQ(GameObject::FindObjectOfType<Probe>(), cost->GetComponent<Probe>());
  EXPECT_EQ(cost->Path(), "Canvas/Button/Image/cost");

  // Switching off the parent hides cost from the tag and component searches although its own flag
  // is unchanged. Passing true includes inactive objects.
  image->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("coinText"), nullptr);
  EXPECT_EQ(canvas->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_NE(canvas->GetComponentInChildren<Probe>(true), nullptr);
}

TEST_F(EngineTest, SiblingOrderAndWorldTransform) {
  SceneManager::SetBuildList({{"A", nullptr}});
  SceneManager::LoadSceneNow(0);
  auto* parent = GameObject::Create("parent");
  auto* a = GameObject::Create("a", parent);
  auto* b = GameObject::Create("b", parent);
  // The order goes from a, b to b, a and, with SetSiblingIndex(0) below, back to a, b.
  b->SetAsFirstSibling();
  EXPECT_EQ(parent->GetChild(0), b);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  a->SetSiblingIndex(0);
  EXPECT_EQ(parent->GetChild(0), a);

  parent->transform().localPosition = {10, 0};
  parent->transform().localRotation = 90;
  parent->transform().localScale = {2, 2, 1};
  a->transform().localPosition = {1, 0};
  // Scale applies first, then rotation, then translation: (1, 0) becomes (2, 0), a turn of 90
  // degrees makes it (0, 2), and the parent's offset gives (10, 2).
  Vector3 world = a->transform().position();
  EXPECT_NEAR(world.x, 10, 1e-4);
  EXPECT_NEAR(world.y, 2, 1e-4);
  // SetPosition takes world coordinates and has to undo the parent's transform. World (0, 0) means
  // a local position of (0, 5) here.
  a->transform().SetPosition({0, 0});
  EXPECT_NEAR(a->transform().position().x, 0, 1e-4);
  EXPECT_NEAR(a->transform().position().y, 0, 1e-4);
}

}  // namespace
