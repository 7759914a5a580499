#pragma once
// The build list of scenes and scene loading. A load asked for during a frame takes effect at the end
// of that frame: the old scene's objects are destroyed (OnDisable, OnDestroy), the new scene is built,
// all its Awake/OnEnable run, and its Start calls come before the first Update of the next frame.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace engine {

struct SceneEntry {
  std::string name;
  std::function<void()> build;  // creates the scene's root objects (GameObject::Create with no parent)
};

class SceneManager {
 public:
  static void SetBuildList(std::vector<SceneEntry> scenes);
  static int sceneCountInBuildSettings();
  static int BuildIndexOf(std::string_view name);     // -1 when absent

  static void LoadScene(int build_index);             // deferred to the end of the current frame
  static void LoadScene(std::string_view name);
  static void ReloadActiveScene();
  static void LoadSceneNow(int build_index);          // outside a frame: boot and tests
  static bool loadPending();

  static int activeSceneIndex();                      // -1 before the first load
  static std::string activeSceneName();

  static inline Event<int> sceneLoaded;               // raised with the build index after a load
};

}  // namespace engine
