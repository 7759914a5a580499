/*
 * Tests how JSON scene files and templates become game objects with components, fields and
 * references. Most tests pass JSON text to SceneFile::Build, while the template and include tests
 * write files into a temporary assets folder and load them by path. A Probe component is the
 * witness: the registered reader fills it, and its Awake records what was already in place at that
 * moment. Faulty input is checked from two sides, by the log message that names the place and by
 * the parts that still loaded. The engine, the assets path, the caches and the registry are shared
 * by the whole process, so the fixture resets the world around each test.
 */
#include "engine/serialize/scene_file.h"

#include <gtest/gtest.h>

#include <limits>

#include "../io/temp_folder.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "engine/io/resource_store.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "support/expected_errors.h"

namespace engine {
namespace {

// A component with one field of every kind the readers handle, which records what Awake saw.
struct Probe : Component {
  // Starts at 1 rather than 0, so a refused value, which leaves 1, cannot be mistaken for a zero
  // that was written.
  int count = 1;
  float speed = 0;
  bool flag = false;
  std::string label;
  Color tint;
  Vector2 size;
  std::vector<std::string> names;
  GameObject* target = nullptr;
  std::vector<GameObject*> targets;
  // Stays -1 if Awake never runs, a value none of the tests load.
  int countAtAwake = -1;
  bool targetAtAwake = false;
  void Awake() override {
    countAtAwake = count;
    targetAtAwake = target != nullptr;
  }
  const char* TypeName() const override { return "Probe"; }
};

class SceneFileTest : public ::testing::Test {
 protected:
  // Both caches are cleared because each test has its own folder, and a template cached under the
  // same name would otherwise hide the file just written.
  void SetUp() override {
    Engine::Reset();
    Paths::SetAssetsPath(assets.path());
    Resources::ClearCache();
    Templates::ClearCache();
    ComponentRegistry::Register<Probe>("Probe", [](Probe& p, FieldReader& f) {
      f.Read("count", p.count);
      f.Read("speed", p.speed);
      f.Read("flag", p.flag);
      f.Read("label", p.label);
      f.Read("tint", p.tint);
      f.Read("size", p.size);
      f.Read("names", p.names);
      // References arrive through a callback instead of being written at once, since a path may
      // name an object that comes later in the file. The callback keeps a reference to the
      // component, which therefore has to exist until the paths are resolved.
      f.Object("target", [&p](GameObject* o) { p.target = o; });
      f.Objects("targets", [&p](std::vector<GameObject*> o) { p.targets = std::move(o); });
    });
  }
  void TearDown() override {
    Engine::Reset();
    Paths::SetAssetsPath("");
    Templates::ClearCache();
  }
  static Json Parse(const char* text) { return Json::parse(text); }

  // Outlives TearDown, because the fixture's members are destroyed only after it; the assets path
  // is changed before the folder object goes.
  testing::TempFolder assets;
};

TEST_F(SceneFileTest, FieldsAndReferencesAreInPlaceBeforeAwake) {
  // The Probe sits on Menu but points at play, a child listed after it, and at Other, a later
  // root. Both can only be found once the whole tree exists, yet must be set before Awake.
  auto roots = SceneFile::Build(Parse(R"({"objects": [
    {"name": "Canvas", "tag": "main_canvas", "position": [1, 2], "rotation": 90, "children": [
      {"name": "Menu", "components": [{"type": "Probe", "fields": {
        "count": 7, "speed": 1.5, "flag": true, "label": "Pläy", "tint": "#FF000080", "size": [3, 4],
        "names": ["a", "b"], "target": "Canvas/Menu/play", "targets": ["Canvas", "Other", "Canvas/missing"]}}],
        "children": [{"name": "play", "active": false}]}]},
    {"name": "Other"}]})"),
                                "test.json");
  ASSERT_EQ(roots.size(), 2u);
  GameObject* menu = roots[0]->Find("Menu");
  ASSERT_NE(menu, nullptr);
  auto* p = menu->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  // 7 rather than the default 1 shows that the fields were read before Awake ran.
  EXPECT_EQ(p->countAtAwake, 7);
  EXPECT_TRUE(p->targetAtAwake);
  EXPECT_EQ(p->target, menu->Find("play"));
  // An inactive object is still found by its path.
  EXPECT_FALSE(p->target->activeSelf());
  EXPECT_EQ(p->speed, 1.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "Pläy");
  // The last pair of digits is alpha: hex 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(p->tint.g, 0.0f);
  EXPECT_EQ(p->size.y, 4.0f);
  EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p->targets, (std::vector<GameObject*>{roots[0], roots[1]}));  // the missing one is dropped
  EXPECT_EQ(roots[0]->tag(), "main_canvas");
  EXPECT_EQ(roots[0]->transform().localPosition.y, 2.0f);
  EXPECT_EQ(roots[0]->transform().localRotation, 90.0f);
}

TEST_F(SceneFileTest, BrokenPartsAreNamedAndTheRestLoads) {
  // Only two of the four messages are listed here. A field of the wrong type is a warning, as the
  // range test below checks.
  test_support::ExpectedErrors expected{"unknown component \"Nope\"", "\"components\" is not a list"};
  LogCapture log;
  // One fault per kind, each with a healthy neighbour: the unknown component comes before a Probe
  // that must still be added, and the bad count before a speed that must still be read.
  auto roots = SceneFile::Build(Parse(R"({"objects": [
    {"name": "A", "components": [{"type": "Nope"}, {"type": "Probe", "fields": {"count": "many", "speed": 2}}]},
    {"name": "B", "components": "oops"},
    {"name": "C", "components": [{"type": "Probe", "fields": {"target": "A/ghost"}}]}]})"),
                                "broken.json");
  ASSERT_EQ(roots.size(), 3u);
  auto* p = roots[0]->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 1);  // wrong type keeps the default
  EXPECT_EQ(p->speed, 2.0f);
  // Each message gives the file, then the object, then the fault, so an author can find the place
  // in a large scene.
  EXPECT_TRUE(log.Contains("broken.json: A: unknown component \"Nope\""));
  EXPECT_TRUE(log.Contains("broken.json: A: field \"count\""));
  EXPECT_TRUE(log.Contains("broken.json: B: \"components\" is not a list"));
  EXPECT_TRUE(log.Contains("broken.json: C: no object at \"A/ghost\""));
}

// Numbers a field cannot hold are the wrong type: the conversions they went through were undefined.
TEST_F(SceneFileTest, NumbersOutsideTheFieldsRangeAreTheWrongType) {
  // One set of fields with the values expected afterwards. A refused number leaves the default, so
  // the expected count is 1 and the expected speed 0.
  struct Case {
    const char* fields;
    int count;
    float speed;
    const char* warning;  // nullptr: none
  };
  // The rows sit on the limits. 3.0 counts as whole, the lowest int is accepted, and 2147483648 is
  // one past the highest. 18446744073709551615 fits only an unsigned 64-bit number, so a careless
  // conversion could turn it into -1. For speed, 1e300 is beyond the largest float, about 3.4e38,
  // while 1e30 is within it and merely rounded.
  const Case cases[] = {
      {R"({"count": 3.0})", 3, 0, nullptr},
      {R"({"count": -2147483648})", std::numeric_limits<int>::min(), 0, nullptr},
      {R"({"count": 1e10})", 1, 0, "field \"count\" should be a whole number"},
      {R"({"count": 2147483648})", 1, 0, "field \"count\" should be a whole number"},
      {R"({"count": 18446744073709551615})", 1, 0, "field \"count\" should be a whole number"},
      {R"({"count": -1e300})", 1, 0, "field \"count\" should be a whole number"},
      {R"({"count": 2.5})", 1, 0, "field \"count\" should be a whole number"},
      {R"({"speed": 1e300})", 1, 0, "field \"speed\" should be a number"},
      {R"({"speed": 1e30})", 1, 1e30f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // New for each case, so the warning count below starts from zero.
    LogCapture log;
    Json doc = Parse(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    // Parsed from text, so that each number has the type the JSON parser gives it, as it would in
    // a real file.
    doc["objects"][0]["components"][0]["fields"] = Json::parse(c.fields);
    auto roots = SceneFile::Build(doc, "range.json");
    ASSERT_EQ(roots.size(), 1u);
    auto* p = roots[0]->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, c.count);
    EXPECT_EQ(p->speed, c.speed);
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warning ? 1 : 0);
    if (c.warning) {
      EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning));
    }
    // Keeps one case's object out of the next. It comes after the last use of p, which points into
    // the world being reset.
    Engine::Reset();
  }
}

TEST_F(SceneFileTest, TemplatesCopyFreshWithTheirOwnReferencesAndOverrides) {
  // The target path starts inside the template: "Text" is a child of the copy's root. Paths in a
  // scene start with the name of a root object instead.
  assets.Write("resources/~PREFABS/Letter.json", R"({"name": "Letter",
    "components": [{"type": "Probe", "fields": {"count": 3, "target": "Text"}}],
    "children": [{"name": "Text"}]})");
  GameObject* parent = GameObject::Create("tray");
  GameObject* a = Templates::Instantiate("Letter", parent);
  // The short name and the name with its folder reach the same template.
  GameObject* b = Templates::Instantiate("~PREFABS/Letter", parent, Vector3(5, 6, 0), 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->name(), "Letter");
  EXPECT_EQ(a->parent(), parent);
  // Each copy must point at its own Text; a reference shared between copies would fail one of
  // these two checks.
  EXPECT_EQ(a->GetComponent<Probe>()->target, a->Find("Text"));
  EXPECT_EQ(b->GetComponent<Probe>()->target, b->Find("Text"));
  EXPECT_EQ(b->transform().position().x, 5.0f);
  EXPECT_EQ(a->GetComponent<Probe>()->countAtAwake, 3);

  // A scene entry naming the template renames the copy, overrides its fields and adds children.
  auto roots = SceneFile::Build(Parse(R"({"objects": [{"template": "Letter", "name": "first",
    "components": [{"type": "Probe", "fields": {"count": 9}}], "children": [{"name": "extra"}]}]})"),
                                "scene.json");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->name(), "first");
  // The Probe in the scene entry is merged into the one from the template, not added as a second
  // component.
  EXPECT_EQ(roots[0]->GetComponents<Probe>().size(), 1u);
  // 9, not 3: overrides are applied before Awake, so the component never wakes with the template's
  // value.
  EXPECT_EQ(roots[0]->GetComponent<Probe>()->countAtAwake, 9);
  EXPECT_NE(roots[0]->Find("extra"), nullptr);

  test_support::ExpectedErrors expected{"Template not found: Missing"};
  LogCapture log;
  EXPECT_EQ(Templates::Instantiate("Missing", parent), nullptr);
  EXPECT_TRUE(log.Contains("Template not found: Missing"));
  EXPECT_TRUE(Templates::Exists("Letter"));
  EXPECT_FALSE(Templates::Exists("Missing"));
}

TEST_F(SceneFileTest, SceneFilesIncludeOthersAndRefuseBadPaths) {
  assets.Write("scenes/services.json", R"({"objects": [{"name": "Services"}]})");
  // Include paths start at the assets folder, not at the including file. The Canvas refers to
  // Services, which comes from the included file, so references are resolved across files.
  assets.Write("scenes/start.json", R"({"objects": [{"include": "scenes/services.json"},
    {"name": "Canvas", "components": [{"type": "Probe", "fields": {"target": "Services"}}]},
    {"include": "scenes/absent.json"}]})");
  test_support::ExpectedErrors expected{"is not valid JSON", "Scene path refused", "could not include"};
  LogCapture log;
  // Succeeds although one include is absent: a failed include is reported and the rest of the
  // scene stays.
  ASSERT_TRUE(SceneFile::Load("scenes/start.json"));
  GameObject* canvas = GameObject::FindGlobal("Canvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->GetComponent<Probe>()->target, GameObject::FindGlobal("Services"));
  EXPECT_TRUE(log.Contains("could not include \"scenes/absent.json\""));

  assets.Write("scenes/bad.json", "{ not json");
  EXPECT_FALSE(SceneFile::Load("scenes/bad.json"));
  // A path that climbs out of the assets folder is refused.
  EXPECT_FALSE(SceneFile::Load("../outside.json"));
  EXPECT_TRUE(log.Contains("is not valid JSON"));
}

TEST_F(SceneFileTest, TemplatesThatContainThemselvesStop) {
  assets.Write("resources/~PREFABS/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
  test_support::ExpectedErrors expected{"nest too deeply"};
  LogCapture log;
  // The depth limit cuts off the innermost copy and the outer ones are kept, so the result is not
  // null. Without a limit the nesting would never end.
  EXPECT_NE(Templates::Instantiate("Loop"), nullptr);
  EXPECT_TRUE(log.Contains("nest too deeply"));
}

}  // namespace
}  // namespace engine
