/*
 * Resolves a script's path to game objects by matching it against the end of each object's
 * hierarchy path. The text is first split into segments, each a name with an optional sibling
 * index; these are then compared from the last segment upward through an object's parents. Match
 * gathers every fit, and FindUnique builds on it to demand exactly one active object or explain
 * the refusal.
 */
#include "engine/automation/object_path.h"

#include <charconv>

#include "engine/core/game_object.h"

namespace engine {
namespace {

// Index of `object` among its siblings that share its name (roots count as siblings of each other).
int SameNameIndex(const GameObject& object) {
  int index = 0;
  auto count_before = [&](const std::vector<std::unique_ptr<GameObject>>& list) {
    for (const auto& sibling : list) {
      if (sibling.get() == &object) return;
      if (sibling->name() == object.name()) ++index;
    }
  };
  if (GameObject* parent = object.parent()) {
    count_before(parent->children());
  } else {
    // Roots have no parent list to count through, so this walks all objects and takes only roots
    // of the same scene; inactive ones count too.
    for (GameObject* root : GameObject::AllObjects(true)) {
      if (root == &object) break;
      if (!root->parent() && root->scene() == object.scene() && root->name() == object.name()) ++index;
    }
  }
  return index;
}

bool EndsWith(const GameObject& object, const std::vector<ObjectPath::Segment>& segments) {
  const GameObject* o = &object;
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
    // A null object means the walk went past a root: the pattern has more segments than the object
    // has levels.
    if (!o || o->name() != it->name) return false;
    if (it->index && SameNameIndex(*o) != *it->index) return false;
    o = o->parent();
  }
  return true;
}

}  // namespace

std::optional<std::vector<ObjectPath::Segment>> ObjectPath::Parse(std::string_view pattern) {
  std::vector<Segment> out;
  if (pattern.empty()) return std::nullopt;
  size_t start = 0;
  // The bound is <= so that a trailing slash gets one more turn: for "a/" the start is 2, the part
  // is empty and the pattern is refused, where < would accept it as "a".
  while (start <= pattern.size()) {
    size_t slash = pattern.find('/', start);
    std::string_view part = pattern.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty()) return std::nullopt;
    Segment segment;
    if (part.back() == ']') {
      size_t open = part.rfind('[');
      if (open == std::string_view::npos || open == 0) return std::nullopt;
      std::string_view digits = part.substr(open + 1, part.size() - open - 2);
      int k = -1;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
      // from_chars stops at the first non-digit, so "a[3x]" leaves end short; "a[-1]" parses as -1
      // and falls to k < 0, and a number too big for int sets ec.
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || k < 0) return std::nullopt;
      segment.index = k;
      part = part.substr(0, open);
    }
    segment.name = std::string(part);
    out.push_back(std::move(segment));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return out;
}

std::vector<GameObject*> ObjectPath::Match(std::string_view pattern, bool active_only) {
  std::vector<GameObject*> out;
  auto segments = Parse(pattern);
  if (!segments) return out;
  for (GameObject* o : GameObject::AllObjects(true)) {
    if (o->destroyed() || (active_only && !o->activeInHierarchy())) continue;
    if (EndsWith(*o, *segments)) out.push_back(o);
  }
  return out;
}

GameObject* ObjectPath::FindUnique(std::string_view pattern, std::string* error) {
  auto fail = [&](std::string why) -> GameObject* {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (!Parse(pattern)) return fail("\"" + std::string(pattern) + "\" is not a path (NAME, A/B or NAME[K])");
  // Only active objects compete, so an inactive namesake does not make a path ambiguous.
  auto matches = Match(pattern, true);
  if (matches.empty()) {
    std::string why = "no active object matches \"" + std::string(pattern) + "\"";
    if (!Match(pattern, false).empty()) return fail(why + " (only inactive ones)");
    // The last name alone often finds what a mistyped middle part hid.
    auto same_name = Match(Parse(pattern)->back().name, true);
    for (size_t i = 0; i < same_name.size() && i < 3; ++i) why += (i ? ", " : "; active ones named so: ") + same_name[i]->Path();
    return fail(why);
  }
  if (matches.size() > 1) {
    std::string list;
    for (size_t i = 0; i < matches.size() && i < 4; ++i) list += (i ? ", " : "") + matches[i]->Path();
    if (matches.size() > 4) list += ", ...";
    return fail(std::to_string(matches.size()) + " active objects match \"" + std::string(pattern) + "\": " + list);
  }
  return matches.front();
}

}  // namespace engine
