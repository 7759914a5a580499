#include "menus/music_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"

MusicManager* MusicManager::instance = nullptr;

std::string MusicManager::SoundName(const std::string& clip_name) { return clip_name.substr(0, clip_name.find('.')); }

void MusicManager::Awake() {
  // Re-entering the start scene makes a new copy of the service. The one alive keeps playing, so the
  // music never restarts on a return to the menu; the copy goes before its own source starts a second
  // theme (or stops it at once, when the scene lists the source first).
  if (instance && instance != this && !instance->destroyed()) {
    // Only a source of this copy: a reference by name may have found the live service's own.
    for (engine::GameObject* o = musicPlayer ? &musicPlayer->gameObject() : nullptr; o; o = o->parent())
      if (o == &gameObject()) musicPlayer->Stop();
    gameObject().SetActive(false);
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  instance = this;
}

void MusicManager::Start() {
  instance = this;
  if (engine::StoredSettings::GetInt("Music", 1) == 0) SetMusic(false);
  if (engine::StoredSettings::GetInt("Sounds", 1) == 0) SetSound(false);
  for (const auto& clip : sounds) {
    if (!clip || soundsBag.count(SoundName(clip->name()))) {
      engine::Log::Error("There are no sounds available");
      break;
    }
    soundsBag.emplace(SoundName(clip->name()), clip);
  }
  if (!gameObject().parent()) engine::GameObject::DontDestroyOnLoad(&gameObject());
}

void MusicManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MusicManager::PlaySound(const std::string& name, float volume) {
  auto it = soundsBag.find(name);
  if (it == soundsBag.end()) {
    if (warned_.insert(name).second) engine::Log::Warning("No sound named \"" + name + "\" to play");
    return;
  }
  if (soundsPlayer) soundsPlayer->PlayOneShot(it->second, volume);
}

void MusicManager::SetMusic(bool state) {
  engine::StoredSettings::SetInt("Music", state ? 1 : 0);
  if (musicPlayer) musicPlayer->mute = !state;
  isMusic = state;
}

void MusicManager::SetSound(bool state) {
  engine::StoredSettings::SetInt("Sounds", state ? 1 : 0);
  if (soundsPlayer) soundsPlayer->mute = !state;
  isSounds = state;
}

void MusicManager::AddNewSounds(const std::vector<std::string>& names) {
  for (const auto& name : names)
    if (auto clip = engine::AudioClip::Load("NewTracks/" + name)) soundsBag[name] = std::move(clip);
}

void MusicManager::StopAllSounds() {
  if (soundsPlayer) soundsPlayer->Stop();
}

void RegisterMenusSoundComponents() {
  engine::ComponentRegistry::Register<MusicManager>("MusicManager", [](MusicManager& m, engine::FieldReader& f) {
    std::vector<std::string> paths;
    f.Read("sounds", paths);
    // A missing clip stays in the list as a gap: building the table stops there with its error.
    for (const auto& clip_path : paths) {
      auto clip = engine::AudioClip::Load(clip_path);
      if (!clip) f.Warn("MusicManager.sounds: no audio clip " + clip_path);
      m.sounds.push_back(std::move(clip));
    }
    f.ComponentRef("musicPlayer", m.musicPlayer);
    f.ComponentRef("soundsPlayer", m.soundsPlayer);
    f.Read("isMusic", m.isMusic);
    f.Read("isSounds", m.isSounds);
  });
}
