#pragma once
// Registers every UI component type with the ComponentRegistry (field names = member names).
namespace engine {

void RegisterUiComponents();

}  // namespace engine
