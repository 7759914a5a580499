#pragma once
// Plays named clips on its object: Play("FadeIn"). With playAutomatically the default clip starts each
// time the component is enabled. Driven every frame by Time::deltaTime (or the unscaled delta).
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/core/component.h"

namespace engine {

class Animation : public Component {
 public:
  std::string clip;                     // the default clip, played by Play() and on enable
  std::vector<std::string> clips;       // clips this object is meant to play (informational; any name works)
  bool playAutomatically = false;       // play `clip` whenever the component is enabled
  bool unscaledTime = false;            // ignore Time::timeScale (menus shown while the game is paused)

  bool Play();                                  // the default clip; false when it cannot be found
  bool Play(std::string_view clipName);         // from the start, replacing the clip that plays
  void Stop();                                  // freezes where it is
  bool isPlaying() const { return player_.playing(); }
  bool IsPlaying(std::string_view clipName) const;  // that clip is the one playing
  std::string currentClip() const;              // name of the last clip started ("" when none)
  void Sample(float time);                      // writes the current clip's values at `time`

  void OnEnable() override;
  void Update() override;
  const char* TypeName() const override { return "Animation"; }

 private:
  ClipPlayer player_;
};

}  // namespace engine
