#pragma once
// Drives its object through the states of a controller (a file in assets/animations/controllers/, or
// inline data) by bool parameters: SetBool("WrongHide", true). Without a controller every parameter
// set to true plays the clip of the same name; setting it back to false returns to the parameter set
// true most recently before it, or to rest when none is left. Play("coinDrag") enters a state (or, when
// the controller has no such state, plays the clip of that name). Properties the new state does not
// drive go back to the values they had before (the object's rest look). Parameters outlive disabling:
// a re-enabled animator enters its default state (or, without a controller, the latest raised one).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_player.h"
#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
 public:
  std::string controllerName;           // a file under assets/animations/controllers/ ("" = none);
                                        // a change takes effect at the next Update
  bool unscaledTime = false;            // ignore Time::timeScale

  void SetController(std::shared_ptr<const AnimatorController> controller);  // inline data or code
  const AnimatorController* controller() const { return controller_.get(); }

  void SetBool(std::string_view name, bool value);  // transitions follow within this frame's Update
  bool GetBool(std::string_view name) const;        // false for parameters never set
  void Play(std::string_view stateName);            // enters the state now, restarting its clip
  std::string currentState() const { return state_; }
  bool IsInState(std::string_view stateName) const { return state_ == stateName; }
  bool isPlaying() const { return player_.playing(); }
  void Stop();                                      // stops the clip where it is

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  const char* TypeName() const override { return "Animator"; }

 private:
  void EnsureController();
  void Enter(const std::string& state);
  void EnterDefault();
  void EvaluateTransitions();

  std::shared_ptr<const AnimatorController> controller_;
  std::map<std::string, bool, std::less<>> params_;
  std::vector<std::string> raised_;                 // without a controller: true parameters, oldest first
  bool dirty_ = false;                              // a parameter changed since the last Update
  std::string state_;
  float speed_ = 1;
  ClipPlayer player_;
  bool resolved_ = false;
  std::string resolved_name_;                       // the controllerName controller_ came from
};

}  // namespace engine
