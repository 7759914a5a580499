#pragma once
// Registers AudioSource with the ComponentRegistry (fields "clip" as a resource path, "loop", "mute",
// "volume", "playOnAwake") and the dump section "sounds": the names of the sounds heard so far, in
// order. Safe to call more than once.
namespace engine {

void RegisterAudioComponents();

}  // namespace engine
