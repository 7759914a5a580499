#include "engine/particles/register_particle_components.h"

#include "engine/particles/particle_system.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"

namespace engine {

void RegisterParticleComponents() {
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem", [](ParticleSystem& p, FieldReader& f) {
    if (f.Has("preset")) {
      std::string name;
      f.Read("preset", name);
      // A missing preset is logged by the loader; the fields below still apply over the defaults.
      if (auto preset = name.empty() ? std::nullopt : LoadParticlePreset(name))
        p.settings.Apply(*preset, [&f, &name](const std::string& m) { f.Warn("preset \"" + name + "\": " + m); });
    }
    p.settings.Apply(f.json(), [&f](const std::string& m) { f.Warn(m); });
  });
}

}  // namespace engine
