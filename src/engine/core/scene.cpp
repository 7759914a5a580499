/*
 * Defined here, where GameObject is complete, because roots_ owns GameObjects through unique_ptr.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"

namespace engine {
Scene::Scene(int build_index, std::string name) : build_index_(build_index), name_(std::move(name)) {}
Scene::~Scene() = default;
}  // namespace engine
