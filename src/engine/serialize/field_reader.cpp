/*
 * Copies values from a component's JSON fields into C++ variables, swapping theme references for
 * the theme's values where the type allows it. The Read overloads share one pattern: look the key
 * up, leave the output alone when it is absent or null, and report a value of the wrong type
 * through WrongType. References to other objects go to the context as a path with a callback,
 * which receives the object.
 */
#include "engine/serialize/field_reader.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/io/json_record.h"
#include "engine/io/resource_store.h"
#include "engine/serialize/theme.h"

namespace engine {

namespace {

// Through the record readers: a number outside the float's range is the wrong type, not a conversion
// with an undefined result.
bool ReadFloat(const Json& j, float& out) { return ReadValue(j, out); }
bool ReadInt(const Json& j, int& out) { return ReadValue(j, out); }

// "#FF8000" gives red 1, green 128 / 255 = 0.502, blue 0 and alpha 1; nine characters carry their
// own alpha. The digits are checked first because strtol would accept a sign or stop early without
// an error.
bool ParseHexColor(const std::string& s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  auto channel = [&s](size_t at) {
    return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
  };
  out = Color(channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f);
  return true;
}

bool ParseColor(const Json& j, Color& out) {
  if (j.is_string()) return ParseHexColor(j.get<std::string>(), out);
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
  // The ones make a three-number colour opaque.
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadFloat(j[i], c[i])) return false;
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

// Fills a local list first, so one bad element rejects the whole array and leaves `out` as it was.
// An empty array is valid and empties `out`.
template <class T, class F>
bool ReadArray(const Json& j, std::vector<T>& out, F element) {
  if (!j.is_array()) return false;
  std::vector<T> values;
  for (const Json& e : j) {
    T v{};
    if (!element(e, v)) return false;
    values.push_back(v);
  }
  out = std::move(values);
  return true;
}

}  // namespace

FieldReader::FieldReader(const Json& fields, GameObject& owner, Context& context)
    : fields_(fields), owner_(owner), context_(context) {}

bool FieldReader::Has(const char* key) const {
  return Get(key) != nullptr;
}

// A null value counts as absent, as does every key when the fields are not a JSON object. The
// pointer leads into fields_ and must not outlive it.
const Json* FieldReader::Raw(const char* key) const {
  if (!fields_.is_object()) return nullptr;
  auto it = fields_.find(key);
  if (it == fields_.end() || it->is_null()) return nullptr;
  return &*it;
}

const Json* FieldReader::Get(const char* key) const {
  const Json* j = Raw(key);
  // "@name" stands for the theme's value; a name the theme lacks stays a text, so the typed reader
  // reports it (and a text field may still begin with "@").
  if (j && j->is_string())
    if (const Json* themed = Theme::Resolve(j->get_ref<const std::string&>())) return themed;
  return j;
}

void FieldReader::Warn(const std::string& message) const {
  Log::Warning(context_.Where(owner_) + ": " + message);
}

// Looks at the raw value again, since after Get a resolved reference no longer shows that it came
// from the theme. This separates a theme value of the wrong type from a name the theme lacks.
void FieldReader::WrongType(const char* key, const char* expected) const {
  const Json* j = Raw(key);
  if (j && j->is_string() && Theme::IsReference(j->get_ref<const std::string&>())) {
    const std::string name = j->get<std::string>().substr(1);
    if (Theme::Resolve(j->get_ref<const std::string&>()))
      Warn(std::string("field \"") + key + "\": the theme's \"" + name + "\" is not " + expected + "; kept its default");
    else
      Warn(std::string("field \"") + key + "\": the theme (resources/Theme.json) has no \"" + name +
           "\"; kept its default");
    return;
  }
  Warn(std::string("field \"") + key + "\" should be " + expected + "; kept its default");
}

void FieldReader::Read(const char* key, bool& out) {
  const Json* j = Get(key);
  if (!j) return;
  // A number written as 1.0 is not an integer to the JSON library, so it is refused, as is the
  // text "true".
  if (j->is_boolean())
    out = j->get<bool>();
  else if (j->is_number_integer())
    out = j->get<int>() != 0;  // 0 / 1 as editors often write them
  else
    WrongType(key, "true or false");
}

void FieldReader::Read(const char* key, int& out) {
  const Json* j = Get(key);
  if (!j) return;
  // 3.0 is accepted as 3; 1e10, 2.5 or 4294967296 are not whole numbers an int can hold.
  if (!ReadInt(*j, out)) WrongType(key, "a whole number");
}

void FieldReader::Read(const char* key, float& out) {
  const Json* j = Get(key);
  if (!j) return;
  if (!ReadFloat(*j, out)) WrongType(key, "a number");
}

void FieldReader::Read(const char* key, std::string& out) {
  // Texts are taken as written: "@name" in a text field is that text, not a theme value.
  const Json* j = Raw(key);
  if (!j) return;
  if (j->is_string())
    out = j->get<std::string>();
  else
    WrongType(key, "a text");
}

void FieldReader::Read(const char* key, Vector2& out) {
  const Json* j = Get(key);
  if (!j) return;
  float x, y;
  // The size is tested before the elements are indexed, and `out` changes only when both numbers
  // were read.
  if (j->is_array() && j->size() == 2 && ReadFloat((*j)[0], x) && ReadFloat((*j)[1], y))
    out = Vector2(x, y);
  else
    WrongType(key, "[x, y]");
}

void FieldReader::Read(const char* key, Vector3& out) {
  const Json* j = Get(key);
  if (!j) return;
  // A missing third number stays 0, so [4, 5] becomes (4, 5, 0).
  float v[3] = {0, 0, 0};
  bool ok = j->is_array() && (j->size() == 2 || j->size() == 3);
  for (size_t i = 0; ok && i < j->size(); ++i) ok = ReadFloat((*j)[i], v[i]);
  if (ok)
    out = Vector3(v[0], v[1], v[2]);
  else
    WrongType(key, "[x, y] or [x, y, z]");
}

void FieldReader::Read(const char* key, Color& out) {
  const Json* j = Get(key);
  if (!j) return;
  if (!ParseColor(*j, out)) WrongType(key, "a colour ([r, g, b, a] from 0 to 1, or \"#RRGGBB\")");
}

// A theme reference can stand for the whole list, but "@name" inside the list is not resolved and
// stays a text.
void FieldReader::Read(const char* key, std::vector<std::string>& out) {
  const Json* j = Get(key);
  if (!j) return;
  auto element = [](const Json& e, std::string& v) {
    if (!e.is_string()) return false;
    v = e.get<std::string>();
    return true;
  };
  if (!ReadArray(*j, out, element)) WrongType(key, "a list of texts");
}

void FieldReader::Read(const char* key, std::vector<int>& out) {
  const Json* j = Get(key);
  if (!j) return;
  if (!ReadArray(*j, out, ReadInt)) WrongType(key, "a list of whole numbers");
}

void FieldReader::Read(const char* key, std::vector<float>& out) {
  const Json* j = Get(key);
  if (!j) return;
  if (!ReadArray(*j, out, ReadFloat)) WrongType(key, "a list of numbers");
}

void FieldReader::Read(const char* key, std::vector<Color>& out) {
  const Json* j = Get(key);
  if (!j) return;
  if (!ReadArray(*j, out, ParseColor)) WrongType(key, "a list of colours");
}

// The parameter says `struct Sprite` because plain Sprite names this method inside the class. An
// empty path clears the picture, while one that can't be loaded keeps the current picture and logs
// a warning.
void FieldReader::Sprite(const char* key, std::shared_ptr<struct Sprite>& out) {
  const Json* j = Get(key);
  if (!j) return;
  if (!j->is_string()) {
    WrongType(key, "a picture path");
    return;
  }
  const std::string path = j->get<std::string>();
  if (path.empty()) {
    out = nullptr;
    return;
  }
  auto sprite = Resources::LoadSprite(path);
  if (!sprite) {
    Warn(std::string("field \"") + key + "\": picture \"" + path + "\" not found");
    return;
  }
  out = std::move(sprite);
}

void FieldReader::Object(const char* key, std::function<void(GameObject*)> apply) {
  const Json* j = Get(key);
  if (!j) return;
  if (!j->is_string()) {
    WrongType(key, "an object path");
    return;
  }
  context_.Defer(j->get<std::string>(), std::move(apply), owner_);
}

// `out` is captured by reference, so the variable must still exist when the callback runs. A null
// object sets it to null.
void FieldReader::TransformRef(const char* key, Transform*& out) {
  Object(key, [&out](GameObject* o) { out = o ? &o->transform() : nullptr; });
}

void FieldReader::Objects(const char* key, std::function<void(std::vector<GameObject*>)> apply) {
  const Json* j = Get(key);
  if (!j) return;
  if (!j->is_array()) {
    WrongType(key, "a list of object paths");
    return;
  }
  // Each path resolves on its own; the list is handed over once the last one is known.
  auto found = std::make_shared<std::vector<GameObject*>>(j->size(), nullptr);
  // Shared by all the callbacks: with three paths it falls 3, 2, 1, 0 and the last call delivers
  // the list, so each callback has to run exactly once.
  auto remaining = std::make_shared<size_t>(j->size());
  // With no paths there is no callback to count down, so the empty list is delivered here.
  if (j->empty()) {
    apply({});
    return;
  }
  for (size_t i = 0; i < j->size(); ++i) {
    // An entry that isn't a text is still deferred, with an empty path; skipping it would keep the
    // count from reaching zero.
    std::string path = (*j)[i].is_string() ? (*j)[i].get<std::string>() : std::string();
    context_.Defer(
        path,
        [found, remaining, i, apply](GameObject* o) {
          (*found)[i] = o;
          if (--*remaining > 0) return;
          // Results sit at their index in the file, so order holds whichever path resolves first.
          // Nulls are dropped, so [A, missing, C] arrives as [A, C] and positions can shift.
          std::vector<GameObject*> present;
          for (GameObject* g : *found)
            if (g) present.push_back(g);
          apply(present);
        },
        owner_);
  }
}

}  // namespace engine
