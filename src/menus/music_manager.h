#pragma once
// The game's one sound service: the music source, the effects source and the table of named
// effects. Lives on a start-scene object that survives scene changes; other code reaches it through
// MusicManager::instance. The first one stays: a copy made by re-entering the start scene removes
// itself, so the music plays on without a restart and two themes never play at once. The switches persist as the stored
// integers "Music" and "Sounds" (1 on, 0 off).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class AudioClip;
class AudioSource;
}

class MusicManager : public engine::Component {
 public:
  static MusicManager* instance;  // defined in music_manager.cpp so linking it pulls in only this file

  std::vector<std::shared_ptr<engine::AudioClip>> sounds;  // every effect, set in the scene
  engine::AudioSource* musicPlayer = nullptr;              // background music (clip and loop from the scene)
  engine::AudioSource* soundsPlayer = nullptr;             // effects
  bool isMusic = true;
  bool isSounds = true;
  std::map<std::string, std::shared_ptr<engine::AudioClip>> soundsBag;  // effect name -> clip

  void Awake() override;                         // a copy made while one is alive removes itself
  void Start() override;                         // applies the stored switches, builds soundsBag
  void OnDestroy() override;
  const char* TypeName() const override { return "MusicManager"; }

  void PlaySound(const std::string& name, float volume = 1.0f);  // once on soundsPlayer; unknown: one warning
  void SetMusic(bool state);                     // stores "Music", mutes or unmutes musicPlayer
  void SetSound(bool state);                     // stores "Sounds", mutes or unmutes soundsPlayer
  void AddNewSounds(const std::vector<std::string>& names);  // "NewTracks/<name>" audio, under <name>
  void StopAllSounds();                          // stops soundsPlayer

  static std::string SoundName(const std::string& clip_name);  // up to the first "."

 private:
  std::set<std::string> warned_;                 // missing names already reported
};

// Registers MusicManager with the component registry: "sounds" (clip paths in the resource store),
// "musicPlayer" and "soundsPlayer" (objects holding an AudioSource), "isMusic", "isSounds".
void RegisterMenusSoundComponents();
