#pragma once
// Registers Animation and Animator with the ComponentRegistry (field names = member names; an Animator
// also takes an inline "controller" object in the format of a controller file).
namespace engine {

void RegisterAnimComponents();

}  // namespace engine
