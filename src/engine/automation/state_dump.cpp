/*
 * Keeps registered providers in one shared map and, on each build, calls them in id order, which
 * is the order of registration.
 */
#include "engine/automation/state_dump.h"

#include <map>
#include <utility>

namespace engine {
namespace {
struct Item {
  std::string key;
  StateDump::Provider provider;
};
std::map<int, Item>& Providers() {
  static std::map<int, Item> providers;
  return providers;
}
int next_id = 0;
}  // namespace

int StateDump::Register(std::string key, Provider provider) {
  Providers()[++next_id] = {std::move(key), std::move(provider)};
  return next_id;
}

void StateDump::Unregister(int id) { Providers().erase(id); }

nlohmann::ordered_json StateDump::Build() {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (auto& [id, item] : Providers()) {
    nlohmann::ordered_json value = item.provider();
    // When two providers share a key, the later one's value replaces the earlier one's.
    if (!value.is_null()) out[item.key] = std::move(value);
  }
  return out;
}

}  // namespace engine
