/*
 * Holds the registered component types in one map, ordered by name, that the registry's static
 * methods share.
 */
#include "engine/serialize/component_registry.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, ComponentRegistry::Entry, std::less<>>& Table() {
  static std::map<std::string, ComponentRegistry::Entry, std::less<>> table;
  return table;
}
}  // namespace

void ComponentRegistry::Add(Entry entry) {
  std::string name = entry.name;
  Table()[name] = std::move(entry);
}

// The pointer stays valid while other types are added, because map nodes don't move; registering
// the same name again changes the entry it points to.
const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& [name, entry] : Table()) out.push_back(name);
  return out;
}

}  // namespace engine
