#pragma once
// Stands in for the tutorial while a test runs: records which pointers the level asks for and puts the
// real hooks back when the test ends, even when an assertion returns early.
#include <vector>

#include "app/game_registry.h"
#include "data/element_type.h"
#include "play/level_hooks.h"

namespace test_support {

class TutorialPointers {
 public:
  // The game's registration runs first, so the real hooks it installs are the ones put back and a
  // later boot does not replace the recorder.
  TutorialPointers() : attach_(Registered(play_hooks::attachEducation)), educate_(play_hooks::tryToEducate) {
    static char tutorial;  // stands for the tutorial component; the recorder never looks inside
    play_hooks::attachEducation = [](engine::GameObject&) { return reinterpret_cast<Education*>(&tutorial); };
    play_hooks::tryToEducate = [this](Education*, ElementType key, engine::Transform*) { shown.push_back(key); };
  }
  ~TutorialPointers() {
    play_hooks::attachEducation = attach_;
    play_hooks::tryToEducate = educate_;
  }
  TutorialPointers(const TutorialPointers&) = delete;
  TutorialPointers& operator=(const TutorialPointers&) = delete;

  std::vector<ElementType> shown;  // in the order the level asked for them

 private:
  template <class Hook>
  static const Hook& Registered(const Hook& hook) {
    RegisterGameComponents();
    return hook;
  }
  decltype(play_hooks::attachEducation) attach_;
  decltype(play_hooks::tryToEducate) educate_;
};

}  // namespace test_support
