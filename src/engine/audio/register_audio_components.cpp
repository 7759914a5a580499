/*
 * Connects the audio code to the serializer and to the state dump: one callback fills an
 * AudioSource from its fields, another returns the mixer's history as JSON.
 */
#include "engine/audio/register_audio_components.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/automation/state_dump.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"

namespace engine {

void RegisterAudioComponents() {
  ComponentRegistry::Register<AudioSource>("AudioSource", [](AudioSource& s, FieldReader& f) {
    std::string path;
    f.Read("clip", path);
    if (!path.empty()) {
      s.clip = AudioClip::Load(path);
      // The source remembers the path so that a later Play() adds no second warning.
      if (!s.clip) s.SetMissingClip(path);
    }
    f.Read("loop", s.loop);
    f.Read("mute", s.mute);
    f.Read("volume", s.volume);
    f.Read("playOnAwake", s.playOnAwake);
  });

  static int dump_id = 0;
  // The static id keeps a repeated call from registering the section twice.
  if (dump_id == 0)
    dump_id = StateDump::Register("sounds", [] { return nlohmann::ordered_json(AudioMixer::history()); });
}

}  // namespace engine
