#pragma once
// Registers ParticleSystem with the ComponentRegistry. Its fields are the ParticleSettings member names;
// a "preset" field first loads a preset file, and the other fields then override it.
namespace engine {

void RegisterParticleComponents();

}  // namespace engine
